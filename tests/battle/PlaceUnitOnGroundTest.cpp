/*
 * Checks that a point keeps its height when there is no land or grid to place it on, and that
 * units are lifted by 0.36 on building ground alone, with 0 for indices outside the element table.
 */
#include <gtest/gtest.h>

#include "battle/PlaceUnitOnGround.h"
#include "world/ElementTable.h"

namespace {

TEST(PlaceUnitOnGround, WithoutLandOrGridThePointStays) {
  RwV3d p{10, 7.5f, 20};
  PlaceUnitOnGround(&p);
  EXPECT_FLOAT_EQ(p.y, 7.5f);
  PlaceUnitOnGround(nullptr);
}

TEST(PlaceUnitOnGround, LiftOnlyOnBuildingGround) {
  element_record* saved = elements_data_base;
  element_record table[kElementTableCapacity] = {};
  elements_data_base = table;
  table[5].words[kElementFlags] = kElementBuildingGround;
  table[6].words[kElementFlags] = kElementObstacle | kElementBlocksSight;
  table[7].words[kElementFlags] = kElementBuildingGround | kElementMined;
  EXPECT_FLOAT_EQ(UnitLiftForTerrainType(5), 0.36f);
  EXPECT_FLOAT_EQ(UnitLiftForTerrainType(6), 0);
  EXPECT_FLOAT_EQ(UnitLiftForTerrainType(7), 0.36f);
  EXPECT_FLOAT_EQ(UnitLiftForTerrainType(0), 0);
  EXPECT_FLOAT_EQ(UnitLiftForTerrainType(-1), 0);
  EXPECT_FLOAT_EQ(UnitLiftForTerrainType(kElementTableCapacity), 0);
  elements_data_base = nullptr;
  EXPECT_FLOAT_EQ(UnitLiftForTerrainType(5), 0);
  // The global pointed at a table on this test's stack, so it must be put back before the test
  // returns.
  elements_data_base = saved;
}

}  // namespace
