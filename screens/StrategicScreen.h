#pragma once
// StrategicScreen: the map of the operation or campaign shown before every
// battle. Each place where a battle of the current campaign was fought
// carries a marker coloured by its outcome (Allied, draw or Axis), a frame
// stands round the place of the next battle with its name above the map, a
// button opens the battle's briefing, Next leads to the task-force screen and
// Back to the scenario selection (on a network client to the multiplayer
// screen).
//
// Loading it hands the coming battle's forces and purchase points to the
// players: once the campaign has an outcome the players are first restored
// from the saved game the debriefing wrote, and when a new operation begins
// their forces and points start afresh. Coming back from the task-force
// screen hands out nothing, since those forces are already in place.
#include <cstdint>

#include "interface/GameWindowClass.h"

class StrategicScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScreenId = 11;
  // The screen the player comes back from without a new hand-out.
  static constexpr int32_t kTaskForceScreenId = 12;
  // Controls; the result markers follow the fixed ones in place order.
  static constexpr int32_t kBackButton = 0;
  static constexpr int32_t kNextButton = 1;
  static constexpr int32_t kCurrentMarker = 2;
  static constexpr int32_t kPlaceName = 3;
  static constexpr int32_t kBriefingButton = 4;
  static constexpr int32_t kFirstResultMarker = 5;
  // Choices.
  static constexpr int32_t kNoChoice = -1;
  static constexpr int32_t kBackChoice = 0;
  static constexpr int32_t kNextChoice = 1;

  StrategicScreen();

  // The marker picture of an outcome level (side 0's view: 0 or 1 Allied,
  // 2 draw, 3 or 4 Axis); null for any other level.
  static const char* ResultMarkerPicture(int32_t level);
  // The top left corner of a place's result marker and of its
  // current-battle frame; false for an index outside the places.
  static bool ResultMarkerCorner(int32_t place, int32_t* left, int32_t* top);
  static bool CurrentMarkerCorner(int32_t place, int32_t* left, int32_t* top);
  // Hands the current battle's forces and purchase points to the players as
  // the strategic map does when it loads: restored from the saved game once
  // the campaign has an outcome, started afresh when a new operation
  // begins.
  static void HandOutBattleForces();

  // The other player left: the screen fades out and opens the multiplayer
  // screen.
  void OnOtherPlayerLeft();

  bool HandleInput(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  float fadeCountdown = 1.0f;
  int32_t choice = kNoChoice;
  bool peerLeft = false;
  bool briefingRequested = false;

 private:
  void AddResultMarkers();
  void ChooseBack();
};

extern StrategicScreen TheStrategicScreen;
