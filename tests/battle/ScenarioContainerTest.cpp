/*
 * Exercises the battle as a container: adding soldiers, teams and groups, placing them, ordering
 * the draw list, selecting by box, judging smoke range and freeing the records. The battle's
 * linked lists and the global tables, such as soldier_table and group_table, refer to the same
 * records, and several tests check one against the other. Tests add groups first and call Start
 * when they need the men standing on the map. The terrain grid and the weapon rows are global too,
 * so a test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battle/WeaponTable.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/TerrainCellGrid.h"

namespace {

using battle_testing::DemoBattle;

class ScenarioContainerTest : public DemoBattle {};

TEST_F(ScenarioContainerTest, AFreshScenarioCountsFromTheStartsReset) {
  // The bare scenario begins at -1 groups, while the fixture's battle already stands at 0. Its
  // first add_group therefore returns index 0 and raises the count to 1.
  scenario fresh;
  EXPECT_EQ(fresh.num_groups, -1);
  EXPECT_EQ(Battle().num_groups, 0);
  EXPECT_EQ(Battle().debug_soldier, -2);
  EXPECT_EQ(Battle().inspect_mode, 2);
  EXPECT_FLOAT_EQ(Battle().soldier_factors[0], 0.67f);
  EXPECT_EQ(Battle().add_group(), 0);
  EXPECT_EQ(Battle().num_groups, 1);
}

TEST_F(ScenarioContainerTest, SoldiersTakeTheirRowAndNationFlag) {
  const int32_t german = Battle().add_soldier(12001, false);
  const int32_t american = Battle().add_soldier(1001, false);
  // add_soldier returns the table index or -1, so the result is checked before it is used as a
  // subscript.
  ASSERT_GE(german, 0);
  ASSERT_GE(american, 0);
  EXPECT_EQ(soldier_table[german]->facts.words[kUnitFactsNationFlag], 1);
  EXPECT_EQ(soldier_table[american]->facts.words[kUnitFactsNationFlag], 0);
  EXPECT_EQ(soldier_table[american]->facts.words[kFactsUnitId], 1001);
  // This word holds the row found for the id, not the id itself, which is kept in the word checked
  // above.
  EXPECT_EQ(soldier_table[american]->facts.words[kUnitFactsUnitClass], FindUnitIndex(1001));
  // The battle's list keeps the order of adding: the first soldier heads it and the second
  // follows.
  EXPECT_EQ(Battle().soldier_list, soldier_table[german]);
  EXPECT_EQ(soldier_table[german]->next_in_battle, soldier_table[american]);
  // An id the tables do not hold makes no soldier.
  EXPECT_EQ(Battle().add_soldier(4711, false), -1);
  EXPECT_EQ(Battle().add_soldier(4711, true), -1);
  // The two refused ids leave the count where the two good ones put it.
  EXPECT_EQ(Battle().num_soldiers, 2);
}

TEST_F(ScenarioContainerTest, TheDrawListRunsFromFarToNear) {
  // Sorted by falling distance this gives 40, 40, 20, 10, that is made[1], made[2], made[3],
  // made[0]. The two at 40 keep the order in which they were added.
  const float distances[] = {10.0f, 40.0f, 40.0f, 20.0f};
  soldier* made[4];
  for (int32_t i = 0; i < 4; ++i) {
    made[i] = soldier_table[Battle().add_soldier(1001, false)];
    made[i]->shown = true;
    made[i]->anim.sort_key = distances[i];
  }
  // Its key of 99 would put it at the head of the list, but shown was never set, so it must not
  // appear at all.
  soldier* hidden = soldier_table[Battle().add_soldier(1001, false)];
  hidden->anim.sort_key = 99.0f;
  Battle().build_sorted_visible_list();
  const soldier* expected[] = {made[1], made[2], made[3], made[0]};
  const soldier* s = Battle().draw_list;
  for (const soldier* e : expected) {
    ASSERT_EQ(s, e);
    s = s->next_drawn;
  }
  EXPECT_EQ(s, nullptr);
}

TEST_F(ScenarioContainerTest, TeamsWithoutAPointArePlacedAlongTheDiagonal) {
  for (int32_t i = 0; i < 3; ++i) Battle().add_team();
  Battle().place_teams();
  // Indexed by the team's place in the list. The gaps are 50 and then 100, so no single fixed step
  // gives all three points.
  const float expected[] = {50.0f, 100.0f, 200.0f};
  int32_t i = 0;
  for (const team* t = Battle().team_list; t; t = t->next_team, ++i) {
    EXPECT_FLOAT_EQ(t->deployment_point.x, expected[i]);
    EXPECT_FLOAT_EQ(t->deployment_point.z, expected[i]);
  }
}

TEST_F(ScenarioContainerTest, GroupsSetUpFromTheirTypes) {
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  EXPECT_EQ(squad.team_count, 2);
  EXPECT_EQ(squad.member_count, 8);
  // The vehicle group's first team holds its representative first, then the crew.
  ASSERT_NE(tank.first_team, nullptr);
  ASSERT_NE(tank.vehicle_record, nullptr);
  const soldier* rep = tank.first_team->first_member;
  ASSERT_NE(rep, nullptr);
  EXPECT_TRUE(rep->is_vehicle_unit());
  // The vehicle record refers to its representative by index into soldier_table, not by pointer.
  EXPECT_EQ(tank.vehicle_record->unit, rep->index);
  EXPECT_EQ(rep->get_name(), String(VehicleName(Vehicle_data_base->rows[FindVehicleIndex(1101)])));
  // Each man after the representative carries role 1 and points back to him as the head of the
  // crew.
  for (const soldier* crew = rep->next_in_team; crew; crew = crew->next_in_team) {
    EXPECT_EQ(crew->crew_role, 1);
    EXPECT_EQ(crew->crew_head, rep);
  }
  EXPECT_TRUE(tank.first_team->is_vehicle_team());
  EXPECT_EQ(tank.first_team->smoke_rounds, 0);
  // Counts, links and names are in place after AddGroup alone; the positions checked below need
  // Start.
  Start();
  // Members of an infantry team stand on cells of their own near their
  // offsets around the point (each on the corner of the cell its cover
  // search chose).
  const soldier* first = squad.first_team->first_member;
  const soldier* second = first->next_in_team;
  EXPECT_NEAR(first->position.x, 100.0f, 12.5f);
  // The tolerance is five steps of 2.5, the spacing that the next check holds the position to. It
  // leaves room for the cover search to move a man.
  EXPECT_NEAR(second->position.x, 101.5f, 12.5f);
  EXPECT_FLOAT_EQ(std::fmod(first->position.x, 2.5f), 0.0f);
  EXPECT_NE(first->terrain_cell, second->terrain_cell);

  // The offsets themselves, member by member: (0, 0), (1.5, 1.5), (-1.5,
  // -1.5), (-1.5, 1.5), (1.5, -1.5), (0, 2), (0, -2), (-2, 0), (2, 0), (1, 3).
  // Without a terrain grid no cover search moves anyone, and every member
  // walks the same fruitless search steps, so the offsets show unchanged
  // between members. A vehicle team's members all take the point itself.
  const float offsets[10][2] = {{0.0f, 0.0f}, {1.5f, 1.5f},  {-1.5f, -1.5f}, {-1.5f, 1.5f}, {1.5f, -1.5f},
                                {0.0f, 2.0f}, {0.0f, -2.0f}, {-2.0f, 0.0f},  {2.0f, 0.0f},  {1.0f, 3.0f}};
  TerrainCellGrid* grid = TheTerrainCellGrid;
  TheTerrainCellGrid = nullptr;
  for (team* t : {squad.first_team, squad.first_team->next_in_group, tank.first_team}) {
    ASSERT_NE(t, nullptr);
    t->deploy();
  }
  TheTerrainCellGrid = grid;
  for (team* t : {squad.first_team, squad.first_team->next_in_group, tank.first_team}) {
    const bool infantry = !t->is_vehicle_team();
    const soldier* lead = t->first_member;
    int32_t k = 0;
    for (const soldier* m = lead; m; m = m->next_in_team, ++k) {
      SCOPED_TRACE(testing::Message() << "team " << t->index << " member " << k);
      // The table repeats after ten members, so an eleventh would get (0, 0) again.
      const float* offset = infantry ? offsets[k % 10] : offsets[0];
      // Measured from the first member, whose own offset is (0, 0), so a shift shared by the whole
      // team cancels out.
      EXPECT_NEAR(m->position.x - lead->position.x, offset[0], 1e-3f);
      EXPECT_NEAR(m->position.z - lead->position.z, offset[1], 1e-3f);
    }
    // Keeps the loop from passing without comparing anything: a team of one would only be measured
    // against itself.
    EXPECT_GE(k, 2);
  }
}

TEST_F(ScenarioContainerTest, SmokeRoundsByTeamSize) {
  team& t = *team_table[Battle().add_team()];
  // Nine members give 3 rounds, while 2, 1 and even 0 give 1. Each call sets the number anew, so
  // the order of the sizes does not matter.
  for (int32_t members : {9, 2, 1, 0}) {
    t.member_count = members;
    t.init_smoke_rounds();
    EXPECT_EQ(t.smoke_rounds, members == 9 ? 3 : 1) << members;
  }
  // The member count is still 0 from the loop, where kind 0 got one round; kind 2 gets none.
  t.unit_kind = 2;
  t.init_smoke_rounds();
  EXPECT_EQ(t.smoke_rounds, 0);
  int32_t shortfall = 0;
  // For kind 2 the answer is false even though no target point is given.
  EXPECT_FALSE(t.smoke_in_range(nullptr, shortfall));
  t.unit_kind = 0;
  const RwV3d point{10.0f, 0.0f, 10.0f};
  // True does not mean here that someone can fire: the team has no members, and the shortfall
  // comes back as 10000.
  EXPECT_TRUE(t.smoke_in_range(&point, shortfall));  // no candidate at all
  EXPECT_EQ(shortfall, 10000);
}

TEST_F(ScenarioContainerTest, AGroupsSmokeShortfallIsTheSmallestOfItsTeams) {
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  team* first = squad.first_team;
  ASSERT_NE(first, nullptr);
  team* second = first->next_in_group;
  ASSERT_NE(second, nullptr);
  // One man of each team carries a smoke magazine for his slot-0 weapon,
  // whose smoke reaches 50 units; nobody else has smoke.
  for (soldier* m = squad.first_member; m; m = m->next_in_group) {
    // Entry 3 of each slot is the smoke count. Clearing it for the whole squad leaves only the two
    // men chosen below to decide the result.
    for (int32_t slot = 0; slot < kSoldierAmmoSlots; ++slot) m->magazines[slot][3] = 0;
  }
  soldier& a = *first->first_member;
  soldier& b = *second->first_member;
  ASSERT_GE(a.weapon_index(0), 0);
  ASSERT_GE(b.weapon_index(0), 0);
  // Whole rows are copied before either is changed. Should both men use the same weapon, both
  // copies then hold the original values, and the order of restoring makes no difference.
  const weapon_facts kept[2] = {Weapon_data_base->rows[a.weapon_index(0)], Weapon_data_base->rows[b.weapon_index(0)]};
  for (const soldier* m : {&a, &b}) {
    int32_t* w = Weapon_data_base->rows[m->weapon_index(0)].words;
    w[kWeaponRange0 + 3] = 50;
    w[kWeaponMinRange] = 0;
  }
  a.magazines[0][3] = b.magazines[0][3] = 1;
  // Both men stand at x = 100 as well, so the distance is the difference in z alone. From z = 210
  // it is 90, which is 40 beyond the range of 50. At z = 250 it is exactly 50, and that still
  // reaches.
  const RwV3d point{100.0f, 0.0f, 300.0f};
  struct Case {
    float az, bz;  // 300 - distance
    bool can;
    int32_t shortfall;
  } cases[] = {
      {170.0f, 210.0f, false, 40},    // 130 and 90 away: short by 80 and 40
      {210.0f, 170.0f, false, 40},    // the same the other way round
      {170.0f, 250.0f, true, 10000},  // the second team reaches
      {250.0f, 170.0f, true, 10000},  // the first does
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.az << " / " << c.bz);
    a.position = RwV3d{100.0f, 0.0f, c.az};
    b.position = RwV3d{100.0f, 0.0f, c.bz};
    // Starts at a value that no case expects, so a refusal that left it unwritten would show.
    int32_t shortfall = -7;
    EXPECT_EQ(squad.can_fire_smoke_at(point, shortfall), c.can);
    if (!c.can) {
      // Compared only on a refusal; the 10000 in the two reaching cases is not checked.
      EXPECT_EQ(shortfall, c.shortfall);
    }
  }
  Weapon_data_base->rows[b.weapon_index(0)] = kept[1];
  Weapon_data_base->rows[a.weapon_index(0)] = kept[0];
}

TEST_F(ScenarioContainerTest, BoxSelectionTakesTheLocalSidesGroupsInside) {
  AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  // Stands inside the box at (110, 110) but belongs to side 1, so it must not be selected.
  AddGroup(battle_testing::kGeGrenadierSquad, 1, 110.0f, 110.0f);
  Start();
  TQ_AI::SelectList selection;
  // The x corners are given high first, 160 and then 90, and the box still covers both groups of
  // side 0.
  EXPECT_TRUE(Battle().select_groups_in_box(RwV3d{160.0f, 0.0f, 120.0f}, RwV3d{90.0f, 0.0f, 90.0f}, selection, true));
  EXPECT_EQ(selection.GetCount(), 2);
  EXPECT_EQ(selection.GetNth(0), 0);
  EXPECT_EQ(selection.GetNth(1), 1);
  // Only groups already selected inside: false and no change.
  EXPECT_FALSE(Battle().select_groups_in_box(RwV3d{95.0f, 0.0f, 95.0f}, RwV3d{105.0f, 0.0f, 105.0f}, selection, false));
  // The small box holds only the squad. With the last argument false, the tank group outside it
  // stays selected.
  EXPECT_EQ(selection.GetCount(), 2);
}

TEST_F(ScenarioContainerTest, ABoxSelectionHoldsItsEdges) {
  full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  Start();
  // Read back after Start and not taken as 150 and 100, so that the edges below fall exactly on
  // the value being compared.
  const float x = tank.centre.x;
  const float z = tank.centre.z;
  // The vehicle group's centre on each edge of the box is inside; just
  // past it is not.
  struct Case {
    const char* what;
    float x1, z1, x2, z2;
    bool selected;
  } cases[] = {
      {"low x", x, z - 5.0f, x + 10.0f, z + 5.0f, true},
      {"high x", x - 10.0f, z - 5.0f, x, z + 5.0f, true},
      {"low z", x - 5.0f, z, x + 5.0f, z + 10.0f, true},
      {"high z", x - 5.0f, z - 10.0f, x + 5.0f, z, true},
      {"past low x", x + 0.01f, z - 5.0f, x + 10.0f, z + 5.0f, false},
      {"past high x", x - 10.0f, z - 5.0f, x - 0.01f, z + 5.0f, false},
      {"past low z", x - 5.0f, z + 0.01f, x + 5.0f, z + 10.0f, false},
      {"past high z", x - 5.0f, z - 10.0f, x + 5.0f, z - 0.01f, false},
      {"corners given high first", x + 5.0f, z + 5.0f, x, z, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new list for each case, so a group selected by an earlier box cannot count in a later one.
    TQ_AI::SelectList selection;
    EXPECT_EQ(Battle().select_groups_in_box(RwV3d{c.x1, 0.0f, c.z1}, RwV3d{c.x2, 0.0f, c.z2}, selection, true),
              c.selected);
    EXPECT_EQ(selection.GetCount(), c.selected ? 1 : 0);
  }
}

TEST_F(ScenarioContainerTest, FreedRecordsLeaveNothingInTheTables) {
  AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  ASSERT_NE(group_table[0], nullptr);
  ASSERT_NE(vehicle_table[0], nullptr);
  // Soldiers and weapon instances have calls of their own; the group, team and vehicle slots are
  // checked once the battle has been released.
  Battle().free_soldiers();
  Battle().free_weapon_instances();
  EXPECT_EQ(Battle().num_soldiers, 0);
  for (int32_t i = 0; i < kUnitTableSize; ++i) EXPECT_EQ(soldier_table[i], nullptr);
  current_scenario.Release();
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    EXPECT_EQ(group_table[i], nullptr);
    EXPECT_EQ(team_table[i], nullptr);
    EXPECT_EQ(vehicle_table[i], nullptr);
  }
}

TEST_F(ScenarioContainerTest, ClearingTheTablesLeavesTheLastWeaponSlots) {
  weapon_instance marker;
  // Two slots on either side of the limit of clearing: 1999 is emptied and 2100 is kept.
  weapon_instance_table[2100] = &marker;
  weapon_instance_table[1999] = &marker;
  scenario::clear_unit_tables();
  EXPECT_EQ(weapon_instance_table[1999], nullptr);
  EXPECT_EQ(weapon_instance_table[2100], &marker);
  // The marker lives on the stack and clear_unit_tables leaves this slot alone, so it is emptied
  // by hand before the global table is left with a dead pointer.
  weapon_instance_table[2100] = nullptr;
}

}  // namespace
