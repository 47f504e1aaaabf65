/*
 * Exercises the in-battle operations of full_group: resetting for a scenario, appending members
 * and teams, finding able soldiers, choosing a point on the way to another group, reporting a
 * smoke shortfall and filling itself from a type row. The group works through global tables, so
 * the fixture registers soldiers, groups and teams there and the calls pass table indices, not
 * pointers. ChebyshevDistanceF is checked on its own, without a battle.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BattleRecordsSupport.h"
#include "battle/ChebyshevDistance.h"
#include "battle/GameDatabase.h"
#include "battle/team.h"
#include "support/CapturedLog.h"

namespace {

using battle_testing::BattleFixture;

class FullGroupOperationsTest : public BattleFixture {
 protected:
  // Each team's slot is cleared through its own index, so a test must leave index as AddTeam set
  // it. This has to happen while teams_ still owns the teams; otherwise team_table would keep
  // pointers to freed objects.
  void TearDown() override {
    for (auto& t : teams_) team_table[t->index] = nullptr;
    BattleFixture::TearDown();
  }

  // Registers the team in team_table so that add_team can find it by number. The returned
  // reference survives later calls, because a growing vector moves the unique_ptrs and not the
  // teams. The index is not checked against the size of the table.
  team& AddTeam(int32_t index) {
    teams_.push_back(std::make_unique<team>());
    teams_.back()->index = index;
    team_table[index] = teams_.back().get();
    return *teams_.back();
  }

  std::vector<std::unique_ptr<team>> teams_;
};

TEST_F(FullGroupOperationsTest, ResetForScenario) {
  full_group& g = AddGroup();
  std::strcpy(g.name_record.name, "Old name");
  g.name_record.id = 12;
  g.name_record.further_word = 5;
  g.name_record.member_lists[1][0] = 7;
  g.state = kGroupDestroyed;
  g.member_count = 9;
  g.vehicle_size_class = 2;
  g.first_member = soldier_table[0];
  g.words_c[0] = 4;
  // Entry 0 has to come back as 0 but entry 5 as -1, so the reset does not give the whole list one
  // value.
  g.state_list[0] = 3;
  g.state_list[5] = 3;
  g.enemy_list[12] = 3;
  g.reset_for_scenario();
  EXPECT_STREQ(g.name_record.name, "Unknown");
  EXPECT_EQ(g.name_record.id, -1);
  EXPECT_EQ(g.name_record.further_word, 5);        // kept
  EXPECT_EQ(g.name_record.member_lists[1][0], 7);  // kept
  EXPECT_EQ(g.name_record.word, -1);
  EXPECT_EQ(g.state, kGroupInAction);
  EXPECT_EQ(g.member_count, 0);
  EXPECT_EQ(g.vehicle_size_class, 0);
  EXPECT_EQ(g.first_member, nullptr);
  EXPECT_EQ(g.words_c[0], -1);
  EXPECT_EQ(g.state_list[0], 0);
  EXPECT_EQ(g.state_list[5], -1);
  EXPECT_EQ(g.enemy_list[12], -1);
}

TEST_F(FullGroupOperationsTest, AddMemberAndTeamAppendAtTheEnd) {
  full_group& g = AddGroup();
  full_group& other = AddGroup();
  soldier& a = AddMember(other, kConditionFit);
  soldier& b = AddMember(other, kConditionFit);
  // Adding b before a shows that list order follows the calls, not the soldier indices. In the
  // other group a came first, so the append must also end the chain at a; a link left from a to b
  // would make it circular.
  g.add_member(b.index);
  g.add_member(a.index);
  g.add_member(250);  // an empty slot: nothing
  EXPECT_EQ(g.first_member, &b);
  EXPECT_EQ(b.next_in_group, &a);
  EXPECT_EQ(a.next_in_group, nullptr);
  EXPECT_EQ(g.member_count, 2);

  g.own_index = 0;
  g.owner_player = 1;
  g.side = 1;
  g.nationality = 4;
  g.variant = 6;
  g.category = 2;
  g.team_deployment_point = {56.0f, 0.0f, 156.0f};
  g.team_handout = 33;
  team& t1 = AddTeam(5);
  team& t2 = AddTeam(2);
  g.add_team(5);
  g.add_team(2);
  EXPECT_EQ(g.first_team, &t1);
  EXPECT_EQ(t1.next_in_group, &t2);
  EXPECT_EQ(g.team_count, 2);
  // The second team is checked, so the values must reach appended teams as well as the head of the
  // list. The group's nationality arrives as name_list and its team_handout as group_word.
  EXPECT_EQ(t2.group, 0);
  EXPECT_EQ(t2.owner_player, 1);
  EXPECT_EQ(t2.side, 1);
  EXPECT_EQ(t2.name_list, 4);
  EXPECT_EQ(t2.variant, 6);
  EXPECT_EQ(t2.category, 2);
  EXPECT_EQ(t2.group_word, 33);
  EXPECT_EQ(t2.assigned_deployment_point.z, 156.0f);
}

TEST_F(FullGroupOperationsTest, AbleMembers) {
  full_group& g = AddGroup();
  // This soldier is fit, so first_able_member returns him, but the 2 keeps him out of the infantry
  // search, which goes on past the dead man to the wounded one.
  AddMember(g, kConditionFit, 2);
  soldier& dead = AddMember(g, kConditionDead);
  soldier& wounded = AddMember(g, kConditionWounded);
  EXPECT_EQ(g.first_able_member(), soldier_table[0]);
  EXPECT_EQ(g.first_able_infantry(), &wounded);
  EXPECT_TRUE(g.has_able_infantry());
  // The wounded soldier is still able here, so the refusal comes from the group's state alone.
  g.state = kGroupDestroyed;
  EXPECT_FALSE(g.has_able_infantry());
  g.state = kGroupInAction;
  wounded.condition = kConditionIncapacitated;
  EXPECT_EQ(g.first_able_infantry(), nullptr);
  EXPECT_FALSE(g.has_able_infantry());
  (void)dead;
}

TEST_F(FullGroupOperationsTest, PointTowardsGroup) {
  full_group& g = AddGroup();
  full_group& target = AddGroup();
  g.centre = {100.0f, 0.0f, 100.0f};
  // Near targets give 0.667 of the distance: 60 gives 40.02 and 10 gives 6.67. Far ones give a
  // fixed 100: both 150 and 120 do, though 0.667 of 120 would be 80.04. A distance of 9 is refused
  // and 10 accepted.
  struct Case {
    float dx;
    bool ok;
    float x;
  } cases[] = {{60.0f, true, 140.02f},
               {150.0f, true, 200.0f},
               {9.0f, false, 0.0f},
               {10.0f, true, 106.67f},
               {-120.0f, true, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    target.centre = {100.0f + c.dx, 0.0f, 100.0f};
    // The odd starting value shows that a refused call leaves the caller's point untouched.
    RwV3d point{-5.0f, -5.0f, -5.0f};
    EXPECT_EQ(g.point_towards_group(1, point), c.ok);
    if (c.ok) {
      EXPECT_NEAR(point.x, c.x, 0.001f);
      EXPECT_NEAR(point.z, 100.0f, 0.001f);
    } else {
      EXPECT_EQ(point.x, -5.0f);
    }
  }
  // A distance of 60 succeeded above, so the refusals below can only come from the target's state
  // or the index.
  target.centre = {160.0f, 0.0f, 100.0f};
  RwV3d point{};
  target.state = kGroupSurrendered;
  EXPECT_FALSE(g.point_towards_group(1, point));
  target.state = kGroupInAction;
  EXPECT_FALSE(g.point_towards_group(2, point));  // beyond the battle's groups
  EXPECT_FALSE(g.point_towards_group(-1, point));
  EXPECT_FALSE(g.point_towards_group(300, point));
}

TEST(ChebyshevDistance, TruncatesOnlyTheZDifference) {
  EXPECT_EQ(ChebyshevDistanceF({0.0f, 9.0f, 0.0f}, {3.5f, 0.0f, 2.0f}), 3.5f);
  // The z difference of 3.9 is cut to 3 and still beats 1.5. In the first case the height
  // difference of 9 has no effect.
  EXPECT_EQ(ChebyshevDistanceF({0.0f, 0.0f, 0.0f}, {1.5f, 0.0f, 3.9f}), 3.0f);
  EXPECT_EQ(ChebyshevDistanceF({0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, -0.9f}), 0.5f);
  // Truncation goes toward zero, so -7.9 counts as 7; rounding down would make it 8.
  EXPECT_EQ(ChebyshevDistanceF({0.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, -7.9f}), 7.0f);
}

TEST_F(FullGroupOperationsTest, SmokeWithoutTeamsReportsTheFullShortfall) {
  full_group& g = AddGroup();
  int32_t shortfall = 0;
  EXPECT_FALSE(g.can_fire_smoke_at({1.0f, 0.0f, 1.0f}, shortfall));
  EXPECT_EQ(shortfall, 10000);
}

TEST_F(FullGroupOperationsTest, SetUpTakesTheTypeRowAndRefusesAnUnknownGroup) {
  CreateEmptyGameTables();
  group_facts& row = Group_data_base->rows[0];
  // Twelve bytes are the eleven letters and the terminating zero; the name sits at the start of
  // the row's words.
  std::memcpy(row.words, "Rifle Squad", 12);
  row.words[kGroupId] = 1207;
  row.words[kGroupNationality] = 4;
  row.words[kGroupVariant] = 6;
  row.words[kGroupCategory] = 2;
  // An empty slot is marked by -1, so the zeroes of a fresh row would not do.
  for (int32_t slot = 0; slot < kGroupUnitSlotCount; ++slot) row.words[kGroupSlotValues + slot] = -1;
  Group_data_base->count = 1;

  full_group& g = AddGroup();
  testing_support::CapturedLog log;
  EXPECT_FALSE(g.set_up_from_type(999, nullptr));
  EXPECT_EQ(g.name_record.id, -1);
  // The requested id is stored even though the lookup fails; only name_record.id shows that no row
  // was found.
  EXPECT_EQ(g.group_id, 999);
  EXPECT_EQ(g.team_count, 0);
  ASSERT_EQ(log.writes().size(), 1u);
  EXPECT_NE(log.writes()[0].find("999"), std::string::npos);

  // A row without unit slots builds no team.
  EXPECT_TRUE(g.set_up_from_type(1207, nullptr));
  // name_record.id holds the row number in Group_data_base, here 0, while 1207 is the id searched
  // for.
  EXPECT_EQ(g.name_record.id, 0);
  EXPECT_EQ(g.nationality, 4);
  EXPECT_EQ(g.variant, 6);
  EXPECT_EQ(g.category, 2);
  EXPECT_EQ(g.team_count, 0);
  EXPECT_EQ(g.get_type_name(), String("Rifle Squad"));
  FreeGameTables();
}

}  // namespace
