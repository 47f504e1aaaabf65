// The whole demo battlefield drawn by the game started in this process on
// the OpenGL back end (offscreen): the world loaded as a battle loads it,
// the buildings stamped and the victory flags placed as a battle start
// does, and the frame drawn by the program's own loop from two places: low
// among the village's houses and trees, and high over the whole map. Each
// frame is left as a PNG under the build directory for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "support/DemoScenery.h"
#include "support/PixelHarness.h"
#include "world/TreeUpdaterRenderer.h"

namespace {

using battlefield_testing::Viewpoint;
using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class BattlefieldPixels : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }
  void TearDown() override {
    battlefield_.Clear();
    UnloadBattleWorld();
    GameShutdown();
    AppTest::TearDown();
  }
  bool Start() {
    if (GameInit() != 1) return false;
    LeaveFrontEnd();
    LoadBattleWorld("models\\world\\Villers Fossard.wld");
    battlefield_.Set();
    SetClockMs(1000);
    RunLoopPass();  // starts the time measure
    return true;
  }
  // Two steps of the loop from the viewpoint; the frame read back.
  void DrawFrom(const Viewpoint& v, PixelHarness* frame, const std::string& png) {
    battlefield_testing::DemoScenery::LookFrom(v);
    EXPECT_EQ(LoopSteps(2), 2);
    ASSERT_TRUE(frame->ReadBack());
    if (!png.empty()) {
      const std::string path = frame->WritePng(png);
      EXPECT_FALSE(path.empty());
      std::printf("frame written to %s\n", path.c_str());
    }
  }

  battlefield_testing::DemoScenery battlefield_;
};

// The sky dome's blue above the village; the trees' cards drawn with their
// see-through black left out: every pixel the trees change (the frame drawn
// again without them) is foliage, bark or grass, none of it the black of
// the cards' empty corners.
TEST_F(BattlefieldPixels, LowAmongTheHousesAndTrees) {
  if (!Start()) GTEST_SKIP() << "the game could not start on the GL back end here";
  PixelHarness frame;
  DrawFrom(battlefield_testing::LowView(), &frame, "battlefield-low");
  const Rgba sky = frame.Pixel(600, 60);
  EXPECT_GT(sky.b, sky.r + 60) << pixel_testing::Describe(sky);
  EXPECT_GT(sky.b, sky.g + 40) << pixel_testing::Describe(sky);

  std::vector<Rgba> with;
  for (int32_t y = 0; y < pixel_testing::kHeight; ++y) {
    for (int32_t x = 0; x < pixel_testing::kWidth; ++x) with.push_back(frame.Pixel(x, y));
  }
  ASSERT_NE(TheTreeRenderer, nullptr);
  TheTreeRenderer->enabled = false;
  ASSERT_TRUE(Render());
  ASSERT_TRUE(frame.ReadBack());
  TheTreeRenderer->enabled = true;
  int32_t changed = 0, dark = 0, greenish = 0;
  for (int32_t y = 0; y < pixel_testing::kHeight; ++y) {
    for (int32_t x = 0; x < pixel_testing::kWidth; ++x) {
      const Rgba& p = with[static_cast<size_t>(y * pixel_testing::kWidth + x)];
      const bool tree = !pixel_testing::Near(p, frame.Pixel(x, y), 6);
      if (tree) {
        ++changed;
        dark += p.r + p.g + p.b < 30;
        greenish += p.g >= p.r && p.g > p.b;
      }
    }
  }
  EXPECT_GT(changed, 1000) << "pixels the trees change";
  EXPECT_EQ(dark, 0) << "black card corners among the trees' " << changed << " pixels";
  EXPECT_GT(greenish * 10, changed * 7) << greenish << " of " << changed << " are leaves or grass";
}

// Over the whole map: the water of the pond and the stream, blue over the
// green land.
TEST_F(BattlefieldPixels, HighOverTheWholeMap) {
  if (!Start()) GTEST_SKIP() << "the game could not start on the GL back end here";
  PixelHarness frame;
  DrawFrom(battlefield_testing::HighView(), &frame, "battlefield-high");
  // Somewhere about the pond and about the stream's lower course.
  for (const auto& [cx, cy] : {std::pair{640, 350}, std::pair{100, 650}}) {
    int32_t water = 0;
    for (int32_t y = cy - 10; y <= cy + 10; y += 2) {
      for (int32_t x = cx - 10; x <= cx + 10; x += 2) {
        const Rgba p = frame.Pixel(x, y);
        water += p.b > p.r + 50 && p.b > p.g;
      }
    }
    EXPECT_GT(water, 60) << "of 121 samples about (" << cx << ", " << cy << ") are water";
  }
}

}  // namespace
