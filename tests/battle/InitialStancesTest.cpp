#include <gtest/gtest.h>

#include <vector>

#include "battle/InitialStances.h"
#include "battle/scenario.h"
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

// The stances come before the teams are placed on the ground.
TEST(InitialStances, WithoutABattleNothingIsPlaced) {
  ASSERT_EQ(GetCurrentScenario(), nullptr);
  EXPECT_TRUE(SetInitialStances());
}

}  // namespace
