#pragma once
// BriefingTextScreen: the scenario editor's pop-up in which the author edits
// the two briefings of a battle, side 0's above and side 1's below, each in
// a scrolled text field. It holds the two texts itself: the editor fills
// them when it reads a battle file and writes them when it saves one. The
// right-hand button keeps the edits, the left-hand one drops them.
#include <cstdint>

#include "core/String.h"
#include "interface/GameWindowClass.h"

class BriefingTextScreen : public GameWindowClass {
 public:
  // Controls.
  static constexpr int32_t kDropButton = 0;
  static constexpr int32_t kKeepButton = 1;
  static constexpr int32_t kSide0Text = 2;
  static constexpr int32_t kSide0Up = 3;
  static constexpr int32_t kSide0Down = 4;
  static constexpr int32_t kSide1Text = 5;
  static constexpr int32_t kSide1Up = 6;
  static constexpr int32_t kSide1Down = 7;
  static constexpr int32_t kMaxBriefingLength = 512;
  // The editor's screen id while the pop-up is shown.
  static constexpr int32_t kScreenId = 9;

  BriefingTextScreen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  int32_t choice = -1;  // -1 none, 0 close dropping the edits, 1 close keeping them
  float closeDelay = 1.0f;
  String briefingTexts[2];
};

extern BriefingTextScreen TheBriefingTextScreen;
