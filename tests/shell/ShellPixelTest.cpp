// The game started in this process on the OpenGL back end (offscreen), a few
// steps run with the console shown and the frame-rate line switched on, and
// the frame read back: the console's text is drawn white over the top-left
// corner of the black start-up frame. The frame is left as a PNG under the
// build directory for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/shell/GameStartup.h"
#include "core/shell/MessageLoop.h"
#include "core/shell/ShellGlobals.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Window.h"
#include "shell/ShellTestSupport.h"
#include "support/PixelHarness.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class ShellPixels : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    UseDemoInstallDirectory();
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SetWindowVideoEnabled(true);
    kit::UseGlBackend();
  }

  // Cells of the console's rows [firstRow, lastRow] with a lit (near white) pixel.
  int LitPixels(const PixelHarness& frame, int32_t firstRow, int32_t lastRow) const {
    int lit = 0;
    for (int32_t y = firstRow * Console::kCellHeight; y < (lastRow + 1) * Console::kCellHeight; ++y) {
      for (int32_t x = 0; x < Console::kColumns * Console::kCellWidth; ++x) {
        const Rgba p = frame.Pixel(x, y);
        lit += p.r > 200 && p.g > 200 && p.b > 200;
      }
    }
    return lit;
  }
};

TEST_F(ShellPixels, ConsoleTextIsDrawnOverTheFrame) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  ConsoleVisible = 1;
  ExecuteConsoleCommand("fps on");
  ExecuteConsoleCommand("fps");  // prints "fps: on"
  ASSERT_EQ(ConsoleFpsShown, 1);
  // The kit's version line, then "fps: on", then the cursor's row.
  const int32_t lastRow = Console::kRows - 1;
  ASSERT_EQ(TheConsole->GetRowText(lastRow - 1), "fps: on");

  SetClockMs(1000);
  RunLoopPass();  // starts the time measure
  int steps = 0;
  for (int i = 0; i < 6; ++i) {
    AdvanceClockMs(35);
    steps += RunLoopPass();
  }
  EXPECT_EQ(steps, 6);

  PixelHarness frame;
  ASSERT_TRUE(frame.ReadBack());
  const std::string png = frame.WritePng("shell-console-fps");
  EXPECT_FALSE(png.empty());
  std::printf("frame written to %s\n", png.c_str());

  // Both text rows have lit pixels; the rows above them are empty and the
  // rest of the frame is the black of the empty start-up world.
  EXPECT_GT(LitPixels(frame, lastRow - 2, lastRow - 2), 20);
  EXPECT_GT(LitPixels(frame, lastRow - 1, lastRow - 1), 20);
  EXPECT_EQ(LitPixels(frame, 0, lastRow - 3), 0);
  EXPECT_PIXEL_NEAR(frame, 900, 600, (Rgba{0, 0, 0, 255}), 8);
  EXPECT_PIXEL_NEAR(frame, 512, 100, (Rgba{0, 0, 0, 255}), 8);

  EXPECT_TRUE(GameShutdown());
}

}  // namespace
