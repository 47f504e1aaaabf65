// Soldiers of the demo database in a headless battle: the frame's soldier
// steps and the think scheduler, step after step, as the program runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "SoldierBehaviourSupport.h"
#include "battle/ChebyshevDistance.h"
#include "battle/ScenarioScheduler.h"
#include "battle/full_group.h"

namespace {

using behaviour_testing::SoldierBattle;

class SoldierBattleTest : public SoldierBattle {
 protected:
  void SetUp() override {
    SoldierBattle::SetUp();
    us_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    ge_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    tank_ = &AddGroup(battle_testing::kUsTankSection, 0, 160.0f, 90.0f);
    Start();
  }

  // One step of the battle: every soldier's step, then the scheduler.
  void Step() {
    for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) s->frame_update();
    Battle().run_ai();
    clock.now += 100;
  }

  // What both machines of a game must agree on, soldier by soldier.
  std::vector<int32_t> Digest() const {
    std::vector<int32_t> words;
    for (soldier* s = GetCurrentScenario()->soldier_list; s; s = s->next_in_battle) {
      int32_t bits[4];
      std::memcpy(&bits[0], &s->position.x, 4);
      std::memcpy(&bits[1], &s->position.z, 4);
      std::memcpy(&bits[2], &s->facing, 4);
      std::memcpy(&bits[3], &s->wanted_heading, 4);
      words.insert(words.end(), bits, bits + 4);
      words.push_back(s->current_action);
      words.push_back(s->morale_level);
      words.push_back(s->orders.count);
      words.push_back(s->orders.standing_order.valid ? s->orders.standing_order.kind : -1);
      for (const ActionEntry& e : s->action_queue) words.push_back(e.kind * 1000 + e.delay);
    }
    return words;
  }

  full_group* us_ = nullptr;
  full_group* ge_ = nullptr;
  full_group* tank_ = nullptr;
};

TEST_F(SoldierBattleTest, SoldiersTakeTheirGroupsMoveAndKeepTheirStatesSound) {
  const RwV3d point{100.0f, 0.0f, 180.0f};
  us_->orders.Clear();
  ASSERT_TRUE(us_->orders.AddMoveOrder(false, kOrderMove, 0, point));
  for (int32_t i = 0; i < 60; ++i) {
    Step();
    for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) {
      ASSERT_TRUE(std::isfinite(s->position.x) && std::isfinite(s->position.z) && std::isfinite(s->facing));
      ASSERT_GE(s->morale_level, 0);
      ASSERT_LE(s->morale_level, 6);
      ASSERT_TRUE(s->condition >= kConditionFit && s->condition <= kConditionDead);
    }
  }
  // Every able infantryman of the squad walks its own march order toward
  // the group's point.
  int32_t walking = 0;
  for (soldier* s = us_->first_member; s; s = s->next_in_group) {
    if (!s->is_able() || s->crew_role == 1) continue;
    SCOPED_TRACE(s->index);
    ASSERT_GE(s->orders.count, 1);
    EXPECT_EQ(s->orders.GetCurrentOrder().kind, kOrderMove);
    EXPECT_LE(ChebyshevDistanceF(s->personal_destination, point), s->search_radius * 2.5f);
    ++walking;
  }
  EXPECT_GT(walking, 0);
  // The German squad, without orders, stands in defence facing its enemy.
  for (soldier* s = ge_->first_member; s; s = s->next_in_group) {
    SCOPED_TRACE(s->index);
    EXPECT_TRUE(s->orders.standing_order.valid);
    EXPECT_GE(s->orders.standing_order.kind, kOrderDefend);
    EXPECT_LE(s->orders.standing_order.kind, kOrderHide);
  }
}

TEST_F(SoldierBattleTest, SquadsInSightChooseTargetsAndOpenFire) {
  // The German squad comes within 60 units of the American one.
  for (soldier* s = ge_->first_member; s; s = s->next_in_group) Put(*s, s->position.x, s->position.z - 90.0f);
  // The program's spotting pass every 500 ms, then the battle's step.
  for (int32_t i = 0; i < 200; ++i) {
    if (i % 5 == 0) {
      for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) s->spotted = false;
      for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) {
        if (s->is_able() && s->crew_role != 1) s->spot_enemies();
      }
    }
    Step();
  }
  // Soldiers of both sides picked an enemy and engaged it; both squads, whose
  // members opened fire in defence, have made contact.
  int32_t engaged[2] = {0, 0};
  for (soldier* s = Battle().soldier_list; s; s = s->next_in_battle) {
    if (s->fire.previous_target >= 0 || s->fire.target >= 0) ++engaged[s->side];
    // Whoever was chosen is an enemy infantryman or vehicle, never a friend
    // or a mounted crewman.
    for (int32_t chosen : {s->fire.target, s->fire.previous_target}) {
      if (chosen < 0) continue;
      SCOPED_TRACE(testing::Message() << s->index << " chose " << chosen);
      ASSERT_NE(soldier_table[chosen], nullptr);
      EXPECT_NE(soldier_table[chosen]->side, s->side);
      EXPECT_NE(soldier_table[chosen]->crew_role, 1);
    }
  }
  EXPECT_GT(engaged[0], 0);
  EXPECT_GT(engaged[1], 0);
  EXPECT_TRUE(us_->orders.contact);
  EXPECT_TRUE(ge_->orders.contact);
}

TEST_F(SoldierBattleTest, TwoRunsFromOneSeedAgreeStepForStep) {
  std::vector<std::vector<int32_t>> first;
  for (int32_t run = 0; run < 2; ++run) {
    if (run == 1) {
      // A fresh battle from the same start.
      TearDown();
      clock.now = 0;
      SetUp();
    }
    ResetThinkScheduler();
    platform::Srand(5);
    us_->orders.Clear();
    us_->orders.AddMoveOrder(false, kOrderMoveAssault, 0, RwV3d{100.0f, 0.0f, 200.0f});
    for (int32_t i = 0; i < 150; ++i) {
      Step();
      if (run == 0) {
        first.push_back(Digest());
      } else {
        ASSERT_EQ(Digest(), first[static_cast<size_t>(i)]) << "step " << i;
      }
    }
  }
}

}  // namespace
