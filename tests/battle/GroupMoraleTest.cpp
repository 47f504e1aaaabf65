#include <gtest/gtest.h>

#include <cmath>

#include "DemoBattleSupport.h"
#include "battle/AIGroupOrder.h"
#include "battle/GroupTable.h"
#include "battle/vehicle.h"
#include "behaviour/DangerMap.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"

namespace {

using battle_testing::DemoBattle;
using battle_testing::DrawsSinceSeed;
using battle_testing::PostedMessages;

class GroupMoraleTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    squad_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    tank_ = &AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
    clock.now = 200000;
  }

  static void SetLevels(full_group& g, int32_t level) {
    for (soldier* m = g.first_member; m; m = m->next_in_group) m->morale_level = level;
  }

  // One evaluation from mode `from` in `state`; the mode afterwards.
  int32_t Evaluate(full_group& g, int32_t from, int32_t state) {
    g.orders.morale.level = from;
    g.state = state;
    g.evaluate_morale();
    return g.orders.morale.level;
  }

  full_group* squad_ = nullptr;
  full_group* tank_ = nullptr;
  full_group* enemy_ = nullptr;
};

TEST_F(GroupMoraleTest, StrengthFromLossesAndVehicleDamage) {
  EXPECT_EQ(squad_->initial_count, 8);
  EXPECT_EQ(squad_->base_strength, 12);
  EXPECT_EQ(squad_->effective_strength, 12);
  EXPECT_EQ(squad_->strength_permille, 1000);
  EXPECT_EQ(tank_->initial_count, 3);  // its representative is not counted
  // Two men lost: 12 - 2.
  squad_->first_member->condition = kConditionDead;
  squad_->first_member->next_in_group->condition = kConditionIncapacitated;
  squad_->update_strength();
  EXPECT_EQ(squad_->able_count, 6);
  EXPECT_EQ(squad_->effective_strength, 10);
  EXPECT_EQ(squad_->strength_permille, 833);
  // An immobilised vehicle: half the base; destroyed: nothing.
  ASSERT_NE(tank_->vehicle_record, nullptr);
  tank_->vehicle_record->immobilised = true;
  tank_->update_strength();
  EXPECT_EQ(tank_->effective_strength, 12);
  EXPECT_FALSE(tank_->can_move);
  tank_->vehicle_record->destroyed = true;
  tank_->update_strength();
  EXPECT_EQ(tank_->effective_strength, 0);
  // Surrendered: nothing. Everyone out of action: destroyed.
  squad_->state = kGroupSurrendered;
  squad_->update_strength();
  EXPECT_EQ(squad_->effective_strength, 0);
  for (soldier* m = squad_->first_member; m; m = m->next_in_group) m->condition = kConditionDead;
  squad_->update_strength();
  EXPECT_EQ(squad_->state, kGroupDestroyed);
  // A type without strength gives no share (and no division by zero).
  enemy_->base_strength = 0;
  enemy_->update_effective_strength();
  EXPECT_EQ(enemy_->strength_permille, 0);
}

TEST_F(GroupMoraleTest, SmokeCapabilityFollowsTheSmokeRounds) {
  bool anySmoke = false;
  for (soldier* m = squad_->first_member; m; m = m->next_in_group) {
    for (int32_t s = 0; s < 4; ++s) anySmoke |= m->magazines[s][3] > 0;
  }
  squad_->update_capabilities();
  EXPECT_EQ(squad_->can_fire_smoke, anySmoke);
  for (soldier* m = squad_->first_member; m; m = m->next_in_group) {
    for (int32_t s = 0; s < 4; ++s) m->magazines[s][3] = 0;
  }
  squad_->update_capabilities();
  EXPECT_FALSE(squad_->can_fire_smoke);
  EXPECT_TRUE(squad_->can_attack);
  EXPECT_TRUE(squad_->can_move);
}

// The transitions the evaluation takes from each mode: a proposal the table
// forbids leaves the mode.
TEST_F(GroupMoraleTest, TransitionMatrix) {
  // State 5 proposes destroyed from every mode; destroyed stays.
  for (int32_t from = 0; from <= 5; ++from) {
    SCOPED_TRACE(from);
    EXPECT_EQ(Evaluate(*squad_, from, kGroupDestroyed), 5);
  }
  // The vehicle lost (state 3) without enemy near: routed; allowed from 0
  // and 1 only (2 stays; 3 and 4 make no proposal).
  const int32_t routed[] = {3, 3, 2, 3, 4};
  for (int32_t from = 0; from <= 4; ++from) {
    SCOPED_TRACE(from);
    EXPECT_EQ(Evaluate(*squad_, from, kGroupVehicleLost), routed[from]);
  }
  // With an enemy in action within 20 units and no friend: surrendered,
  // allowed from 0 and 1 (not from 2).
  enemy_->centre = squad_->centre;
  tank_->centre = RwV3d{350.0f, 0.0f, 350.0f};
  const int32_t surrendered[] = {4, 4, 2};
  for (int32_t from = 0; from <= 2; ++from) {
    SCOPED_TRACE(from);
    EXPECT_EQ(Evaluate(*squad_, from, kGroupVehicleLost), surrendered[from]);
  }
  // A routed group in action surrenders there too; a surrendered one stays.
  EXPECT_EQ(Evaluate(*squad_, 3, kGroupInAction), 4);
  EXPECT_EQ(Evaluate(*squad_, 4, kGroupInAction), 4);
}

TEST_F(GroupMoraleTest, AGroupNotUnderFireNeverBreaks) {
  SetLevels(*squad_, 6);
  platform::Srand(77);
  EXPECT_EQ(Evaluate(*squad_, 0, kGroupInAction), 0);
  EXPECT_EQ(DrawsSinceSeed(77), 0);
  EXPECT_EQ(squad_->orders.morale.timer.period, 15000u);
}

// Worked by hand from the generator's draws, every member at level 6 and
// the group under fire, so the break test draws:
//   break when rand() % 1000 < 250, then (infantry only) berserk when
//   rand() % 1000 < 50.
// seed 1423790: 29249 -> 249 breaks, 6049 -> 49 berserk (mode 2).
// seed 615529: 11249 -> 249 breaks, 6050 -> 50 not berserk (mode 1).
// seed 65: 250 -> holds (mode 0), no second draw.
// seed 26: 123 breaks; a vehicle group makes no berserk draw, though the
//   next draw (25034 -> 34) would have been one (mode 1).
// A group type of class 21, in neither the infantry nor the vehicle list,
//   rolls like infantry: seed 1423790 again gives mode 2.
TEST_F(GroupMoraleTest, BreakAndBerserkDrawOncePerTest) {
  squad_->under_fire = true;
  tank_->under_fire = true;
  int32_t& squadClass = Group_data_base->rows[squad_->name_record.id].words[kGroupTypeClass];
  const int32_t savedClass = squadClass;
  struct Row {
    const char* what;
    full_group* group;
    int32_t squadClass;
    uint32_t seed;
    int32_t mode, draws;
  } rows[] = {
      {"berserk", squad_, savedClass, 1423790, 2, 2}, {"broken", squad_, savedClass, 615529, 1, 2},
      {"holds", squad_, savedClass, 65, 0, 1},        {"vehicle group", tank_, savedClass, 26, 1, 1},
      {"class 21", squad_, 21, 1423790, 2, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    squadClass = r.squadClass;
    SetLevels(*r.group, 6);
    platform::Srand(r.seed);
    EXPECT_EQ(Evaluate(*r.group, 0, kGroupInAction), r.mode);
    EXPECT_EQ(DrawsSinceSeed(r.seed), r.draws);
  }
  squadClass = savedClass;
}

TEST_F(GroupMoraleTest, BrokenGroupsRallyRoutOrStay) {
  // Under fire with everyone panicked and no enemy near: routed.
  squad_->under_fire = true;
  SetLevels(*squad_, 6);
  EXPECT_EQ(Evaluate(*squad_, 1, kGroupInAction), 3);
  EXPECT_EQ(PostedMessages().back(), std::make_pair(kMessageRouted, 0));
  // Not attacked for 60 s with a man at level 3: rallied, levels back to 2.
  squad_->under_fire = false;
  squad_->last_attacked_time = 100000;
  squad_->first_member->morale_level = 3;
  EXPECT_EQ(Evaluate(*squad_, 1, kGroupInAction), 0);
  EXPECT_EQ(PostedMessages().back(), std::make_pair(kMessageRallied, 0));
  EXPECT_EQ(squad_->first_member->morale_level, 2);
  EXPECT_TRUE(squad_->orders.morale_changed);
  // Attacked 30 s ago: no rally yet.
  squad_->last_attacked_time = 170000;
  EXPECT_EQ(Evaluate(*squad_, 1, kGroupInAction), 1);
}

TEST_F(GroupMoraleTest, SurrenderingTakesEveryMember) {
  enemy_->centre = squad_->centre;
  tank_->centre = RwV3d{350.0f, 0.0f, 350.0f};
  EXPECT_EQ(Evaluate(*squad_, 3, kGroupInAction), 4);
  EXPECT_EQ(squad_->state, kGroupSurrendered);
  EXPECT_EQ(PostedMessages().back(), std::make_pair(kMessageSurrendered, 0));
  for (const soldier* m = squad_->first_member; m; m = m->next_in_group) EXPECT_TRUE(m->captured);
}

TEST_F(GroupMoraleTest, TheMoraleSwitchFreezesModesButNotDestruction) {
  BattleOptionsHooks options;
  options.moraleFrozen = [] { return true; };
  SetBattleOptionsHooks(options);
  squad_->under_fire = true;
  SetLevels(*squad_, 6);
  EXPECT_EQ(Evaluate(*squad_, 1, kGroupInAction), 1);
  EXPECT_EQ(Evaluate(*squad_, 0, kGroupVehicleLost), 3);
  EXPECT_EQ(Evaluate(*squad_, 0, kGroupDestroyed), 5);
  EXPECT_EQ(squad_->orders.morale.timer.period, 3600000u);
}

TEST_F(GroupMoraleTest, ABerserkGroupKeepsChargingItsTarget) {
  squad_->orders.morale.target = 2;
  EXPECT_EQ(Evaluate(*squad_, 2, kGroupInAction), 2);
  // Its target gone, it rallies or breaks.
  enemy_->state = kGroupDestroyed;
  squad_->under_fire = false;
  squad_->last_attacked_time = -60000;
  SetLevels(*squad_, 2);
  EXPECT_EQ(Evaluate(*squad_, 2, kGroupInAction), 0);
  EXPECT_EQ(PostedMessages().back(), std::make_pair(kMessageNoLongerBerserk, 0));
  EXPECT_EQ(squad_->first_member->morale_level, 1);
}

// Standing orders by morale mode.
TEST_F(GroupMoraleTest, StandingOrdersPerMode) {
  squad_->threat_heading = -1.0f;
  squad_->orders.morale.level = 0;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  AIGroupOrder standing = squad_->orders.standing_order;
  EXPECT_EQ(standing.kind, kOrderDefend);
  EXPECT_EQ(standing.radius, 150);
  EXPECT_EQ(standing.arc, 90);
  EXPECT_EQ(standing.facing, 0);  // side 0's home lies toward -z
  // Broken without a live target: an ambush-type defend.
  squad_->orders.morale.level = 1;
  squad_->orders.morale.target = -1;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderAmbush);
  EXPECT_EQ(squad_->orders.standing_order.radius, 50);
  // Broken with a target: a retreat 20 units straight away from it.
  squad_->orders.morale.target = 2;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  standing = squad_->orders.standing_order;
  EXPECT_EQ(standing.kind, kOrderMoveAssault);
  const RwV3d away{squad_->centre.x - enemy_->centre.x, 0.0f, squad_->centre.z - enemy_->centre.z};
  const float length = std::sqrt(away.x * away.x + away.z * away.z);
  EXPECT_NEAR(standing.arrival_point.z, squad_->centre.z + 20.0f * away.z / length, 0.05f);
  // Berserk: a charge at the target's centre; target gone: defend 150.
  squad_->orders.morale.level = 2;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderMoveAssault);
  EXPECT_FLOAT_EQ(squad_->orders.standing_order.arrival_point.x, enemy_->centre.x);
  enemy_->state = kGroupDestroyed;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderDefend);
  EXPECT_EQ(squad_->orders.standing_order.radius, 150);
  // Routed without a target: 20 units along the other side's home vector.
  squad_->orders.morale.level = 3;
  squad_->orders.morale.target = -1;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderMoveAssault);
  EXPECT_NEAR(squad_->orders.standing_order.arrival_point.z, squad_->centre.z + 20.0f, 0.01f);
  // Surrendered and destroyed: none.
  for (int32_t mode : {4, 5}) {
    squad_->orders.morale.level = mode;
    EXPECT_TRUE(squad_->make_mode_standing_order());
    EXPECT_FALSE(squad_->orders.standing_order.valid);
  }
}

TEST_F(GroupMoraleTest, NearTheMapBorderBrokenAndRoutedGroupsDefendInstead) {
  squad_->centre = RwV3d{3.0f, 0.0f, 180.0f};
  squad_->orders.morale.target = 2;
  squad_->orders.morale.level = 1;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderAmbush);
  squad_->orders.morale.level = 3;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderHide);
  EXPECT_EQ(squad_->orders.standing_order.radius, 25);
}

// The border is the outermost ring of danger cells only: a broken or routed
// group whose centre lies in the first or last row or column of the danger
// map defends (an ambush, a hide), one a cell further in still falls back.
TEST_F(GroupMoraleTest, TheMapBorderIsTheOutermostRingOfDangerCells) {
  const DangerMap& danger = *TheDangerMap;
  const int32_t rows = danger.rows;
  const int32_t columns = danger.row_length;
  ASSERT_GT(rows, 4);
  ASSERT_GT(columns, 4);
  const int32_t midRow = rows / 2;
  const int32_t midColumn = columns / 2;
  struct Case {
    int32_t row, column;
    bool border;
  };
  const Case cases[] = {{0, midColumn, true},         {1, midColumn, false},      {rows - 2, midColumn, false},
                        {rows - 1, midColumn, true},  {midRow, 0, true},          {midRow, 1, false},
                        {midRow, columns - 2, false}, {midRow, columns - 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "danger row " << c.row << ", column " << c.column);
    // The middle of the danger cell, four terrain cells a side.
    squad_->centre =
        GridFrame.GridToWorld(RwV3d{static_cast<float>(4 * c.row + 2), 0.0f, static_cast<float>(4 * c.column + 2)});
    RwV3d cell = GridFrame.WorldToGrid(squad_->centre);
    ASSERT_EQ(danger.CellOfTerrainCell(
                  TheTerrainCellGrid->CellIndex(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.z))),
              c.row * columns + c.column);
    struct Mode {
      int32_t level;
      int32_t atBorder;
    };
    for (const Mode m : {Mode{1, kOrderAmbush}, Mode{3, kOrderHide}}) {
      squad_->orders.morale.target = enemy_->own_index;
      squad_->orders.morale.level = m.level;
      ASSERT_TRUE(squad_->make_mode_standing_order());
      EXPECT_EQ(squad_->orders.standing_order.kind, c.border ? m.atBorder : kOrderMoveAssault) << "mode " << m.level;
    }
  }
}

TEST_F(GroupMoraleTest, ARetreatWithoutADirectionFallsBackToADefend) {
  enemy_->centre = squad_->centre;
  squad_->orders.morale.level = 1;
  squad_->orders.morale.target = 2;
  ASSERT_TRUE(squad_->make_mode_standing_order());
  EXPECT_EQ(squad_->orders.standing_order.kind, kOrderAmbush);
  EXPECT_TRUE(std::isfinite(squad_->orders.standing_order.arrival_point.x));
}

TEST_F(GroupMoraleTest, HandedDownDefendsVaryEveryMembersFacing) {
  squad_->threat_heading = 1.5707964f;  // toward +x: 90 degrees
  ASSERT_TRUE(squad_->make_default_standing_order());
  squad_->first_member->next_in_group->condition = kConditionDead;  // still counts for the table
  ASSERT_TRUE(squad_->hand_down_standing_order());
  const int32_t offsets[] = {0, -45, 45, -15, 15, -60, 60, 0};
  int32_t i = 0;
  for (const soldier* m = squad_->first_member; m; m = m->next_in_group, ++i) {
    if (!m->is_able()) continue;
    EXPECT_EQ(m->orders.standing_order.facing, 90 + offsets[i]) << i;
  }
  for (const team* t = squad_->first_team; t; t = t->next_in_group) EXPECT_EQ(t->orders.standing_order.kind, 3);
}

}  // namespace
