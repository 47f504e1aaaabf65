// The game started in this process on the OpenGL back end (offscreen), the
// demo world loaded as a battle loads it (which puts the camera over the
// middle of the map), the battle screen current, and the camera flown by an
// input script through the program's own loop: back, right turn, pitch
// down, up, a wheel notch, a right-button drag and a strafe. The camera ends
// where the script takes it, kept between the height limits above the demo
// hills, and the frame shows the lit, textured ground and the hills against
// the fog colour. The frame is left as a PNG under the build directory for a
// person to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputHooks.h"
#include "platform/input/SyntheticInput.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoWorld.h"
#include "world/CameraControllerClass.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/SceneSettingsClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

constexpr float kStep = 0.035f;  // seconds a step outside a battle's turns
constexpr float kSpeed = 63.0f;  // units a second without Shift or Ctrl

class CameraFlightPixels : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
    platform::input::ResetSyntheticInput();
  }
  void TearDown() override {
    UnloadBattleWorld();
    GameShutdown();
    SetBattleScreenHooks({});
    platform::input::ResetSyntheticInput();
    AppTest::TearDown();
  }

  int Steps(int count) {
    int run = 0;
    for (int i = 0; i < count; ++i) run += LoopStep();
    return run;
  }

  static int Brightness(const Rgba& p) { return p.r + p.g + p.b; }

  testing_support::TempDir dir_;
};

TEST_F(CameraFlightPixels, TheDemoBattlefieldAfterAScriptedFlight) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  LoadBattleWorld("models\\world\\demo.wld");
  ASSERT_NE(GameLandSystem, nullptr);
  const float middle = demodata::kDemoTiles * GridFrameRecord::kTileSize * 0.5f;
  ASSERT_FLOAT_EQ(GridFrame.extentX, 2 * middle);
  // What the battle screen's load does: its id, and the drag measured over it.
  CurrentScreenId = kBattleScreenId;
  BattleScreenHooks battleScreen;
  battleScreen.battleOrMapScreenLoaded = [] { return true; };
  SetBattleScreenHooks(battleScreen);

  // Frames count the keyboard reads, one a step; a step moves the camera by
  // the keys the step before it read, and by a wheel message the step after
  // the one that read it.
  const std::string script = dir_.path() + "/flight.txt";
  std::ofstream(script) << "# 30 steps back (S), 10 turning right (E), 10 pitching down (G)\n"
                           "1 key 0x1F down\n"
                           "31 key 0x1F up\n"
                           "32 key 0x12 down\n"
                           "42 key 0x12 up\n"
                           "43 key 0x22 down\n"
                           "53 key 0x22 up\n"
                           "# 15 steps up (Page Up), then a wheel notch toward the player: up\n"
                           "54 key 0xC9 down\n"
                           "69 key 0xC9 up\n"
                           "70 wheel -120\n"
                           "# the right button dragged 70 pixels to the left: a little left\n"
                           "72 cursor 512 384\n"
                           "72 button 1 down\n"
                           "73 cursor 442 384\n"
                           "74 button 1 up\n"
                           "75 cursor 512 384\n"
                           "# 10 steps strafing right (Right arrow)\n"
                           "76 key 0xCD down\n"
                           "86 key 0xCD up\n";
  ASSERT_TRUE(platform::input::LoadInputScript(script));
  SetClockMs(1000);
  RunLoopPass();  // starts the time measure
  EXPECT_EQ(Steps(90), 90);
  EXPECT_EQ(platform::input::PendingScriptEvents(), 0);

  // Where the script took it: back along +z (the start's yaw of 0.01 is
  // barely off it), turned and pitched, raised, and strafed to the right.
  const RwV3d& p = *TheCamera.GetPosition();
  const RwV3d& o = *TheCamera.GetOrientation();
  const float yaw = 0.01f + 10 * kStep - 10 * 0.25f * kStep;
  EXPECT_NEAR(o.x, yaw, 1e-4f);
  EXPECT_NEAR(o.y, 0.01f + 10 * kStep, 1e-4f);
  const float back = 30 * kStep * kSpeed;
  const float strafe = 10 * kStep * kSpeed;
  EXPECT_NEAR(p.x, middle - back * std::sin(0.01f) + strafe * std::cos(yaw), 0.05f);
  EXPECT_NEAR(p.z, middle + back * std::cos(0.01f) + strafe * std::sin(yaw), 0.05f);
  const float groundUnder = demodata::DemoHeight(p.x, p.z);
  EXPECT_GE(p.y, groundUnder + 2 - 0.5f);
  EXPECT_LE(p.y, groundUnder + 100 + 0.5f);
  EXPECT_NEAR(p.y, 50 + 15 * kStep * kSpeed + 3 * kStep * kSpeed, 0.05f);
  // The kit camera is where the camera is.
  const RwMatrix* matrix = RwFrameGetMatrix(RwCameraGetFrame(TheCamera.GetRwCamera()));
  EXPECT_NEAR(matrix->pos.x, p.x, 1e-3f);
  EXPECT_NEAR(matrix->pos.y, p.y, 1e-3f);

  PixelHarness frame;
  ASSERT_TRUE(frame.ReadBack());
  const std::string png = frame.WritePng("camera-flight-demo");
  EXPECT_FALSE(png.empty());
  std::printf("frame written to %s\n", png.c_str());

  // Looking down over the land toward the hills: the near ground fills the
  // bottom of the frame, lit and textured, neither fog nor black; above the
  // hills the frame keeps its clear colour, the fog's (no sky is drawn).
  const int32_t* fog = App_SceneSettings->Values().fogColour;
  const Rgba fogColour{fog[0], fog[1], fog[2], 255};
  int ground = 0;
  for (int32_t x = 40; x < 1024; x += 60) {
    const Rgba near = frame.Pixel(x, 720);
    ground += !pixel_testing::Near(near, fogColour, 24) && Brightness(near) > 100;
  }
  EXPECT_EQ(ground, 17) << "of 17 samples across the bottom of the frame";
  EXPECT_PIXEL_NEAR(frame, 512, 4, fogColour, 8);
}

}  // namespace
