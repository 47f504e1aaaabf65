#pragma once
// MainMenuScreen: the main menu. Five buttons lead to the scenario
// selection, the multiplayer set-up, the scenario editor, the options and
// the closing logo, a sixth to the training school; the menu starts the menu music when the options want
// it. A click fades the menu out, and the chosen screen replaces it a
// moment after the fade.
#include <cstdint>

#include "interface/GameWindowClass.h"

class MainMenuScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScenarioButton = 0;
  static constexpr int32_t kMultiplayerButton = 1;
  static constexpr int32_t kEditorButton = 2;
  static constexpr int32_t kOptionsButton = 3;
  static constexpr int32_t kExitButton = 4;
  // The way to the training school, which the five buttons do not reach.
  static constexpr int32_t kTrainingButton = 5;
  static constexpr int32_t kButtonCount = 6;

  MainMenuScreen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  float switchDelay = 1.0f;
  int32_t choice = -1;
};

extern MainMenuScreen TheMainMenuScreen;
