#pragma once
// The battle screen (screen id 13): the bottom of the screen stack while a
// battle runs. It brings up the battle's panels, holds the toolbar of four
// switches in the top-left corner, turns keys into panel toggles, pause
// requests, selection and camera commands and order modes, feeds the mouse
// to the order entry, and decides when the battle is over: the time limit,
// a side eliminated, one side holding every victory location for two
// minutes of battle clock, or a surrender. It then runs the end handshake
// with the other machine and leaves for the debriefing.
#include <cstdint>

#include "interface/GameWindowClass.h"

// What the battle screen asks of the screens above it and of the battle's
// end. The program fills this hook set; the stand-ins leave the stack empty.
struct BattleScreenExitHooks {
  // DebriefingScreen pushed onto the emptied stack.
  void (*showDebriefing)() = [] {};
  // MultiplayerScreen pushed onto the emptied stack.
  void (*showMultiplayerScreen)() = [] {};
  // The end-of-battle data of every soldier slot for the network client
  // (TQ_Net::DataSync), enqueued by the host.
  void (*enqueueDataSync)() = [] {};
  // The battle world unloaded (UnloadBattleWorld).
  void (*unloadBattleWorld)() = [] {};
};
void SetBattleScreenExitHooks(const BattleScreenExitHooks& hooks);
const BattleScreenExitHooks& GetBattleScreenExitHooks();

// The state the end rules read, gathered so that one decision can be
// tested on its own.
struct BattleEndState {
  int32_t battleTimeMs = 0;
  int32_t battleEndTimeMs = -1;  // -1 no limit
  bool sideEliminated = false;
  // The side holding every victory location (-1 none) and whether the hold
  // counts (the rule is on and the deployment is over).
  int32_t holdingSide = -1;
  bool holdCounts = false;
};

class InGameScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScreenId = 13;
  static constexpr int32_t kVictoryHoldMs = 120000;

  InGameScreen();

  bool HandleInput(float seconds) override;
  bool HandleText(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  void OnSurrender();
  void OnOtherPlayerLeft() { peerLeft = true; }
  void OnBattleEndAcknowledged() { endAcknowledged = true; }
  // The start-of-battle fade-in of the screen (and the briefing on top).
  void StartBattleFade();

  // One frame of the end rules: the victory hold, the time limit, the
  // elimination. Sets battleOver; returns the battle message code 4 side to
  // post (-1 none).
  int32_t ApplyEndRules(const BattleEndState& state);
  void CheckVictoryLocations();
  void CheckAutoPause();
  void DrawHoldCountdown();
  void SelectPreviousGroup();
  void SelectNextGroup();
  void SelectNextSoldier();
  void ToggleFollowGroup();
  void ToggleFollowSoldier();

  float endDelay = 1.0f;
  bool battleOver = false;
  bool peerLeft = false;
  bool endAcknowledged = false;
  bool endSent = false;

  static bool VictoryHoldRunning;
  static int32_t VictoryHoldEndTime;
  static int32_t NextAutoPauseTime;

 private:
  void EndBattleNow();
  void RunEndHandshake(float seconds, bool firstFrame);
  bool HandlePanelKeys();
  bool HandleOrderKeys();
  void SelectGroupStep(int32_t step);

  bool deploymentAtUpdate_ = false;
  bool panelsPushed_ = false;
};

extern InGameScreen TheInGameScreen;
