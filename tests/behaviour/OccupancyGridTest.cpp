// The occupancy grid: its build from the terrain, marks and stamps of
// infantry and vehicles (also at the border), the refresh, and its cell
// look-ups.
#include <gtest/gtest.h>

#include "SoldierFixture.h"
#include "behaviour/OccupancyGrid.h"
#include "world/ElementMapClass.h"

namespace {

using behaviour_testing::SoldierTest;

// Checks the occupancy grid on a 12 by 12 terrain that is made afresh for each test. The grid
// keeps two records: stamps, which name the unit standing on a cell, and marks, which name the
// side that claims it. Both also show as bits in the terrain grid's cell words, so the tests read
// the two places together. Some tests stamp and mark cells directly; others set up soldiers and
// let Refresh work out the whole grid from their state.
class OccupancyTest : public SoldierTest {
 protected:
  // The terrain has to exist before Build, which takes its cells from it. A failed assertion here
  // keeps the test body from running on a grid that was not built.
  void SetUp() override {
    SoldierTest::SetUp();
    MakeGrid(12);
    TheOccupancyGrid = new OccupancyGrid;
    ASSERT_TRUE(TheOccupancyGrid->Build());
  }
  static OccupancyGrid& Grid() { return *TheOccupancyGrid; }
  // The index is 12 * x + z, so a step of 1 goes along z and a step of 12 along x: (5, 5) is cell
  // 65 and (6, 5) is cell 77.
  static int32_t At(int32_t x, int32_t z) { return TheTerrainCellGrid->CellIndex(x, z); }
  static uint32_t Word(int32_t x, int32_t z) { return TheTerrainCellGrid->CellWord(x, z); }
};

TEST_F(OccupancyTest, TheBuildCopiesTerrainAndClosesCellsToVehicleClasses) {
  ElementMapClass map;
  map.Init(12, 12, 0.0f, 0.0f, 0.0f);
  for (int32_t r = 0; r < 12; ++r) {
    for (int32_t c = 0; c < 12; ++c) map.GetCell(c, r)->type = behaviour_testing::kGrass;
  }
  map.GetCell(6, 6)->type = behaviour_testing::kNoTanks;
  TheTerrainCellGrid->AttachWorld(&map, nullptr);
  ASSERT_TRUE(TheTerrainCellGrid->Build());
  // SetUp has already built this grid from the plain terrain, so it is built again to take in the
  // map's types.
  ASSERT_TRUE(Grid().Build());
  EXPECT_EQ(Grid().Cell(At(3, 3))->terrain, behaviour_testing::kGrass);
  EXPECT_EQ(Grid().Cell(At(6, 6))->terrain, behaviour_testing::kNoTanks);
  EXPECT_EQ(Grid().Cell(At(3, 3))->unit, -1);
  EXPECT_EQ(Grid().MarkSide(At(3, 3)), kOccupancyNoSide);
  EXPECT_FALSE(Grid().InfantryMark(At(3, 3)));
  for (int32_t m = 0; m < kMobilityClasses; ++m) {
    EXPECT_FALSE(Grid().BlockedFor(At(3, 3), m));
    EXPECT_TRUE(Grid().BlockedFor(At(5, 6), m));   // next to the tile no vehicle enters
    EXPECT_FALSE(Grid().BlockedFor(At(6, 6), m));  // the tile itself: its neighbours count
    EXPECT_TRUE(Grid().BlockedFor(At(0, 4), m));   // the border
  }
  // A class out of range counts as blocked even here, where the loop above found the cell open to
  // every real class.
  EXPECT_TRUE(Grid().BlockedFor(At(3, 3), 5));  // no such class
  // The map is local to this test, so the terrain grid must let go of its address before the test
  // returns.
  TheTerrainCellGrid->AttachWorld(nullptr, nullptr);
}

TEST_F(OccupancyTest, ATankMarksNineCellsAndARiflemanOne) {
  soldier& tank = AddSoldier(1, 0, 5, 5);
  tank.unit_kind = 2;
  soldier& rifleman = AddSoldier(0, 0, 9, 9);
  Grid().MarkUnit(At(5, 5), tank.index);
  // The rifleman was placed at (9, 9): the mark goes to the cell passed in, not to where the
  // soldier stands.
  Grid().MarkUnit(At(9, 2), rifleman.index);
  for (int32_t x = 4; x <= 6; ++x) {
    for (int32_t z = 4; z <= 6; ++z) {
      EXPECT_EQ(Grid().MarkSide(At(x, z)), 1);
      EXPECT_FALSE(Grid().InfantryMark(At(x, z)));
      EXPECT_NE(Word(x, z) & kCellMarkedBit, 0u);
    }
  }
  EXPECT_EQ(Grid().MarkSide(At(7, 5)), kOccupancyNoSide);
  EXPECT_EQ(Grid().MarkSide(At(9, 2)), 0);
  EXPECT_TRUE(Grid().InfantryMark(At(9, 2)));
  // (9, 3) lies right beside the rifleman's cell, so a mark wider than one cell would show here.
  EXPECT_EQ(Word(9, 3) & kCellMarkedBit, 0u);
  Grid().UnmarkUnit(At(5, 5), tank.index);
  EXPECT_EQ(Grid().MarkSide(At(4, 6)), kOccupancyNoSide);
  EXPECT_EQ(Word(4, 6) & kCellMarkedBit, 0u);
  // A mounted crewman marks nothing.
  rifleman.crew_role = 1;
  Grid().MarkUnit(At(1, 1), rifleman.index);
  EXPECT_EQ(Grid().MarkSide(At(1, 1)), kOccupancyNoSide);
}

TEST_F(OccupancyTest, AVehicleAtTheBorderTouchesOnlyCellsOfTheGrid) {
  soldier& tank = AddSoldier(0, 0, 0, 11);
  tank.unit_kind = 2;
  // Taken before the stamp and mark, to show afterwards that neither touched this cell's word.
  const uint32_t farWord = Word(1, 0);
  Grid().StampUnitId(At(0, 11), tank.index);
  Grid().MarkUnit(At(0, 11), tank.index);
  EXPECT_EQ(Grid().UnitAt(At(0, 11)), tank.index);
  EXPECT_EQ(Grid().UnitAt(At(1, 10)), tank.index);
  EXPECT_EQ(Grid().UnitAt(At(1, 0)), -1);  // cell + 1 of (0, 11) would wrap to the next row
  EXPECT_EQ(Word(1, 0), farWord);
  int32_t stamped = 0;
  for (int32_t i = 0; i < Grid().CellCount(); ++i) stamped += Grid().UnitAt(i) == tank.index;
  // The corner cuts the tank's nine cells down to x 0 to 1 and z 10 to 11, which leaves four.
  EXPECT_EQ(stamped, 4);
  Grid().ClearUnitId(At(0, 11), tank.index);
  for (int32_t i = 0; i < Grid().CellCount(); ++i) EXPECT_EQ(Grid().UnitAt(i), -1);
}

TEST_F(OccupancyTest, ClearingATankLeavesOthersStampsAround) {
  soldier& tank = AddSoldier(1, 0, 5, 5);
  tank.unit_kind = 2;
  soldier& rifleman = AddSoldier(0, 0, 6, 6);
  Grid().StampUnitId(At(5, 5), tank.index);
  Grid().StampUnitId(At(6, 6), rifleman.index);  // stands on one of the tank's cells
  // Clearing goes over the tank's nine cells but empties only those that still hold its index; (6,
  // 6) now holds the rifleman's.
  Grid().ClearUnitId(At(5, 5), tank.index);
  EXPECT_EQ(Grid().UnitAt(At(6, 6)), rifleman.index);
  EXPECT_NE(Word(6, 6) & kCellStampedBit, 0u);
  EXPECT_EQ(Grid().UnitAt(At(4, 4)), -1);
  EXPECT_EQ(Word(5, 5) & kCellStampedBit, 0u);
  // Cleared cells off the grid, or never stamped, change nothing.
  Grid().ClearUnitId(-1000, rifleman.index);
  Grid().ClearUnitId(At(2, 2), rifleman.index);
  EXPECT_EQ(Grid().UnitAt(At(6, 6)), rifleman.index);
}

// Both men stand on the same cell, which can hold only one index. The one who does not get it
// learns so from his occupied_flag.
TEST_F(OccupancyTest, TheLowerIndexKeepsTheStampAndTheOtherStepsAside) {
  soldier& first = AddSoldier(0, 0, 4, 4);
  soldier& second = AddSoldier(0, 0, 4, 4);
  ASSERT_TRUE(Grid().Refresh());
  EXPECT_EQ(Grid().UnitAt(At(4, 4)), first.index);
  EXPECT_FALSE(first.occupied_flag);
  EXPECT_TRUE(second.occupied_flag);
}

TEST_F(OccupancyTest, AMoverMarksItsDestinationAndLeavesAForeignStamp) {
  soldier& holder = AddSoldier(1, 0, 3, 3);
  soldier& mover = AddSoldier(0, 0, 3, 3);
  mover.current_action = 21;
  mover.occupancy_cell = At(8, 8);
  soldier& queued = AddSoldier(0, 0, 7, 1);
  // Here the kind stands in a queue entry rather than as the current action. The destination is
  // marked all the same, while the man still stamps the cell he stands on.
  queued.action_queue[1].kind = 21;
  queued.occupancy_cell = At(10, 1);
  // A stale stamp and mark from before the refresh go.
  Grid().StampUnitId(At(0, 0), holder.index);
  Grid().MarkUnit(At(0, 1), holder.index);
  ASSERT_TRUE(Grid().Refresh());
  EXPECT_EQ(Grid().UnitAt(At(3, 3)), holder.index);
  // He shares a held cell like the second man in the test before, but as a mover he is not
  // flagged.
  EXPECT_FALSE(mover.occupied_flag);
  EXPECT_EQ(Grid().MarkSide(At(8, 8)), 0);
  EXPECT_EQ(Grid().UnitAt(At(7, 1)), queued.index);
  EXPECT_EQ(Grid().MarkSide(At(10, 1)), 0);
  EXPECT_EQ(Grid().UnitAt(At(0, 0)), -1);
  EXPECT_EQ(Word(0, 0) & kCellStampedBit, 0u);
  EXPECT_EQ(Grid().MarkSide(At(0, 1)), kOccupancyNoSide);
  EXPECT_EQ(Word(0, 1) & kCellMarkedBit, 0u);
}

TEST_F(OccupancyTest, TheFallenTheCapturedAndMountedCrewStampNothing) {
  soldier& dead = AddSoldier(0, 0, 1, 1);
  dead.condition = kConditionDead;
  soldier& captured = AddSoldier(0, 0, 2, 2);
  captured.captured = true;
  soldier& crewman = AddSoldier(0, 0, 3, 3);
  crewman.crew_role = 1;
  soldier& wreck = AddSoldier(1, 0, 6, 6);  // a vehicle's representative counts however it fares
  wreck.unit_kind = 1;
  wreck.condition = kConditionIncapacitated;
  ASSERT_TRUE(Grid().Refresh());
  EXPECT_EQ(Grid().UnitAt(At(1, 1)), -1);
  EXPECT_EQ(Grid().UnitAt(At(2, 2)), -1);
  EXPECT_EQ(Grid().UnitAt(At(3, 3)), -1);
  // (7, 7) is a corner of the square around (6, 6), so the wreck stamps its full nine cells and
  // not just its own.
  EXPECT_EQ(Grid().UnitAt(At(7, 7)), wreck.index);
  // A soldier whose cell is off the grid is left out.
  soldier& lost = AddSoldier(0, 0, 0, 0);
  lost.terrain_cell = -1000;
  EXPECT_TRUE(Grid().Refresh());
  EXPECT_FALSE(lost.occupied_flag);
}

TEST_F(OccupancyTest, NeighboursAndPoints) {
  const int32_t c = At(5, 5);
  // Entry 0 belongs to direction -1, the cell itself. Directions 0 to 7 then go round it, starting
  // at x - 1: from cell 65 they give 53, 54, 66, 78, 77, 76, 64 and 52.
  const int32_t expected[9] = {c, c - 12, c - 11, c + 1, c + 13, c + 12, c + 11, c - 1, c - 13};
  for (int32_t d = -1; d < 8; ++d) EXPECT_EQ(Grid().NeighbourCell(c, d), expected[d + 1]) << d;
  EXPECT_EQ(Grid().NeighbourCell(At(0, 0), 7), -1);
  EXPECT_EQ(Grid().NeighbourCell(At(3, 11), 2), -1);  // no wrap into the next row
  EXPECT_EQ(Grid().NeighbourCell(-5, 0), -1);
  EXPECT_EQ(Grid().CellOfPoint(Centre(2, 9, 0.0f)), At(2, 9));
  EXPECT_EQ(Grid().CellOfPoint(RwV3d{-1.0f, 0.0f, 3.0f}), -1);
  EXPECT_EQ(Grid().CellOfPoint(RwV3d{30.0f, 0.0f, 3.0f}), -1);
  // The cells run from 0 to 143, so 144 is the first index past the end.
  EXPECT_EQ(Grid().Cell(144), nullptr);
}

}  // namespace

namespace {

// A grid made from cell words alone blocks vehicles by its own cells' types.
TEST_F(OccupancyTest, AGridWithoutAWorldBlocksByItsOwnCells) {
  SetCell(6, 6, behaviour_testing::kNoTanks, 10.0f);
  ASSERT_TRUE(Grid().Build());
  EXPECT_FALSE(Grid().BlockedFor(At(3, 3), 0));
  // (5, 5) meets (6, 6) only at a corner, so diagonal neighbours close a cell too.
  EXPECT_TRUE(Grid().BlockedFor(At(5, 5), 2));
  EXPECT_TRUE(Grid().BlockedFor(At(11, 3), 0));
}

}  // namespace
