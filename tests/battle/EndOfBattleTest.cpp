#include <gtest/gtest.h>

#include <vector>

#include "BattleRecordsSupport.h"
#include "battle/EndOfBattle.h"
#include "battle/GroupTable.h"
#include "battle/PlayerHooks.h"
#include "battle/vehicle.h"
#include "platform/crt/Random.h"

namespace {

using battle_testing::BattleFixture;

class EndOfBattleTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    ClearMedalDistribution();
  }
  void TearDown() override {
    free_group_chain(Battle().after_battle_groups);
    Battle().after_battle_groups = nullptr;
    SetPlayerHooks(PlayerHooks{});
    BattleFixture::TearDown();
  }

  full_group& SideGroup(int32_t side, int32_t groupId = 100) {
    full_group& group = AddGroup();
    group.side = side;
    group.group_id = groupId;
    return group;
  }
  soldier& Man(full_group& group, int32_t condition, int32_t unitId = 1, int32_t rank = 1) {
    soldier& man = AddMember(group, condition);
    man.side = group.side;
    man.facts.words[kFactsUnitId] = unitId;
    man.facts.words[kUnitFactsRank] = rank;
    return man;
  }
  int32_t Medals(const soldier& s, int32_t kind) const { return s.facts.words[kFactsMedalFirst + kind]; }
};

TEST(MedalTable, RowByResultAndSurvivors) {
  struct Case {
    int32_t result, survivors, row;
  } cases[] = {{4, 50, 0}, {0, 50, 3}, {2, 90, 1},  {3, 40, 2}, {1, 4, 5},
               {4, 0, 6},  {9, 25, 4}, {-1, 49, 4}, {-1, 50, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(MedalRowFor(c.survivors / MedalDivisor(c.result)), c.row) << c.result << " " << c.survivors;
  }
}

TEST_F(EndOfBattleTest, ExperienceFromTheTallies) {
  full_group& g = SideGroup(0);
  soldier& s = Man(g, kConditionFit);
  s.facts.words[27] = 1;
  s.facts.words[30] = 2;
  s.facts.words[10] = 500;
  s.facts.words[13] = 0;
  s.facts.words[14] = 1000;
  soldier& dead = Man(g, kConditionDead);
  dead.facts.words[10] = 500;
  Battle().award_experience();
  // g = 10 x (1 + 5) + 3 x 2 = 66; h = 33.
  EXPECT_EQ(s.facts.words[50], 33);
  EXPECT_EQ(s.facts.words[10], 533);
  EXPECT_EQ(s.facts.words[46], 33);
  EXPECT_EQ(s.facts.words[13], 33);
  EXPECT_EQ(s.facts.words[49], 0);
  EXPECT_EQ(s.facts.words[14], 1000);
  EXPECT_EQ(dead.facts.words[10], 500);
}

TEST_F(EndOfBattleTest, TheDefeatedSideIsTakenPrisoner) {
  full_group& ours = SideGroup(0);
  soldier& fit0 = Man(ours, kConditionFit);
  full_group& theirs = SideGroup(1);
  soldier& fit1 = Man(theirs, kConditionWounded);
  soldier& dead1 = Man(theirs, kConditionDead);
  soldier& mounted = Man(theirs, kConditionFit);
  mounted.crew_role = 1;
  Battle().defeated_side = 1;
  Battle().settle_captures();
  EXPECT_FALSE(fit0.captured);
  EXPECT_TRUE(fit1.captured);
  EXPECT_FALSE(dead1.captured);
  EXPECT_FALSE(mounted.captured);
}

TEST_F(EndOfBattleTest, HumanSideGetsCasualtyMedalsAndADistribution) {
  full_group& g = SideGroup(0);
  for (int32_t i = 0; i < 50; ++i) Man(g, kConditionFit);
  soldier& hurt = Man(g, kConditionWounded);
  EXPECT_TRUE(Battle().award_medals(0, 4, true));
  EXPECT_EQ(Medals(hurt, 5), 1);
  EXPECT_EQ(TheMedalDistribution.sides[0].row, 0);
  EXPECT_EQ(TheMedalDistribution.sides[0].most_awards, 8);
  const int32_t quotas[] = {1, 1, 1, 2, 3};
  for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(Battle().get_medals_left(0, kind), quotas[kind]);
  EXPECT_EQ(Battle().get_medals_left(0, 5), 0);
  EXPECT_EQ(Battle().get_medals_left(4, 0), 0);
  EXPECT_EQ(Battle().get_medals_left(1, 4), 0);
}

TEST_F(EndOfBattleTest, HandingOutAndTakingBackMedals) {
  full_group& g = SideGroup(0);
  soldier& a = Man(g, kConditionFit);
  soldier& b = Man(g, kConditionFit);
  full_group& enemy = SideGroup(1);
  soldier& foe = Man(enemy, kConditionFit);
  ASSERT_TRUE(Battle().assign_medal(0, -1, 3, true));  // row 3: one kind 3, two kind 4
  EXPECT_TRUE(Battle().assign_medal(0, a.index, 4, true));
  EXPECT_TRUE(Battle().assign_medal(0, a.index, 4, true));  // held already: no second award
  EXPECT_EQ(TheMedalDistribution.sides[0].awards_made, 1);
  EXPECT_EQ(Medals(a, 4), 1);
  EXPECT_FALSE(Battle().assign_medal(0, b.index, 3, false));   // never given
  EXPECT_FALSE(Battle().assign_medal(0, b.index, 0, true));    // no quota of kind 0 in row 3
  EXPECT_FALSE(Battle().assign_medal(0, foe.index, 4, true));  // not of the side
  EXPECT_FALSE(Battle().assign_medal(0, b.index, 5, true));    // the casualty medal has no quota
  EXPECT_TRUE(Battle().assign_medal(0, a.index, 4, false));
  EXPECT_EQ(Medals(a, 4), 0);
  EXPECT_EQ(TheMedalDistribution.sides[0].awards_made, 0);
  EXPECT_TRUE(Battle().assign_medal(0, b.index, 4, true));
  EXPECT_EQ(TheMedalDistribution.sides[0].awards_made, 1);
  EXPECT_EQ(TheMedalDistribution.sides[0].records[0].soldier, b.index);
  EXPECT_EQ(Battle().get_medals_left(0, 4), 1);
  EXPECT_FALSE(Battle().assign_medal(0, -1, 7, true));
  EXPECT_EQ(TheMedalDistribution.sides[0].row, 6);
}

// Two survivors after a major victory: quotient 2, row 5, one kind-4 medal.
// Both men draw once; the one with ten officer kills scores 40 and more and
// takes it whatever the draws.
TEST_F(EndOfBattleTest, TheComputerAwardsItsBestMan) {
  full_group& g = SideGroup(1);
  soldier& plain = Man(g, kConditionFit);
  soldier& best = Man(g, kConditionFit);
  best.facts.words[31] = 10;
  platform::Srand(1234);
  EXPECT_TRUE(Battle().award_medals(1, 4, false));
  EXPECT_EQ(Medals(best, 4), 1);
  EXPECT_EQ(Medals(plain, 4), 0);
  const uint32_t after = platform::RandState();
  platform::Srand(1234);
  platform::Rand();
  platform::Rand();
  EXPECT_EQ(platform::RandState(), after);
}

TEST_F(EndOfBattleTest, NoSurvivorsNoCasualtiesNoAwards) {
  SideGroup(1);
  platform::Srand(7);
  EXPECT_TRUE(Battle().award_medals(1, 4, false));
  EXPECT_EQ(platform::RandState(), 7u);
}

// With no side defeated, a knocked-out vehicle is taken with its living
// crew when the nearest group in action (its own aside) is the enemy's;
// a friendly group nearer than every enemy keeps it.
TEST_F(EndOfBattleTest, AKnockedOutVehicleIsTakenByTheNearestGroupWhenItIsTheEnemys) {
  struct Near {
    int32_t side;
    float x;  // its centre at (x, 0, 0); the vehicle stands at the origin
    bool inAction;
  };
  struct Case {
    const char* what;
    std::vector<Near> groups;
    bool taken;
  } cases[] = {
      {"the enemy nearest", {{1, 10.0f, true}, {0, 20.0f, true}}, true},
      {"a friend nearest", {{1, 20.0f, true}, {0, 10.0f, true}}, false},
      {"the nearer friend out of action", {{1, 20.0f, true}, {0, 10.0f, false}}, true},
      {"at the same distance the first stays", {{0, 10.0f, true}, {1, 10.0f, true}}, false},
      {"nobody in action", {{1, 10.0f, false}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != &cases[0]) {
      TearDown();
      SetUp();
    }
    full_group& tank = SideGroup(0);
    tank.centre = RwV3d{500.0f, 0.0f, 500.0f};  // its own group is never the nearest
    soldier& hull = AddMember(tank, kConditionFit, 1);
    hull.side = 0;
    hull.vehicle = 0;
    hull.position = RwV3d{0.0f, 0.0f, 0.0f};
    soldier& crew = Man(tank, kConditionWounded);
    for (const Near& n : c.groups) {
      full_group& g = SideGroup(n.side);
      g.centre = RwV3d{n.x, 0.0f, 0.0f};
      g.state = n.inAction ? kGroupInAction : kGroupDestroyed;
    }
    Battle().num_vehicles = 1;
    vehicle_table[0] = new vehicle;
    vehicle_table[0]->knocked_out = true;
    Battle().settle_captures();
    EXPECT_EQ(hull.captured, c.taken);
    EXPECT_EQ(crew.captured, c.taken);
    EXPECT_EQ(tank.state, c.taken ? kGroupSurrendered : kGroupInAction);
    delete vehicle_table[0];
    vehicle_table[0] = nullptr;
  }
}

TEST_F(EndOfBattleTest, LossesCountDeadAndCaptured) {
  full_group& g = SideGroup(0);
  Man(g, kConditionFit);
  Man(g, kConditionDead);
  Man(g, 0);
  Man(g, kConditionWounded).captured = true;
  Man(g, kConditionWounded);
  EXPECT_EQ(Battle().count_losses(0, 0), 3);
  EXPECT_EQ(Battle().count_losses(1, 0), 0);
  EXPECT_EQ(Battle().count_losses(0, 4), -1);
  Battle().num_vehicles = 2;
  vehicle_table[0] = new vehicle;
  vehicle_table[0]->team_words[1] = 0;
  vehicle_table[0]->destroyed = true;
  vehicle_table[1] = new vehicle;
  vehicle_table[1]->team_words[1] = 0;
  vehicle_table[1]->size_class = 1;
  vehicle_table[1]->knocked_out = true;
  EXPECT_EQ(Battle().count_losses(0, 1), 1);
  EXPECT_EQ(Battle().count_losses(0, 2), 1);
  EXPECT_EQ(Battle().count_losses(0, 3), Battle().count_losses(0, 2));
  EXPECT_EQ(Battle().count_losses(1, 2), 0);
  for (int32_t i = 0; i < 2; ++i) {
    delete vehicle_table[i];
    vehicle_table[i] = nullptr;
  }
}

// The force list the hooks below hand out and what they take from it.
std::vector<ForceListEntry> g_force;
std::vector<int32_t> g_removed;

TEST_F(EndOfBattleTest, StrongGroupsAreRefilledAndBrokenOnesLeaveTheForce) {
  Group_data_base = new GroupTable;
  Group_data_base->count = 2;
  Group_data_base->rows[0].words[kGroupId] = 100;
  Group_data_base->rows[1].words[kGroupId] = 200;
  g_force = {{0, 2, 0}, {1, 1, 0}};
  g_removed.clear();
  PlayerHooks hooks;
  hooks.playerOfSide = [](int32_t side) { return side; };
  hooks.forceListOfPlayer = [](int32_t player) { return player == 0 ? g_force : std::vector<ForceListEntry>{}; };
  hooks.removeForceGroups = [](int32_t player, const std::vector<int32_t>& types) {
    if (player == 0) g_removed = types;
  };
  SetPlayerHooks(hooks);

  // Strong: the leader (rank 5) is dead, two of four fit: exactly half.
  full_group& strong = SideGroup(0, 100);
  soldier& leader = Man(strong, kConditionDead, 1, 5);
  soldier& sergeant = Man(strong, kConditionFit, 1, 3);
  Man(strong, kConditionFit, 1, 2);
  Man(strong, kConditionWounded, 2, 1);
  // Broken: one of three fit, a man of unit 2 to give.
  full_group& broken = SideGroup(0, 100);
  Man(broken, kConditionDead, 1, 1);
  soldier& donor = Man(broken, kConditionFit, 2, 1);
  donor.set_name(String("Donor"));
  Man(broken, kConditionDead, 2, 1);
  // A group of type 200 in action, untouched.
  full_group& other = SideGroup(0, 200);
  Man(other, kConditionFit, 3, 1);
  sergeant.set_name(String("Sergeant"));

  Battle().return_groups_to_players();
  ASSERT_EQ(group_chain_length(Battle().after_battle_groups), 3);
  full_group* copyStrong = Battle().after_battle_groups;
  full_group* copyBroken = copyStrong->next_group;
  EXPECT_EQ(copyStrong->state, kGroupInAction);
  EXPECT_EQ(copyBroken->state, -1);
  // The sergeant leads now, under the leader's rank; his own place and the
  // wounded man's are filled.
  soldier* newLeader = copyStrong->first_member;
  EXPECT_EQ(std::string(newLeader->get_name().GetNarrow()), "Sergeant");
  EXPECT_EQ(newLeader->facts.words[kUnitFactsRank], 5);
  EXPECT_EQ(newLeader->condition, kConditionFit);
  EXPECT_EQ(soldier_table[sergeant.index]->facts.words[kUnitFactsRank], 5);
  soldier* wounded = newLeader->next_in_group->next_in_group->next_in_group;
  EXPECT_EQ(std::string(wounded->get_name().GetNarrow()), "Donor");
  EXPECT_FALSE(wounded->captured);
  for (soldier* m = copyStrong->first_member; m; m = m->next_in_group) EXPECT_FALSE(m->captured);
  EXPECT_TRUE(copyBroken->first_member->next_in_group->captured);  // the donor gave his place
  // The live battle keeps its own records.
  EXPECT_EQ(leader.condition, kConditionDead);
  // One group of the broken group's type leaves the force list.
  EXPECT_EQ(g_removed, std::vector<int32_t>{0});
  // Medals given after the evaluation reach the copy as well.
  EXPECT_EQ(Battle().find_copied_soldier(other.first_member->index)->index, other.first_member->index);
  delete Group_data_base;
  Group_data_base = nullptr;
}

}  // namespace
