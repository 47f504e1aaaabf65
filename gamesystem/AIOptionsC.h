#pragma once
// The one options object: the player's settings and the set-up of the game
// being chosen or played, stored in options.sav.
#include <cstdint>

namespace TQ_AI {

class AIOptionsC {
 public:
  // Fills the defaults.
  void SetDefaults();

  bool ShowTrees = true;            // the trees are drawn
  bool ShowAllUnits = false;        // every unit is shown, enemies and those inside buildings too
  bool PauseControl = true;         // camera, picking and order keys stay usable in a pause
  bool HighDetailTextures = false;  // the texture search paths are the high-detail folders
  bool ShowWeather = true;          // the weather globe is drawn
  // The battle camera's least and greatest height above the ground (2 .. 25
  // and 60 .. 100).
  int32_t CameraMinHeight = 2;
  int32_t CameraMaxHeight = 100;
};

}  // namespace TQ_AI

// The options object; null before the game data starts and after it stops.
extern TQ_AI::AIOptionsC* AI_Options;

// Reads options.sav into the object.
void LoadOptions(TQ_AI::AIOptionsC* options);
// Writes the object to options.sav.
void SaveOptions(TQ_AI::AIOptionsC* options);
