// A whole battle from the demo database, run headless: groups set up from
// their types, placed, given orders through the dispatcher and run by the
// think scheduler on the game clock. Soldier movement is played by the test
// (each soldier steps onto its destination, its queued actions worked off,
// and reports the end of its path), so the group logic sees its orders
// carried out.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "DemoBattleSupport.h"
#include "battle/OrderDispatcher.h"
#include "core/AiEnabled.h"
#include "core/AppStep.h"
#include "platform/kit/Random.h"

namespace {

using battle_testing::DemoBattle;

class DemoBattleHarnessTest : public DemoBattle {
 protected:
  void Assemble() {
    AddGroup(battle_testing::kUsRifleSquad, 0, 80.0f, 60.0f);
    AddGroup(battle_testing::kUsTankSection, 0, 140.0f, 60.0f);
    AddGroup(battle_testing::kGeGrenadierSquad, 1, 80.0f, 300.0f);
    AddGroup(battle_testing::kGeMachineGunSquad, 1, 140.0f, 300.0f);
    Start();
    App_StepMs = 100;
  }

  static DispatchedOrder Order(DispatchedOrder::Class c, std::initializer_list<int32_t> groups, int32_t kind,
                               RwV3d point, bool append = false) {
    DispatchedOrder order;
    order.order_class = c;
    for (int32_t g : groups) order.selection.Add(g);
    order.kind = kind;
    order.point = point;
    order.append = append;
    return order;
  }

  // The soldiers walk: each able soldier with somewhere to go gets there and
  // reports the end of its path.
  void Walk() {
    for (int32_t i = 0; i < Battle().num_soldiers; ++i) {
      soldier* s = soldier_table[i];
      if (!s || !s->is_able() || s->crew_role == 1 || s->orders.at_objective) continue;
      const RwV3d& to = s->personal_destination;
      if (to.x == s->position.x && to.z == s->position.z) continue;
      s->set_position_and_facing(to, s->facing);
      // The move is done: what it queued is worked off.
      s->reset_actions();
      s->next_waypoint(0);
    }
  }

  static uint32_t Mix(uint32_t sum, uint32_t value) { return sum * 31u + value; }
  static uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

  // Per step, a digest of every group's and soldier's battle state.
  std::vector<uint32_t> Run(int32_t steps) {
    std::vector<uint32_t> trace;
    for (int32_t i = 0; i < steps; ++i) {
      Walk();
      Battle().run_ai();
      clock.now += 100;
      uint32_t sum = 0;
      for (int32_t g = 0; g < Battle().num_groups; ++g) {
        const full_group& group = *group_table[g];
        for (uint32_t v : {uint32_t{group.GetChecksum()}, Bits(group.centre.x), Bits(group.centre.z),
                           static_cast<uint32_t>(group.orders.count), static_cast<uint32_t>(group.orders.current),
                           static_cast<uint32_t>(group.orders.morale.level), static_cast<uint32_t>(group.state),
                           static_cast<uint32_t>(group.orders.standing_order.kind),
                           static_cast<uint32_t>(group.effective_strength), Bits(group.threat_heading)})
          sum = Mix(sum, v);
      }
      for (int32_t n = 0; n < Battle().num_soldiers; ++n) {
        const soldier& s = *soldier_table[n];
        for (uint32_t v : {uint32_t{s.GetChecksum()}, Bits(s.position.x), Bits(s.position.z), Bits(s.facing),
                           static_cast<uint32_t>(s.morale_level), static_cast<uint32_t>(s.condition),
                           static_cast<uint32_t>(s.orders.count), static_cast<uint32_t>(s.orders.at_objective),
                           Bits(s.personal_destination.x), static_cast<uint32_t>(s.posture_timer.period)})
          sum = Mix(sum, v);
      }
      trace.push_back(sum);
    }
    return trace;
  }

  void TearDown() override {
    App_StepMs = 0;
    DemoBattle::TearDown();
  }
};

TEST_F(DemoBattleHarnessTest, TakesOrdersAndRunsItsGroupLogic) {
  Assemble();
  EXPECT_EQ(Battle().num_groups, 4);
  EXPECT_GT(Battle().num_soldiers, 20);
  EXPECT_GT(Battle().num_weapon_instances, 20);
  EXPECT_EQ(Battle().num_vehicles, 1);
  ASSERT_TRUE(apply_net_order(Order(DispatchedOrder::Class::Move, {0, 1}, 1, RwV3d{100.0f, 0.0f, 120.0f})));
  ASSERT_TRUE(apply_net_order(Order(DispatchedOrder::Class::Move, {0, 1}, 0, RwV3d{110.0f, 0.0f, 150.0f}, true)));
  ASSERT_TRUE(apply_net_order(Order(DispatchedOrder::Class::Defend, {2, 3}, 0, RwV3d{100.0f, 0.0f, 200.0f})));
  EXPECT_EQ(group_table[0]->orders.count, 2);
  Run(60);
  // The squad walked both legs and now defends.
  const full_group& squad = *group_table[0];
  EXPECT_EQ(squad.orders.count, 0);
  EXPECT_TRUE(squad.orders.standing_order.valid);
  EXPECT_EQ(squad.orders.standing_order.kind, kOrderDefend);
  EXPECT_NEAR(squad.centre.z, 150.0f, 5.0f);
  // The defenders keep their order; nobody was defeated.
  EXPECT_EQ(group_table[2]->orders.GetOrder(0).kind, kOrderDefend);
  EXPECT_FALSE(Battle().defeat_decided);
  for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(group_table[g]->orders.morale.level, 0);
}

TEST_F(DemoBattleHarnessTest, OneSeedOneBattle) {
  auto play = [this](bool shaken) {
    platform::Srand(2024);
    RpRandomSeed(2024);
    ResetNameUse();
    Assemble();
    apply_net_order(Order(DispatchedOrder::Class::Move, {0, 1}, 1, RwV3d{100.0f, 0.0f, 120.0f}));
    apply_net_order(Order(DispatchedOrder::Class::Defend, {2, 3}, 1, RwV3d{100.0f, 0.0f, 200.0f}));
    // Fire comes in: the squad is hit and shaken.
    for (soldier* s = group_table[0]->first_member; s && shaken; s = s->next_in_group) {
      s->morale_level = 6;
      s->request_team_action(1);
    }
    const std::vector<uint32_t> trace = Run(200);
    TearDown();
    SetUp();
    return trace;
  };
  const std::vector<uint32_t> first = play(true);
  EXPECT_EQ(play(true), first);
  // The digest follows the battle: the squad's shaken men change it.
  EXPECT_NE(play(false), first);
}

}  // namespace
