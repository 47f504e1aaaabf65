/*
 * Sends hand-built orders through apply_net_order in a running demo battle and checks what reaches
 * the groups' order lists, their members and the posted messages. The fixture adds three squads of
 * side 0 and one enemy squad, then starts the battle; the group numbers 0-3 used in the orders
 * follow from the sequence of those additions. An accepted order passes from the dispatcher to
 * each selected group that may take it and, for attacks and defends, on to the group's soldiers.
 * The tests cover formation moves, chaining, refusals, broken or immobile groups, the phases of
 * the battle and ownership over a network link.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DemoBattleSupport.h"
#include "battle/OrderDispatcher.h"

namespace {

using battle_testing::DemoBattle;
using battle_testing::PostedMessages;
using Class = DispatchedOrder::Class;

// Builds an order without a target group or sender slot; tests that need those set them on the
// result.
DispatchedOrder MakeOrder(Class c, std::initializer_list<int32_t> groups, int32_t current, int32_t kind,
                          RwV3d point = {0.0f, 0.0f, 0.0f}, bool append = false) {
  DispatchedOrder order;
  order.order_class = c;
  // The high word is 1 and the low word 7, so a stored turn of 7 shows that the upper half was
  // dropped.
  order.turn = 0x100000007LL;
  for (int32_t g : groups) order.selection.Add(g);
  // For a move, the current group is the reference: the ordered point is meant for it, and the
  // others shift by the same vector.
  order.selection.SetCurrentGroup(current);
  order.kind = kind;
  order.point = point;
  order.append = append;
  return order;
}

class OrderDispatcherTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    // The sequence fixes the group numbers: a_ is 0, b_ is 1, c_ is 2 and enemy_ is 3. The kept
    // addresses rely on later additions not moving the groups added earlier. Start comes last so
    // that the battle begins with its groups in place.
    a_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    b_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 120.0f, 90.0f);
    c_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 80.0f, 130.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 200.0f, 250.0f);
    Start();
  }

  // Displacement on the ground from a starting point to where the group's last order ends. The
  // group must hold at least one order, since the index is count - 1.
  static RwV3d Offset(const full_group& g, const RwV3d& from) {
    const RwV3d p = g.orders.GetOrder(g.orders.count - 1).arrival_point;
    return RwV3d{p.x - from.x, 0.0f, p.z - from.z};
  }

  full_group* a_ = nullptr;
  full_group* b_ = nullptr;
  full_group* c_ = nullptr;
  full_group* enemy_ = nullptr;
};

TEST_F(OrderDispatcherTest, AFormationMoveKeepsEveryGroupsOffsetAndClampsIntoTheMap) {
  // The centres are copied before the order is applied, so that the displacements are measured
  // from the starting positions.
  const RwV3d ca = a_->centre, cb = b_->centre, cc = c_->centre;
  ASSERT_TRUE(apply_net_order(MakeOrder(Class::Move, {0, 1, 2}, 0, 1, RwV3d{150.0f, 0.0f, 160.0f})));
  for (const auto& [group, start] : {std::pair{a_, ca}, {b_, cb}, {c_, cc}}) {
    const RwV3d moved = Offset(*group, start);
    // Each group moves by the ordered point minus the centre of group 0. With centres at the
    // placement points the vector is (50, 60), which takes b_ from (120, 90) to (170, 150).
    EXPECT_NEAR(moved.x, 150.0f - ca.x, 0.01f);
    EXPECT_NEAR(moved.z, 160.0f - ca.z, 0.01f);
    EXPECT_EQ(group->orders.count, 1);
    EXPECT_EQ(group->orders.GetOrder(0).kind, kOrderMove);
    EXPECT_EQ(group->orders.GetOrder(0).turn, 7);  // the low word of the due turn
    EXPECT_TRUE(group->orders.executing);
  }
  // A move far beyond the map's edge: every group ends on the last cell.
  ASSERT_TRUE(apply_net_order(MakeOrder(Class::Move, {0, 1, 2}, 0, 0, RwV3d{5000.0f, 0.0f, -900.0f})));
  for (const full_group* group : {a_, b_, c_}) {
    const RwV3d p = group->orders.GetOrder(0).ordered_point;
    // Cells are 2.5 wide, so x = 5000 is held at the last cell's index times 2.5 and z = -900 at
    // 0. The clamp applies to each group's own point, so the formation collapses here.
    EXPECT_FLOAT_EQ(p.x, (battle_testing::kMapCells - 1) * 2.5f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
  }
}

TEST_F(OrderDispatcherTest, ChainDecisionTable) {
  // A move is chained only if the order asks for it and the group's last order is itself a move;
  // the four rows cover each combination.
  struct Case {
    const char* what;
    bool append;
    bool lastIsMove;
    bool chained;
  } cases[] = {
      {"append after a move chains", true, true, true},
      {"append after a defend replaces", true, false, false},
      {"no append after a move replaces", false, true, false},
      {"no append after a defend replaces", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same group serves all the cases, so its list must be emptied before the next one is set
    // up.
    a_->orders.Clear();
    if (c.lastIsMove) {
      a_->orders.AddMoveOrder(false, kOrderMove, 1, RwV3d{140.0f, 0.0f, 140.0f});
    } else {
      a_->orders.AddDefendOrder(false, kOrderDefend, 1, 0, 50, 90);
    }
    ASSERT_TRUE(apply_net_order(MakeOrder(Class::Move, {0}, 0, 1, RwV3d{160.0f, 0.0f, 150.0f}, c.append)));
    EXPECT_EQ(a_->orders.count, c.chained ? 2 : 1);
    if (c.chained) {
      // Measured from the last order's arrival point, which is the point asked.
      EXPECT_NEAR(a_->orders.GetOrder(1).ordered_point.x, 160.0f, 0.01f);
      EXPECT_NEAR(a_->orders.GetOrder(1).ordered_point.z, 150.0f, 0.01f);
    }
  }
}

TEST_F(OrderDispatcherTest, AChainedMoveOfAGroupWithoutAMoveStartsFromItsCentre) {
  a_->orders.AddMoveOrder(false, kOrderMove, 1, RwV3d{140.0f, 0.0f, 140.0f});
  const RwV3d cb = b_->centre;
  ASSERT_TRUE(apply_net_order(MakeOrder(Class::Move, {0, 1}, 0, 1, RwV3d{150.0f, 0.0f, 150.0f}, true)));
  EXPECT_EQ(a_->orders.count, 2);
  ASSERT_EQ(b_->orders.count, 1);
  const RwV3d p = b_->orders.GetOrder(0).ordered_point;
  // The vector runs from a_'s last arrival point to the ordered point, (150 - 140, 150 - 140) =
  // (10, 10). As b_ has no move to continue, it applies that vector to its centre and ends with
  // one order despite the append flag.
  EXPECT_NEAR(p.x, cb.x + 10.0f, 0.01f);
  EXPECT_NEAR(p.z, cb.z + 10.0f, 0.01f);
}

TEST_F(OrderDispatcherTest, DefendGivesEveryMemberItsOwnFacing) {
  const RwV3d centre = a_->centre;
  // The point lies straight along +x from the centre, which is a facing of 90. It is 30 away, yet
  // the expected radius is 50.
  ASSERT_TRUE(apply_net_order(MakeOrder(Class::Defend, {0}, 0, 1, RwV3d{centre.x + 30.0f, 0.0f, centre.z})));
  const AIGroupOrder order = a_->orders.GetOrder(0);
  EXPECT_EQ(order.kind, kOrderAmbush);
  EXPECT_EQ(order.radius, 50);
  EXPECT_EQ(order.arc, 90);
  EXPECT_EQ(order.facing, 90);
  // One entry for each member in list order, added to the group's facing: the second soldier faces
  // 90 - 45 = 45 and the sixth 90 - 60 = 30. The loop indexes this array by member, so it must be
  // as long as the squad.
  const int32_t offsets[] = {0, -45, 45, -15, 15, -60, 60, 0};
  int32_t i = 0;
  for (const soldier* member = a_->first_member; member; member = member->next_in_group, ++i)
    EXPECT_EQ(member->orders.GetOrder(0).facing, 90 + offsets[i]) << "member " << i;
  EXPECT_EQ(i, 8);
  EXPECT_EQ(PostedMessages().back(), std::make_pair(kMessageAmbushing, 0));
}

TEST_F(OrderDispatcherTest, DefendKindsAndTheirRadius) {
  const RwV3d centre = a_->centre;
  // Offsets of 30 and 40 give a length of 50, while the ground distance alone would be 30.
  const RwV3d point{centre.x + 30.0f, centre.y + 40.0f, centre.z};
  ASSERT_TRUE(apply_net_order(MakeOrder(Class::Defend, {0}, 0, 0, point)));
  EXPECT_EQ(a_->orders.GetOrder(0).kind, kOrderDefend);
  EXPECT_EQ(a_->orders.GetOrder(0).radius, 50);  // the length over all three axes
  // Without the append flag the new defend order replaces the one before, so it is again found at
  // index 0.
  ASSERT_TRUE(apply_net_order(MakeOrder(Class::Defend, {0}, 0, 2, point)));
  EXPECT_EQ(a_->orders.GetOrder(0).kind, kOrderHide);
  EXPECT_EQ(a_->orders.GetOrder(0).radius, 25);
  EXPECT_EQ(PostedMessages().back(), std::make_pair(kMessageHiding, 0));
}

TEST_F(OrderDispatcherTest, RefusedOrdersChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    DispatchedOrder order;
  } cases[] = {
      {"an attack on a group of the same side", MakeOrder(Class::AttackGroup, {0}, 0, 0, {}, false)},
      {"an attack on a group that does not exist", MakeOrder(Class::AttackGroup, {0}, 0, 0)},
      {"a point that is not a number", MakeOrder(Class::Move, {0}, 0, 1, RwV3d{static_cast<float>(nan), 0.0f, 5.0f})},
      {"an infinite point", MakeOrder(Class::Defend, {0}, 0, 0, RwV3d{std::numeric_limits<float>::infinity(), 0, 0})},
      {"a selection without groups", MakeOrder(Class::Move, {}, -1, 1, RwV3d{10.0f, 0.0f, 10.0f})},
      {"a current group beyond the battle's groups", MakeOrder(Class::Move, {200}, 200, 1, RwV3d{10, 0, 10})},
      {"an unknown move kind", MakeOrder(Class::Move, {0}, 0, 7, RwV3d{10.0f, 0.0f, 10.0f})},
      {"an unknown attack kind", MakeOrder(Class::AttackLocation, {0}, 0, 5, RwV3d{10.0f, 0.0f, 10.0f})},
      {"an order of no known class", MakeOrder(Class::Other, {0}, 0, 0)},
  };
  // Group 1 is on the same side as the ordered group 0, and 77 is beyond the four groups of the
  // battle.
  cases[0].order.target_group = 1;
  cases[1].order.target_group = 77;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(apply_net_order(c.order));
    // The cases share one battle, so an order wrongly accepted would also show up in the cases
    // after it.
    EXPECT_EQ(a_->orders.count, 0);
    EXPECT_FALSE(a_->orders.standing_order.valid);
  }
}

TEST_F(OrderDispatcherTest, AnAttackOnAnEnemyGroupGoesToEveryMember) {
  // The lambda is there to set the target on the finished order; 3 is the number of enemy_.
  ASSERT_TRUE(apply_net_order([] {
    DispatchedOrder o = MakeOrder(Class::AttackGroup, {0, 1}, 0, 0);
    o.target_group = 3;
    return o;
  }()));
  for (const full_group* group : {a_, b_}) {
    EXPECT_EQ(group->orders.GetOrder(0).kind, kOrderAttackGroup);
    EXPECT_EQ(group->orders.GetOrder(0).target_group, 3);
    for (const soldier* member = group->first_member; member; member = member->next_in_group)
      EXPECT_EQ(member->orders.GetOrder(0).target_group, 3);
  }
}

TEST_F(OrderDispatcherTest, ABrokenGroupStoresTheOrderButKeepsItsStandingOrder) {
  // With this morale level the order is accepted and stored, but neither the group nor its
  // soldiers start executing it.
  b_->orders.morale.level = 1;
  ASSERT_TRUE(apply_net_order(MakeOrder(Class::Move, {0, 1}, 0, 1, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(b_->orders.count, 1);
  EXPECT_FALSE(b_->orders.executing);
  for (const soldier* member = b_->first_member; member; member = member->next_in_group)
    EXPECT_FALSE(member->orders.executing);
  // Not started: its members were sent nowhere.
  EXPECT_EQ(b_->waypoint_count, 0);
  EXPECT_EQ(a_->waypoint_count, 1);
}

TEST_F(OrderDispatcherTest, GroupsThatCannotActFailAloneAndOthersStillTakeTheOrder) {
  // One immobile group makes the result false although a_ and c_ have taken the order, so false
  // does not mean that nothing changed.
  b_->can_move = false;
  EXPECT_FALSE(apply_net_order(MakeOrder(Class::Move, {0, 1, 2}, 0, 1, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(a_->orders.count, 1);
  EXPECT_EQ(b_->orders.count, 0);
  EXPECT_EQ(c_->orders.count, 1);
  // A group out of action is skipped without failing the order.
  b_->can_move = true;
  b_->state = kGroupDestroyed;
  EXPECT_TRUE(apply_net_order(MakeOrder(Class::Move, {0, 1}, 0, 2, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(b_->orders.count, 0);
}

TEST_F(OrderDispatcherTest, PhasesOfTheBattle) {
  // A deployment after the start changes nothing.
  const RwV3d before = a_->destination;
  // Copied now because the deployment below moves the centre itself.
  const RwV3d centre = a_->centre;
  EXPECT_FALSE(apply_net_order(MakeOrder(Class::Move, {0}, 0, 3, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_FLOAT_EQ(a_->destination.x, before.x);
  // After the start a support kind outside 0-2 is refused.
  EXPECT_FALSE(apply_net_order(MakeOrder(Class::Support, {}, -1, 9, RwV3d{10.0f, 0.0f, 10.0f})));
  // Before the start support is accepted and ignored.
  Battle().started = false;
  // The same support kind 9 that was refused above is accepted here, so the kind does not matter
  // before the start.
  EXPECT_TRUE(apply_net_order(MakeOrder(Class::Support, {}, -1, 9, RwV3d{10.0f, 0.0f, 10.0f})));
  // A deployment before the start moves the group there and makes it defend.
  EXPECT_TRUE(apply_net_order(MakeOrder(Class::Move, {0}, 0, 3, RwV3d{centre.x + 20.0f, 0.0f, centre.z})));
  EXPECT_NEAR(a_->destination.x, centre.x + 20.0f, 0.01f);
  // The destination is met exactly, while the centre may differ by up to one cell of 2.5.
  EXPECT_NEAR(a_->centre.x, centre.x + 20.0f, 2.5f);
  EXPECT_EQ(a_->orders.count, 0);
  EXPECT_EQ(a_->orders.standing_order.kind, kOrderDefend);
  // Nothing applies once the battle has ended.
  Battle().ended = true;
  // The battle is still marked as not started here, so these refusals show that the end takes
  // precedence over the leniency before the start.
  EXPECT_FALSE(apply_net_order(MakeOrder(Class::Move, {0}, 0, 1, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_FALSE(apply_net_order(MakeOrder(Class::Support, {}, -1, 0, RwV3d{10.0f, 0.0f, 10.0f})));
  EXPECT_EQ(a_->orders.count, 0);
}

TEST_F(OrderDispatcherTest, OverTheLinkAPlayerOrdersOnlyItsOwnGroups) {
  PlayerHooks players = GetPlayerHooks();
  players.isNetworkGame = [] { return true; };
  SetPlayerHooks(players);
  // The selection mixes a group of each side, and even its current group 0 is not the sender's.
  // Group 0 is left out silently: the result stays true and enemy_ takes the move.
  DispatchedOrder order = MakeOrder(Class::Move, {0, 3}, 0, 1, RwV3d{150.0f, 0.0f, 150.0f});
  order.sender_slot = 1;
  EXPECT_TRUE(apply_net_order(order));
  EXPECT_EQ(a_->orders.count, 0);
  EXPECT_EQ(enemy_->orders.count, 1);
}

TEST_F(OrderDispatcherTest, AttackLocationNeedsTheCapability) {
  a_->can_fire_smoke = false;
  EXPECT_FALSE(apply_net_order(MakeOrder(Class::AttackLocation, {0}, 0, 1, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(a_->orders.count, 0);
  // Kind 0 is accepted while smoke is still disallowed, so the flag restricts kind 1 and not
  // attacks on a location as such.
  EXPECT_TRUE(apply_net_order(MakeOrder(Class::AttackLocation, {0}, 0, 0, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(a_->orders.GetOrder(0).kind, kOrderFireAtPoint);
}

}  // namespace
