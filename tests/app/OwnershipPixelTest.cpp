// The ownership map drawn over the battlefield: the demo battle against the
// computer, set up, with both deployment areas outlined on the ground as
// the players see them while they deploy (the local side in blue, the enemy
// in red) and the areas' frontier squares outlined in yellow. The frame is
// left as a PNG under the build folder (<build>/pixel-tests/ownership-map.png)
// for a person to look at; the test checks that both colours of outline are
// drawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "battle/PlaceUnitOnGround.h"
#include "opponent/CMapManager.h"
#include "support/PixelHarness.h"
#include "support/battlerun/BattleRun.h"
#include "world/GameWorldHandles.h"
#include "world/LineClass.h"
#include "world/SkyClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class OwnershipPixels : public AppTest {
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

  PixelHarness frame_;
};

// The frontier squares of both areas outlined in yellow.
void OutlineFrontiers() {
  const BKAI::COwnershipMap& map = *TheMapManager->GetOwnershipMap();
  for (int32_t side = 0; side < 2; ++side) {
    for (const BKAI::CMapCell& cell : map.FrontierCells(side)) {
      float x0 = static_cast<float>(cell.X()) + 0.2f;
      float z0 = static_cast<float>(cell.Y()) + 0.2f;
      float x1 = x0 + 0.6f;
      float z1 = z0 + 0.6f;
      map.CellToWorld(x0, z0);
      map.CellToWorld(x1, z1);
      RwV3d corners[4] = {{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}};
      for (RwV3d& corner : corners) PlaceUnitOnGround(&corner);
      for (int32_t i = 0; i < 4; ++i) {
        const int32_t id = GameLines->AddLine(corners[i], corners[(i + 1) % 4]);
        if (id != -1) GameLines->SetColour(id, 1.0f, 1.0f, 0.0f, 1.0f);
      }
    }
  }
}

TEST_F(OwnershipPixels, TheAreasAndFrontiersAreDrawnOverTheField) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  battle_run::BattleSettings settings;
  settings.seed = 2;
  settings.computer[1] = true;
  settings.renderEvery = 0;
  // High over the field between both areas, looking down at them.
  settings.local.cameraEye = RwV3d{640.0f, 330.0f, 350.0f};
  settings.local.cameraTarget = RwV3d{240.0f, 0.0f, 350.0f};
  battle_run::BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  ASSERT_NE(GameLines, nullptr);
  // The intro's screens leave, as on the way into a battle: their fade
  // would cover the field.
  LeaveFrontEnd();
  // The battle has begun and taken the outlines down: shown again, as
  // during deployment; then a few turns for the scenery to settle and the
  // line pool to take the lines, as the battle's pictures do.
  TheMapManager->ShowOwnership();
  EXPECT_FALSE(TheMapManager->GetOwnershipMap()->Outline().empty());
  OutlineFrontiers();
  while (run.Turns() < 5 && run.Step()) {
  }
  if (GameSky) GameSky->enabled = false;
  ASSERT_TRUE(Render());
  PixelHarness& frame = frame_;
  ASSERT_TRUE(frame.ReadBack());
  const std::string png = frame.WritePng("ownership-map");
  EXPECT_FALSE(png.empty());
  std::printf("frame written to %s\n", png.c_str());
  int32_t blue = 0;
  int32_t red = 0;
  int32_t yellow = 0;
  for (int32_t y = 0; y < pixel_testing::kHeight; ++y) {
    for (int32_t x = 0; x < pixel_testing::kWidth; ++x) {
      const Rgba p = frame.Pixel(x, y);
      blue += pixel_testing::Near(p, Rgba{128, 128, 255, 255}, 30);
      red += pixel_testing::Near(p, Rgba{255, 128, 128, 255}, 30);
      yellow += pixel_testing::Near(p, Rgba{255, 255, 0, 255}, 40);
    }
  }
  EXPECT_GT(blue, 50) << "the local side's area";
  EXPECT_GT(red, 50) << "the enemy's area";
  EXPECT_GT(yellow, 50) << "the frontiers";
  TheMapManager->HideOwnership();
}

}  // namespace
