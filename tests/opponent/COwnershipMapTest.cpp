// The ownership map on a small grid: the deployment areas and the refusal
// of touching ones, frontiers, the victory holders from the danger map and
// their timer, victory points, the claims of victory targets, the nearest
// pair of opposing cells, deployment tests, cover and the manager's door.
#include <gtest/gtest.h>

#include <memory>

#include "behaviour/CoverMap.h"
#include "behaviour/DangerMap.h"
#include "behaviour/TerrainCellGrid.h"
#include "opponent/COwnershipMap.h"
#include "opponent/MapManagerHooks.h"
#include "support/CapturedLog.h"
#include "tests/opponent/OpponentBattle.h"

namespace {

using BKAI::CMapCell;
using BKAI::COwnershipMap;
using opponent_testing::OpponentBattle;

class OwnershipMapTest : public ::testing::Test {
 protected:
  OwnershipMapTest() {
    // 40 x 40 terrain cells: 10 x 10 danger cells, one per map square.
    TheTerrainCellGrid = new TerrainCellGrid;
    TheTerrainCellGrid->SetSize(40, 40);
    TheDangerMap = new DangerMap;
    TheDangerMap->Build();
  }
  ~OwnershipMapTest() override {
    delete TheDangerMap;
    TheDangerMap = nullptr;
    delete TheTerrainCellGrid;
    TheTerrainCellGrid = nullptr;
  }
  static void SetDangerOwner(int32_t x, int32_t y, int32_t owner) {
    TheDangerMap->Cell(x * TheDangerMap->row_length + y)->owner = static_cast<int8_t>(owner);
  }

  OpponentBattle battle{10};
  COwnershipMap& map = battle.Map();
};

TEST_F(OwnershipMapTest, AGridWithoutControlLocationsHasNoAreas) {
  EXPECT_EQ(map.CellCount(), 100);
  map.BuildFrontiers();
  EXPECT_TRUE(map.CellsOfSide(0).empty());
  EXPECT_TRUE(map.CellsOfSide(1).empty());
  EXPECT_TRUE(map.ClosestCellPair().empty());
  EXPECT_EQ(map.QueryOwnership(3, 3), -1);  // never resolved
  EXPECT_FALSE(TheMapManager->CanDeployAt(RwV3d{35.0f, 0.0f, 35.0f}));
  map.ShowOwnership();
  EXPECT_TRUE(map.Outline().empty());
}

TEST_F(OwnershipMapTest, TouchingAreasAreRefused) {
  EXPECT_TRUE(TheMapManager->ImportArea(2, 2, 1, 0));
  EXPECT_EQ(map.QueryOwnership(2, 2), 0);
  EXPECT_EQ(map.QueryOwnership(5, 5), BKAI::kNeutralSide);
  struct Case {
    int32_t x, y;
    bool allowed;
  } cases[] = {{3, 3, false}, {2, 3, false}, {1, 1, false}, {4, 2, true}, {4, 4, true}, {0, 4, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(map.IsControlAreaAllowed(c.x, c.y, 1, 1), c.allowed) << c.x << "," << c.y;
  }
  EXPECT_FALSE(TheMapManager->ImportArea(3, 2, 1, 1));
  EXPECT_EQ(map.QueryOwnership(3, 2), BKAI::kNeutralSide);
  // A location of value 0 is refused next to any neutral square.
  EXPECT_FALSE(map.IsControlAreaAllowed(7, 7, 0, 1));
  EXPECT_TRUE(map.IsControlAreaAllowed(7, 7, 0, BKAI::kNeutralSide));
}

TEST_F(OwnershipMapTest, FrontiersLeaveOutInnerSquares) {
  OpponentBattle::Area(0, 0, 0, 2, 2);  // 3 x 3 in the corner
  map.BuildFrontiers();
  const std::vector<CMapCell> frontier = map.FrontierCells(0);
  // Only (0, 0), (0, 1), (1, 0) and (1, 1) have no outside neighbour.
  ASSERT_EQ(frontier.size(), 5u);
  EXPECT_EQ(frontier[0].X(), 0);
  EXPECT_EQ(frontier[0].Y(), 2);
  for (const CMapCell& cell : frontier) EXPECT_TRUE(cell.X() == 2 || cell.Y() == 2);
  EXPECT_TRUE(map.FrontierCells(1).empty());
  EXPECT_TRUE(map.FrontierCells(7).empty());
}

TEST_F(OwnershipMapTest, HoldersComeFromTheDangerMapOnceASecond) {
  map.SetVictoryLocation(1, 1, -1, 2, 5);
  map.SetVictoryLocation(2, 2, -1, 2, 5);
  map.SetVictoryLocation(3, 3, -1, 2, 5);
  map.SetVictoryLocation(4, 4, -1, 2, 5);
  SetDangerOwner(1, 1, 1);
  SetDangerOwner(2, 2, -1);
  SetDangerOwner(3, 3, 2);
  SetDangerOwner(4, 4, 3);
  battle.clock.now = 0;
  map.RestartTimer();
  map.SetActive(true);
  battle.clock.now = 1000;
  TheMapManager->Update();
  EXPECT_EQ(map.GetCell(1, 1).holder, -1);  // not yet
  battle.clock.now = 1001;
  TheMapManager->Update();
  EXPECT_EQ(map.GetCell(1, 1).holder, 1);
  EXPECT_EQ(map.GetCell(2, 2).holder, 2);
  EXPECT_EQ(map.GetCell(3, 3).holder, 2);
  EXPECT_EQ(map.GetCell(4, 4).holder, -1);
  // The timer starts again: the next change is learnt a second later.
  SetDangerOwner(1, 1, 0);
  battle.clock.now = 2001;
  TheMapManager->Update();
  EXPECT_EQ(map.GetCell(1, 1).holder, 1);
  battle.clock.now = 2002;
  map.SetActive(false);
  TheMapManager->Update();
  EXPECT_EQ(map.GetCell(1, 1).holder, 1);  // inactive
  map.SetActive(true);
  TheMapManager->Update();
  EXPECT_EQ(map.GetCell(1, 1).holder, 0);
}

TEST_F(OwnershipMapTest, VictoryPointsCountWhatASideHoldsAndMayScore) {
  map.SetVictoryLocation(1, 1, 1, 0, 4);  // side 0's to score, held by 1
  map.SetVictoryLocation(2, 2, 1, 2, 3);  // either side's
  map.SetVictoryLocation(3, 3, 1, 1, 2);
  map.SetVictoryLocation(4, 4, 0, 0, 1);
  EXPECT_EQ(TheMapManager->VictoryPoints(1), 50 * 5);
  EXPECT_EQ(TheMapManager->VictoryPoints(0), 50 * 1);
  GetCurrentScenario()->ended = true;
  GetCurrentScenario()->defeated_side = 0;
  EXPECT_EQ(TheMapManager->VictoryPoints(0), 0);
  EXPECT_EQ(TheMapManager->VictoryPoints(1), 50 * 5);
}

TEST_F(OwnershipMapTest, EveryLocationHeldReadsTheDangerMap) {
  EXPECT_TRUE(map.AllVictoryLocationsHeldBy(1));  // none at all
  map.SetVictoryLocation(1, 1, -1, 2, 1);
  map.SetVictoryLocation(5, 5, -1, 2, 1);
  SetDangerOwner(1, 1, 1);
  EXPECT_FALSE(TheMapManager->AllVictoryLocationsHeldBy(1));
  SetDangerOwner(5, 5, 1);
  EXPECT_TRUE(TheMapManager->AllVictoryLocationsHeldBy(1));
  EXPECT_FALSE(TheMapManager->AllVictoryLocationsHeldBy(0));
}

// Points 5 and 3 at distances 4 and 2 from the point: in that cell order
// the 5 is chosen; the other way round the 3 is, as the 5 is farther; and at
// equal distances the first stays.
TEST_F(OwnershipMapTest, AVictoryTargetIsTheBestValueThatIsAlsoNearer) {
  const RwV3d point{0.9f, 0.0f, 0.0f};  // truncated to (0, 0)
  map.SetVictoryLocation(0, 4, 2, 2, 5);
  map.SetVictoryLocation(2, 0, 2, 2, 3);
  EXPECT_EQ(map.ClaimVictoryTarget(1, point), map.CellIndex(0, 4));
  EXPECT_EQ(map.ClaimVictoryTarget(1, point), map.CellIndex(2, 0));
  EXPECT_EQ(map.ClaimVictoryTarget(1, point), -1);

  OpponentBattle other;
  COwnershipMap& second = other.Map();
  second.SetVictoryLocation(0, 2, 2, 2, 3);
  second.SetVictoryLocation(4, 0, 2, 2, 5);
  EXPECT_EQ(second.ClaimVictoryTarget(1, point), second.CellIndex(0, 2));

  // Both at distance 2: the 5 is worth more but no nearer, so the 3 stays.
  OpponentBattle third;
  COwnershipMap& tied = third.Map();
  tied.SetVictoryLocation(0, 2, 2, 2, 3);
  tied.SetVictoryLocation(2, 0, 2, 2, 5);
  EXPECT_EQ(tied.ClaimVictoryTarget(1, point), tied.CellIndex(0, 2));
}

TEST_F(OwnershipMapTest, OnlyEnemyOrUnheldLocationsAreTargets) {
  map.SetVictoryLocation(1, 1, 1, 2, 9);  // held by side 1 itself
  map.SetVictoryLocation(2, 2, -1, 2, 9);
  EXPECT_EQ(map.ClaimVictoryTarget(1, RwV3d{}), -1);
  map.SetVictoryLocation(3, 3, 0, 2, 1);
  EXPECT_EQ(map.ClaimVictoryTarget(1, RwV3d{}), map.CellIndex(3, 3));
  EXPECT_EQ(map.ClaimVictoryTarget(0, RwV3d{}), map.CellIndex(1, 1));
}

// Pairs at 5.66 and then 5.39: the best is kept as 5, so 5.39 does not
// win; side 0's square comes first in the pair.
TEST_F(OwnershipMapTest, TheClosestPairComparesWholeDistances) {
  OpponentBattle::Area(0, 0, 0, 0, 0);
  OpponentBattle::Area(1, 4, 4, 4, 4);  // 5.66 from (0, 0), first in cell order
  OpponentBattle::Area(1, 5, 2, 5, 2);  // 5.39
  const std::vector<CMapCell> pair = map.ClosestCellPair();
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[0].X(), 0);
  EXPECT_EQ(pair[1].X(), 4);
  EXPECT_EQ(pair[1].Y(), 4);
  OpponentBattle::Area(1, 3, 3, 3, 3);  // 4.24: below 5
  EXPECT_EQ(map.ClosestCellPair()[1].X(), 3);
}

TEST_F(OwnershipMapTest, SortingByDistanceKeepsTiesInCellOrder) {
  OpponentBattle::Area(0, 0, 0, 4, 0);
  const CMapCell ref = map.GetCell(2, 0);
  const std::vector<CMapCell> sorted = COwnershipMap::SortByDistance(map.CellsOfSide(0), ref);
  const int32_t xs[] = {2, 1, 3, 0, 4};
  ASSERT_EQ(sorted.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(sorted[i].X(), xs[i]) << i;
}

TEST_F(OwnershipMapTest, OccupiedNearLooksAtTheBlockOfTheSameOwner) {
  OpponentBattle::Area(0, 0, 0, 4, 0);
  OpponentBattle::Area(1, 0, 5, 4, 5);
  EXPECT_FALSE(map.IsOccupiedNear(map.GetCell(0, 0)));
  map.CellAt(2, 0)->groups.push_back(7);
  EXPECT_TRUE(map.IsOccupiedNear(map.GetCell(0, 0)));  // two squares away
  EXPECT_TRUE(map.IsOccupiedNear(map.GetCell(2, 0)));
  EXPECT_FALSE(map.IsOccupiedNear(map.GetCell(4, 5)));  // other owner
  map.CellAt(2, 0)->RemoveGroup(7);
  EXPECT_FALSE(map.IsOccupiedNear(map.GetCell(0, 0)));
}

TEST_F(OwnershipMapTest, DeploymentIsAllowedInTheLocalArea) {
  OpponentBattle::Area(0, 1, 1, 2, 2);
  OpponentBattle::Area(1, 6, 6, 7, 7);
  EXPECT_EQ(ThePlayerManager->LocalSide(), 0);
  EXPECT_TRUE(TheMapManager->CanDeployAt(RwV3d{15.0f, 0.0f, 25.0f}));
  EXPECT_FALSE(TheMapManager->CanDeployAt(RwV3d{65.0f, 0.0f, 75.0f}));
  EXPECT_FALSE(TheMapManager->CanDeployAt(RwV3d{45.0f, 0.0f, 45.0f}));
  MapManagerHooks hooks;
  hooks.freeDeployment = [] { return true; };
  SetMapManagerHooks(hooks);
  EXPECT_TRUE(TheMapManager->CanDeployAt(RwV3d{65.0f, 0.0f, 75.0f}));
  SetMapManagerHooks(MapManagerHooks{});
}

TEST_F(OwnershipMapTest, CellsSitOnTheWorldAndTheirCentresBetweenTheCorners) {
  map.ComputeCellCorners();
  const CMapCell cell = map.GetCell(3, 4);
  EXPECT_FLOAT_EQ(cell.corner0.x, 30.0f);
  EXPECT_FLOAT_EQ(cell.corner0.z, 40.0f);
  EXPECT_FLOAT_EQ(cell.corner1.x, 40.0f);
  const RwV3d centre = cell.Centre();
  EXPECT_FLOAT_EQ(centre.x, 35.0f);
  EXPECT_FLOAT_EQ(centre.z, 45.0f);
}

// A map wider than deep still addresses every square once, inside the
// grid; a size below one square is refused.
TEST_F(OwnershipMapTest, NonSquareMapsStayInRange) {
  ASSERT_TRUE(TheMapManager->SetSize(20, 10));
  COwnershipMap& wide = *TheMapManager->GetOwnershipMap();
  EXPECT_EQ(wide.CellCount(), 200);
  for (int32_t x = 0; x < 20; ++x) {
    for (int32_t y = 0; y < 10; ++y) {
      const CMapCell* cell = wide.CellAt(x, y);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->X(), x);
      EXPECT_EQ(cell->Y(), y);
    }
  }
  EXPECT_EQ(wide.CellIndex(25, 15), 199);
  EXPECT_EQ(wide.CellIndex(-3, -1), 0);
  EXPECT_FALSE(TheMapManager->SetSize(0, 10));
  EXPECT_EQ(TheMapManager->GetOwnershipMap()->CellCount(), 0);
  EXPECT_FALSE(TheMapManager->ImportArea(0, 0, 1, 0));
  EXPECT_FALSE(TheMapManager->SetSize(10, -4));
}

// A cover table for smaller ground than the map's squares: the squares it
// does not reach score 0, and the mismatch is said once.
TEST_F(OwnershipMapTest, CoverBeyondTheCoverTableScoresNothing) {
  TerrainCellGrid ground;
  ground.SetSize(8, 8);  // 2 x 2 cover blocks
  CoverMap cover;
  ASSERT_TRUE(cover.Allocate(&ground));
  CoverMap* saved = TheCoverMap;
  TheCoverMap = &cover;
  for (int32_t b = 0; b < kCoverBlockBytes; ++b) TheCoverBlocks[3 * kCoverBlockBytes + b] = 2;
  testing_support::CapturedLog log;
  EXPECT_EQ(map.CoverScore(3), 40);
  EXPECT_EQ(map.CoverScore(4), 0);
  EXPECT_EQ(map.CoverScore(99), 0);
  EXPECT_EQ(map.CoverScore(-1), 0);
  EXPECT_TRUE(log.Saw("has no cover block"));
  EXPECT_EQ(log.writes().size(), 1u);
  EXPECT_EQ(map.BestCoverNeighbour(map.GetCell(5, 5)), map.CellIndex(5, 5));
  TheCoverMap = saved;
}

TEST_F(OwnershipMapTest, TheManagerWithoutAMap) {
  TheMapManager->Shutdown();
  EXPECT_EQ(TheMapManager->Width(), 0);
  EXPECT_EQ(TheMapManager->GetOwnershipMap(), nullptr);
  TheMapManager->Update();
  EXPECT_EQ(TheMapManager->VictoryPoints(0), 0);
  EXPECT_FALSE(TheMapManager->ImportControlAreas());
  EXPECT_TRUE(TheMapManager->Init());
  EXPECT_EQ(TheMapManager->Width(), 0);
}

// Side 0's control locations come first, so a side-1 location touching
// them is dropped; a victory location starts held by its square's area.
TEST_F(OwnershipMapTest, ImportFromTheBattle) {
  MapManagerHooks hooks;
  hooks.controlLocationCount = [] { return int32_t{3}; };
  hooks.controlLocation = [](int32_t i, int32_t* x, int32_t* z, int32_t* value, int32_t* side) {
    const int32_t squares[3][3] = {{1, 1, 0}, {2, 2, 1}, {8, 8, 1}};
    *x = squares[i][0];
    *z = squares[i][1];
    *value = 1;
    *side = squares[i][2];
    return true;
  };
  hooks.victoryLocationCount = [] { return int32_t{2}; };
  hooks.victoryLocation = [](int32_t i, int32_t* x, int32_t* z, int32_t* control, int32_t* points) {
    *x = i == 0 ? 1 : 5;
    *z = *x;
    *control = 2;
    *points = 3;
    return true;
  };
  SetMapManagerHooks(hooks);
  EXPECT_TRUE(TheMapManager->ImportControlAreas());
  EXPECT_TRUE(TheMapManager->ImportVictoryLocations());
  SetMapManagerHooks(MapManagerHooks{});
  EXPECT_EQ(map.QueryOwnership(2, 2), BKAI::kNeutralSide);
  EXPECT_EQ(map.QueryOwnership(8, 8), 1);
  EXPECT_EQ(map.GetCell(1, 1).holder, 0);
  EXPECT_EQ(map.GetCell(5, 5).holder, BKAI::kNeutralSide);
  EXPECT_EQ(map.VictoryList().size(), 2u);
  EXPECT_EQ(map.VictoryCellsOfSide(0), std::vector<int32_t>{map.CellIndex(1, 1)});
}

}  // namespace
