// The battle part of one step: when the spotting pass runs, on the battle
// clock and under the console's line-of-sight testing switch, and that a
// linked peer keeps that local switch out of the lock-step simulation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/FrameUpdate.h"
#include "app/Wiring.h"
#include "battle/SessionLinkHooks.h"
#include "battle/scenario.h"
#include "core/AppBattleState.h"
#include "interface/ConsoleCommands.h"
#include "net/Session.h"
#include "support/TestBattleClock.h"

namespace {

// A running battle on a loaded world (not started unless a test starts it),
// a session, and the hook sets filled as the program fills them.
class FrameUpdateBattle : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartKit();
    Net_Session = &session_;
    ConnectHooks();
    current_scenario.AssignPointer(new scenario());
    App_BattleActive = true;
    App_WorldLoaded = true;
  }

  void TearDown() override {
    current_scenario.Release();
    SetSessionLinkHooks({});
    Net_Session = nullptr;
    AppTest::TearDown();
  }

  // Runs one 35 ms step, the battle clock moved on by `battleMs` before it;
  // whether the step ran the spotting pass.
  bool StepSpots(uint32_t battleMs = 0) {
    clock_.now += battleMs;
    const size_t before = steps_.size();
    EXPECT_EQ(UpdateFrame(35), 1);
    for (size_t i = before; i < steps_.size(); ++i) {
      if (steps_[i] == "SpottingPass") return true;
    }
    return false;
  }

  // Which of `count` steps, each `battleMs` of battle clock apart, spot.
  std::vector<bool> Spotting(int count, uint32_t battleMs) {
    std::vector<bool> spotted;
    for (int i = 0; i < count; ++i) spotted.push_back(StepSpots(battleMs));
    return spotted;
  }

  TQ_Net::Session session_;
  testing_support::TestBattleClock clock_;
};

// The spotting stopwatch starts with period 0: the first pass comes at the
// first step in which the battle has started, whatever the battle clock
// reads; then one pass per 500 ms of battle clock.
TEST_F(FrameUpdateBattle, TheFirstSpottingPassComesAtTheFirstStartedStepThenEvery500Ms) {
  clock_.now = 7000;
  EXPECT_EQ(Spotting(2, 0), (std::vector<bool>{false, false}));  // not started yet
  GetCurrentScenario()->started = true;
  EXPECT_TRUE(StepSpots(0));
  EXPECT_EQ(Spotting(5, 100), (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(Spotting(2, 499), (std::vector<bool>{false, true}));
}

TEST_F(FrameUpdateBattle, LineOfSightTestingSpotsEveryStepOnlyWhileNoPeerIsLinked) {
  ConsoleLosTesting = 1;
  // Not started, and the battle clock stands still: the switch alone spots.
  EXPECT_EQ(Spotting(3, 0), (std::vector<bool>{true, true, true}));

  // With a peer the two machines must spot alike: the local switch is left
  // out and the rhythm is the battle clock's alone.
  session_.connected = true;
  EXPECT_FALSE(LocalSwitchesReachSimulation());
  EXPECT_EQ(Spotting(3, 0), (std::vector<bool>{false, false, false}));
  GetCurrentScenario()->started = true;
  EXPECT_EQ(Spotting(6, 100), (std::vector<bool>{false, false, false, false, true, false}));

  // The link gone, the switch counts again.
  session_.connected = false;
  EXPECT_TRUE(LocalSwitchesReachSimulation());
  EXPECT_EQ(Spotting(2, 0), (std::vector<bool>{true, true}));
}

TEST_F(FrameUpdateBattle, NoSpottingOutsideARunningBattleOnALoadedWorld) {
  ConsoleLosTesting = 1;
  GetCurrentScenario()->started = true;
  App_WorldLoaded = false;
  EXPECT_FALSE(StepSpots());
  App_WorldLoaded = true;
  App_BattleActive = false;
  EXPECT_FALSE(StepSpots());
  App_BattleActive = true;
  GetCurrentScenario()->ended = true;
  EXPECT_FALSE(StepSpots());
  GetCurrentScenario()->ended = false;
  session_.paused = true;
  EXPECT_FALSE(StepSpots());
  session_.paused = false;
  EXPECT_TRUE(StepSpots());
}

}  // namespace
