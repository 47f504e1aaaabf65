// The game started in this process on the OpenGL back end (offscreen), the
// demo world loaded as a battle loads it, the battle camera put above the
// land's south-west corner looking over it, and one step of the loop run:
// the frame shows the terrain under the scene's fog and lights, cleared to
// the fog colour above the horizon. The frame is left as a PNG under the
// build directory for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Camera.h"
#include "platform/win32/Window.h"
#include "support/PixelHarness.h"
#include "world/CameraControllerClass.h"
#include "world/GameWorldHandles.h"
#include "world/LandSystemClass.h"
#include "world/SceneSettingsClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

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
};

TEST_F(BattleWorldPixels, TheDemoWorldIsDrawnByTheFrame) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  LoadBattleWorld("models\\world\\demo.wld");
  ASSERT_NE(GameLandSystem, nullptr);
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
  ASSERT_TRUE(frame.ReadBack());
  const std::string png = frame.WritePng("battle-world-demo");
  EXPECT_FALSE(png.empty());
  std::printf("frame written to %s\n", png.c_str());

  // The sky is the scene's fog colour (no sky dome is drawn), and so is the
  // corner where the view passes beside the land; the middle of the frame is
  // lit, textured ground, neither fog nor black.
  const int32_t* fog = App_SceneSettings->Values().fogColour;
  const Rgba fogColour{fog[0], fog[1], fog[2], 255};
  EXPECT_PIXEL_NEAR(frame, 512, 20, fogColour, 8);
  EXPECT_PIXEL_NEAR(frame, 1010, 750, fogColour, 8);
  int ground = 0;
  for (int32_t x = 200; x < 840; x += 40) {
    const Rgba p = frame.Pixel(x, 600);
    ground += !pixel_testing::Near(p, fogColour, 24) && Brightness(p) > 100;
  }
  EXPECT_EQ(ground, 16) << "of 16 samples across the middle of the ground";
}

}  // namespace
