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
  // Seed 4 draws 51, 17945, then 27159, 386, 17345, 27504, 20815, 20576
  // (the first salvo's centre) and 10960, 6020, 5261, 28277, 24162, 930
  // (its first shell):
  //   salvos = 3 + 51 mod 3 = 3; t = 30,000 + 17945 mod 5,000 = 32,945;
  //   centre x = 150 + (0.345 - 0.386) x 40 + (0.159 - 0.5) x 40 x 0.5 = 141.54,
  //   centre z = 150 + (0.576 - 0.815) x 40 + (0.504 - 0.5) x 20 = 140.52;
  //   shell x = 141.54 + (0.261 - 0.020) x 10 + (0.960 - 0.5) x 5 = 146.25,
  //   shell z = 140.52 + (0.930 - 0.162) x 10 + (0.277 - 0.5) x 5 = 147.085.
  // Each shell 500 ms after the last, each salvo 2,000 ms more: the last of
  // the 12 at 32,945 + 2 x 4,000 + 3 x 500 = 42,445. Draws: 2 + 3 x (6 + 4 x 6).
  platform::Srand(4);
  ASSERT_TRUE(Battle().request_artillery(Order(0, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(battle_testing::DrawsSinceSeed(4), 92);
  EXPECT_EQ(Battle().support_counts[0][0], 1);
  const std::vector<AISupportFireC> events = Events();
  ASSERT_EQ(events.size(), 13u);
  // The message first, at the artillery delay (30 s by default).
  EXPECT_EQ(events.front().message, 37);
  EXPECT_EQ(events.front().side, 0);
  EXPECT_EQ(events.front().delay, 30000u);
  const AISupportFireC& first = events[1];
  EXPECT_EQ(first.delay, 32945u);
  EXPECT_NEAR(first.point.x, 146.25f, 1e-3f);
  EXPECT_NEAR(first.point.z, 147.085f, 1e-3f);
  EXPECT_FLOAT_EQ(first.point.y, 0.0f) << "no land loaded: the ground is at 0";
  // The salvos' first shells: 32,945, then 4 x 500 + 2,000 later each.
  EXPECT_EQ(events[5].delay, 36945u);
  EXPECT_EQ(events[9].delay, 40945u);
  EXPECT_EQ(events.back().delay, 42445u);
  for (size_t i = 1; i < events.size(); ++i) {
    EXPECT_EQ(events[i].message, -1);
    EXPECT_EQ(events[i].side, -1);
    EXPECT_EQ(events[i].weapon, FindWeaponIndex(1040));
    EXPECT_EQ(events[i].ammo, 1);
    if (i > 1) {
      EXPECT_EQ(events[i].delay - events[i - 1].delay, (i - 1) % 4 == 0 ? 2500u : 500u) << i;
    }
  }
}

// The naval plan draws as the artillery's, with its own spreads and times.
TEST_F(SupportFireTest, NavalPlan) {
  Battle().support_counts[0][4] = 1;
  // Seed 4 as above: 3 salvos, t = 32,945;
  //   centre x = 150 + (0.345 - 0.386) x 60 + (0.159 - 0.5) x 30 = 137.31,
  //   centre z = 150 + (0.576 - 0.815) x 60 + (0.504 - 0.5) x 30 = 135.78;
  //   shell x = 137.31 + (0.261 - 0.020) x 6 + (0.960 - 0.5) x 3 = 140.136,
  //   shell z = 135.78 + (0.930 - 0.162) x 6 + (0.277 - 0.5) x 3 = 139.719.
  // 200 ms between shells, 2,500 more between salvos: the second salvo at
  // 32,945 + 4 x 200 + 2,500 = 36,245, the last shell at 40,145.
  platform::Srand(4);
  ASSERT_TRUE(Battle().request_naval_support(Order(0, RwV3d{150.0f, 0.0f, 150.0f})));
  EXPECT_EQ(battle_testing::DrawsSinceSeed(4), 92);
  EXPECT_EQ(Battle().support_counts[0][4], 0);
  const std::vector<AISupportFireC> events = Events();
  ASSERT_EQ(events.size(), 13u);
  EXPECT_EQ(events.front().message, 41);
  EXPECT_EQ(events.front().delay, 30000u);
  EXPECT_EQ(events[1].delay, 32945u);
  EXPECT_NEAR(events[1].point.x, 140.136f, 1e-3f);
  EXPECT_NEAR(events[1].point.z, 139.719f, 1e-3f);
  EXPECT_EQ(events[1].weapon, FindWeaponIndex(1044));
  EXPECT_EQ(events[2].delay, 33145u);
  EXPECT_EQ(events[5].delay, 36245u);
  EXPECT_EQ(events.back().delay, 40145u);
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

// An artillery mission and then an air strike of kind 7 (lines and zigzag),
// worked by hand from seed 7; a second machine with the seed plans the same.
TEST_F(SupportFireTest, SameSeedSamePlan) {
  auto plan = [&] {
    Battle().support_queue.clear();
    Battle().support_counts[0][0] = 1;
    Battle().support_counts[0][7] = 1;
    platform::Srand(7);
    Battle().request_artillery(Order(0, RwV3d{120.0f, 0.0f, 140.0f}));
    Battle().request_air_support(Order(0, RwV3d{200.0f, 0.0f, 90.0f}));
    return Events();
  };
  // Artillery: draws 61, 17422 give 3 + 61 mod 3 = 4 salvos and t = 30,000 +
  // 2,422; the centre from 15215, 7040, 15521 | 6516, 30152, 11794 is
  //   x = 120 + (0.521 - 0.040) x 40 + (0.215 - 0.5) x 20 = 133.54,
  //   z = 140 + (0.794 - 0.152) x 40 + (0.516 - 0.5) x 20 = 166.0;
  // the first shell from 27727, 20344, 4818 | 28409, 25042, 17801:
  //   x = 133.54 + (0.818 - 0.344) x 10 + (0.727 - 0.5) x 5 = 139.415,
  //   z = 166.0 + (0.801 - 0.042) x 10 + (0.409 - 0.5) x 5 = 173.135.
  // 2 + 4 x 30 = 122 draws. The air strike goes on with draw 122:
  //   A from 6615, 10030, 4201 | 30504, 6410, 14521:
  //     x = 200 + (0.201 - 0.030) x 15 + (0.615 - 0.5) x 7.5 = 203.4275,
  //     z = 90 + (0.521 - 0.410) x 15 + (0.504 - 0.5) x 7.5 = 91.695;
  //   heading from 29338: h = 0.338 x 3.1415927 = 1.0618583;
  //   t from 16216: 30,000 + 1,216 = 31,216; the engines at t - 3,000.
  //   u = (|cos h|, |sin h|) = (0.4872501, 0.8732625); with k = -1 / h =
  //   -0.9417458, v = (1, |k|) / sqrt(1 + k^2) = (0.7279933, 0.6855842).
  //   Lines start at d = -15, e = +1.5, due t + 2,000 - 15 x 125 = 31,341:
  //     x = 203.4275 - 15 x 0.4872501 + 1.5 x 0.7279933 = 197.21074,
  //     z = 91.695 - 15 x 0.8732625 + 1.5 x 0.6855842 = 79.62444;
  //   the zigzag at d = -6, e = -2.5, due t + 4,000 - 750 = 34,466:
  //     x = 203.4275 - 6 x 0.4872501 - 2.5 x 0.7279933 = 198.68402,
  //     z = 91.695 - 6 x 0.8732625 - 2.5 x 0.6855842 = 84.74146.
  const std::vector<AISupportFireC> first = plan();
  EXPECT_EQ(battle_testing::DrawsSinceSeed(7), 130);
  // 1 + 16 artillery events; 2 + 32 + 4 air events.
  ASSERT_EQ(first.size(), 55u);
  const AISupportFireC* shell = nullptr;
  const AISupportFireC* airMessage = nullptr;
  const AISupportFireC* engines = nullptr;
  std::vector<const AISupportFireC*> lineStart;
  const AISupportFireC* zigzag = nullptr;
  for (const AISupportFireC& e : first) {
    if (e.weapon == FindWeaponIndex(1040) && e.delay == 32422u) shell = &e;
    if (e.message == 39) airMessage = &e;
    if (e.message == 602) engines = &e;
    if (e.weapon == FindWeaponIndex(1038) && e.delay == 31341u) lineStart.push_back(&e);
    if (e.weapon == FindWeaponIndex(1039) && e.delay == 34466u) zigzag = &e;
  }
  ASSERT_NE(shell, nullptr);
  EXPECT_NEAR(shell->point.x, 139.415f, 1e-3f);
  EXPECT_NEAR(shell->point.z, 173.135f, 1e-3f);
  ASSERT_NE(airMessage, nullptr);
  EXPECT_EQ(airMessage->delay, 30000u);
  EXPECT_NEAR(airMessage->point.x, 203.4275f, 1e-3f);
  EXPECT_NEAR(airMessage->point.z, 91.695f, 1e-3f);
  ASSERT_NE(engines, nullptr);
  EXPECT_EQ(engines->delay, 28216u);
  EXPECT_EQ(engines->side, -1);
  ASSERT_EQ(lineStart.size(), 2u) << "the first step of the lines: e = +1.5 and -1.5";
  const AISupportFireC* plus = lineStart[0]->point.x > lineStart[1]->point.x ? lineStart[0] : lineStart[1];
  EXPECT_NEAR(plus->point.x, 197.21074f, 1e-3f);
  EXPECT_NEAR(plus->point.z, 79.62444f, 1e-3f);
  EXPECT_EQ(plus->ammo, 0);
  ASSERT_NE(zigzag, nullptr);
  EXPECT_NEAR(zigzag->point.x, 198.68402f, 1e-3f);
  EXPECT_NEAR(zigzag->point.z, 84.74146f, 1e-3f);
  EXPECT_EQ(zigzag->ammo, 2);
  // The same seed on the other machine: the same plan, event for event.
  const std::vector<AISupportFireC> second = plan();
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(second[i].delay, first[i].delay);
    EXPECT_EQ(second[i].weapon, first[i].weapon);
    EXPECT_EQ(second[i].message, first[i].message);
    EXPECT_EQ(second[i].point.x, first[i].point.x);
    EXPECT_EQ(second[i].point.y, first[i].point.y);
    EXPECT_EQ(second[i].point.z, first[i].point.z);
  }
}

// Kinds 8 (long) and 6 (lines and single), seed 21, target (180, 180):
// A from 107, 4060, 3169 | 16246, 28853, 28722:
//   x = 180 + (0.169 - 0.060) x 15 + (0.107 - 0.5) x 7.5 = 178.6875,
//   z = 180 + (0.722 - 0.853) x 15 + (0.246 - 0.5) x 7.5 = 176.13;
// heading from 8191: h = 0.191 x 3.1415927 = 0.6000442; t from 3580:
// 33,580. u = (0.8253107, 0.5646790); k = -1 / h = -1.6665439,
// v = (0.5145236, 0.8574762).
TEST_F(SupportFireTest, TheLongPatternAndTheSingleBomb) {
  // Long: d = -45, -35, ... 55 with e = 5 x a sign that starts at -1, due
  // t + 6,000 + 125 d; the engines (601) at t - 3,000.
  //   d = -45: x = 178.6875 - 45 x 0.8253107 - 5 x 0.5145236 = 138.97590,
  //            z = 176.13 - 45 x 0.5646790 - 5 x 0.8574762 = 146.43207;
  //   d = -35: x = 178.6875 - 35 x 0.8253107 + 5 x 0.5145236 = 152.37425,
  //            z = 176.13 - 35 x 0.5646790 + 5 x 0.8574762 = 160.65362.
  Battle().support_counts[0][8] = 1;
  platform::Srand(21);
  ASSERT_TRUE(Battle().request_air_support(Order(0, RwV3d{180.0f, 0.0f, 180.0f})));
  std::vector<AISupportFireC> events = Events();
  ASSERT_EQ(events.size(), 13u);
  EXPECT_EQ(events[0].message, 39);
  EXPECT_EQ(events[0].delay, 30000u);
  EXPECT_EQ(events[1].message, 601);
  EXPECT_EQ(events[1].delay, 30580u);
  for (size_t i = 2; i < events.size(); ++i) {
    EXPECT_EQ(events[i].weapon, FindWeaponIndex(1004));
    EXPECT_EQ(events[i].ammo, 1);
    EXPECT_EQ(events[i].delay, 33955u + 1250u * static_cast<uint32_t>(i - 2)) << i;
  }
  EXPECT_NEAR(events[2].point.x, 138.97590f, 1e-3f);
  EXPECT_NEAR(events[2].point.z, 146.43207f, 1e-3f);
  EXPECT_NEAR(events[3].point.x, 152.37425f, 1e-3f);
  EXPECT_NEAR(events[3].point.z, 160.65362f, 1e-3f);
  // Single: the lines, then one bomb on A itself at t + 6,000.
  Battle().support_queue.clear();
  Battle().support_counts[0][6] = 1;
  platform::Srand(21);
  ASSERT_TRUE(Battle().request_air_support(Order(0, RwV3d{180.0f, 0.0f, 180.0f})));
  events = Events();
  ASSERT_EQ(events.size(), 2u + 32u + 1u);
  const AISupportFireC& bomb = events.back();
  EXPECT_EQ(bomb.delay, 39580u);
  EXPECT_EQ(bomb.weapon, FindWeaponIndex(1004));
  EXPECT_EQ(bomb.ammo, 1);
  EXPECT_NEAR(bomb.point.x, 178.6875f, 1e-3f);
  EXPECT_NEAR(bomb.point.z, 176.13f, 1e-3f);
}

// A heading of exactly a quarter turn is moved on by 0.01 rad, so that the
// lines keep a small step across x.
TEST_F(SupportFireTest, AQuarterTurnHeadingIsNudged) {
  Battle().support_counts[0][5] = 1;
  // Seed 157: A from 551, 24051, 7865 | 12057, 22611, 5701:
  //   x = 180 + (0.865 - 0.051) x 15 + (0.551 - 0.5) x 7.5 = 192.5925,
  //   z = 180 + (0.701 - 0.611) x 15 + (0.057 - 0.5) x 7.5 = 178.0275;
  // heading from 5500: 0.5 x 3.1415927 = 1.5707964, so h = 1.5807964;
  // t from 31455: 30,000 + 1,455 = 31,455, the first line due at 31,580.
  //   u = (0.0099999, 0.99995); k = -1 / h = -0.6325926,
  //   v = (0.8451019, 0.5346052);
  //   x = 192.5925 - 15 x 0.0099999 + 1.5 x 0.8451019 = 193.71015
  //   (193.85785 without the nudge), z = 178.0275 - 15 x 0.99995 + 1.5 x
  //   0.5346052 = 163.83016.
  platform::Srand(157);
  ASSERT_TRUE(Battle().request_air_support(Order(0, RwV3d{180.0f, 0.0f, 180.0f})));
  const std::vector<AISupportFireC> events = Events();
  const AISupportFireC* plus = nullptr;
  for (const AISupportFireC& e : events) {
    if (e.message == -1 && e.delay == 31580u && (!plus || e.point.x > plus->point.x)) plus = &e;
  }
  ASSERT_NE(plus, nullptr);
  EXPECT_NEAR(plus->point.x, 193.71015f, 1e-3f);
  EXPECT_NEAR(plus->point.z, 163.83016f, 1e-3f);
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
