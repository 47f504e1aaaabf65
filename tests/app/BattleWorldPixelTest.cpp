// The game started in this process on the OpenGL back end (offscreen) and
// the demo world loaded as a battle loads it. First the battle camera put
// above the land's south-west corner looking over it, and one step of the
// loop run: the frame shows the terrain under the scene's fog and lights,
// cleared to the fog colour above the horizon. Then the camera, which the
// load puts over the middle of the map, flown by an input script through the
// program's own loop on the battle screen: back, right turn, pitch down, up,
// a wheel notch, a right-button drag and a strafe; it ends where the script
// takes it, kept between the height limits above the demo hills, and the
// frame shows the lit, textured ground and the hills against the fog colour.
// Each frame is left as a PNG under the build directory for a person to look
// at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "platform/input/SyntheticInput.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Camera.h"
#include "platform/win32/Window.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoWorld.h"
#include "world/CameraControllerClass.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/LandSystemClass.h"
#include "world/SceneSettingsClass.h"
#include "world/SkyClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

constexpr float kStep = 0.035f;  // seconds a step outside a battle's turns
constexpr float kSpeed = 63.0f;  // units a second without Shift or Ctrl

class BattleWorldPixels : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }
  void TearDown() override {
    UnloadBattleWorld();
    GameShutdown();
    AppTest::TearDown();
  }

  static int Brightness(const Rgba& p) { return p.r + p.g + p.b; }
  // The frame drawn last, read back and left as <build>/pixel-tests/<name>.png.
  static void ReadFrame(PixelHarness* frame, const char* name) {
    ASSERT_TRUE(frame->ReadBack());
    const std::string png = frame->WritePng(name);
    EXPECT_FALSE(png.empty());
    std::printf("frame written to %s\n", png.c_str());
  }
  static Rgba FogColour() {
    const int32_t* fog = App_SceneSettings->Values().fogColour;
    return Rgba{fog[0], fog[1], fog[2], 255};
  }
  // Textured, lit ground: neither the fog colour nor dark.
  static bool IsGround(const Rgba& p) { return !pixel_testing::Near(p, FogColour(), 24) && Brightness(p) > 100; }
};

TEST_F(BattleWorldPixels, TheDemoWorldIsDrawnByTheFrame) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  LeaveFrontEnd();
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  ASSERT_NE(GameLandSystem, nullptr);
  // The camera is placed by its kit frame below, behind the battle camera's
  // back, so the viewer position the sky centres on is not where it looks
  // from: the sky is left out here (the world's own pixel test draws it).
  ASSERT_NE(GameSky, nullptr);
  GameSky->enabled = false;
  ASSERT_GT(GameLandSystem->tilesX, 0);
  // Off the battle and map screens the camera control leaves the kit camera
  // where it is put: above the south-west corner, looking north-east over
  // the land.
  pixel_testing::LookAt(RwCameraGetFrame(TheCamera.GetRwCamera()), {-60.0f, 150.0f, -60.0f}, {420.0f, 0.0f, 420.0f});
  SetClockMs(1000);
  RunLoopPass();  // starts the time measure
  int steps = 0;
  for (int i = 0; i < 2; ++i) steps += LoopStep();
  EXPECT_EQ(steps, 2);

  PixelHarness frame;
  ReadFrame(&frame, "battle-world-demo");

  // Without the sky dome, the sky is the scene's fog colour, and so is the
  // corner where the view passes beside the land; the middle of the frame is
  // lit, textured ground, neither fog nor black (a hedge may cross a sample).
  EXPECT_PIXEL_NEAR(frame, 512, 20, FogColour(), 8);
  EXPECT_PIXEL_NEAR(frame, 1010, 750, FogColour(), 8);
  int ground = 0;
  for (int32_t x = 200; x < 840; x += 40) ground += IsGround(frame.Pixel(x, 600));
  EXPECT_GE(ground, 14) << "of 16 samples across the middle of the ground";
}

TEST_F(BattleWorldPixels, TheDemoBattlefieldAfterAScriptedCameraFlight) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  LeaveFrontEnd();
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  ASSERT_NE(GameLandSystem, nullptr);
  const float middle = demodata::kDemoTiles * GridFrameRecord::kTileSize * 0.5f;
  ASSERT_FLOAT_EQ(GridFrame.extentX, 2 * middle);
  ShowBattleScreen();

  // Frames count the keyboard reads, one a step; a step moves the camera by
  // the keys the step before it read, and by a wheel message the step after
  // the one that read it.
  testing_support::TempDir dir;
  const std::string script = dir.path() + "/flight.txt";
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
  EXPECT_EQ(LoopSteps(90), 90);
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
  ReadFrame(&frame, "camera-flight-demo");

  // Looking down over the land toward the hills: the near ground fills the
  // bottom of the frame, lit and textured, neither fog nor black; above the
  // hills the sky dome, centred on the camera, shows its blue.
  int ground = 0;
  for (int32_t x = 40; x < 1024; x += 60) ground += IsGround(frame.Pixel(x, 720));
  EXPECT_EQ(ground, 17) << "of 17 samples across the bottom of the frame";
  const Rgba sky = frame.Pixel(512, 4);
  EXPECT_FALSE(pixel_testing::Near(sky, FogColour(), 8)) << pixel_testing::Describe(sky);
  EXPECT_GT(sky.b, sky.r + 40) << pixel_testing::Describe(sky);
}

}  // namespace
