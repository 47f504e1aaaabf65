#pragma once
// DebriefingScreen: the page after every battle. The battle's end hands
// over to it (ShowAfterBattle); its first Load turns the players' results
// into each side's outcome, reports the local side's outcome level to the
// current campaign once, and shows both sides' outcome pictures, losses and
// victory-location points with the battle's outcome text. From here the
// player goes on to the next battle (in a two-player game once both have
// pressed it), saves under a name, looks at the soldiers and their medals,
// watches the outcome video, or goes back to the main menu (a two-player
// game back to its lobby). Going on and leaving save the game
// automatically while the campaign goes on.
//
// The roster and the outcome video come back by pushing the debriefing
// again: its Load then rebuilds the page from the kept results.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/GameWindowClass.h"

class DebriefingScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScreenId = 14;
  // Controls.
  static constexpr int32_t kSide0Picture = 0;
  static constexpr int32_t kSide1Picture = 1;
  static constexpr int32_t kSide1Infantry = 2;
  static constexpr int32_t kSide1HeavyVehicles = 3;
  static constexpr int32_t kSide1LightVehicles = 4;
  static constexpr int32_t kSide0Points = 5;
  static constexpr int32_t kSide0Infantry = 6;
  static constexpr int32_t kSide0HeavyVehicles = 7;
  static constexpr int32_t kSide0LightVehicles = 8;
  static constexpr int32_t kSide1Points = 9;
  static constexpr int32_t kOutcomeText = 10;
  static constexpr int32_t kPlate = 11;
  static constexpr int32_t kNextBattle = 12;
  static constexpr int32_t kSaveGame = 13;
  static constexpr int32_t kSoldierDetail = 14;
  static constexpr int32_t kMainMenu = 15;
  static constexpr int32_t kOutcomeVideo = 16;
  static constexpr int32_t kControlCount = 17;
  // The most victory-location points shown.
  static constexpr int32_t kMostPointsShown = 9999;
  // The string-table text of the box that waits for the other player.
  static constexpr uint32_t kTextWaitingForOther = 14;

  DebriefingScreen();

  // The battle has ended: the next Load evaluates it; the stack (already
  // emptied by the battle screen) gets the debriefing.
  static void ShowAfterBattle();
  // The outcome picture of a side (0 Allied, 1 Axis) for its result (0
  // major defeat .. 4 major victory); null for anything else.
  static const char* OutcomePicture(int32_t side, int32_t result);

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  // Both players pressed next battle (the continue event ran on both
  // machines), or at once in a game against the computer.
  void OnBothPlayersContinue();
  // The other player left: the multiplayer set-up follows after a fade.
  void OnOtherPlayerLeft();
  // The automatic save of the state after the battle: the options' save
  // path. False, with a diagnostic, when it could not be written.
  static bool SaveGame();
  // The save pop-up's confirm: the game saved under the typed name; the
  // automatic saves keep going to the old one.
  static void SaveGameCallback();

  // The result of side 0 and of side 1 (0 major defeat .. 4 major victory,
  // -1 none), taken from the players at the first Load after a battle.
  static int32_t BattleResults[2];
  // A battle ended and its results are still to be taken and reported.
  static bool resultsPending;

  float switchDelay = 1.0f;
  int32_t choice = -1;
  bool peerLeft = false;
  bool bothContinued = false;
  bool waitBoxShown = false;
  bool continueStarted = false;
  ObjectRef font;
  String outcomeText;

 private:
  void Evaluate();
  // Writes both sides' results to the diagnostics, as the page shows them.
  void ReportResults() const;
  void BuildPage();
  void CarryOutChoice();
  bool RunContinueHandshake();
  void LeaveToMainMenu();
};

extern DebriefingScreen TheDebriefingScreen;
