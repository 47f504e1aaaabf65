// The rounds in flight: launch delays, landing, blasts on soldiers and
// vehicles, burning ground and shell holes, and burning ground's damage.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "behaviour/CombatFixture.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "world/Buildings.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"

namespace {

using combat_testing::CombatBattle;
using combat_testing::DrawsSince;
using combat_testing::ExtraWeapons;

class RoundsInFlightTest : public CombatBattle {};

// A landing round damages the nearest building whose sphere holds the
// impact by the blast's strength; a building further off is not touched.
TEST_F(RoundsInFlightTest, ALandingDamagesTheNearestBuilding) {
  ExtraWeapons weapons;
  const int32_t shell = weapons.Add(11, 1, 500, 1, 8);
  auto* near = new BuildingClass;
  near->position = RwV3d{52.0f, 0.0f, 50.0f};
  near->radius = 6.0f;
  auto* far = new BuildingClass;
  far->position = RwV3d{90.0f, 0.0f, 50.0f};
  far->radius = 6.0f;
  BuildingTable[0] = near;
  BuildingTable[1] = far;
  BuildingCount = 2;
  const RwV3d at{50.0f, 0.0f, 50.0f};
  LaunchRound(shell, at, at, 1, true, -1);
  UpdateRoundsInFlight();
  EXPECT_EQ(near->damage, 100);
  EXPECT_EQ(far->damage, 0);
  ClearAllBuildings();
}

TEST_F(RoundsInFlightTest, FlightTimeByWeaponClass) {
  ExtraWeapons weapons;
  const RwV3d from{10.0f, 0.0f, 10.0f};
  const RwV3d to{110.0f, 0.0f, 10.0f};
  // 100 units: base 142 ms per 0.1 s of flight at 70 units a second.
  EXPECT_EQ(LaunchRound(weapons.Add(5, 1, 500, 1, 0), from, to, 1, true, -1), 4970);
  EXPECT_EQ(LaunchRound(weapons.Add(4, 1, 500, 1, 0), from, to, 1, true, -1), 3313);
  EXPECT_EQ(LaunchRound(weapons.Add(11, 1, 500, 1, 0), from, to, 1, true, -1), 1325);
  // The list keeps them in launch order.
  const round_in_flight* first = FirstRoundInFlight();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->delay_ms, 4970);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->next->delay_ms, 3313);
}

TEST_F(RoundsInFlightTest, ARoundWithNoFlightLandsAtTheNextStep) {
  ExtraWeapons weapons;
  const RwV3d at{50.0f, 0.0f, 50.0f};
  EXPECT_EQ(LaunchRound(weapons.Add(11, 1, 500, 1, 0), at, at, 0, true, -1), 0);
  UpdateRoundsInFlight();
  EXPECT_EQ(FirstRoundInFlight(), nullptr);
  // One of 250 ms waits two 100 ms steps and lands at the third.
  const RwV3d far{50.0f, 0.0f, 68.0f};  // base 25 x 700 / 75 = 233 ms
  LaunchRound(weapons.Add(11, 1, 500, 1, 0), at, far, 0, true, -1);
  UpdateRoundsInFlight();
  UpdateRoundsInFlight();
  EXPECT_NE(FirstRoundInFlight(), nullptr);
  UpdateRoundsInFlight();
  EXPECT_EQ(FirstRoundInFlight(), nullptr);
}

// A round that lands at a vehicle explodes it; the explosion round it
// launches lands in the same pass.
TEST_F(RoundsInFlightTest, RoundsLaunchedByALandingFlyInTheSamePass) {
  ExtraWeapons weapons;
  full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  Start();
  vehicle* record = Representative(tank)->get_vehicle();
  ASSERT_NE(record, nullptr);
  record->crew_alive = 0;
  // Burning ground under the vehicle: the whole crew and the vehicle go, with an explosion.
  ApplyFireDamageInRadius(record->position, 1.0f);
  EXPECT_TRUE(record->destroyed);
  ASSERT_NE(FirstRoundInFlight(), nullptr);
  EXPECT_EQ(FirstRoundInFlight()->delay_ms, 0);
  UpdateRoundsInFlight();
  EXPECT_EQ(FirstRoundInFlight(), nullptr);
}

// A soldier exactly R away from a blast of explosive value R is not hurt
// (d < R hurts); nearer, the blast reaches it.
TEST_F(RoundsInFlightTest, BlastReachesBelowItsRadius) {
  ExtraWeapons weapons;
  const int32_t shell = weapons.Add(11, 1, 500, 1, 8);
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  soldier* s = Infantry(squad);
  ASSERT_NE(s, nullptr);
  // Everyone else well away.
  for (soldier* m = squad.first_member; m; m = m->next_in_group) {
    if (m != s) m->position = RwV3d{300.0f, 0.0f, 300.0f};
  }
  const RwV3d impact{s->position.x - 8.0f, s->position.y, s->position.z + 3.0f};
  int32_t hurt = 0;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    platform::Srand(seed);
    squad.attacked = 0;
    ApplyRoundImpact(impact, -1, shell, 1);
    EXPECT_EQ(s->condition, kConditionFit);
    EXPECT_EQ(squad.attacked, 0);
  }
  const RwV3d nearer{s->position.x - 7.0f, s->position.y, s->position.z};
  for (uint32_t seed = 1; seed <= 50 && s->condition == kConditionFit; ++seed) {
    platform::Srand(seed);
    ApplyRoundImpact(nearer, -1, shell, 1);
    EXPECT_EQ(squad.attacked, 2);
    hurt += s->condition != kConditionFit ? 1 : 0;
  }
  EXPECT_EQ(hurt, 1);
}

// Explosive value 8: burn and crater radius 0, one draw for the impact cell.
TEST_F(RoundsInFlightTest, SmallBlastsTouchOneCell) {
  ExtraWeapons weapons;
  const int32_t small = weapons.Add(11, 1, 500, 1, 8);
  const int32_t big = weapons.Add(11, 1, 500, 1, 20);  // (20 / 3) x 10 / 25 = 2: a 5 x 5 square
  const RwV3d at{100.0f, 0.0f, 100.0f};
  platform::Srand(3);
  IgniteAround(at, small, 1);
  EXPECT_EQ(DrawsSince(3), 1);
  platform::Srand(3);
  IgniteAround(at, big, 1);
  EXPECT_EQ(DrawsSince(3), 25);
  // At the map's corner the square is clipped.
  platform::Srand(3);
  IgniteAround(RwV3d{0.0f, 0.0f, 0.0f}, big, 1);
  EXPECT_EQ(DrawsSince(3), 9);
  // No explosive value and no incendiary id: no fire, no draw.
  const int32_t inert = weapons.Add(11, 1, 500, 1, 0);
  platform::Srand(3);
  IgniteAround(at, inert, 1);
  EXPECT_EQ(DrawsSince(3), 0);
}

// A shell hole opens in the very cell whose draw allows it: each craterable
// cell of the square around the impact draws once, in rows along z, and
// becomes a shell hole when the draw is below 750 of 1000; a cell of another
// kind draws nothing and stays as it was, and so does every cell outside.
TEST_F(RoundsInFlightTest, ShellHolesOpenInTheCellsWhoseDrawAllowsThem) {
  ExtraWeapons weapons;
  const int32_t shell = weapons.Add(11, 1, 500, 1, 12);  // (12 / 3) x 10 / 25 = 1: a 3 x 3 square
  // Two kinds of ground: one a round can hole, one it cannot.
  constexpr int32_t kSoft = 3;
  constexpr int32_t kHard = 4;
  // Cell (40, 47) of cells 2.5 units a side, x 100-102.5 and z 117.5-120
  // from an origin off the whole units, where a point on a cell's corner
  // rounds into the cell before it. Soft ground two cells around it, one
  // hard cell inside the square.
  const RwV3d savedOrigin = GridFrame.origin;
  GridFrame.origin = RwV3d{30.65f, 0.0f, 30.65f};
  constexpr int32_t kX = 40;
  constexpr int32_t kZ = 47;
  TerrainCellGrid& grid = *TheTerrainCellGrid;
  for (int32_t x = kX - 2; x <= kX + 2; ++x) {
    for (int32_t z = kZ - 2; z <= kZ + 2; ++z) grid.SetTerrainType(grid.CellIndex(x, z), kSoft);
  }
  grid.SetTerrainType(grid.CellIndex(kX + 1, kZ - 1), kHard);
  constexpr uint32_t kSeed = 5;
  platform::Srand(kSeed);
  std::vector<std::pair<int32_t, int32_t>> holes;
  for (int32_t x = kX - 1; x <= kX + 1; ++x) {
    for (int32_t z = kZ - 1; z <= kZ + 1; ++z) {
      if (x == kX + 1 && z == kZ - 1) continue;
      if (platform::Rand() % 1000 < 750) holes.emplace_back(x, z);
    }
  }
  ASSERT_GT(holes.size(), 0u);
  ASSERT_LT(holes.size(), 8u) << "the seed should leave some cells whole";
  const int32_t softFlags = elements_data_base[kSoft].words[kElementFlags];
  const int32_t hardFlags = elements_data_base[kHard].words[kElementFlags];
  elements_data_base[kSoft].words[kElementFlags] = softFlags | 0x800;
  elements_data_base[kHard].words[kElementFlags] = hardFlags & ~0x800;
  platform::Srand(kSeed);
  CraterAround(RwV3d{GridFrame.origin.x + 101.2f, 0.0f, GridFrame.origin.z + 119.1f}, shell, 1);
  EXPECT_EQ(DrawsSince(kSeed), 8);
  elements_data_base[kSoft].words[kElementFlags] = softFlags;
  elements_data_base[kHard].words[kElementFlags] = hardFlags;
  GridFrame.origin = savedOrigin;
  std::vector<std::pair<int32_t, int32_t>> found;
  for (int32_t x = 0; x < grid.width; ++x) {
    for (int32_t z = 0; z < grid.height; ++z) {
      if (CellTerrainType(grid.CellWord(x, z)) == kShellHoleType) found.emplace_back(x, z);
    }
  }
  EXPECT_EQ(found, holes);
  EXPECT_EQ(CellTerrainType(grid.CellWord(kX + 1, kZ - 1)), kHard);
}

// The same seed lands the same rounds the same way.
TEST_F(RoundsInFlightTest, SameSeedSameOutcome) {
  ExtraWeapons weapons;
  const int32_t shell = weapons.Add(11, 1, 500, 1, 12);
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  auto run = [&](uint32_t seed) {
    for (soldier* m = squad.first_member; m; m = m->next_in_group) {
      m->condition = kConditionFit;
      m->hit_count = 0;
    }
    platform::Srand(seed);
    for (int32_t i = 0; i < 5; ++i)
      LaunchRound(shell, RwV3d{0.0f, 0.0f, 0.0f}, RwV3d{100.0f + 2.0f * i, 0.0f, 100.0f}, 1, false, -1);
    LandAll();
    std::vector<int32_t> outcome;
    for (soldier* m = squad.first_member; m; m = m->next_in_group) outcome.push_back(m->condition);
    outcome.push_back(platform::Rand());
    return outcome;
  };
  const std::vector<int32_t> first = run(77);
  EXPECT_EQ(run(77), first);
}

}  // namespace
