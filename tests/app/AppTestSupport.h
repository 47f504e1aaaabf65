#pragma once
// A fixture that puts the program and the platform pieces it drives into a
// known state for one test: the null drawing back end, windows without a
// display, a clock the test sets, message boxes, diagnostics and the program's
// step log recorded. TearDown undoes whatever start-up left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/NullBackend.h"
#include "platform/win32/MessageBox.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The test clock, in milliseconds.
  void SetClockMs(uint64_t ms) { clockUs_ = ms * 1000; }
  uint64_t ClockMs() const { return clockUs_ / 1000; }
  void AdvanceClockMs(uint64_t ms) { clockUs_ += ms * 1000; }

  // Starts the kit as start-up does, on no window (the null back end needs none).
  void StartKit();
  // Registers the window class and creates the main window as start-up does.
  void CreateWindowAsStartupDoes();
  // Points TAVO_INSTALL_PATH at the demo install directory when it is unset.
  static void UseDemoInstallDirectory();
  // For the pixel tests: the demo install directory, windows that show
  // (SDL's offscreen driver unless another is chosen) and the kit's OpenGL
  // back end.
  static void UseGlOnTheDemoInstall();
  // One step of the loop 35 ms on, after the window's messages are handled;
  // 1 when the pass ran a step.
  int LoopStep();
  // `count` loop steps; how many ran.
  int LoopSteps(int count);
  // What the battle screen's load does for the camera and the input: its
  // id current, and the right-button drag measured over it.
  static void ShowBattleScreen();
  // What the way into a battle does to the front-end screens the game
  // started with: they leave the screen stack, so the battlefield is seen.
  static void LeaveFrontEnd();

  bool Saw(const std::string& debugText) const;

  kit::NullBackend* backend_ = nullptr;
  std::vector<platform::MessageBoxRecord> boxes_;
  std::vector<std::string> steps_;
  testing_support::CapturedLog capture_;
  uint64_t clockUs_ = 0;
  std::unique_ptr<testing_support::ScopedCurrentDir> keepDir_;
};
