/*
 * Writes orders to object streams, reads them back, and executes them against a small running
 * battle. The fixture builds three groups whose table indices the tests use as plain numbers, and
 * registers the net classes so that a record's class name can be turned back into an object. The
 * stream tests fix the record sizes and the fields that must survive the trip. The execution tests
 * then look at the first order of a group, or at the exact log line when no group takes the order.
 * Player hooks decide whether a case counts as a network game, so they are put back after each
 * case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "battle/PlayerHooks.h"
#include "core/ClassRegistry.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "net/NetClasses.h"
#include "net/Order.h"
#include "support/CapturedLog.h"

namespace {

using battle_testing::DemoBattle;

std::vector<uint8_t> Bytes(TQ_Util::Object* object) {
  ObjectStream out;
  out.Add(object);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(out.SerializeToBuffer(bytes));
  return bytes;
}

// Reads one record back through the class registry.
template <typename T>
T* ReadBack(const std::vector<uint8_t>& bytes, ObjectStream& in) {
  // The caller passes in the stream because the returned pointer is the stream's own object: it
  // may be used only while that stream lives. A null return means that the buffer did not hold
  // exactly one record, or that the record was of another class.
  EXPECT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  if (in.GetCount() != 1) return nullptr;
  return dynamic_cast<T*>(in.GetAt(0));
}

class OrderEventsTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    RegisterNetClasses();
    // The order of these calls fixes the indices: groups 0 and 1 are on side 0, group 2 is on side
    // 1. Selections, attack targets and expected log texts depend on it, and the groups must be in
    // place before Start.
    AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    AddGroup(battle_testing::kUsRifleSquad, 0, 130.0f, 100.0f);
    AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
  }
};

TEST_F(OrderEventsTest, StreamSizesAreTheBytesWritten) {
  TQ_AI::SelectList one(0);
  TQ_Net::OrderMove move(0, one, 1, false, RwV3d{1.0f, 2.0f, 3.0f});
  TQ_Net::OrderAttackGroup attack(0, one, 0, false, 2);
  TQ_Net::OrderSupport support(0, 1, false, RwV3d{5.0f, 0.0f, 5.0f});
  struct Case {
    TQ_Net::Order* order;
    // The class name is part of the size. OrderMove has a header of 4 + 9 + 4 + 16 = 33 bytes and
    // 51 after it, while OrderAttackGroup has 40 and 43, so a longer name can still give a smaller
    // record.
    int32_t size;
  } cases[] = {{&move, 84}, {&attack, 83}, {&support, 83}};
  for (const Case& c : cases) {
    // These orders live on the stack. The extra reference keeps the count above zero when a stream
    // or the dispatcher lets go of its own; a release to zero would delete an object that was
    // never allocated with new.
    c.order->AddRef();
    EXPECT_EQ(c.order->GetStreamSize(), c.size);
    EXPECT_EQ(static_cast<int32_t>(Bytes(c.order).size()), c.size);
  }
  EXPECT_EQ(move.phase_tag, TQ_Net::kPhaseBattle);
  // The move kind picks the phase: kind 1 above belongs to the battle, kind 3 to the deployment.
  EXPECT_EQ(TQ_Net::OrderMove(0, one, 3, false, RwV3d{}).phase_tag, TQ_Net::kPhaseDeployment);
}

TEST_F(OrderEventsTest, AnOrderReadsBackAsWritten) {
  TQ_AI::SelectList three;
  // The groups go in as 2, 0, 1, yet group 0 is expected first after the reading, so the selection
  // does not keep the order of adding.
  for (int32_t g : {2, 0, 1}) three.Add(g);
  three.SetCurrentGroup(1);
  TQ_Net::OrderDefend defend(1, three);
  defend.AddRef();
  defend.kind = 2;
  // The value needs 33 bits: a turn cut to 32 bits anywhere on the way would come back as
  // 0x23456789.
  defend.turn = 0x123456789LL;
  defend.point = RwV3d{7.5f, -1.0f, 9.25f};
  const std::vector<uint8_t> bytes = Bytes(&defend);
  ObjectStream in;
  TQ_Net::OrderDefend* read = ReadBack<TQ_Net::OrderDefend>(bytes, in);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->turn, 0x123456789LL);
  EXPECT_EQ(read->phase_tag, 4);
  EXPECT_EQ(read->sender_slot, 1);
  EXPECT_EQ(read->kind, 2);
  EXPECT_FLOAT_EQ(read->point.z, 9.25f);
  EXPECT_EQ(read->selection.GetCount(), 3);
  EXPECT_EQ(read->selection.GetNth(0), 0);
  EXPECT_EQ(read->selection.GetCurrentGroupIndex(), 1);
  EXPECT_EQ(read->selection.GetCurrentSoldierIndex(), three.GetCurrentSoldierIndex());
}

// Only the outer class name chooses what to build. The reader already knows that a selection comes
// next, so it must step over the nested name by its length without looking it up. Replacing one
// letter keeps that length, and the fields behind it still line up.
TEST_F(OrderEventsTest, TheNestedSelectionsClassNameIsSkipped) {
  TQ_Net::OrderMove move(0, TQ_AI::SelectList(0), 1, true, RwV3d{1.0f, 2.0f, 3.0f});
  move.AddRef();
  std::vector<uint8_t> bytes = Bytes(&move);
  // The selection's class name sits after the header: "SelectList" -> "Xelectlist".
  const size_t at = 4 + 9 + 4 + 16 + 4;
  ASSERT_EQ(std::memcmp(&bytes[at], "SelectList", 10), 0);
  bytes[at] = 'X';
  ObjectStream in;
  TQ_Net::OrderMove* read = ReadBack<TQ_Net::OrderMove>(bytes, in);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->append, 1);
  EXPECT_EQ(read->selection.GetNth(0), 0);
}

TEST_F(OrderEventsTest, AnEmptySelectionReadsBackEmpty) {
  TQ_Net::OrderSupport support(0, 2, false, RwV3d{5.0f, 0.0f, 5.0f});
  support.AddRef();
  ObjectStream in;
  TQ_Net::OrderSupport* read = ReadBack<TQ_Net::OrderSupport>(Bytes(&support), in);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->selection.GetCount(), 0);
  // With no group selected there is no current one either, which the index shows as -1 and not as
  // 0, a real group.
  EXPECT_EQ(read->selection.GetCurrentGroupIndex(), -1);
  EXPECT_EQ(read->kind, 2);
}

TEST_F(OrderEventsTest, ExecuteHandsEachOrderToTheDispatcher) {
  TQ_AI::SelectList both;
  both.Add(0);
  both.Add(1);
  // Created with new, unlike the orders below, so that the count can be checked: after Execute
  // only the test's own reference may be left, and the Release then ends the order.
  auto* move = new TQ_Net::OrderMove(0, both, 2, false, RwV3d{150.0f, 0.0f, 150.0f});
  move->AddRef();
  move->Execute();
  EXPECT_EQ(move->GetReferenceCount(), 1);
  move->Release();
  EXPECT_EQ(group_table[0]->orders.GetOrder(0).kind, kOrderSneak);
  EXPECT_EQ(group_table[1]->orders.GetOrder(0).kind, kOrderSneak);
  TQ_Net::OrderAttackGroup attack(0, both, 0, false, 2);
  attack.AddRef();
  attack.Execute();
  EXPECT_EQ(group_table[0]->orders.GetOrder(0).kind, kOrderAttackGroup);
  TQ_Net::OrderAttackLocation smoke(0, both, 0, true, RwV3d{120.0f, 0.0f, 200.0f});
  smoke.AddRef();
  smoke.Execute();
  EXPECT_EQ(group_table[1]->orders.GetOrder(0).kind, kOrderFireAtPoint);
  // Group 2 is on side 1 although the sender is slot 0. Outside a network game the order is still
  // taken; the last case of the next test shows the refusal over a link.
  TQ_Net::OrderDefend defend(0, TQ_AI::SelectList(2));
  defend.AddRef();
  defend.kind = 1;
  defend.point = RwV3d{100.0f, 0.0f, 200.0f};
  defend.Execute();
  EXPECT_EQ(group_table[2]->orders.GetOrder(0).kind, kOrderAmbush);
}

// An order that changes nothing on its due turn says why in the log, once:
// the field that is out of its range, or the group that refused it. An
// order that some group takes says nothing.
TEST_F(OrderEventsTest, AnOrderThatChangesNothingSaysWhyInTheLog) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const RwV3d there{150.0f, 0.0f, 150.0f};
  struct Case {
    const char* what;
    TQ_Net::Order* order;
    bool network;
    const char* why;  // after "<class> from slot <n> (turn 1234) is dropped: "; null: no line
  } cases[] = {
      {"a march", new TQ_Net::OrderMove(0, TQ_AI::SelectList(0), 1, false, there), false, nullptr},
      {"a point that is not a number", new TQ_Net::OrderMove(0, TQ_AI::SelectList(0), 1, false, RwV3d{nan, 0, 0}),
       false, "its point is not a number"},
      {"a deployment move once the battle has begun", new TQ_Net::OrderMove(0, TQ_AI::SelectList(0), 3, false, there),
       false, "none of its groups takes it: group 0 is not deployed: the battle has begun"},
      {"a move kind out of its range", new TQ_Net::OrderMove(0, TQ_AI::SelectList(0), 7, false, there), false,
       "its move kind 7 is not 0-3"},
      {"a selection of no group in the battle", new TQ_Net::OrderMove(0, TQ_AI::SelectList(40), 1, false, there), false,
       "its current group 40 is not in the battle"},
      {"an attack on its own side", new TQ_Net::OrderAttackGroup(0, TQ_AI::SelectList(0), 0, false, 1), false,
       "its target group 1 is on its own side"},
      {"an attack on no group", new TQ_Net::OrderAttackGroup(0, TQ_AI::SelectList(0), 0, false, 77), false,
       "its target group 77 is not in the battle"},
      {"an attack kind out of its range", new TQ_Net::OrderAttackLocation(0, TQ_AI::SelectList(0), 5, false, there),
       false, "its attack kind 5 is not 0 or 1"},
      {"a support kind out of its range", new TQ_Net::OrderSupport(0, 9, false, there), false,
       "its support kind 9 is not 0-2"},
      {"artillery the player does not have", new TQ_Net::OrderSupport(0, 0, false, there), false,
       "player 0 has no artillery to call"},
      {"the other player's group over the link", new TQ_Net::OrderMove(1, TQ_AI::SelectList(0), 1, false, there), true,
       "none of its groups takes it: group 0 is player 0's, not the sender's"},
  };
  for (const Case& c : cases) {
    // The table holds bare pointers, so this reference is what owns the order and frees it at the
    // end of the round.
    ObjectRef hold(c.order);
    c.order->turn = 1234;
    PlayerHooks players;
    if (c.network) players.isNetworkGame = [] { return true; };
    SetPlayerHooks(players);
    testing_support::CapturedLog log;
    c.order->Execute();
    const std::string name = c.order->GetClassInfo()->GetClassName().GetNarrow();
    // The whole log is compared, so a second line or a changed word fails the case too. A null
    // reason expects an empty log.
    EXPECT_EQ(log.text(), c.why ? name + " from slot " + std::to_string(c.order->sender_slot) +
                                      " (turn 1234) is dropped: " + c.why + "\n"
                                : std::string())
        << c.what;
    SetPlayerHooks(PlayerHooks{});
  }
  // Nothing runs after the end of the battle.
  Battle().ended = true;
  testing_support::CapturedLog log;
  // Group 0 is not the sender's, but the expected reason is the end of the battle, with nothing
  // said about the group.
  ObjectRef late(new TQ_Net::OrderMove(1, TQ_AI::SelectList(0), 1, false, there));
  static_cast<TQ_Net::Order*>(late.Get())->turn = 7;
  static_cast<TQ_Net::Order*>(late.Get())->Execute();
  EXPECT_EQ(log.text(), "OrderMove from slot 1 (turn 7) is dropped: the battle has ended\n");
}

}  // namespace
