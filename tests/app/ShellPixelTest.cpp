// The game started in this process on the OpenGL back end (offscreen), the
// console opened with F2 and the frame-rate line switched on by typing, and
// the frame read back: the console's text is drawn white over the top-left
// corner of the start-up frame, which is cleared to the scene's fog colour. The frame is left as a PNG under the
// build directory for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "platform/input/DikCodes.h"
#include "platform/input/SyntheticInput.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Window.h"
#include "support/PixelHarness.h"
#include "world/EnvironmentSystem.h"
#include "world/GameKitWorld.h"
#include "world/GameWorldHandles.h"
#include "world/SceneSettingsClass.h"
#include "world/SkyClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class ShellPixels : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }

  // Text typed on the keyboard (WM_CHAR to the main window).
  static void Type(const char* text) {
    platform::WindowEvent typed;
    typed.type = platform::WindowEvent::Type::kText;
    typed.text = text;
    platform::PushWindowEvent(App_hWnd, typed);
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
  // The text is read on the plain clear colour: the sky and the front-end
  // screens are left out.
  LeaveFrontEnd();
  ASSERT_NE(EnvLib_Sky, nullptr);
  EnvLib_Sky->enabled = false;
  // The player opens the console with F2 and types two lines.
  SetClockMs(1000);
  RunLoopPass();  // starts the time measure
  platform::input::InjectKey(DIK_F2, true);
  int steps = LoopStep();
  platform::input::InjectKey(DIK_F2, false);
  ASSERT_TRUE(ConsoleHasKeyboard());
  Type("fps on\r");
  steps += LoopStep();
  Type("fps\r");
  steps += LoopStep();
  ASSERT_EQ(ConsoleFpsShown, 1);
  // The kit's version line, the two typed lines, "fps: on", the cursor's row.
  const int32_t lastRow = Console::kRows - 1;
  ASSERT_EQ(TheConsole->GetRowText(lastRow - 3), "fps on");
  ASSERT_EQ(TheConsole->GetRowText(lastRow - 1), "fps: on");
  for (int i = 0; i < 4; ++i) steps += LoopStep();
  EXPECT_EQ(steps, 7);

  PixelHarness frame;
  ASSERT_TRUE(frame.ReadBack());
  const std::string png = frame.WritePng("shell-console-fps");
  EXPECT_FALSE(png.empty());
  std::printf("frame written to %s\n", png.c_str());

  // The four text rows have lit pixels; the rows above them are empty and
  // the rest of the frame is the fog colour of the scene settings (no world
  // is loaded, so their defaults).
  for (int32_t row = lastRow - 4; row < lastRow; ++row) EXPECT_GT(LitPixels(frame, row, row), 20) << row;
  EXPECT_EQ(LitPixels(frame, 0, lastRow - 5), 0);
  ASSERT_NE(App_SceneSettings, nullptr);
  const int32_t* fog = App_SceneSettings->Values().fogColour;
  const Rgba fogColour{fog[0], fog[1], fog[2], 255};
  EXPECT_PIXEL_NEAR(frame, 900, 600, fogColour, 8);
  EXPECT_PIXEL_NEAR(frame, 512, 100, fogColour, 8);

  EXPECT_TRUE(GameShutdown());
}

}  // namespace
