#pragma once
// A fixture that puts the program and the platform pieces it drives into a
// known state for one test: the null drawing back end, windows without a
// display, a clock the test sets, message boxes, diagnostics and the program's
// step log recorded, and an install of the test's own (a copy of the demo
// install, testing_support::InstallCopy) as the game's install, so that what
// the game writes there (the transport's log, saves, options) is gone with
// the test. TearDown undoes whatever start-up left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/NullBackend.h"
#include "platform/win32/MessageBox.h"
#include "support/CapturedLog.h"
#include "support/InstallCopy.h"
#include "support/TempDir.h"

namespace TQ_UI {
class TextEdit;
}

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
  // Points TAVO_INSTALL_PATH at the demo install directory when it is unset
  // (during a test it names the test's own copy of it).
  static void UseDemoInstallDirectory();
  // The test's own install, the game's while the test runs.
  const std::string& InstallPath() const { return installCopy_->path(); }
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
  // The pixels the text field's text changes in the game's frame, in its
  // rectangle and `below` pixels under it: the frame is read back as it is
  // and again one step after the field was emptied; then the text is put
  // back. No pixels when the field draws nothing of its text (or a frame
  // could not be read); `box` holds them all.
  struct TextInk {
    int32_t pixels = 0;
    RECT box{0, 0, 0, 0};
  };
  TextInk InkOfText(TQ_UI::TextEdit& field, int32_t below = 0);
  int32_t PixelsOfText(TQ_UI::TextEdit& field) { return InkOfText(field).pixels; }

  kit::NullBackend* backend_ = nullptr;
  std::vector<platform::MessageBoxRecord> boxes_;
  std::vector<std::string> steps_;
  testing_support::CapturedLog capture_;
  uint64_t clockUs_ = 0;
  std::unique_ptr<testing_support::ScopedCurrentDir> keepDir_;
  std::unique_ptr<testing_support::InstallCopy> installCopy_;
  std::unique_ptr<testing_support::ScopedInstallPath> installPath_;
};

class GameWindowClass;
namespace pixel_testing {
class PixelHarness;
}

// A fixture for the program driven as a player drives it: input-script
// lines played over loop steps, clicks, waits for a screen, the start up to
// the main menu, and frames read back as PNGs.
class ScriptedProgramTest : public AppTest {
 protected:
  ScriptedProgramTest();
  ~ScriptedProgramTest() override;

  // Plays input-script lines (frames counted from now) over `steps` steps.
  int Play(const std::string& lines, int steps);
  // A click of mouse button `button` (0 left) at (x, y), then `steps` steps.
  int ClickAt(int32_t x, int32_t y, int steps = 6, int button = 0);
  // Steps until `window` is on top (at most `limit`); whether it is.
  bool StepUntilTop(GameWindowClass* window, int limit = 40);
  // Starts the game and skips the intro; whether the main menu shows.
  bool StartAtTheMainMenu();
  // The frame drawn last, read back and written as <name>.png under the
  // build folder. The harness only reads the game's frames: it leaves the
  // game's engine running.
  const pixel_testing::PixelHarness& Picture(const char* name);
  // The frame drawn last, read back (none written).
  const pixel_testing::PixelHarness& Frame();

 private:
  std::unique_ptr<pixel_testing::PixelHarness> frame_;
  testing_support::TempDir scripts_;
  int scriptCount_ = 0;
};
