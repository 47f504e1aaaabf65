// The danger map and its sectors: cell look-ups, blasts, casualties, the
// decay on the battle clock, the sector means, and the owners with the tie
// rule.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SoldierFixture.h"
#include "battle/vehicle.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "support/TestBattleClock.h"

namespace {

using behaviour_testing::SoldierTest;

class DangerTest : public SoldierTest {
 protected:
  // A 48 x 48 terrain grid: 12 x 12 danger cells, 4 x 4 sectors.
  void SetUp() override {
    SoldierTest::SetUp();
    MakeGrid(48);
    TheDangerSectorMap = new DangerSectorMap;
    TheDangerMap = new DangerMap;
    ASSERT_TRUE(TheDangerMap->Build());
    TheOccupancyGrid = new OccupancyGrid;
    ASSERT_TRUE(TheOccupancyGrid->Build());
  }
  static DangerMap& Map() { return *TheDangerMap; }
  static DangerCell& Cell(int32_t x, int32_t z) { return *Map().Cell(x * Map().row_length + z); }
  // The world point at the middle of danger cell (x, z).
  static RwV3d DangerCentre(int32_t x, int32_t z) { return Centre(4 * x + 2, 4 * z + 2, 0.0f); }
};

TEST_F(DangerTest, SizesLookUpsAndNeighbours) {
  EXPECT_EQ(Map().row_length, 12);
  EXPECT_EQ(Map().rows, 12);
  EXPECT_EQ(TheDangerSectorMap->row_length, 4);
  EXPECT_EQ(Map().Cell(0)->owner, kDangerOwnerNone);
  const TerrainCellGrid& grid = *TheTerrainCellGrid;
  EXPECT_EQ(Map().CellOfTerrainCell(grid.CellIndex(9, 22)), 2 * 12 + 5);
  EXPECT_EQ(Map().CellOfTerrainCell(-1), 0);
  EXPECT_EQ(Map().CellOfTerrainCell(48 * 48), 0);
  EXPECT_EQ(TheDangerSectorMap->SectorOfCell(grid.CellIndex(25, 47)), 2 * 4 + 3);
  const int32_t c = 5 * 12 + 5;
  const int32_t expected[9] = {c, c - 12, c - 11, c + 1, c + 13, c + 12, c + 11, c - 1, c - 13};
  for (int32_t d = -1; d < 8; ++d) EXPECT_EQ(Map().Neighbour(c, d), expected[d + 1]) << d;
  EXPECT_EQ(Map().Neighbour(0, 0), -1);                          // off the map
  EXPECT_EQ(Map().Neighbour(11, 2), -1);                         // past the row's end, not the next row
  EXPECT_EQ(Map().Neighbour(c, 9), c);                           // another direction: the cell itself
  EXPECT_EQ(TheDangerSectorMap->CentreCell(5, -1), 4 * 12 + 4);  // sector (1, 1)
}

TEST_F(DangerTest, ABlastWithinOneCellRaisesOnlyThatCell) {
  ASSERT_TRUE(Map().AddBlast(DangerCentre(3, 4), 300, 4));
  for (int32_t side = 0; side < kDangerSides; ++side) EXPECT_EQ(Cell(3, 4).current[side], 300);
  EXPECT_EQ(Cell(3, 5).current[0], 0);
  Map().AddBlast(DangerCentre(3, 4), 300, 4);
  EXPECT_EQ(Cell(3, 4).current[2], 510);
}

TEST_F(DangerTest, AWideBlastRaisesRingsDownToTheOutermost) {
  // Radius 25: r = 3, h = 300 / 26 = 11; distance w takes (4 - w) h.
  ASSERT_TRUE(Map().AddBlast(DangerCentre(6, 6), 300, 25));
  EXPECT_EQ(Cell(6, 6).current[0], 44);
  EXPECT_EQ(Cell(7, 5).current[0], 33);
  EXPECT_EQ(Cell(8, 6).current[1], 22);
  EXPECT_EQ(Cell(9, 9).current[3], 11);
  EXPECT_EQ(Cell(10, 6).current[0], 0);
  // At the corner only the cells on the map are touched.
  ASSERT_TRUE(Map().AddBlast(DangerCentre(0, 0), 300, 25));
  EXPECT_EQ(Cell(0, 0).current[0], 44);
  EXPECT_EQ(Cell(0, 3).current[0], 11);
  EXPECT_EQ(Cell(0, 4).current[0], 0);
}

TEST_F(DangerTest, BlastStrengthsFromTheDataKeepTheDangerWithinItsRange) {
  Map().AddBlast(DangerCentre(2, 2), 5000, 0);
  EXPECT_EQ(Cell(2, 2).current[0], 1000);
  Map().AddBlast(DangerCentre(5, 5), -5000, 0);
  EXPECT_EQ(Cell(5, 5).current[0], 0);
  Map().AddBlast(DangerCentre(8, 8), 2000000000, 15);
  EXPECT_EQ(Cell(8, 8).current[0], 1000);
  EXPECT_EQ(Cell(9, 9).current[0], 1000);
}

TEST_F(DangerTest, AFallenLeaderRaisesHisSidesFloorByATenthOfTheHeadroom) {
  soldier& leader = AddSoldier(1, 0, 10, 10);
  leader.danger_cell = 2 * 12 + 2;
  leader.facts.words[kFactsClassFirst] = 6;
  Cell(2, 2).floor[1] = 100;
  Cell(2, 2).current[1] = 400;
  ASSERT_TRUE(Map().AddSoldierCasualty(leader));
  EXPECT_EQ(Cell(2, 2).floor[1], 190);
  EXPECT_EQ(Cell(2, 2).current[1], 520);  // (400 - 1000) x 400 x 2 / 1000 + 1000
  EXPECT_EQ(Cell(2, 2).floor[0], 0);
  // A rifleman weighs half; the floor stays at most 500.
  soldier& rifleman = AddSoldier(1, 0, 10, 10);
  rifleman.danger_cell = leader.danger_cell;
  Cell(2, 2).floor[1] = 490;
  Map().AddSoldierCasualty(rifleman);
  EXPECT_EQ(Cell(2, 2).floor[1], 500);
  // A mounted crewman and a vehicle's representative are not counted here.
  rifleman.crew_role = 1;
  EXPECT_FALSE(Map().AddSoldierCasualty(rifleman));
  leader.unit_kind = 2;
  EXPECT_FALSE(Map().AddSoldierCasualty(leader));
  // Nor a soldier whose danger cell lies off the map.
  soldier& lost = AddSoldier(0, 0, 1, 1);
  lost.danger_cell = 500;
  EXPECT_FALSE(Map().AddSoldierCasualty(lost));
}

// A fallen man counts as a leader (weight 100, else 50) from leadership 5
// up: from floor 100 and danger 400 the floor rises to 1000 - (1000 - k) x
// 900 / 1000 and the danger to (400 - 1000) x (500 - k) x 2 / 1000 + 1000.
TEST_F(DangerTest, AFallenManCountsAsALeaderFromLeadershipFive) {
  struct Case {
    int32_t leadership, floor, danger;
  };
  for (const Case& c : {Case{0, 145, 460}, Case{4, 145, 460}, Case{5, 190, 520}, Case{6, 190, 520}}) {
    SCOPED_TRACE(testing::Message() << "leadership " << c.leadership);
    soldier& fallen = AddSoldier(1, 0, 10, 10);
    fallen.danger_cell = 2 * 12 + 2;
    fallen.facts.words[kFactsClassFirst] = c.leadership;
    Cell(2, 2).floor[1] = 100;
    Cell(2, 2).current[1] = 400;
    ASSERT_TRUE(Map().AddSoldierCasualty(fallen));
    EXPECT_EQ(Cell(2, 2).floor[1], c.floor);
    EXPECT_EQ(Cell(2, 2).current[1], c.danger);
  }
}

TEST_F(DangerTest, ALostVehicleRaisesItsSidesFloorAndDanger) {
  soldier& representative = AddSoldier(0, 1, 20, 20);
  representative.unit_kind = 2;
  representative.danger_cell = 5 * 12 + 5;
  vehicle lost;
  lost.unit_soldier = &representative;
  Cell(5, 5).floor[0] = 0;
  Cell(5, 5).current[0] = 500;
  ASSERT_TRUE(Map().AddCasualty(lost));
  EXPECT_EQ(Cell(5, 5).floor[0], 200);
  EXPECT_EQ(Cell(5, 5).current[0], 700);
  vehicle nobody;
  EXPECT_FALSE(Map().AddCasualty(nobody));
}

TEST_F(DangerTest, DecayActsEveryTenSecondsAndRefreshesTheSectors) {
  testing_support::TestBattleClock clock;
  ASSERT_TRUE(Map().Build());  // the decay's stopwatch starts now
  Cell(1, 1).current[0] = 900;
  Cell(1, 1).floor[0] = 100;
  Cell(1, 2).current[1] = 50;
  Cell(1, 2).floor[1] = 300;
  clock.now = 9999;
  Map().Decay();
  EXPECT_EQ(Cell(1, 1).current[0], 900);
  clock.now = 10000;
  Map().Decay();
  EXPECT_EQ(Cell(1, 1).current[0], 700);  // a quarter of the way to the floor
  EXPECT_EQ(Cell(1, 2).current[1], 300);  // below the floor: the floor
  // Sector 0 averages danger cells (0..2, 0..2).
  EXPECT_EQ(TheDangerSectorMap->Sector(0)->current[0], 700 / 9);
  EXPECT_EQ(TheDangerSectorMap->Sector(0)->floor[1], 300 / 9);
  for (int32_t step = 2; step < 40; ++step) {
    clock.now = 10000u * static_cast<uint32_t>(step);
    Map().Decay();
  }
  EXPECT_EQ(Cell(1, 1).current[0], 100);  // it reaches the floor and stays there
}

TEST_F(DangerTest, SectorMeansKeepFloorAndDangerInRange) {
  for (int32_t x = 3; x < 6; ++x) {
    for (int32_t z = 0; z < 3; ++z) {
      Cell(x, z).floor[2] = 600;  // more than a floor may hold
      Cell(x, z).current[2] = 10;
    }
  }
  TheDangerSectorMap->Refresh();
  const DangerCell& sector = *TheDangerSectorMap->Sector(4);  // sector (1, 0)
  EXPECT_EQ(sector.floor[2], 500);
  EXPECT_EQ(sector.current[2], 500);
}

// Units stamped on danger cell (2, 3): its terrain cells 8..11 x 12..15.
class OwnerTest : public DangerTest {
 protected:
  soldier& Stamp(int32_t side, bool vehicle, int32_t x, int32_t z) {
    soldier& s = AddSoldier(side, 0, x, z);
    if (vehicle) {
      s.unit_kind = 2;
      crews_.push_back(std::make_unique<soldier>());
      crews_.back()->condition = kConditionFit;
      s.crew_head = crews_.back().get();
    }
    TheOccupancyGrid->StampUnitId(TheTerrainCellGrid->CellIndex(x, z), s.index);
    return s;
  }
  static constexpr int32_t kCell = 2 * 12 + 3;
  std::vector<std::unique_ptr<soldier>> crews_;
};

TEST_F(OwnerTest, OneSideHoldsACellAlone) {
  Stamp(1, false, 8, 12);
  Stamp(1, false, 11, 15);
  EXPECT_EQ(Map().ResolveOwner(kCell), 1);
  EXPECT_EQ(Map().Cell(kCell)->owner, 1);
  // Nobody: the owner stays, and is what the cell answers.
  Map().Cell(kCell + 1)->owner = 0;
  EXPECT_EQ(Map().ResolveOwner(kCell + 1), 0);
  EXPECT_EQ(Map().Cell(kCell + 1)->owner, 0);
  EXPECT_EQ(Map().ResolveOwner(-1), kDangerOwnerNone);
}

TEST_F(OwnerTest, AVehicleOutweighsThreeRiflemen) {
  for (int32_t i = 0; i < 3; ++i) Stamp(0, false, 8, 12 + i);
  Stamp(1, true, 10, 13);  // a vehicle's 3 x 3 stamps count once
  EXPECT_EQ(Map().TieRule(kCell), 1);
  Map().ResolveOwner(kCell);
  EXPECT_EQ(Map().Cell(kCell)->owner, 1);
}

// The strongest side holds a cell while it has at least half of the whole
// score: 5 against 4 holds (9 <= 10), which a two-thirds rule would contest.
TEST_F(OwnerTest, TheStrongestSideHoldsWithHalfTheScore) {
  struct Case {
    int32_t side0, side1, side2;
    int32_t owner;
  };
  const Case cases[] = {
      {5, 4, 0, 0},                      // 9 <= 10: held (contested under a 1.5x rule)
      {4, 5, 0, 1},                      // the other way round
      {2, 2, 0, 0},                      // equals: the first side met, 4 <= 4
      {2, 2, 1, kDangerOwnerContested},  // 5 > 4
      {3, 1, 2, 0},                      // 6 <= 6
      {3, 2, 2, kDangerOwnerContested},  // 7 > 6
      {0, 0, 1, 2},
  };
  for (const Case& c : cases) {
    const int32_t counts[3] = {c.side0, c.side1, c.side2};
    std::vector<soldier*> placed;
    for (int32_t side = 0; side < 3; ++side) {
      for (int32_t i = 0; i < counts[side]; ++i) {
        const int32_t n = static_cast<int32_t>(placed.size());
        placed.push_back(&Stamp(side, false, 8 + n % 4, 12 + n / 4));
      }
    }
    SCOPED_TRACE(testing::Message() << c.side0 << " / " << c.side1 << " / " << c.side2);
    EXPECT_EQ(Map().TieRule(kCell), c.owner);
    const int32_t resolved = Map().ResolveOwner(kCell);
    EXPECT_EQ(resolved, c.owner);
    // A 2 (the third side's number) is answered but never stored.
    EXPECT_EQ(Map().Cell(kCell)->owner, c.owner == 2 ? kDangerOwnerNone : c.owner);
    for (soldier* unit : placed) TheOccupancyGrid->ClearUnitId(unit->terrain_cell, unit->index);
    Map().Cell(kCell)->owner = kDangerOwnerNone;
  }
}

TEST_F(OwnerTest, TheFallenTheSurrenderedAndTheCapturedDoNotCount) {
  soldier& a = Stamp(0, false, 8, 12);
  soldier& b = Stamp(1, false, 9, 12);
  b.condition = kConditionDead;
  Map().ResolveOwner(kCell);
  EXPECT_EQ(Map().Cell(kCell)->owner, 0);
  b.condition = kConditionFit;
  b.surrendered = true;
  Map().ResolveOwner(kCell);
  EXPECT_EQ(Map().Cell(kCell)->owner, 0);
  b.surrendered = false;
  b.captured = true;
  EXPECT_EQ(Map().TieRule(kCell), 0);
  a.captured = true;
  EXPECT_EQ(Map().TieRule(kCell), -1);
  // A vehicle whose crew has fallen does not count either.
  soldier& tank = Stamp(1, true, 10, 14);
  tank.crew_head->condition = kConditionDead;
  b.captured = false;
  a.captured = false;
  EXPECT_EQ(Map().TieRule(kCell), 0);  // 1 against 1: the first side met
}

TEST_F(OwnerTest, TheRefreshClaimsEmptyCellsAndResolvesTheOthers) {
  soldier& a = Stamp(0, false, 8, 12);
  a.danger_cell = kCell;
  soldier& b = AddSoldier(1, 0, 40, 40);
  b.danger_cell = 10 * 12 + 10;
  Map().Cell(kCell)->owner = 1;  // held by the other side, but side 0 stands there alone
  Map().RefreshOwners();
  EXPECT_EQ(Map().Cell(10 * 12 + 10)->owner, 1);
  EXPECT_EQ(Map().Cell(kCell)->owner, 0);
}

}  // namespace
