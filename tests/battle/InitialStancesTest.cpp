#include <gtest/gtest.h>

#include <vector>

#include "battle/InitialStances.h"
#include "battle/SessionLinkHooks.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/AppBattleState.h"

namespace {

TEST(InitialStances, OneForAllUnlessEveryUnitIsShown) {
  ResetInitialStances();
  App_RevealAll = false;
  EXPECT_EQ(NextInitialStance(), 1);
  EXPECT_EQ(NextInitialStance(), 1);
  App_RevealAll = true;
  std::vector<int32_t> dealt;
  for (int i = 0; i < 5; ++i) dealt.push_back(NextInitialStance());
  EXPECT_EQ(dealt, (std::vector<int32_t>{1, 2, 0, 1, 2}));
  // The counter lives for the run: the next battle goes on from there.
  EXPECT_EQ(NextInitialStance(), 0);
  EXPECT_TRUE(SetInitialStances());
  App_RevealAll = false;
  ResetInitialStances();
}

TEST(InitialStances, WithoutABattleNothingIsDealt) {
  ResetInitialStances();
  ASSERT_EQ(GetCurrentScenario(), nullptr);
  App_RevealAll = true;
  EXPECT_TRUE(SetInitialStances());
  EXPECT_EQ(NextInitialStance(), 1);  // the counter did not move
  App_RevealAll = false;
  ResetInitialStances();
}

// Every soldier of the list but the mounted crewmen, in list order: with the
// reveal switch four soldiers get 1, 2, 0, 1 at the first battle.
TEST(InitialStances, DealtInListOrderToAllButMountedCrewmen) {
  ResetInitialStances();
  soldier a, b, crewman, c, d;
  crewman.crew_role = 1;
  a.next_in_battle = &b;
  b.next_in_battle = &crewman;
  crewman.next_in_battle = &c;
  c.next_in_battle = &d;
  current_scenario.AssignPointer(new scenario());
  GetCurrentScenario()->soldier_list = &a;
  App_RevealAll = true;
  EXPECT_TRUE(SetInitialStances());
  App_RevealAll = false;
  EXPECT_EQ((std::vector<int32_t>{a.anim.stance, b.anim.stance, c.anim.stance, d.anim.stance}),
            (std::vector<int32_t>{1, 2, 0, 1}));
  EXPECT_EQ(crewman.anim.stance, -1);
  // Without the switch every one gets 1.
  ResetInitialStances();
  EXPECT_TRUE(SetInitialStances());
  EXPECT_EQ((std::vector<int32_t>{a.anim.stance, b.anim.stance, c.anim.stance, d.anim.stance}),
            (std::vector<int32_t>{1, 1, 1, 1}));
  GetCurrentScenario()->soldier_list = nullptr;
  current_scenario.Release();
  ResetInitialStances();
}

// The reveal switch is local to one machine: while a peer is linked both
// machines deal 1 to every soldier, and the counter does not move.
TEST(InitialStances, WithAPeerLinkedTheRevealSwitchIsLeftOut) {
  ResetInitialStances();
  SessionLinkHooks linked;
  linked.sessionConnected = [] { return true; };
  SetSessionLinkHooks(linked);
  App_RevealAll = true;
  std::vector<int32_t> dealt;
  for (int i = 0; i < 4; ++i) dealt.push_back(NextInitialStance());
  EXPECT_EQ(dealt, (std::vector<int32_t>{1, 1, 1, 1}));
  SetSessionLinkHooks({});
  EXPECT_EQ(NextInitialStance(), 1);
  EXPECT_EQ(NextInitialStance(), 2);  // unlinked, the counter steps from where it stood
  App_RevealAll = false;
  ResetInitialStances();
}

}  // namespace
