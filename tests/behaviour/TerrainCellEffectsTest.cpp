// The smoke levels and burning bits the effects leave on the terrain cells.
#include <gtest/gtest.h>

#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"

namespace {

class TerrainCellEffects : public ::testing::Test {
 protected:
  TerrainCellEffects() {
    // The frame is a global shared by the whole test program, so the destructor puts it back. With
    // the origin at 0, At(x, z) falls in the middle of cell (x, z).
    saved_ = GridFrame;
    GridFrame.origin = {0, 0, 0};
    GridFrame.inverseCellSize = GridFrameRecord::kInverseCellSize;
    grid_.SetSize(40, 40);
  }
  ~TerrainCellEffects() override { GridFrame = saved_; }

  int32_t Smoke(int32_t x, int32_t z) const { return TerrainCellGrid::SmokeLevel(grid_.CellWord(x, z)); }
  bool Burning(int32_t x, int32_t z) const { return TerrainCellGrid::IsBurning(grid_.CellWord(x, z)); }
  // The centre of cell (x, z).
  static RwV3d At(int32_t x, int32_t z) { return {x * 2.5f + 1.25f, 0.0f, z * 2.5f + 1.25f}; }

  GridFrameRecord saved_;
  TerrainCellGrid grid_;
};

TEST_F(TerrainCellEffects, SmokeRaisesASquareAndItsInnerThirdOnceMore) {
  // Radius 10: half size 4, inner third 1.
  grid_.AddSmoke(At(20, 20), 10);
  EXPECT_EQ(Smoke(16, 20), 1);
  // The raised area is a square, not a disc: a corner four cells off both ways counts like the
  // edge.
  EXPECT_EQ(Smoke(24, 24), 1);
  EXPECT_EQ(Smoke(25, 20), 0);
  EXPECT_EQ(Smoke(21, 19), 2);
  EXPECT_EQ(Smoke(22, 20), 1);
}

// 1 x 10 / 25 gives 0 and is raised to a half size of 1; the core is then 1 / 3 = 0 cells either
// side, the centre alone.
TEST_F(TerrainCellEffects, ASmallSmokeRaisesItsCentreTwiceAndHalfSizeIsAtLeastOne) {
  grid_.AddSmoke(At(5, 5), 1);
  EXPECT_EQ(Smoke(5, 5), 2);
  EXPECT_EQ(Smoke(4, 6), 1);
  EXPECT_EQ(Smoke(3, 5), 0);
}

TEST_F(TerrainCellEffects, SmokeStopsAtThreeAndClears) {
  for (int32_t i = 0; i < 4; ++i) grid_.AddSmoke(At(10, 10), 10);
  // Three cells off lies outside the core, so each call adds one level and the fourth would make 4
  // without the limit.
  EXPECT_EQ(Smoke(7, 10), 3);
  EXPECT_EQ(Smoke(10, 10), 3);
  const uint32_t other = grid_.CellWord(10, 10) & ~kCellSmokeMask;
  grid_.ClearSmoke(At(10, 10), 10);
  EXPECT_EQ(Smoke(7, 10), 0);
  EXPECT_EQ(grid_.CellWord(10, 10), other) << "only the smoke bits change";
}

TEST_F(TerrainCellEffects, AtTheEdgeTheSquareIsClampedIntoTheGrid) {
  grid_.AddSmoke({-30.0f, 0, -30.0f}, 5);
  // The centre, cell -12, is moved to cell 0 first; a square of two cells either side of -12 would
  // miss the grid.
  EXPECT_EQ(Smoke(0, 0), 2);
  EXPECT_EQ(Smoke(2, 2), 1);
  EXPECT_EQ(Smoke(3, 0), 0);
}

TEST_F(TerrainCellEffects, FireSetsAndClearsTheBurningBit) {
  // Radius 5: 5 x 10 / 25 = 2 cells either side.
  grid_.SetBurning(At(20, 20), 5, true);
  EXPECT_TRUE(Burning(18, 22));
  EXPECT_FALSE(Burning(17, 20));
  EXPECT_EQ(Smoke(20, 20), 0);
  grid_.SetBurning(At(20, 20), 5, false);
  EXPECT_FALSE(Burning(20, 20));
}

}  // namespace
