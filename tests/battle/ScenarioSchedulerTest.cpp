#include <gtest/gtest.h>

#include <string>

#include "DemoBattleSupport.h"
#include "battle/OrderDispatcher.h"
#include "battle/SessionLinkHooks.h"
#include "core/AiEnabled.h"
#include "core/AppStep.h"

namespace {

using battle_testing::DemoBattle;

class ScenarioSchedulerTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
    App_StepMs = 100;
    AI_Enabled = 1;
  }
  void TearDown() override {
    App_StepMs = 0;
    AI_Enabled = 1;
    DemoBattle::TearDown();
  }

  // One step: 'G' when the groups ran (their able counts were recounted),
  // 'S' otherwise; the clock then advances by the step.
  char Step() {
    for (int32_t i = 0; i < Battle().num_groups; ++i) group_table[i]->able_count = -1;
    Battle().run_ai();
    const char pass = group_table[0]->able_count == -1 ? 'S' : 'G';
    clock.now += 100;
    return pass;
  }

  std::string Steps(int32_t n) {
    std::string passes;
    for (int32_t i = 0; i < n; ++i) passes += Step();
    return passes;
  }
};

TEST_F(ScenarioSchedulerTest, TheFirstCallRunsTheGroupsThenEverySecond) {
  EXPECT_EQ(Steps(21), "GSSSSSSSSSGSSSSSSSSSG");
}

TEST_F(ScenarioSchedulerTest, IdleCasesDoNothingAtAll) {
  // A side without fighting infantry would be defeated by any check.
  for (soldier* s = group_table[1]->first_member; s; s = s->next_in_group) s->condition = kConditionDead;
  struct Case {
    const char* what;
    void (*set)(scenario&);
  } cases[] = {
      {"not running", [](scenario& b) { b.running = false; }},
      {"a step of 0 ms", [](scenario&) { App_StepMs = 0; }},
      {"the AI switch off", [](scenario&) { AI_Enabled = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(Battle());
    platform::Srand(3);
    EXPECT_EQ(Step(), 'S');
    EXPECT_FALSE(Battle().defeat_decided);
    EXPECT_EQ(battle_testing::DrawsSinceSeed(3), 0);
    Battle().running = true;
    App_StepMs = 100;
    AI_Enabled = 1;
  }
  Step();
  EXPECT_TRUE(Battle().defeat_decided);
  EXPECT_EQ(Battle().defeated_side, 1);
}

TEST_F(ScenarioSchedulerTest, TheAiSwitchIsLeftOutWhileAPeerIsLinked) {
  SetSessionLinkHooks({.sessionConnected = [] { return true; }});
  AI_Enabled = 0;
  EXPECT_EQ(Step(), 'G');
  SetSessionLinkHooks({});
  AI_Enabled = 0;
  clock.now += 1000;
  EXPECT_EQ(Step(), 'S');
}

TEST_F(ScenarioSchedulerTest, DefeatCheck) {
  // Side 0's only infantry in a routed group: defeated; side 0 before side 1.
  group_table[0]->orders.morale.level = 3;
  for (soldier* s = group_table[1]->first_member; s; s = s->next_in_group) s->captured = true;
  EXPECT_TRUE(Battle().check_defeat());
  EXPECT_EQ(Battle().defeated_side, 0);
}

TEST_F(ScenarioSchedulerTest, AWoundedInfantrymanInGoodOrderHoldsTheSide) {
  for (soldier* s = group_table[0]->first_member; s; s = s->next_in_group) s->condition = kConditionDead;
  group_table[0]->first_member->condition = kConditionWounded;
  EXPECT_FALSE(Battle().check_defeat());
}

TEST_F(ScenarioSchedulerTest, AlertsComeFromTheFirstVisibleMember) {
  full_group& g = *group_table[0];
  soldier* first = g.first_member;
  soldier* second = first->next_in_group;
  for (soldier* s = g.first_member; s; s = s->next_in_group) s->seen_by_enemy_state = 0;
  first->shown_state = 3;
  second->seen_by_enemy_state = 1;
  Battle().update_group_alerts();
  EXPECT_EQ(g.shown_alert, 3);
  EXPECT_EQ(g.seen_by_enemy_alert, 0);  // the walk stopped at the first member
  first->shown_state = 0;
  Battle().update_group_alerts();
  EXPECT_EQ(g.shown_alert, 0);
  EXPECT_EQ(g.seen_by_enemy_alert, 3);
  g.state = kGroupDestroyed;
  Battle().update_group_alerts();
  EXPECT_EQ(g.shown_alert, 0);
  EXPECT_EQ(g.seen_by_enemy_alert, 3);
}

// Two battles one after the other on one machine pass as on a fresh one.
TEST_F(ScenarioSchedulerTest, ASecondBattlePassesAsTheFirst) {
  clock.now = 12345;
  const std::string first = Steps(25);
  // The next battle starts with the clock where the last one left it.
  TearDown();
  SetUp();
  EXPECT_EQ(Steps(25), first);
}

}  // namespace
