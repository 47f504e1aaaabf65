// Task forces: the behaviour timing on the battle clock, the first
// behaviour by group class, the orders each behaviour queues, the objective
// choice, fire missions and the strength ratio that asks for help.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "net/Order.h"
#include "opponent/CPlayer.h"
#include "opponent/CTaskForce.h"
#include "tests/opponent/OpponentBattle.h"

namespace {

using BKAI::CPlayer;
using BKAI::CTaskForce;
using opponent_testing::OpponentBattle;

// The computer (side 1) with the given groups against side 0's, set up and
// with its task forces started at 0 ms. The ticks update the task forces
// alone, so the orders they queue stay on the player to be looked at (the
// player's own tests send them).
class TaskForceTest : public ::testing::Test {
 protected:
  CPlayer& Computer() { return battle.Player(1); }
  CTaskForce& Force(size_t i = 0) { return *Computer().taskForces.at(i); }

  void SetUpAndStart() {
    battle.Player(0).GatherGroups();
    Computer().RequestInput(BKAI::kPlayerSetUp);
    Computer().Step();
    Computer().StartTaskForces();
    Tick(0);  // starting
    Tick(0);  // active
  }
  // The clock moves on, every task force updates.
  void Tick(uint32_t ms) {
    battle.clock.now += ms;
    for (const auto& force : Computer().taskForces) force->Update();
  }
  // The orders the computer has queued and not yet sent.
  std::vector<const TQ_Net::Order*> Pending() {
    std::vector<const TQ_Net::Order*> orders;
    for (const ObjectRef& ref : Computer().pendingOrders)
      orders.push_back(static_cast<const TQ_Net::Order*>(ref.Get()));
    return orders;
  }

  // Stronger than three enemy groups together: not outnumbered.
  static void Strong(full_group* group) {
    group->effective_strength = 400;
    group->base_strength = 400;
  }
  // Three enemy groups in action (1, 2, 3), so the enemy is not beaten.
  void ThreeEnemies(float z = 10.0f) {
    for (int32_t i = 1; i <= 3; ++i) battle.AddGroup(i, 0, 1, 40.0f + 5.0f * static_cast<float>(i), z);
  }

  OpponentBattle battle;
};

TEST_F(TaskForceTest, TheFirstBehaviourWaitsTenSecondsThenTwoMinutes) {
  Strong(battle.AddGroup(0, 1, 1, 50.0f, 90.0f));
  ThreeEnemies();
  SetUpAndStart();
  EXPECT_EQ(Force().ActivityState(), 2);
  EXPECT_EQ(Force().TimingState(), 1);
  // The cadence stopwatch started when the force was made, at 0.
  battle.clock.now = 10000;
  Tick(0);
  EXPECT_EQ(Force().TimingInput(), BKAI::kTimingDue);
  EXPECT_EQ(Force().BehaviourState(), 1);
  Tick(1);  // 10,001 ms: the advance runs
  EXPECT_EQ(Force().TimingInput(), BKAI::kTimingWait);
  ASSERT_EQ(Pending().size(), 1u);
  const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(Pending()[0]);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->kind, 1);
  EXPECT_EQ(move->sender_slot, 1);
  EXPECT_TRUE(move->selection.Contains(0));
  // 0.667 of the 80 units toward the enemy, at most 100.
  EXPECT_NEAR(move->point.z, 90.0f - 0.667f * 80.0f, 0.5f);
  Computer().pendingOrders.clear();
  Tick(100);
  EXPECT_EQ(Force().TimingState(), 2);
  battle.clock.now = 10001 + 120000;
  Tick(0);
  EXPECT_EQ(Force().TimingInput(), BKAI::kTimingWait);
  Tick(1);
  EXPECT_EQ(Force().TimingInput(), BKAI::kTimingDue);
  Tick(0);  // due: more than ten seconds since the last check
  EXPECT_EQ(Pending().size(), 1u);
}

// A force with a group of class 15 attacks first: behaviour state 2, which
// for a tank force moves or defends.
TEST_F(TaskForceTest, ATankOfClassFifteenStartsInStateTwo) {
  battle.AddGroup(0, 1, 15, 50.0f, 90.0f);
  battle.AddGroup(1, 0, 12, 50.0f, 10.0f);
  SetUpAndStart();
  EXPECT_EQ(Force().BehaviourInput(), BKAI::kBehaviourAttack);
  EXPECT_EQ(Force().BehaviourState(), 2);
  battle.clock.now = 10001;
  Tick(0);
  EXPECT_EQ(Pending().size(), 1u);
  EXPECT_NE(dynamic_cast<const TQ_Net::OrderMove*>(Pending().at(0)), nullptr);
}

// Two groups: the first gets a point toward the enemy, the second's target
// is within 10 units, so it defends at the first one's point.
TEST_F(TaskForceTest, MoveOrDefendSharesThePointOfThePass) {
  Strong(battle.AddGroup(0, 1, 11, 50.0f, 90.0f));
  battle.AddGroup(4, 1, 1, 50.0f, 20.0f);
  ThreeEnemies(15.0f);
  SetUpAndStart();
  ASSERT_EQ(Computer().taskForces.size(), 1u);
  battle.clock.now = 10001;
  Tick(0);
  const std::vector<const TQ_Net::Order*> orders = Pending();
  ASSERT_EQ(orders.size(), 2u);
  const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(orders[0]);
  const auto* defend = dynamic_cast<const TQ_Net::OrderDefend*>(orders[1]);
  ASSERT_NE(move, nullptr);
  ASSERT_NE(defend, nullptr);
  EXPECT_EQ(defend->kind, 0);
  EXPECT_FLOAT_EQ(defend->point.x, move->point.x);
  EXPECT_FLOAT_EQ(defend->point.z, move->point.z);
}

// Three commanders and two infantry task forces: at their first behaviour
// each commander takes as partner a task force no other commander holds,
// never a commander, and follows that force's first group; the third finds
// none left and stays alone.
TEST_F(TaskForceTest, EachCommanderAccompaniesATaskForceOfItsOwn) {
  ThreeEnemies();
  for (int32_t i = 4; i <= 6; ++i) Strong(battle.AddGroup(i, 1, 18, 10.0f * static_cast<float>(i), 90.0f));
  for (int32_t i = 7; i <= 10; ++i) Strong(battle.AddGroup(i, 1, 1, 10.0f * static_cast<float>(i), 80.0f));
  SetUpAndStart();
  ASSERT_EQ(Computer().taskForces.size(), 5u);
  battle.clock.now = 10001;
  Tick(0);
  // Infantry task force 4 holds groups 7 and 8, task force 5 groups 9 and 10.
  const std::map<int32_t, int32_t> firstGroup = {{-1, -1}, {4, 7}, {5, 9}};
  std::multiset<int32_t> partners;
  for (int32_t number = 1; number <= 3; ++number) {
    const auto* commander = dynamic_cast<const BKAI::CCommanderTF*>(Computer().TaskForceByNumber(number));
    ASSERT_NE(commander, nullptr) << number;
    partners.insert(commander->Partner());
    ASSERT_EQ(firstGroup.count(commander->Partner()), 1u) << "commander " << number << " took " << commander->Partner();
    EXPECT_EQ(commander->SupportGroupIndex(), firstGroup.at(commander->Partner())) << number;
  }
  EXPECT_EQ(partners, (std::multiset<int32_t>{-1, 4, 5}));
}

// The computer (side 1) of the battle set up against side 0's gathered
// groups and started at 0 ms; then the clock passes the ten-second cadence
// and its first task force runs its first behaviour.
CTaskForce& RunFirstBehaviour(OpponentBattle& battle) {
  CPlayer& computer = battle.Player(1);
  battle.Player(0).GatherGroups();
  computer.RequestInput(BKAI::kPlayerSetUp);
  computer.Step();
  computer.StartTaskForces();
  CTaskForce& force = *computer.taskForces.at(0);
  force.Update();
  force.Update();
  battle.clock.now = 10001;
  force.Update();
  return force;
}

// The first advance of a single group: the nearest enemy vehicle in
// action (classes 9-16 and 18-20), else the nearest enemy group in action.
TEST(TaskForceTargetTest, TheAdvanceGoesForTheNearestEnemyVehicleInAction) {
  struct Enemy {
    int32_t groupClass;
    float z;  // the enemy stands at (50, z); the computer's group at (50, 90)
    bool inAction;
  };
  struct Case {
    const char* what;
    std::vector<Enemy> enemies;  // groups 1, 2, ...
    int32_t target;
  } cases[] = {
      {"a vehicle behind infantry", {{1, 70.0f, true}, {9, 40.0f, true}, {1, 10.0f, true}}, 2},
      {"class 8 and 17 are no vehicles", {{8, 70.0f, true}, {17, 60.0f, true}, {16, 10.0f, true}}, 3},
      {"classes 18 and 20 are", {{21, 70.0f, true}, {20, 30.0f, true}, {18, 20.0f, true}}, 2},
      {"a vehicle out of action is passed over", {{12, 70.0f, false}, {12, 20.0f, true}, {1, 60.0f, true}}, 2},
      {"no vehicle: the nearest group in action", {{1, 70.0f, false}, {1, 40.0f, true}, {1, 10.0f, true}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpponentBattle battle;
    full_group* own = battle.AddGroup(0, 1, 1, 50.0f, 90.0f);
    own->effective_strength = own->base_strength = 1000;  // not outnumbered
    int32_t index = 1;
    for (const Enemy& e : c.enemies) {
      battle.AddGroup(index++, 0, e.groupClass, 50.0f, e.z)->state = e.inAction ? kGroupInAction : kGroupDestroyed;
    }
    // Two more far off, so that the enemy is not beaten.
    battle.AddGroup(index++, 0, 1, 5.0f, 0.0f);
    battle.AddGroup(index++, 0, 1, 95.0f, 0.0f);
    CPlayer& computer = battle.Player(1);
    CTaskForce& force = RunFirstBehaviour(battle);
    ASSERT_EQ(computer.outnumbered, 0);
    ASSERT_FALSE(computer.IsEnemyBeaten());
    EXPECT_EQ(force.TargetGroup(), c.target);
    ASSERT_EQ(computer.pendingOrders.size(), 1u);
    const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(computer.pendingOrders.front().Get());
    ASSERT_NE(move, nullptr);
    const float distance = 90.0f - group_table[c.target]->centre.z;
    EXPECT_NEAR(move->point.z, 90.0f - 0.667f * distance, 0.5f);  // 0.667 of a distance below 100
  }
}

TEST(TaskForceTargetTest, VehicleClasses) {
  struct Case {
    int32_t groupClass;
    bool vehicle;
  } cases[] = {{7, false}, {8, false}, {9, true}, {16, true}, {17, false}, {18, true}, {20, true}, {21, false}};
  for (const Case& c : cases) EXPECT_EQ(BKAI::IsVehicleTargetClass(c.groupClass), c.vehicle) << c.groupClass;
}

// The attack of behaviour state 2 (here after a beaten enemy left no
// location to take) orders an attack on the nearest enemy group only while
// that group is engaged (its shown alert 3).
TEST_F(TaskForceTest, TheAttackWaitsForAnEngagedEnemy) {
  Strong(battle.AddGroup(0, 1, 1, 50.0f, 90.0f));
  battle.AddGroup(1, 0, 1, 50.0f, 60.0f)->state = kGroupDestroyed;
  battle.AddGroup(2, 0, 1, 50.0f, 10.0f);
  SetUpAndStart();
  for (uint32_t t = 0; t < 101000 && Force().BehaviourInput() != BKAI::kBehaviourAttack; t += 500) Tick(500);
  ASSERT_EQ(Force().BehaviourInput(), BKAI::kBehaviourAttack);
  Computer().pendingOrders.clear();
  // Half-second ticks until the next behaviour is due and has run.
  auto nextBehaviour = [this] {
    for (int32_t i = 0; i < 400 && Force().TimingInput() != BKAI::kTimingDue; ++i) Tick(500);
    for (int32_t i = 0; i < 100 && Force().TimingInput() == BKAI::kTimingDue; ++i) Tick(500);
    ASSERT_EQ(Force().TimingInput(), BKAI::kTimingWait);
  };
  group_table[2]->shown_alert = 0;
  nextBehaviour();
  EXPECT_EQ(Force().BehaviourState(), 2);
  EXPECT_TRUE(Pending().empty());
  group_table[2]->shown_alert = 3;
  nextBehaviour();
  EXPECT_EQ(Force().BehaviourState(), 2);
  ASSERT_EQ(Pending().size(), 1u);
  const auto* attack = dynamic_cast<const TQ_Net::OrderAttackGroup*>(Pending()[0]);
  ASSERT_NE(attack, nullptr);
  EXPECT_TRUE(attack->selection.Contains(0));
  EXPECT_EQ(attack->target_group, 2);
}

// The ten-second upkeep rallies to a damaged group of the force only when
// the player is outnumbered.
TEST(TaskForceRallyTest, OnlyAnOutnumberedForceRalliesToItsDamagedGroup) {
  for (const bool outnumbered : {false, true}) {
    SCOPED_TRACE(outnumbered);
    OpponentBattle battle;
    battle.AddGroup(0, 1, 1, 50.0f, 90.0f);
    battle.AddGroup(1, 1, 1, 60.0f, 90.0f)->strength_permille = 500;  // damaged, its strength values whole
    for (int32_t i = 2; i <= 4; ++i) {
      battle.AddGroup(i, 0, 1, 20.0f * static_cast<float>(i), 10.0f)->effective_strength = outnumbered ? 100 : 10;
    }
    const CTaskForce& force = RunFirstBehaviour(battle);
    ASSERT_EQ(battle.Player(1).outnumbered, outnumbered ? 1 : 0);
    EXPECT_EQ(force.SupportGroupIndex(), outnumbered ? 1 : -1);
    EXPECT_EQ(force.BehaviourInput() == BKAI::kBehaviourSupport, outnumbered);
  }
}

// The objective waits for 600,000 ms of age (or a beaten enemy); then the
// force takes a victory location, or attacks when the map offers none.
TEST_F(TaskForceTest, TheObjectiveComesAfterTenMinutes) {
  battle.AddGroup(0, 1, 1, 50.0f, 90.0f);
  ThreeEnemies();
  battle.Map().SetVictoryLocation(5, 5, 2, 2, 3);
  SetUpAndStart();
  for (uint32_t t = 10000; t <= 600000; t += 10000) {
    battle.clock.now = t;
    Tick(0);
    ASSERT_EQ(Force().ObjectiveCell(), -1) << t;
  }
  // The next objective check after 600,000 ms: at most 100,020 ms later.
  for (uint32_t t = 0; t < 101000 && Force().ObjectiveCell() == -1; t += 500) Tick(500);
  EXPECT_EQ(Force().ObjectiveCell(), battle.Map().CellIndex(5, 5));
  Tick(0);
  EXPECT_EQ(Force().BehaviourState(), 5);
  // A second force finds nothing left: it attacks.
}

TEST_F(TaskForceTest, ABeatenEnemyBringsTheObjectiveForward) {
  battle.AddGroup(0, 1, 1, 50.0f, 90.0f);
  battle.AddGroup(1, 0, 1, 50.0f, 10.0f)->state = kGroupDestroyed;
  battle.AddGroup(2, 0, 1, 50.0f, 10.0f);
  SetUpAndStart();
  EXPECT_TRUE(Computer().IsEnemyBeaten());
  for (uint32_t t = 0; t < 101000 && Force().BehaviourInput() != BKAI::kBehaviourAttack; t += 500) Tick(500);
  // No victory location on the map: the force attacks instead.
  EXPECT_EQ(Force().ObjectiveCell(), -1);
  EXPECT_EQ(Force().BehaviourInput(), BKAI::kBehaviourAttack);
  EXPECT_LT(battle.clock.now, 600000u);
}

TEST_F(TaskForceTest, FireMissionsWaitTwoMinutesAndNeedASeenTarget) {
  battle.AddGroup(0, 1, 7, 50.0f, 90.0f);
  ThreeEnemies();
  SetUpAndStart();
  ASSERT_NE(dynamic_cast<BKAI::CIndirectFireTF*>(&Force()), nullptr);
  for (int32_t i = 1; i <= 3; ++i) group_table[i]->seen_by_enemy_alert = 3;
  battle.clock.now = 10001;
  Tick(0);
  EXPECT_TRUE(Pending().empty());  // the fire stopwatch shows 10,001 ms
  // The next behaviour is due 120,000 ms later: the stopwatch is past, but
  // the nearest enemy (group 1) is not seen.
  group_table[1]->seen_by_enemy_alert = 0;
  battle.clock.now = 130002;
  Tick(0);
  Tick(0);
  EXPECT_EQ(Force().TargetGroup(), 1);
  EXPECT_TRUE(Pending().empty());
  group_table[1]->seen_by_enemy_alert = 3;
  battle.clock.now += 120001;
  Tick(0);
  Tick(0);
  ASSERT_EQ(Pending().size(), 1u);
  const auto* fire = dynamic_cast<const TQ_Net::OrderAttackLocation*>(Pending()[0]);
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->kind, 0);
  EXPECT_FLOAT_EQ(fire->point.x, 45.0f);
  EXPECT_FLOAT_EQ(fire->point.z, 10.0f);
}

// Strength ratios of exactly 0.25 or at least 0.99 ask for nothing; one in
// between sends the other task force to support the group when the player
// is outnumbered.
TEST_F(TaskForceTest, ADamagedForceAsksForHelp) {
  struct Case {
    int32_t current;
    bool help;
  } cases[] = {{25, false}, {99, false}, {100, false}, {26, true}, {98, true}};
  for (const Case& c : cases) {
    OpponentBattle local;
    local.AddGroup(0, 1, 1, 50.0f, 90.0f)->effective_strength = c.current;
    local.AddGroup(1, 1, 14, 20.0f, 90.0f);
    local.AddGroup(2, 0, 1, 50.0f, 10.0f)->effective_strength = 500;
    CPlayer& computer = local.Player(1);
    computer.RequestInput(BKAI::kPlayerSetUp);
    computer.Step();
    ASSERT_EQ(computer.outnumbered, 1);
    computer.StartTaskForces();
    auto tick = [&computer] {
      for (const auto& force : computer.taskForces) force->Update();
    };
    tick();
    tick();
    local.clock.now = 10001;
    tick();  // the upkeep checks the strength
    const CTaskForce* tank = computer.TaskForceByNumber(1);
    ASSERT_EQ(computer.TaskForceByNumber(2)->Groups().begin()->first, 0);
    EXPECT_EQ(tank->SupportGroupIndex() == 0, c.help) << c.current;
  }
}

}  // namespace
