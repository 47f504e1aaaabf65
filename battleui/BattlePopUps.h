#pragma once
// The two pop-ups of a battle. The in-battle briefing shows the battle's
// briefing for the local side over the battlefield; its close button asks
// the session to run on and the briefing leaves once the game is no longer
// paused. The surrender pop-up asks whether to give the battle up; its
// confirming button sends the surrender, which ends the battle on both
// machines.
#include <cstdint>

#include "interface/GameWindowClass.h"

class InGameBriefingScreen : public GameWindowClass {
 public:
  InGameBriefingScreen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Load() override;
  void ResetForShow() override;

  // Pushes the briefing unless it is shown; the orders menu closes and the
  // order mode ends.
  static void Show();
  // The start-of-battle fade-in (0.4 seconds).
  void StartBattleFade();

  int32_t choice = -1;     // -1 none, 1 close pressed
  int32_t closeDelay = 1;  // whole seconds
};

class SurrenderPopUpScreen : public GameWindowClass {
 public:
  SurrenderPopUpScreen();

  bool HandleInput(float seconds) override;
  bool HandleText(float seconds) override;
  void Update(float seconds) override;
  void Load() override;
  void ResetForShow() override;

  int32_t choice = -1;  // -1 none, 0 cancel, 1 surrender
  float closeDelay = 1.0f;
};

extern InGameBriefingScreen TheInGameBriefingScreen;
extern SurrenderPopUpScreen TheSurrenderPopUpScreen;
