// The battle grids with the battle world, in the program started in this
// process on the demo install: built from the loaded world's element grid
// and heights, freed with it; soldiers placed on the demo world spotting
// each other; and the demo worlds finding the cover caches the demo data
// shipped for them.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/GameStartup.h"
#include "battle/BattleSettings.h"
#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/CoverMap.h"
#include "behaviour/DangerMap.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "behaviour/TimedEventTable.h"
#include "net/Session.h"
#include "support/LiveBattle.h"
#include "tools/demodata/DemoWorld.h"
#include "world/ElementMapClass.h"
#include "world/GameWorldHandles.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"
#include "world/PlaceOnGround.h"

namespace {

class BattleGrids : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
    ASSERT_EQ(GameInit(), 1);
  }
  void TearDown() override {
    if (scenario* battle = GetCurrentScenario()) battle->free_soldiers();
    current_scenario.Release();
    scenario::clear_unit_tables();
    UnloadBattleWorld();
    GameShutdown();
    AppTest::TearDown();
  }

  // A soldier of the side standing on the ground at (x, z), facing the
  // heading, in the live battle.
  static soldier& Place(int32_t side, float x, float z, float heading) {
    scenario& battle = *GetCurrentScenario();
    int32_t slot = 0;
    while (soldier_table[slot]) ++slot;
    auto* s = new soldier;
    s->AddRef();
    s->index = slot;
    soldier_table[slot] = s;
    soldier** link = &battle.soldier_list;
    while (*link) link = &(*link)->next_in_battle;
    *link = s;
    ++battle.num_soldiers;
    s->side = side;
    s->condition = kConditionFit;
    s->anim.stance = 2;
    s->facing = heading;
    for (int32_t i = 0; i < 4; ++i) s->soldier_factors[i] = 1.7f;
    s->position = RwV3d{x, 0.0f, z};
    PlaceOnGround(&s->position);
    return *s;
  }
};

TEST_F(BattleGrids, TheDemoWorldsGridsFollowItsGroundAndGoWithIt) {
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  ASSERT_NE(TheTerrainCellGrid, nullptr);
  const TerrainCellGrid& grid = *TheTerrainCellGrid;
  ASSERT_EQ(grid.width, demodata::kDemoElementCells);
  ASSERT_EQ(grid.height, demodata::kDemoElementCells);
  const HeightFieldClass* heights = GameLandSystem->GetHeightField();
  ASSERT_NE(heights, nullptr);
  int32_t mismatches = 0;
  for (int32_t x = 0; x < grid.width; x += 7) {
    for (int32_t z = 0; z < grid.height; z += 5) {
      const uint32_t word = grid.CellWord(x, z);
      mismatches += CellTerrainType(word) != (GameElementMap->GetCell(x, z)->type & 0x7F);
      float h = 0.0f;
      heights->GetHeight(x * 2.5f + 1.25f, z * 2.5f + 1.25f, &h);
      mismatches += CellGroundHeight(word) != static_cast<int32_t>(h * 8.0f);
    }
  }
  EXPECT_EQ(mismatches, 0);
  ASSERT_NE(TheDangerMap, nullptr);
  EXPECT_EQ(TheDangerMap->row_length, 72);
  ASSERT_NE(TheDangerSectorMap, nullptr);
  EXPECT_EQ(TheDangerSectorMap->row_length, 24);
  ASSERT_NE(TheOccupancyGrid, nullptr);
  EXPECT_EQ(TheOccupancyGrid->width, 288);
  EXPECT_EQ(WeatherObscuration, WeatherVisibility[0]);  // clear weather without a battle file
  EXPECT_EQ(TimedEventTable::Active(), 0);
  // The deep water of the stream closes its cells to every vehicle.
  const int32_t stream = grid.CellOfPoint(RwV3d{demodata::DemoValleyX(100.0f), 0.0f, 100.0f});
  EXPECT_TRUE(TheOccupancyGrid->BlockedFor(stream, 0));

  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_EQ(TheTerrainCellGrid, nullptr);
  EXPECT_EQ(TheDangerMap, nullptr);
  EXPECT_EQ(TheDangerSectorMap, nullptr);
  EXPECT_EQ(TheOccupancyGrid, nullptr);
}

TEST_F(BattleGrids, SoldiersOnTheDemoWorldSeeEachOtherUnlessTheHillIsBetween) {
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  battle_testing::NewLiveBattle();
  // Across the south-western meadow, facing each other 60 units apart.
  soldier& west = Place(0, 100.0f, 100.0f, 1.5707964f);
  soldier& east = Place(1, 160.0f, 100.0f, 4.712389f);
  // Either side of the hill at (170, 540), looking at each other over it.
  soldier& below = Place(0, 60.0f, 540.0f, 1.5707964f);
  soldier& beyond = Place(1, 290.0f, 540.0f, 4.712389f);
  EXPECT_TRUE(west.can_see(east));
  EXPECT_TRUE(east.can_see(west));
  EXPECT_FALSE(below.can_see(beyond));
  for (soldier* s = GetCurrentScenario()->soldier_list; s; s = s->next_in_battle) s->spot_enemies();
  EXPECT_TRUE(west.spotted);
  EXPECT_TRUE(east.spotted);
  EXPECT_EQ(east.linger_time, 2000);
  EXPECT_FALSE(below.spotted);
  EXPECT_FALSE(beyond.spotted);
}

TEST_F(BattleGrids, TheDemoBattleWorldFindsTheCoverCacheShippedBesideIt) {
  LoadBattleWorld("models\\world\\battle.wld");
  ASSERT_NE(TheTerrainCellGrid, nullptr);
  EXPECT_EQ(TheTerrainCellGrid->width, demodata::kDemoBattleCells);
  CoverMap cover;
  ASSERT_TRUE(cover.Allocate());
  EXPECT_EQ(cover.cache_path, "models\\world\\battle.cov");
  // The cache fits the grid the game built from the world, cell for cell.
  ASSERT_TRUE(cover.Load());
  cover.BuildBlockTable();
  int32_t covered = 0;
  for (int32_t cell = 0; cell < cover.width * cover.height; cell += 97) covered += cover.BlockedShare(cell, 0) > 0;
  EXPECT_GT(covered, 0);
  // And a cell built here again gives the record the cache holds.
  const int32_t cell = 60 * cover.width + 80;
  uint8_t record[kCoverRecordBytes];
  CoverMap::StoreCounts(cover.CastCell(60, 80), record);
  for (int32_t d = 0; d < kCoverOctants; ++d) {
    EXPECT_EQ(cover.BlockedShare(cell, d), record[2 * d]);
    EXPECT_EQ(cover.BlockDistance(cell, d), record[2 * d + 1]);
  }
}

TEST_F(BattleGrids, TheDemoWorldFindsTheCoverCacheShippedBesideIt) {
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  ASSERT_NE(TheTerrainCellGrid, nullptr);
  CoverMap cover;
  ASSERT_TRUE(cover.Allocate());
  EXPECT_EQ(cover.cache_path, "models\\world\\Villers Fossard.cov");
  ASSERT_TRUE(cover.Load());
  const int32_t cell = 150 * cover.width + 40;
  uint8_t record[kCoverRecordBytes] = {};
  CoverMap::StoreCounts(cover.CastCell(150, 40), record);
  for (int32_t d = 0; d < kCoverOctants; ++d) {
    EXPECT_EQ(cover.BlockedShare(cell, d), record[2 * d]);
    EXPECT_EQ(cover.BlockDistance(cell, d), record[2 * d + 1]);
  }
}

}  // namespace
