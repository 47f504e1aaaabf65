/*
 * Checks the arithmetic that ties world positions to grid cells 2.5 units wide: SetBounds derives
 * the extents, cell limits and scale, and WorldToGrid and GridToWorld then work from them, so it
 * has to run first. The last tests cover having no land: the earlier extent and the given point
 * stay as they were.
 */
#include <gtest/gtest.h>

#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

namespace {

TEST(GridFrame, ExtentsCellsAndOriginFromTheLand) {
  GridFrameRecord frame;
  frame.SetBounds(10, 8, 720, 576, RwV3d{100, 0, 200});
  EXPECT_FLOAT_EQ(frame.extentX, 1800);
  EXPECT_FLOAT_EQ(frame.extentZ, 1440);
  EXPECT_FLOAT_EQ(frame.innerExtentX, 1798);
  EXPECT_FLOAT_EQ(frame.innerExtentZ, 1438);
  EXPECT_FLOAT_EQ(frame.cellMin.x, 4);
  EXPECT_FLOAT_EQ(frame.cellMin.y, 4);
  EXPECT_FLOAT_EQ(frame.cellMax.x, 716);
  EXPECT_FLOAT_EQ(frame.cellMax.y, 76);
  EXPECT_FLOAT_EQ(frame.cellMax.z, 572);
  EXPECT_FLOAT_EQ(frame.margin.z, 4);
  EXPECT_FLOAT_EQ(frame.cellSize, 2.5f);
  EXPECT_FLOAT_EQ(frame.inverseCellSize, 0.4f);
  EXPECT_FLOAT_EQ(frame.origin.z, 200);
}

TEST(GridFrame, WorldToGridAndBack) {
  GridFrameRecord frame;
  frame.SetBounds(10, 8, 720, 576, RwV3d{100, 0, 200});
  RwV3d cell = frame.WorldToGrid(RwV3d{100, 0, 200});
  EXPECT_FLOAT_EQ(cell.x, 0);
  EXPECT_FLOAT_EQ(cell.y, 0);
  EXPECT_FLOAT_EQ(cell.z, 0);
  cell = frame.WorldToGrid(RwV3d{102.5f, 0, 205});
  // (102.5 - 100) * 0.4 gives cell 1 and (205 - 200) * 0.4 gives cell 2; the way back is 100 + 1 *
  // 2.5.
  EXPECT_FLOAT_EQ(cell.x, 1);
  EXPECT_FLOAT_EQ(cell.y, 0);
  EXPECT_FLOAT_EQ(cell.z, 2);
  const RwV3d world = frame.GridToWorld(RwV3d{1, 0, 2});
  EXPECT_FLOAT_EQ(world.x, 102.5f);
  EXPECT_FLOAT_EQ(world.z, 205);
}

TEST(GridFrame, WithoutAWorldTheLastValuesStay) {
  GridFrameRecord frame;
  frame.SetBounds(4, 4, 288, 288, RwV3d{0, 0, 0});
  frame.SetCameraBoundsFromLand();
  EXPECT_FLOAT_EQ(frame.extentX, 720);
}

TEST(PlaceOnGround, WithoutLandThePointStays) {
  RwV3d p{10, 7.5f, 20};
  PlaceOnGround(&p);
  EXPECT_FLOAT_EQ(p.y, 7.5f);
  PlaceOnGround(nullptr);
}

}  // namespace
