// Support fire: the kinds a player has, the plans of artillery, naval and
// air missions, the queue's order, the delivery of due events and the unit
// an impact finds; bad requests from the other machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "battle/BattleOptionsHooks.h"
#include "battle/DemoBattleSupport.h"
#include "battle/OrderDispatcher.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"

namespace {

using battle_testing::DemoBattle;

class SupportFireTest : public DemoBattle {
 protected:
  void TearDown() override {
    FreeRoundsInFlight();
    SetBattleOptionsHooks(BattleOptionsHooks{});
    DemoBattle::TearDown();
  }
  DispatchedOrder Order(int32_t player, const RwV3d& point) {
    DispatchedOrder order;
    order.order_class = DispatchedOrder::Class::Support;
    order.sender_slot = player;
    order.point = point;
    return order;
  }
  std::vector<AISupportFireC> Events() {
    std::vector<AISupportFireC> all;
    AISupportFireQueueC& q = Battle().support_queue;
    std::vector<AISupportFireC> heap = q.events();
    while (!q.empty()) {
      all.push_back(q.top());
      q.pop();
    }
    for (const AISupportFireC& e : heap) q.Push(e.weapon, e.ammo, e.side, e.message, e.point, e.delay);
    return all;
  }
  static bool OnMap(const RwV3d& p) {
    const RwV3d c = GridFrame.WorldToGrid(p);
    return c.x >= 0 && c.z >= 0 && c.x < TheTerrainCellGrid->width && c.z < TheTerrainCellGrid->height;
  }
};

TEST_F(SupportFireTest, KindSelection) {
  scenario& b = Battle();
  EXPECT_EQ(b.get_artillery_kind(0), -1);
  b.support_counts[0][0] = 1;
  EXPECT_EQ(b.get_artillery_kind(0), 0);
  // Count 0 of kind 0, -1 (unlimited) of kind 1: kind 1.
  b.support_counts[0][0] = 0;
  b.support_counts[0][1] = -1;
  EXPECT_EQ(b.get_artillery_kind(0), 1);
  b.support_counts[0][0] = -1;  // kind 0 needs a count above 0
  EXPECT_EQ(b.get_artillery_kind(0), 1);
  b.support_counts[1][6] = 2;
  EXPECT_EQ(b.get_air_support_kind(1), 6);
  b.support_counts[1][5] = 1;
  EXPECT_EQ(b.get_air_support_kind(1), 5);
  b.support_counts[1][4] = -1;
  EXPECT_EQ(b.get_naval_support_kind(1), -1);
  b.support_counts[1][4] = 1;
  EXPECT_TRUE(b.has_naval_support(1));
  EXPECT_EQ(b.get_support_count(2, 0), -1);
  EXPECT_EQ(b.get_support_count(0, 9), -1);
  EXPECT_EQ(b.get_artillery_kind(-1), -1);
  b.use_naval_support(1);
  EXPECT_EQ(b.support_counts[1][4], 0);
}

TEST_F(SupportFireTest, NoMissionLeftChangesNothing) {
  platform::Srand(9);
  EXPECT_FALSE(Battle().request_artillery(Order(0, RwV3d{100.0f, 0.0f, 100.0f})));
  EXPECT_FALSE(Battle().request_air_support(Order(0, RwV3d{100.0f, 0.0f, 100.0f})));
  EXPECT_TRUE(Battle().support_queue.empty());
  EXPECT_EQ(battle_testing::DrawsSinceSeed(9), 0);
}

TEST_F(SupportFireTest, ArtilleryPlan) {
  Battle().support_counts[0][0] = 2;
  platform::Srand(4);
  ASSERT_TRUE(Battle().request_artillery(Order(0, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(Battle().support_counts[0][0], 1);
  const std::vector<AISupportFireC> events = Events();
  ASSERT_FALSE(events.empty());
  // The message first (the default delay of 30 s), then 3-5 salvos of 4 shells.
  EXPECT_EQ(events.front().message, 37);
  EXPECT_EQ(events.front().side, 0);
  EXPECT_EQ(events.front().delay, 30000u);
  const int32_t shells = static_cast<int32_t>(events.size()) - 1;
  EXPECT_TRUE(shells == 12 || shells == 16 || shells == 20) << shells;
  for (size_t i = 1; i < events.size(); ++i) {
    EXPECT_EQ(events[i].message, -1);
    EXPECT_EQ(events[i].weapon, FindWeaponIndex(1040));
    EXPECT_EQ(events[i].ammo, 1);
    EXPECT_GE(events[i].delay, 30000u);
    EXPECT_LT(events[i].delay, 35000u + 20u * 500u + 5u * 2000u);
  }
}

// Impacts that fall off the map are dropped; the rest is kept.
TEST_F(SupportFireTest, ImpactsOffTheMapAreDropped) {
  Battle().support_counts[0][4] = 1;
  platform::Srand(11);
  Battle().request_naval_support(Order(0, RwV3d{2.0f, 0.0f, 2.0f}));
  const std::vector<AISupportFireC> events = Events();
  int32_t impacts = 0;
  for (const AISupportFireC& e : events) {
    if (e.message != -1) continue;
    ++impacts;
    EXPECT_TRUE(OnMap(e.point));
    EXPECT_EQ(e.weapon, FindWeaponIndex(1044));
  }
  EXPECT_GT(impacts, 0);
  EXPECT_LT(impacts, 12);
}

TEST_F(SupportFireTest, AMissingWeaponRowStillMarksAndUsesTheMission) {
  const int32_t row = FindWeaponIndex(1040);
  ASSERT_GE(row, 0);
  Weapon_data_base->rows[row].words[kWeaponId] = 991040;
  Battle().support_counts[0][0] = 1;
  const bool result = Battle().request_artillery(Order(0, RwV3d{150.0f, 0.0f, 150.0f}));
  Weapon_data_base->rows[row].words[kWeaponId] = 1040;
  EXPECT_FALSE(result);
  EXPECT_TRUE(Battle().support_queue.empty());
  EXPECT_EQ(Battle().support_counts[0][0], 0);
}

TEST_F(SupportFireTest, AirSoundLeadsTheImpacts) {
  Battle().support_counts[0][5] = 1;
  platform::Srand(21);
  ASSERT_TRUE(Battle().request_air_support(Order(0, RwV3d{180.0f, 0.0f, 180.0f})));
  uint32_t sound = 0;
  uint32_t firstImpact = UINT32_MAX;
  int32_t impacts = 0;
  for (const AISupportFireC& e : Events()) {
    if (e.message == 602) sound = e.delay;
    if (e.message == -1) {
      firstImpact = std::min(firstImpact, e.delay);
      ++impacts;
      EXPECT_EQ(e.weapon, FindWeaponIndex(1038));
      EXPECT_EQ(e.ammo, 0);
    }
  }
  // Lines: 16 steps of two impacts; the first at t + 2000 - 15 x 125.
  EXPECT_EQ(impacts, 32);
  EXPECT_EQ(sound + 3000u, firstImpact - 125u);
  // A short air delay never puts the sound before now.
  BattleOptionsHooks options;
  options.airDelay = [] { return uint32_t{1000}; };
  SetBattleOptionsHooks(options);
  for (uint32_t seed = 1; seed < 40; ++seed) {
    Battle().support_queue.clear();
    Battle().support_counts[0][8] = 1;
    platform::Srand(seed);
    Battle().request_air_support(Order(0, RwV3d{180.0f, 0.0f, 180.0f}));
    for (const AISupportFireC& e : Events()) {
      if (e.message == 601) {
        EXPECT_LE(e.delay, 3000u);
      }
    }
  }
}

// The smallest delay is on top, even when another event is due first.
TEST_F(SupportFireTest, QueueOrderedByDelayAlone) {
  scenario& b = Battle();
  b.support_queue.Push(-1, -1, 0, 37, RwV3d{10.0f, 0.0f, 10.0f}, 5000);
  clock.now = 4000;
  b.support_queue.Push(-1, -1, 1, 39, RwV3d{10.0f, 0.0f, 10.0f}, 2000);
  std::vector<std::pair<int32_t, int32_t>> posted;
  BattleMessageHooks messages = GetBattleMessageHooks();
  static std::vector<std::pair<int32_t, int32_t>>* sink = nullptr;
  sink = &posted;
  messages.postBattleEvent = [](int32_t code, int32_t side) { sink->emplace_back(code, side); };
  SetBattleMessageHooks(messages);
  clock.now = 5500;
  b.run_support_fire();
  EXPECT_TRUE(posted.empty());
  clock.now = 6000;
  b.run_support_fire();
  const std::vector<std::pair<int32_t, int32_t>> expected = {{9, 1}, {8, 0}};
  EXPECT_EQ(posted, expected);
  EXPECT_TRUE(b.support_queue.empty());
  // The heap keeps order over many pushes.
  for (uint32_t d : {7u, 3u, 9u, 1u, 8u, 2u, 6u}) b.support_queue.Push(-1, -1, 0, 37, RwV3d{}, d);
  std::vector<uint32_t> delays;
  while (!b.support_queue.empty()) {
    delays.push_back(b.support_queue.top().delay);
    b.support_queue.pop();
  }
  EXPECT_TRUE(std::is_sorted(delays.begin(), delays.end()));
}

// A due message makes able soldiers closer than 50 re-think their posture.
TEST_F(SupportFireTest, MessageAlertsSoldiersWithinFifty) {
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  soldier* nearSoldier = squad.first_member;
  soldier* farSoldier = nearSoldier->next_in_group;
  nearSoldier->position = RwV3d{149.5f, 0.0f, 100.0f};
  farSoldier->position = RwV3d{150.0f, 0.0f, 100.0f};
  for (soldier* m = squad.first_member; m; m = m->next_in_group) m->posture_timer.period = 12345;
  Battle().support_queue.Push(-1, -1, 0, 37, RwV3d{100.0f, 0.0f, 100.0f}, 0);
  Battle().run_support_fire();
  EXPECT_EQ(nearSoldier->posture_timer.period, 0u);
  EXPECT_EQ(farSoldier->posture_timer.period, 12345u);
}

TEST_F(SupportFireTest, FindUnitNearPrefersAVehicle) {
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  Start();
  soldier* rep = nullptr;
  for (soldier* m = tank.first_member; m; m = m->next_in_group) {
    if (m->is_vehicle_unit()) rep = m;
  }
  ASSERT_NE(rep, nullptr);
  soldier* man = squad.first_member;
  const RwV3d p{200.0f, 0.0f, 200.0f};
  EXPECT_EQ(Battle().find_unit_near(p, 1.25f), nullptr);
  man->position = RwV3d{201.0f, 0.0f, 200.0f};
  EXPECT_EQ(Battle().find_unit_near(p, 1.25f), man);
  // A vehicle within 2r wins unless the infantryman is nearer.
  rep->position = RwV3d{202.0f, 0.0f, 200.0f};
  EXPECT_EQ(Battle().find_unit_near(p, 1.25f), man);
  rep->position = RwV3d{201.0f, 0.0f, 200.0f};
  EXPECT_EQ(Battle().find_unit_near(p, 1.25f), rep);
  rep->position = RwV3d{200.5f, 0.0f, 200.0f};
  EXPECT_EQ(Battle().find_unit_near(p, 1.25f), rep);
  man->condition = kConditionDead;
  rep->position = RwV3d{202.4f, 0.0f, 200.0f};
  EXPECT_EQ(Battle().find_unit_near(p, 1.25f), rep);
}

// Two machines with the same seed plan the same impacts.
TEST_F(SupportFireTest, SameSeedSamePlan) {
  auto plan = [&] {
    Battle().support_queue.clear();
    Battle().support_counts[0][0] = 1;
    Battle().support_counts[0][7] = 1;
    platform::Srand(1234);
    Battle().request_artillery(Order(0, RwV3d{120.0f, 0.0f, 140.0f}));
    Battle().request_air_support(Order(0, RwV3d{200.0f, 0.0f, 90.0f}));
    std::vector<float> values;
    for (const AISupportFireC& e : Events()) {
      for (float v : {static_cast<float>(e.delay), static_cast<float>(e.weapon), static_cast<float>(e.message),
                      e.point.x, e.point.y, e.point.z})
        values.push_back(v);
    }
    return values;
  };
  const std::vector<float> first = plan();
  EXPECT_GT(first.size(), 60u);
  EXPECT_EQ(plan(), first);
}

// Orders from the other machine: a point that is not a number, a kind out of
// range and a player out of range schedule nothing.
TEST_F(SupportFireTest, BadRequestsScheduleNothing) {
  Battle().support_counts[0][0] = 1;
  Battle().support_counts[1][0] = 1;
  Battle().started = true;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  DispatchedOrder order = Order(0, RwV3d{nan, 0.0f, 50.0f});
  order.kind = 0;
  EXPECT_FALSE(apply_net_order(order));
  EXPECT_FALSE(Battle().request_artillery(order));
  order.point = RwV3d{100.0f, 0.0f, 100.0f};
  order.kind = 3;
  EXPECT_FALSE(apply_net_order(order));
  order.kind = 0;
  order.sender_slot = 7;
  EXPECT_FALSE(apply_net_order(order));
  EXPECT_TRUE(Battle().support_queue.empty());
  EXPECT_EQ(Battle().support_counts[0][0], 1);
  // Far off the map: the mission is used, but nothing lands off the map.
  order.sender_slot = 0;
  order.point = RwV3d{1.0e6f, 0.0f, -1.0e6f};
  apply_net_order(order);
  for (const AISupportFireC& e : Events()) EXPECT_NE(e.message, -1);
  // Impacts refused by the queue itself.
  EXPECT_FALSE(Battle().schedule_support_event(RwV3d{-5.0f, 0.0f, 10.0f}, 0, FindWeaponIndex(1040), 1, -1, -1));
  EXPECT_FALSE(Battle().schedule_support_event(RwV3d{10.0f, 0.0f, 10.0f}, 0, 499, 1, -1, -1));
  EXPECT_FALSE(Battle().schedule_support_event(RwV3d{10.0f, 0.0f, 10.0f}, 0, FindWeaponIndex(1040), 9, -1, -1));
  EXPECT_FALSE(Battle().schedule_support_event(RwV3d{10.0f, 0.0f, 10.0f}, 0, -1, -1, 2, 37));
}

// A due impact lands: the unit under it is hit and the round explodes.
TEST_F(SupportFireTest, ImpactsLandOnTheUnitUnderThem) {
  full_group& squad = AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 100.0f);
  Start();
  soldier* target = squad.first_member;
  const RwV3d at = target->position;
  const int32_t shell = FindWeaponIndex(12077);
  for (int32_t i = 0; i < 20; ++i) Battle().support_queue.Push(shell, 2, -1, -1, at, 0);
  platform::Srand(8);
  Battle().run_support_fire();
  EXPECT_TRUE(Battle().support_queue.empty());
  EXPECT_NE(target->condition, kConditionFit);
  // Explosive rounds fly a moment before they burst.
  EXPECT_NE(FirstRoundInFlight(), nullptr);
}

}  // namespace
