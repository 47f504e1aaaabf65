#pragma once
// The one options object: the player's settings (display, camera, sound and
// voices, network name) and the set-up of the game being chosen or played
// (side, score levels, realism switches, accuracy, support delays, game
// speed, time limit, kind of game, scenario and save names). Screens, the
// battle and the network code read and write its fields directly; the
// object adds the defaults, the clamps applied when options.sav is read,
// a few accessors and the folders of scenarios and saved games.
//
// options.sav is an object-list file holding this one record: the object
// part ("AIOptionsC", empty name), then the stored fields in the order of
// Write (86 bytes plus the two names' characters).
#include <cstdint>

#include "core/Object.h"
#include "core/String.h"

class ObjectStream;

namespace TQ_AI {

class AIOptionsC : public TQ_Util::Object {
 public:
  // The file the options live in, in the install directory.
  static constexpr const char* kFileName = "options.sav";
  // The bounds the load rules and the delay setters keep.
  static constexpr float kMaxViewDistance = 300.0f;
  static constexpr uint32_t kMinSupportDelay = 1000;
  static constexpr uint32_t kMaxSupportDelay = 999000;
  // The longest player name and join address taken from the file: the
  // lobbies keep names of at most 49 characters and dotted IPv4 addresses.
  static constexpr int32_t kMaxPlayerNameLength = 49;
  static constexpr int32_t kMaxJoinAddressLength = 15;

  static constexpr const char* kDefaultPlayerName = "Player";
  static constexpr const char* kDefaultJoinAddress = "0.0.0.0";

  // The defaults.
  AIOptionsC() = default;
  AIOptionsC(const AIOptionsC& other) = default;
  AIOptionsC& operator=(const AIOptionsC& other) = default;

  // Every field to its default; the scenario, extra and save names empty.
  void SetDefaults();

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The object part, then the stored fields in file order, each as read.
  bool Read(ObjectStream& stream) override;
  // The object part, 0 as the format version, then the stored fields.
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override;
  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  // Takes the stored fields of `stored` over with the load rules: the
  // clamps, and the names only when they are fit for the lobbies.
  void TakeOverStored(const AIOptionsC& stored);
  // Whether the stored fields equal the other's (what options.sav holds).
  bool StoredFieldsEqual(const AIOptionsC& other) const;

  int32_t GetGameSpeed() const { return GameSpeed; }
  int32_t GetTimeLimitChoice() const { return TimeLimit; }
  // Each stores the delay clamped to 1000..999000 ms.
  void SetAirSupportDelay(uint32_t ms);
  void SetArtillerySupportDelay(uint32_t ms);
  void SetNavalSupportDelay(uint32_t ms);
  // The folder of the scenarios of the game kind ("game\battles\" ...),
  // empty for an unknown kind.
  String GetScenarioFolder() const;
  // The folder of the saved games of operations and campaigns; empty for
  // the other kinds.
  String GetSaveFolder() const;
  // The save folder + SaveName + ".sav".
  String GetSaveFilePath() const;
  // Adds a snapshot of the game set-up (_ScenarioOptionsStreamer) to the
  // stream, as a saved game carries it; always true.
  bool AddScenarioOptions(ObjectStream& stream) const;

  int32_t FormatVersion = 0;
  String PlayerName = String(kDefaultPlayerName);
  String JoinAddress = String(kDefaultJoinAddress);
  float ViewDistance = 100.0f;      // soldiers farther from the camera are not shown
  bool HighDetailTextures = false;  // the texture search paths are the high-detail folders
  bool ShowTrees = true;            // the trees are drawn
  bool ShowUnitMarks = true;        // the marks over soldiers are drawn
  bool ShowCasualtyMarks = true;    // the marks over the fallen are drawn
  bool ShowWeather = true;          // the weather globe is drawn
  bool GroupRing = true;            // the ring of a soldier's group is drawn
  bool JumpMapShown = true;         // the jump map is shown in battle
  int32_t mapRotation = 0;          // rotation 0-3 of the maps (not stored)
  bool MessageWindowShown = true;   // not stored
  bool OverlayMapShown = false;     // not stored
  bool OrdersMenuPopUp = true;      // the orders menu pops up on selection
  // The battle camera's least and greatest height above the ground (2 .. 25
  // and 60 .. 100).
  int32_t CameraMinHeight = 2;
  int32_t CameraMaxHeight = 100;
  bool PauseControl = true;  // camera, picking and order keys stay usable in a pause
  bool AutoPause = false;
  int32_t AutoPauseSeconds = 60;
  bool MusicOn = true;
  bool EngineSounds = true;
  int32_t Ambience = 1;  // 0 birds, 1 distant gunfire, -1 none
  bool GermanVoicesInGerman = false;
  bool FrenchVoicesInFrench = true;
  int32_t PlayerSide = 0;  // 0 Allied, 1 Axis
  int32_t SideScoreLevel[2] = {1, 1};
  int32_t TimeLimit = 0;  // 0 15 minutes, 1 30, 2 45, 3 open
  // The realism switches.
  bool MoraleOff = false;
  bool FixedSoldierAttributes = false;
  bool ShowAllUnits = false;  // every unit is shown, enemies and those inside buildings too
  bool VictoryLocationHold = false;
  int32_t GameKind = 0;  // 0 single battle, 1 operation, 2 campaign, 3 basic training (not stored)
  int32_t AccuracyLevel = 2;
  bool SavedGame = false;  // not stored
  int32_t GameSpeed = 1;   // 0 slow, 1 normal, 2 fast
  String ScenarioName;     // not stored
  String ExtraName;        // not stored
  String SaveName;         // not stored
  uint32_t AirSupportDelay = 30000;
  uint32_t ArtillerySupportDelay = 30000;
  uint32_t NavalSupportDelay = 30000;
};

}  // namespace TQ_AI

// The options object; null before the game data starts and after it stops.
extern TQ_AI::AIOptionsC* AI_Options;

// Reads options.sav and takes its stored values over with the load rules.
// A missing file keeps every field; a file that is not an options file is
// refused with a diagnostic and keeps every field too.
void LoadOptions(TQ_AI::AIOptionsC* options);
// Writes options.sav (through a temporary file, so a failed write keeps the
// previous one) when the stored fields differ from what the file holds as
// far as this run knows: what was last loaded or saved.
void SaveOptions(TQ_AI::AIOptionsC* options);
