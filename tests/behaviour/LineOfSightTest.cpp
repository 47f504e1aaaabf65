// The line walks over the terrain cells against worked grids: the ground,
// blocking and see-through features, smoke, the weather, the obscuration a
// clear line leaves, where line_reach stops, and LineOfSight's thresholds.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierFixture.h"
#include "behaviour/LineOfSight.h"

namespace {

using behaviour_testing::SoldierTest;

// Flat open ground at height 10 on a 24 x 24 grid; a line along row 3 from
// cell 0 to cell 10, at eye height 1.7 at both ends (clearance 13 eighths).
class LineTest : public SoldierTest {
 protected:
  void SetUp() override {
    SoldierTest::SetUp();
    MakeGrid(24);
    walker_ = &AddSoldier(0, -1, 0, 0);
  }
  static RwV3d Eye(int32_t x, int32_t z) { return Centre(x, z, 11.7f); }
  bool Clear(int32_t x0, int32_t z0, int32_t x1, int32_t z1) { return walker_->line_clear(Eye(x0, z0), Eye(x1, z1)); }
  static void Smoke(int32_t x, int32_t z, int32_t level) {
    const uint32_t word = TheTerrainCellGrid->CellWord(x, z) & ~kCellSmokeMask;
    TheTerrainCellGrid->SetCellWord(x, z, word | static_cast<uint32_t>(level) << kCellSmokeShift);
  }
  soldier* walker_ = nullptr;
};

TEST_F(LineTest, TwoPointsInOneCellSeeEachOtherWithNothingInBetween) {
  walker_->fire.obscuration = 77;
  WeatherObscuration = 50;
  EXPECT_TRUE(walker_->line_clear(Eye(4, 4), Centre(4, 4, 30.0f)));
  EXPECT_EQ(walker_->fire.obscuration, 0);
}

TEST_F(LineTest, OpenGroundAddsOnlyTheWeatherOfEveryStep) {
  WeatherObscuration = 7;
  ASSERT_TRUE(Clear(0, 3, 10, 3));
  EXPECT_EQ(walker_->fire.obscuration, 70);  // ten steps, the start cell included
  WeatherObscuration = 100;
  EXPECT_TRUE(Clear(0, 3, 9, 3));             // 900
  EXPECT_FALSE(Clear(0, 3, 10, 3));           // 1,000 blocks
  EXPECT_EQ(walker_->fire.obscuration, 900);  // a blocked line leaves the last clear total
}

TEST_F(LineTest, ABlockingFeatureStopsTheLineWhereverItStandsButInTheFirstCell) {
  SetCell(5, 3, behaviour_testing::kWall, 10.0f);
  EXPECT_FALSE(Clear(0, 3, 10, 3));
  EXPECT_FALSE(Clear(10, 3, 0, 3));
  EXPECT_TRUE(Clear(5, 3, 10, 3));  // the observer's own cell
  EXPECT_TRUE(Clear(0, 3, 5, 3));   // the target's own cell is never tested
  // A line high above the wall passes it.
  EXPECT_TRUE(walker_->line_clear(Centre(0, 3, 30.0f), Centre(10, 3, 30.0f)));
}

TEST_F(LineTest, FeaturesDoubleTheTotalBeforeTheirBandIsAdded) {
  SetCell(3, 3, behaviour_testing::kBrush, 10.0f);
  SetCell(6, 3, behaviour_testing::kBrush, 10.0f);
  ASSERT_TRUE(Clear(0, 3, 10, 3));
  EXPECT_EQ(walker_->fire.obscuration, 300);  // 100, then 2 x 100 + 100
  WeatherObscuration = 10;
  ASSERT_TRUE(Clear(0, 3, 10, 3));
  EXPECT_EQ(walker_->fire.obscuration, ((30 * 2 + 100 + 10 + 20) * 2 + 100 + 10 + 30));
}

TEST_F(LineTest, FeaturesBelowTheLineAndTheirHeightBands) {
  // Wheat (6 eighths) stays below a line 13 eighths up; hedge (10) too.
  SetCell(4, 3, behaviour_testing::kWheat, 10.0f);
  SetCell(5, 3, behaviour_testing::kHedge, 10.0f);
  ASSERT_TRUE(Clear(0, 3, 10, 3));
  EXPECT_EQ(walker_->fire.obscuration, 0);
  // A prone observer's line (0.5 up, 4 eighths) passes through both: wheat's
  // lowest band (5), then hedge's (20).
  ASSERT_TRUE(walker_->line_clear(Centre(0, 3, 10.5f), Centre(10, 3, 10.5f)));
  EXPECT_EQ(walker_->fire.obscuration, 5 * 2 + 20);
}

TEST_F(LineTest, HeavySmokeInThreeCellsBlocksAndTheStartCellsSmokeDoesNot) {
  for (int32_t x : {2, 3}) Smoke(x, 3, 3);
  ASSERT_TRUE(Clear(0, 3, 10, 3));
  EXPECT_EQ(walker_->fire.obscuration, 768);
  Smoke(4, 3, 3);
  EXPECT_FALSE(Clear(0, 3, 10, 3));  // 1,152
  // line_reach does not see smoke.
  float distance = -1.0f;
  EXPECT_TRUE(walker_->line_reach(Eye(0, 3), Eye(10, 3), &distance));
  EXPECT_EQ(distance, -1.0f);
  // Smoke in the start cell: only the weather counts there.
  Smoke(2, 3, 0);
  Smoke(3, 3, 0);
  Smoke(4, 3, 0);
  Smoke(0, 3, 3);
  WeatherObscuration = 4;
  ASSERT_TRUE(Clear(0, 3, 5, 3));
  EXPECT_EQ(walker_->fire.obscuration, 20);
}

TEST_F(LineTest, RisingGroundBlocksAndLineReachTellsHowFar) {
  SetCell(6, 8, behaviour_testing::kOpen, 12.0f);  // a hump 2 units high
  EXPECT_FALSE(Clear(0, 2, 12, 14));
  float distance = 0.0f;
  EXPECT_FALSE(walker_->line_reach(Eye(0, 2), Eye(12, 14), &distance));
  EXPECT_FLOAT_EQ(distance, std::sqrt(72.0f));  // (6, 6) cells from the start
  // Over the hump from high enough.
  EXPECT_TRUE(walker_->line_clear(Centre(0, 2, 20.0f), Centre(12, 14, 20.0f)));
}

TEST_F(LineTest, EndsOffTheGridAreJudgedAtItsEdge) {
  // Row 10 from far left to far right walks cells 0 to 23.
  const RwV3d left{-500.0f, 11.7f, 26.25f};
  const RwV3d right{5000.0f, 11.7f, 26.25f};
  EXPECT_TRUE(walker_->line_clear(left, right));
  // A wall in the edge cell: the target's cell one way, the start the other.
  SetCell(23, 10, behaviour_testing::kWall, 10.0f);
  EXPECT_TRUE(walker_->line_clear(left, right));
  EXPECT_TRUE(walker_->line_clear(right, left));
  SetCell(22, 10, behaviour_testing::kWall, 10.0f);
  EXPECT_FALSE(walker_->line_clear(left, right));
  // A point that is not a number is judged at cell 0 and height 0, under
  // the ground.
  EXPECT_FALSE(walker_->line_clear(RwV3d{NAN, NAN, NAN}, Eye(3, 3)));
}

TEST_F(LineTest, TheMarkersLineGivesWhereTheThresholdsWereCrossed) {
  // Brush at x = 2, 5 and 8 along row 3: totals 100, 300, 700.
  for (int32_t x : {2, 5, 8}) SetCell(x, 3, behaviour_testing::kBrush, 10.0f);
  float d1 = -1, d2 = -1, d3 = -1, d4 = -1;
  // From 1.7 above the ground (stance 2's eye height).
  EXPECT_TRUE(LineOfSight(Centre(0, 3, 10.0f), Centre(12, 3, 10.0f), 2, 2, 100, 250, 800, 1000, &d1, &d2, &d3, &d4));
  EXPECT_EQ(d1, 2.0f);
  EXPECT_EQ(d2, 5.0f);
  EXPECT_EQ(d3, 0.0f);  // never reached
  EXPECT_EQ(d4, 0.0f);
  // Reaching the fourth threshold blocks, at the distance of that cell.
  EXPECT_FALSE(LineOfSight(Centre(0, 3, 10.0f), Centre(12, 3, 10.0f), 2, 2, 100, 250, 290, 600, &d1, &d2, &d3, &d4));
  EXPECT_EQ(d3, 5.0f);  // passed together with t2
  EXPECT_EQ(d4, 8.0f);
  // A wall: blocked where it stands.
  SetCell(4, 3, behaviour_testing::kWall, 10.0f);
  EXPECT_FALSE(LineOfSight(Centre(0, 3, 10.0f), Centre(12, 3, 10.0f), 2, 2, 100, 250, 800, 1000, &d1, &d2, &d3, &d4));
  EXPECT_EQ(d4, 4.0f);
}

}  // namespace

namespace {

using behaviour_testing::GridTest;

// Rolling ground with every fixture element and patches of smoke: the quick
// walk the sight lines take against the walk taken step by step (thresholds
// that are never reached make WalkLine take it), for many lines in several
// weathers.
TEST_F(GridTest, TheQuickWalkAgreesWithTheWalkStepByStep) {
  TerrainCellGrid& grid = MakeGrid(40);
  const int32_t types[] = {behaviour_testing::kOpen,  behaviour_testing::kGrass, behaviour_testing::kWheat,
                           behaviour_testing::kWoods, behaviour_testing::kOpen,  behaviour_testing::kHedge,
                           behaviour_testing::kBrush, behaviour_testing::kWall,  behaviour_testing::kOpen};
  for (int32_t x = 0; x < 40; ++x) {
    for (int32_t z = 0; z < 40; ++z) {
      const uint32_t hash = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
      const float height =
          8.0f + 3.0f * std::sin(static_cast<float>(x) / 5.0f) * std::cos(static_cast<float>(z) / 7.0f);
      const int32_t type = hash % 23 < 9 ? types[hash % 23] : behaviour_testing::kOpen;
      SetCell(x, z, type, height);
      if (hash % 17 == 0)
        grid.SetCellWord(x, z, grid.CellWord(x, z) | (static_cast<uint32_t>(hash % 3 + 1) << kCellSmokeShift));
    }
  }
  const int32_t never[3] = {INT32_MAX, INT32_MAX, INT32_MAX};
  int32_t compared = 0;
  for (int32_t weather : {0, 3, 25, -4, 1200}) {
    WeatherObscuration = weather;
    for (int32_t i = 0; i < 400; ++i) {
      const uint32_t a = static_cast<uint32_t>(i) * 2654435761u;
      const RwV3d from{static_cast<float>(a % 1000) * 0.1f, 8.0f + static_cast<float>(a % 7),
                       static_cast<float>((a >> 10) % 1000) * 0.1f};
      const RwV3d to{static_cast<float>((a >> 20) % 1000) * 0.1f, 8.0f + static_cast<float>((a >> 3) % 9),
                     static_cast<float>((a >> 5) % 1000) * 0.1f};
      for (bool smoke : {true, false}) {
        const LineWalk quick = WalkLine(grid, from, to, smoke, kLineBlockingTotal, nullptr);
        const LineWalk plain = WalkLine(grid, from, to, smoke, kLineBlockingTotal, never);
        ASSERT_EQ(quick.clear, plain.clear) << i << " weather " << weather;
        ASSERT_EQ(quick.total, plain.total) << i << " weather " << weather;
        ASSERT_EQ(quick.stop_x, plain.stop_x) << i;
        ASSERT_EQ(quick.stop_z, plain.stop_z) << i;
        ASSERT_EQ(quick.blocked_distance, plain.blocked_distance) << i;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 4000);
}

}  // namespace
