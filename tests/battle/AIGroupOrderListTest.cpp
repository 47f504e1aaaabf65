/*
 * Checks the order record of an AI group and the list of twenty slots that holds such records. A
 * setter fills the record when it takes the given kind, and otherwise empties it and answers
 * false. The list's add calls take a first argument that chooses between appending (true) and
 * replacing what the list holds (false). The tests follow count, current and the slots through
 * adds, refusals and clears, since these have to agree with one another. The standing order lies
 * outside the slots and is read through its own calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/AIGroupOrderList.h"

namespace {

const RwV3d kPoint{10.0f, 2.0f, 30.0f};

TEST(AIGroupOrder, SettersFillOnlyTheirKinds) {
  // For each setter, the kinds it takes; every other kind leaves the record
  // empty (valid false, kind -1) and answers false.
  struct Case {
    const char* setter;
    // A plain function pointer is enough because the lambdas below capture nothing. They fix the
    // other arguments and leave only the kind open.
    bool (*set)(AIGroupOrder&, int32_t kind);
    std::vector<int32_t> kinds;
  } cases[] = {
      {"move", [](AIGroupOrder& o, int32_t k) { return o.SetMoveOrder(k, 7, kPoint); }, {0, 1, 2}},
      {"point", [](AIGroupOrder& o, int32_t k) { return o.SetPointOrder(k, 7, kPoint); }, {6, 8}},
      {"group", [](AIGroupOrder& o, int32_t k) { return o.SetGroupOrder(k, 7, 12); }, {6, 7}},
      {"defend", [](AIGroupOrder& o, int32_t k) { return o.SetDefendOrder(k, 7, 90, 50, 90); }, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    // The range runs past both ends of the kinds in the table (0 to 8), so -2, -1 and 9 must be
    // refused by every setter. Kind 6 is taken by two of them, with a point or with a group as its
    // target.
    for (int32_t kind = -2; kind <= 9; ++kind) {
      SCOPED_TRACE(std::string(c.setter) + " kind " + std::to_string(kind));
      AIGroupOrder order;
      // A fresh record already has valid false and kind -1, so only a filled one shows that a
      // refused set empties it. Turn 99 must give way to 7 or to -1.
      order.SetMoveOrder(1, 99, {5.0f, 5.0f, 5.0f});  // a filled record first
      bool expected = std::find(c.kinds.begin(), c.kinds.end(), kind) != c.kinds.end();
      EXPECT_EQ(c.set(order, kind), expected);
      EXPECT_EQ(order.valid, expected);
      EXPECT_EQ(order.kind, expected ? kind : -1);
      EXPECT_EQ(order.turn, expected ? 7 : -1);
    }
  }
}

TEST(AIGroupOrder, FieldsOfEachSetter) {
  AIGroupOrder order;
  ASSERT_TRUE(order.SetMoveOrder(2, 1234, kPoint));
  EXPECT_EQ(order.arrival_point.x, 10.0f);
  EXPECT_EQ(order.ordered_point.z, 30.0f);
  EXPECT_EQ(order.target_group, -1);
  EXPECT_EQ(order.facing, -1);

  // The same record is used again on purpose: the points of the move order before must fall back
  // to -1, so that no field of an earlier kind lingers.
  ASSERT_TRUE(order.SetGroupOrder(7, 5, 42));
  EXPECT_EQ(order.target_group, 42);
  EXPECT_EQ(order.arrival_point.x, -1.0f);
  EXPECT_EQ(order.ordered_point.y, -1.0f);

  ASSERT_TRUE(order.SetDefendOrder(4, 5, 270, 50, kDefendArc));
  EXPECT_EQ(order.facing, 270);
  EXPECT_EQ(order.radius, 50);
  EXPECT_EQ(order.arc, 90);
  EXPECT_EQ(order.spare_words[0], -1);
  EXPECT_EQ(order.spare_words[1], -1);
}

TEST(AIGroupOrderList, NewListIsEmptyWithDefendAsItsKind) {
  AIGroupOrderList list;
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.current, -1);
  EXPECT_TRUE(list.executing);
  EXPECT_FALSE(list.morale_changed);
  EXPECT_FALSE(list.at_objective);
  EXPECT_FALSE(list.contact);
  EXPECT_EQ(list.morale.level, 0);
  EXPECT_EQ(list.morale.previous, -1);
  EXPECT_EQ(list.morale.target, -1);
  EXPECT_EQ(list.morale.timer.period, 0u);
  AIGroupOrder current = list.GetCurrentOrder();
  EXPECT_FALSE(current.valid);
  EXPECT_EQ(current.kind, -1);
  // With no order the two reads differ: the record itself has kind -1, while GetOrderKind answers
  // 3, a defend kind, for an index outside the list.
  EXPECT_EQ(list.GetOrderKind(list.current), 3);
  EXPECT_FALSE(list.GetStandingOrder().valid);
  EXPECT_EQ(list.GetStandingOrderKind(), 3);
}

TEST(AIGroupOrderList, TwentyAppendsFillTheListAndTheTwentyFirstIsRefused) {
  AIGroupOrderList list;
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_TRUE(list.AddMoveOrder(true, 1, i, {float(i), 0.0f, 0.0f})) << i;
  }
  EXPECT_EQ(list.count, 20);
  // A successful append would set current back to 0, so the 5 shows that the refusal comes before
  // the restart.
  list.current = 5;
  EXPECT_FALSE(list.AddDefendOrder(true, 3, 99, 0, 10, 90));
  EXPECT_EQ(list.count, 20);
  EXPECT_EQ(list.current, 5);  // unchanged by the refused append
  EXPECT_EQ(list.slots[19].turn, 19);
}

TEST(AIGroupOrderList, ReplacingAddOnAFullListLeavesOneOrder) {
  AIGroupOrderList list;
  for (int32_t i = 0; i < 20; ++i) list.AddPointOrder(true, 8, i, kPoint);
  list.current = 12;
  // Replacing needs no free slot: the twenty orders go first, then the new one takes slot 0,
  // giving count 1 and current 0.
  EXPECT_TRUE(list.AddGroupOrder(false, 7, 50, 3));
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(list.current, 0);
  EXPECT_EQ(list.GetOrderKind(0), 7);
  for (int32_t i = 1; i < 20; ++i) EXPECT_FALSE(list.slots[i].valid) << i;
}

TEST(AIGroupOrderList, AppendRestartsAtTheFirstOrder) {
  AIGroupOrderList list;
  for (int32_t i = 0; i < 3; ++i) list.AddMoveOrder(true, 0, i, kPoint);
  list.current = 2;
  EXPECT_TRUE(list.AddMoveOrder(true, 1, 3, kPoint));
  EXPECT_EQ(list.current, 0);
  EXPECT_EQ(list.count, 4);
}

TEST(AIGroupOrderList, AFailedAddOnAnEmptyListLeavesCurrentZeroAndCountZero) {
  AIGroupOrderList list;
  // Kind 5 belongs to the defend setter, so the move order is refused. The replacing add still
  // moves current from -1 to 0, so a current of 0 does not prove that there is an order; count
  // does.
  EXPECT_FALSE(list.AddMoveOrder(false, 5, 1, kPoint));
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.current, 0);
  EXPECT_FALSE(list.GetCurrentOrder().valid);
  EXPECT_EQ(list.GetOrderKind(list.current), 3);
}

TEST(AIGroupOrderList, ReadsOutsideTheListAnswerSlotZeroOrDefend) {
  AIGroupOrderList list;
  // The two orders have different kinds, 6 and 7, so the reads below show which slot answered.
  list.AddPointOrder(true, 6, 1, kPoint);
  list.AddGroupOrder(true, 7, 2, 9);
  EXPECT_TRUE(list.IsValidIndex(1));
  EXPECT_FALSE(list.IsValidIndex(2));
  EXPECT_FALSE(list.IsValidIndex(-1));
  EXPECT_EQ(list.GetOrder(1).kind, 7);
  EXPECT_EQ(list.GetOrder(2).kind, 6);   // slot 0
  EXPECT_EQ(list.GetOrder(-3).kind, 6);  // slot 0
  EXPECT_EQ(list.GetOrderKind(2), 3);
  EXPECT_EQ(list.GetOrderKind(-1), 3);
}

TEST(AIGroupOrderList, ClearAgainstClearUsed) {
  // Both empty the slots; only Clear drops the standing order and resets the
  // flags; neither touches the morale state.
  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "Clear" : "ClearUsed");
    AIGroupOrderList list;
    list.AddMoveOrder(true, 0, 1, kPoint);
    list.AddMoveOrder(true, 1, 2, kPoint);
    list.current = 1;
    // Kind 4 is chosen because an empty standing order reads as 3; the two clears could not be
    // told apart with a 3 here.
    list.standing_order.SetDefendOrder(4, 3, 0, 50, 90);
    // The flags get the opposite of their values in a new list, so that a reset by Clear is
    // visible in each of them.
    list.executing = false;
    list.morale_changed = list.at_objective = list.contact = true;
    list.morale.level = 3;
    list.morale.previous = 1;
    list.morale.target = 17;
    if (full) {
      list.Clear();
    } else {
      list.ClearUsed();
    }
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.current, -1);
    EXPECT_FALSE(list.slots[0].valid);
    EXPECT_FALSE(list.slots[1].valid);
    EXPECT_EQ(list.GetStandingOrderKind(), full ? 3 : 4);
    EXPECT_EQ(list.standing_order.valid, !full);
    EXPECT_EQ(list.executing, full);
    EXPECT_EQ(list.morale_changed, !full);
    EXPECT_EQ(list.at_objective, !full);
    EXPECT_EQ(list.contact, !full);
    EXPECT_EQ(list.morale.level, 3);
    EXPECT_EQ(list.morale.previous, 1);
    EXPECT_EQ(list.morale.target, 17);
  }
}

TEST(AIGroupOrderList, StandingOrderKindFollowsItsValidFlag) {
  AIGroupOrderList list;
  list.standing_order.SetMoveOrder(0, 4, kPoint);
  EXPECT_EQ(list.GetStandingOrderKind(), 0);
  // Kind 9 is no move kind. The refusal also wipes the valid order set before it, so the kind read
  // goes from 0 back to 3.
  list.standing_order.SetMoveOrder(9, 4, kPoint);  // refused: empty again
  EXPECT_EQ(list.GetStandingOrderKind(), 3);
}

}  // namespace
