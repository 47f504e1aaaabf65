#include <gtest/gtest.h>

#include "DemoBattleSupport.h"
#include "battle/OrderDispatcher.h"
#include "battle/WeaponTable.h"

namespace {

using battle_testing::DemoBattle;
using battle_testing::PostedMessages;

class GroupOrdersTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    squad_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
  }

  void Move(int32_t kind, const RwV3d& point, bool append = false) {
    DispatchedOrder order;
    order.order_class = DispatchedOrder::Class::Move;
    order.selection.Add(0);
    order.kind = kind;
    order.point = point;
    order.append = append;
    ASSERT_TRUE(apply_net_order(order));
  }

  // Every able member reports the end of its path.
  void AllArrive() {
    for (soldier* m = squad_->first_member; m; m = m->next_in_group) {
      if (!m->is_able()) continue;
      m->orders.at_objective = true;
      m->request_team_action(0);
    }
  }

  full_group* squad_ = nullptr;
  full_group* enemy_ = nullptr;
};

TEST_F(GroupOrdersTest, ArrivalPostsAtObjectiveThenTheNextOrderOrADefend) {
  Move(1, RwV3d{150.0f, 0.0f, 150.0f});
  Move(2, RwV3d{170.0f, 0.0f, 150.0f}, true);
  ASSERT_EQ(squad_->orders.count, 2);
  AllArrive();
  EXPECT_EQ(PostedMessages().back(), std::make_pair(kMessageAtObjective, 0));
  squad_->step_orders();
  EXPECT_EQ(squad_->orders.current, 1);
  EXPECT_FALSE(squad_->orders.at_objective);
  AllArrive();
  squad_->step_orders();
  EXPECT_EQ(squad_->orders.count, 0);
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderDefend);
  EXPECT_EQ(squad_->orders.standing_order.radius, 150);
  EXPECT_EQ(squad_->get_order_kind(false), kOrderDefend);
}

// The group tells its arrival once an order: a report that finds it at its
// objective already (the same man's again, before the group's step has
// ended the order) posts nothing more; the next order's arrival is told
// again.
TEST_F(GroupOrdersTest, ArrivalIsToldOnceAnOrder) {
  const auto told = [] {
    int32_t n = 0;
    for (const auto& [code, group] : PostedMessages()) n += code == kMessageAtObjective ? 1 : 0;
    return n;
  };
  Move(1, RwV3d{150.0f, 0.0f, 150.0f});
  Move(2, RwV3d{170.0f, 0.0f, 150.0f}, true);
  AllArrive();
  EXPECT_EQ(told(), 1);
  EXPECT_EQ(squad_->first_member->request_team_action(0), 1);
  EXPECT_EQ(told(), 1);
  squad_->step_orders();
  ASSERT_EQ(squad_->orders.current, 1);
  AllArrive();
  EXPECT_EQ(told(), 2);
}

TEST_F(GroupOrdersTest, AMoveEndsWhenTheCentreIsWithinThreeUnits) {
  Move(1, RwV3d{150.0f, 0.0f, 150.0f});
  squad_->orders.slots[0].arrival_point = RwV3d{squad_->centre.x + 2.9f, 0.0f, squad_->centre.z - 2.0f};
  EXPECT_TRUE(squad_->is_order_done());
  squad_->orders.at_objective = false;
  squad_->orders.slots[0].arrival_point = RwV3d{squad_->centre.x + 3.5f, 0.0f, squad_->centre.z};
  EXPECT_FALSE(squad_->is_order_done());
}

// Out of fire, the group is free to move again: its hold goes with the
// under-fire state (no member fighting), and a new order starts without it.
TEST_F(GroupOrdersTest, UnderFireClearsThirtySecondsAfterTheLastAttack) {
  clock.now = 5000;
  squad_->first_member->request_team_action(4);
  squad_->hold = true;
  EXPECT_TRUE(squad_->under_fire);
  EXPECT_EQ(squad_->last_attacked_time, 5000);
  clock.now = 34999;
  squad_->run_ai();
  EXPECT_TRUE(squad_->under_fire);
  EXPECT_TRUE(squad_->hold);
  clock.now = 35000;
  squad_->run_ai();
  EXPECT_FALSE(squad_->under_fire);
  EXPECT_FALSE(squad_->hold);
  squad_->hold = true;
  Move(1, RwV3d{150.0f, 0.0f, 150.0f});
  EXPECT_FALSE(squad_->hold);
}

// The group holds while it fights: out of fire, its hold lasts while a
// member aims, fires or closes in (his engagement going on, or a shot or a
// blow running or waiting in his queue), and goes once none does.
TEST_F(GroupOrdersTest, TheHoldLastsWhileAMemberFightsAndGoesWhenTheFightIsOver) {
  Move(1, RwV3d{150.0f, 0.0f, 150.0f});
  soldier* fighter = squad_->first_member->next_in_group;
  for (soldier* m = squad_->first_member; m; m = m->next_in_group) m->reset_actions();
  squad_->under_fire = false;
  struct Case {
    const char* what;
    bool firing;
    int32_t running;
    int32_t queued;
  } cases[] = {{"engaged", true, 1, -1},
               {"a shot waiting", false, 1, 13},
               {"firing", false, 13, -1},
               {"in close combat", false, 23, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    squad_->hold = true;
    fighter->reset_actions();
    fighter->fire.firing = c.firing;
    fighter->current_action = c.running;
    if (c.queued >= 0) fighter->queue_action(c.queued, -1, 500, 0);
    squad_->run_ai();
    EXPECT_TRUE(squad_->hold);
  }
  fighter->reset_actions();
  fighter->fire.firing = false;
  fighter->current_action = 1;
  squad_->run_ai();
  EXPECT_FALSE(squad_->hold);
}

TEST_F(GroupOrdersTest, UnderFireAnswersByTheCurrentOrderKind) {
  struct Case {
    int32_t kind;
    int32_t answer;
  } cases[] = {{0, -1}, {1, 12}, {2, 12}, {3, 12}, {4, 12}, {5, -1}, {8, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    squad_->orders.Clear();
    if (c.kind <= 2) {
      squad_->orders.AddMoveOrder(false, c.kind, 1, RwV3d{150.0f, 0.0f, 150.0f});
    } else if (c.kind <= 5) {
      squad_->orders.AddDefendOrder(false, c.kind, 1, 0, 50, 90);
    } else {
      squad_->orders.AddPointOrder(false, c.kind, 1, RwV3d{150.0f, 0.0f, 150.0f});
    }
    squad_->under_fire = false;
    PostedMessages().clear();
    EXPECT_EQ(squad_->on_team_event(squad_->first_team, squad_->first_member, 1), c.answer);
    EXPECT_EQ(PostedMessages().front(), std::make_pair(kMessageUnderFire, 0));
    // Hit: the same reaction, never a halt.
    EXPECT_EQ(squad_->on_team_event(squad_->first_team, squad_->first_member, 4), -1);
  }
  EXPECT_EQ(squad_->on_team_event(squad_->first_team, squad_->first_member, 7), -1);
}

// In contact and no longer under fire, the order (here an assault) is done
// only once no able member is aiming, firing or in close combat, whether
// that action runs or waits in its queue. A march or a move with caution is
// not done so: fire halts it, and it goes on to its point.
TEST_F(GroupOrdersTest, ContactEndsOnlyWhenNoMemberAimsFiresOrClosesRunningOrQueued) {
  struct Case {
    int32_t action;
    bool running;
  } cases[] = {{12, true}, {12, false}, {13, true}, {13, false}, {23, true}, {23, false}};
  Move(0, RwV3d{300.0f, 0.0f, 300.0f});
  soldier* busy = squad_->first_member->next_in_group;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << (c.running ? " running" : " queued"));
    for (soldier* m = squad_->first_member; m; m = m->next_in_group) {
      m->reset_actions();
      m->current_action = 1;
      m->orders.at_objective = false;
    }
    squad_->orders.at_objective = false;
    squad_->orders.contact = true;
    squad_->under_fire = false;
    if (c.running) {
      busy->current_action = c.action;
    } else {
      busy->action_queue[0].kind = c.action;
    }
    EXPECT_FALSE(squad_->is_order_done());
    EXPECT_FALSE(squad_->orders.at_objective);
    busy->current_action = 1;
    busy->action_queue[0].kind = -1;
    EXPECT_TRUE(squad_->is_order_done());
  }
  for (const int32_t kind : {kOrderMove, kOrderSneak}) {
    SCOPED_TRACE(kind);
    Move(kind, RwV3d{300.0f, 0.0f, 300.0f});
    for (soldier* m = squad_->first_member; m; m = m->next_in_group) m->orders.at_objective = false;
    squad_->orders.at_objective = false;
    squad_->orders.contact = true;
    squad_->under_fire = false;
    EXPECT_FALSE(squad_->is_order_done());
  }
}

TEST_F(GroupOrdersTest, TheGroupAiStepKeepsStrengthAndThreat) {
  clock.now = 1000;
  squad_->able_count = -5;
  squad_->run_ai();
  EXPECT_EQ(squad_->able_count, 8);
  // A member shot by an enemy it is engaging: that group is the threat.
  soldier* member = squad_->first_member;
  member->last_attacker = enemy_->first_member->index;
  member->fire.target = enemy_->first_member->index;
  squad_->run_ai();
  EXPECT_EQ(squad_->threat_group, enemy_);
  EXPECT_FLOAT_EQ(squad_->threat_point.z, enemy_->centre.z);
  EXPECT_NEAR(squad_->threat_heading, 3.14159f, 0.2f);
}

TEST_F(GroupOrdersTest, QueriesOfAGroupOutOfAction) {
  Move(1, RwV3d{150.0f, 0.0f, 150.0f});
  squad_->state = kGroupDestroyed;
  AIGroupOrder order;
  EXPECT_EQ(squad_->get_order_kind(true), -1);
  EXPECT_FALSE(squad_->get_current_order(order, true));
}

TEST_F(GroupOrdersTest, AnAttackOnAGroupThatIsGoneFailsToStart) {
  squad_->orders.AddGroupOrder(false, kOrderAttackGroup, 1, 1);
  enemy_->state = kGroupDestroyed;
  EXPECT_FALSE(squad_->start_current_order(true));
  enemy_->state = kGroupInAction;
  // Ready to fire at once.
  for (soldier* m = squad_->first_member; m; m = m->next_in_group) m->next_shot_ms = -1;
  EXPECT_TRUE(squad_->start_current_order(true));
  // Every able rifleman fires; a weapon that does not reach 150 units does not.
  int32_t firing = 0;
  for (const soldier* m = squad_->first_member; m; m = m->next_in_group) {
    if (m->unit_kind != 0 || !m->is_able()) continue;
    const weapon_facts* row = WeaponRowAt(m->weapon_index(0));
    if (row && row->words[kWeaponRange0] >= 150) {
      EXPECT_TRUE(m->fire.firing);
    }
    firing += m->fire.firing ? 1 : 0;
  }
  EXPECT_GT(firing, 0);
}

// Men under an attack are done with it between their bursts; all of them
// pausing at once does not end it. An attack on a group holds until that
// group is out of action. Fire or smoke at a point holds while one of the
// men still carries it out (has it as his own order), and ends once none
// does, or once the group's indirect fire has done its work; a mounted
// crewman's copy of the order does not hold it.
TEST_F(GroupOrdersTest, AnAttackHoldsThroughItsMensPausesUntilItsWorkIsDone) {
  const auto allPausing = [this] {
    for (soldier* m = squad_->first_member; m; m = m->next_in_group) m->orders.at_objective = true;
  };
  squad_->orders.AddGroupOrder(false, kOrderAttackGroup, 1, enemy_->own_index);
  squad_->orders.contact = true;
  allPausing();
  EXPECT_FALSE(squad_->is_order_done());
  enemy_->state = kGroupSurrendered;
  EXPECT_TRUE(squad_->is_order_done());

  const RwV3d point{100.0f, 0.0f, 200.0f};
  for (const int32_t kind : {kOrderFireAtPoint, kOrderFireSmoke}) {
    SCOPED_TRACE(kind);
    squad_->orders.Clear();
    squad_->orders.AddPointOrder(false, kind, 1, point);
    soldier* last = nullptr;
    for (soldier* m = squad_->first_member; m; m = m->next_in_group) {
      m->orders.Clear();
      m->orders.AddPointOrder(false, kind, 1, point);
      m->orders.executing = true;
      last = m;
    }
    allPausing();
    EXPECT_FALSE(squad_->is_order_done());
    // One by one the men let it go; the last one holds it alone, until he
    // falls.
    for (soldier* m = squad_->first_member; m != last; m = m->next_in_group) m->orders.ClearUsed();
    EXPECT_FALSE(squad_->is_order_done());
    last->condition = kConditionDead;
    EXPECT_TRUE(squad_->is_order_done());
    last->condition = kConditionFit;
    squad_->orders.at_objective = false;
    last->crew_role = 1;
    EXPECT_TRUE(squad_->is_order_done());
    last->crew_role = 0;
    squad_->orders.at_objective = false;
    last->orders.ClearUsed();
    EXPECT_TRUE(squad_->is_order_done());
    // The group's indirect fire ends it whoever holds it.
    for (soldier* m = squad_->first_member; m; m = m->next_in_group) m->orders.AddPointOrder(false, kind, 1, point);
    squad_->orders.at_objective = true;
    EXPECT_TRUE(squad_->is_order_done());
  }
}

// An order the player chains after a move - fire at a point, smoke, an
// attack - reaches the men when the move is over: each man's copy of it went
// with his own move's end, and the group's next order gives it back to him
// as his current order.
TEST_F(GroupOrdersTest, AnOrderChainedAfterAMoveReachesTheMenWhenTheMoveIsOver) {
  struct Case {
    const char* what;
    DispatchedOrder::Class orderClass;
    int32_t kind;
    int32_t ownKind;
  } cases[] = {
      {"fire at a point", DispatchedOrder::Class::AttackLocation, 0, kOrderFireAtPoint},
      {"smoke", DispatchedOrder::Class::AttackLocation, 1, kOrderFireSmoke},
      {"an attack", DispatchedOrder::Class::AttackGroup, 0, kOrderAttackGroup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Move(1, RwV3d{150.0f, 0.0f, 150.0f});
    DispatchedOrder chained;
    chained.order_class = c.orderClass;
    chained.selection.Add(0);
    chained.kind = c.kind;
    chained.point = RwV3d{150.0f, 0.0f, 250.0f};
    chained.target_group = enemy_->own_index;
    chained.append = true;
    ASSERT_TRUE(apply_net_order(chained));
    ASSERT_EQ(squad_->orders.count, 2);
    // The men get there, and their lists go with their move.
    for (soldier* m = squad_->first_member; m; m = m->next_in_group) m->orders.ClearUsed();
    AllArrive();
    squad_->step_orders();
    ASSERT_EQ(squad_->orders.current, 1);
    for (const soldier* m = squad_->first_member; m; m = m->next_in_group) {
      if (!m->is_able()) continue;
      const AIGroupOrder own = m->current_order();
      EXPECT_EQ(own.kind, c.ownKind);
      if (c.ownKind == kOrderAttackGroup) {
        EXPECT_EQ(own.target_group, enemy_->own_index);
      } else {
        EXPECT_FLOAT_EQ(own.arrival_point.z, 250.0f);
      }
    }
    // The group holds the order while its men do.
    EXPECT_FALSE(squad_->is_order_done());
  }
}

}  // namespace
