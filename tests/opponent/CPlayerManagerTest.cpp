#include <gtest/gtest.h>

#include <vector>

#include "battle/EndOfBattle.h"
#include "battle/GroupTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "opponent/PlayerManagerHooks.h"
#include "platform/win32/Debug.h"

namespace {

using BKAI::CPlayerManager;

// The score weightings by side.
int32_t g_levels[2] = {1, 1};

class CPlayerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    PlayerManagerHooks hooks;
    hooks.playerName = [] { return String("Ann"); };
    hooks.sideScoreLevel = [](int32_t side) { return g_levels[side]; };
    SetPlayerManagerHooks(hooks);
    g_levels[0] = g_levels[1] = 1;
    manager.CreatePlayers();
    current_scenario.AssignPointer(new scenario);
    // A fresh ownership map of 10 x 10 squares without victory locations.
    TheMapManager->Init();
    TheMapManager->SetSize(10, 10);
  }
  void TearDown() override {
    TheMapManager->Init();
    current_scenario.Release();
    manager.Shutdown();
    SetPlayerManagerHooks(PlayerManagerHooks{});
    platform::SetDebugOutputSink(nullptr);
  }
  // Each player's own score: the current strength of its one group (no
  // victory location is held, so the map adds nothing).
  void Points(int32_t side0, int32_t side1) {
    const int32_t points[2] = {side0, side1};
    for (int32_t i = 0; i < 2; ++i) {
      groups_[i].effective_strength = points[i];
      manager.PlayerAt(i)->groups[i] = &groups_[i];
    }
  }

  CPlayerManager manager;
  full_group groups_[2];
};

TEST_F(CPlayerManagerTest, ResultsFromTheScores) {
  struct Case {
    int32_t a, b, ra, rb;
  } cases[] = {{100, 49, 4, 0}, {100, 50, 3, 1}, {100, 90, 2, 2}, {70, 70, 2, 2}, {49, 100, 0, 4}, {89, 100, 1, 3}};
  for (const Case& c : cases) {
    Points(c.a, c.b);
    EXPECT_EQ(manager.BattleResult(0), c.ra) << c.a << " " << c.b;
    EXPECT_EQ(manager.BattleResult(1), c.rb) << c.a << " " << c.b;
  }
}

// Each side's score is its own victory points and its own strength, each
// part weighted and truncated by itself (worked by hand):
// - side 1 holds a location of 1 point (50): 40 against 10 + 50 = 60, and
//   40 / 60 = 0.67 is a minor victory for side 1;
// - weighting 0 and a location of 3 points (150) with own score 3:
//   150 x 1.25 = 187.5 gives 187 and 3 x 1.25 = 3.75 gives 3, 190; side 1
//   with weighting 2 and own score 228 has 171; 171 / 190 = 0.9, a draw (the
//   weighted sum, 191, would have made it a minor victory);
// - weighting 2 and a location of 1 point (50) with own score 2:
//   50 x 0.75 = 37.5 gives 37 and 2 x 0.75 = 1.5 gives 1, 38; against 35,
//   35 / 38 = 0.92 is a draw (the weighted sum, 39, would not be).
TEST_F(CPlayerManagerTest, VictoryPointsCountForTheirOwnSide) {
  struct Case {
    int32_t levels[2];
    int32_t locationPoints[2];  // of a location each side holds, 0 none
    int32_t own[2];
    int32_t results[2];
  } cases[] = {
      {{1, 1}, {0, 1}, {40, 10}, {BKAI::kMinorDefeat, BKAI::kMinorVictory}},
      {{0, 2}, {3, 0}, {3, 228}, {BKAI::kDraw, BKAI::kDraw}},
      {{2, 1}, {1, 0}, {2, 35}, {BKAI::kDraw, BKAI::kDraw}},
  };
  for (const Case& c : cases) {
    TheMapManager->Init();
    TheMapManager->SetSize(10, 10);
    for (int32_t side = 0; side < 2; ++side) {
      g_levels[side] = c.levels[side];
      if (c.locationPoints[side] > 0)
        TheMapManager->SetVictoryLocation(side + 1, side + 1, side, 2, c.locationPoints[side]);
    }
    ASSERT_EQ(TheMapManager->VictoryPoints(0), 50 * c.locationPoints[0]);
    ASSERT_EQ(TheMapManager->VictoryPoints(1), 50 * c.locationPoints[1]);
    Points(c.own[0], c.own[1]);
    EXPECT_EQ(manager.BattleResult(0), c.results[0]) << c.own[0] << " " << c.own[1];
    EXPECT_EQ(manager.BattleResult(1), c.results[1]) << c.own[0] << " " << c.own[1];
  }
}

TEST_F(CPlayerManagerTest, NoPositiveScoreLeavesTheResults) {
  Points(0, 0);
  EXPECT_EQ(manager.BattleResult(0), BKAI::kNoResult);
  EXPECT_EQ(manager.BattleResult(1), BKAI::kNoResult);
  EXPECT_EQ(manager.BattleResult(2), BKAI::kNoResult);
}

// A battle started over the last one begins without its results: one in
// which neither side scores shows no result, not the last battle's.
TEST_F(CPlayerManagerTest, ABattleStartedOverTheLastOneBeginsWithoutItsResults) {
  Points(100, 10);
  ASSERT_EQ(manager.BattleResult(0), BKAI::kMajorVictory);
  ASSERT_EQ(manager.BattleResult(1), BKAI::kMajorDefeat);
  manager.InitDebugLog();
  Points(0, 0);
  EXPECT_EQ(manager.BattleResult(0), BKAI::kNoResult);
  EXPECT_EQ(manager.BattleResult(1), BKAI::kNoResult);
}

TEST_F(CPlayerManagerTest, TheDefeatedSideLosesWhateverTheScores) {
  Points(0, 100);
  GetCurrentScenario()->defeated_side = 1;
  EXPECT_EQ(manager.BattleResult(0), BKAI::kMajorVictory);
  EXPECT_EQ(manager.BattleResult(1), BKAI::kMajorDefeat);
}

// Side 0 weighted by 1.25, side 1 by 0.75, each part truncated: 3 points
// stay 3 and 2 (0.67); 3 and 4 points give 3 and 3.
TEST_F(CPlayerManagerTest, TheWeightingTruncates) {
  g_levels[0] = 0;
  g_levels[1] = 2;
  Points(3, 3);
  EXPECT_EQ(manager.BattleResult(0), BKAI::kMinorVictory);
  EXPECT_EQ(manager.BattleResult(1), BKAI::kMinorDefeat);
  Points(3, 4);
  EXPECT_EQ(manager.BattleResult(0), BKAI::kDraw);
  EXPECT_EQ(manager.BattleResult(1), BKAI::kDraw);
}

TEST_F(CPlayerManagerTest, ModesAndPlayers) {
  EXPECT_STREQ(manager.NameOfPlayer(0).GetNarrow(), "Ann");
  EXPECT_STREQ(manager.NameOfPlayer(1).GetNarrow(), "HAL2000");
  manager.SetupVersusComputer();
  EXPECT_TRUE(manager.IsComputerPlayer(1));
  EXPECT_FALSE(manager.IsComputerPlayer(0));
  EXPECT_STREQ(manager.NameOfPlayer(1).GetNarrow(), "COMPUTER");
  EXPECT_EQ(manager.LocalSide(), 0);
  manager.SetupClient();
  EXPECT_TRUE(manager.IsNetworkClient());
  EXPECT_TRUE(manager.IsHumanPlayer(1));
  EXPECT_STREQ(manager.NameOfPlayer(1).GetNarrow(), "Ann");
  manager.SetLocalPlayer(String("Bob"), 1);
  EXPECT_EQ(manager.SideOfPlayer(1), 0);
  EXPECT_EQ(manager.LocalSide(), 0);
  EXPECT_EQ(manager.PlayerOfSide(1), 0);
  EXPECT_EQ(manager.PlayerOfSide(3), -1);
  EXPECT_EQ(manager.OpponentsOf(1).size(), 1u);
  // Another index names no player.
  EXPECT_EQ(manager.SideOfPlayer(2), -1);
  manager.SetPlayerValue(5, 10);
  EXPECT_EQ(manager.PlayerValue(5), 0);
  EXPECT_EQ(BKAI::OtherSide(0), 1);
  EXPECT_EQ(BKAI::OtherSide(1), 0);
  EXPECT_EQ(BKAI::OtherSide(3), 3);
}

TEST_F(CPlayerManagerTest, TheStateMachineOfABattle) {
  manager.InitDebugLog();
  EXPECT_TRUE(manager.IsActive());
  manager.Update();
  EXPECT_EQ(manager.CurrentState(), 3);  // 8 changes nothing in state 3
  // The battle screen's load asks for 5: the players are asked to set up.
  manager.RequestInput(BKAI::kManagerLoad);
  manager.Update();
  EXPECT_EQ(manager.CurrentState(), 1);
  EXPECT_EQ(manager.PlayerAt(0)->requestedInput, 10);
  EXPECT_EQ(manager.PlayerAt(1)->requestedInput, 10);
  EXPECT_EQ(manager.RequestedInput(), BKAI::kManagerRun);
  manager.Update();
  EXPECT_EQ(manager.CurrentState(), 2);
  manager.Update();
  EXPECT_EQ(manager.CurrentState(), 2);
  manager.FinishBattle();
  manager.Update();
  EXPECT_EQ(manager.CurrentState(), 4);
  manager.Shutdown();
  EXPECT_FALSE(manager.IsActive());
  EXPECT_EQ(manager.PlayerCount(), 0);
  EXPECT_EQ(manager.RequestedInput(), BKAI::kManagerStop);
  manager.Update();  // inactive: nothing
  EXPECT_EQ(manager.CurrentState(), 4);
}

// In a network game both players are people: nobody buys or is started as
// the computer, and both sides' medals wait for their players.
TEST_F(CPlayerManagerTest, ANetworkGameHasNoComputer) {
  manager.SetupHost();
  EXPECT_FALSE(manager.IsComputerPlayer(0));
  EXPECT_FALSE(manager.IsComputerPlayer(1));
}

TEST_F(CPlayerManagerTest, OperationForcesStayWithinTwentyGroups) {
  Group_data_base = new GroupTable;
  Group_data_base->count = 3;
  PlayerManagerHooks hooks = GetPlayerManagerHooks();
  hooks.battleForces = [](int32_t side, BKAI::GroupList* groups, BKAI::GroupList* reserve, int32_t* points) {
    for (int32_t i = 0; i < 6; ++i) groups->AddGroup(1);
    reserve->AddGroup(2);
    *points = side == 0 ? 100 : 50;
    return true;
  };
  SetPlayerManagerHooks(hooks);
  BKAI::GroupList fifteen;
  for (int32_t i = 0; i < 15; ++i) fifteen.AddGroup(0);
  manager.MergeForceList(0, fifteen);
  manager.AddOperationForces();
  manager.AddPurchasePoints();
  EXPECT_EQ(manager.ForceListOfPlayer(0).TotalGroups(), 15);
  EXPECT_EQ(manager.ForceListOfPlayer(1).TotalGroups(), 6);
  EXPECT_EQ(manager.ReserveListOfPlayer(0).TotalGroups(), 1);
  EXPECT_EQ(manager.PlayerValue(0), 100);
  EXPECT_EQ(manager.PlayerValue(1), 50);
  EXPECT_EQ(manager.ForceListOfPlayer(7).TotalGroups(), 0);
  delete Group_data_base;
  Group_data_base = nullptr;
}

// The evaluation at the end: medals of kind 5 to the casualties of both
// sides; the human side's distribution is started.
TEST_F(CPlayerManagerTest, FinishingTheBattleEvaluatesIt) {
  scenario& battle = *GetCurrentScenario();
  battle.num_soldiers = 2;
  battle.num_groups = 0;
  soldier wounded;
  wounded.index = 0;
  wounded.side = 0;
  wounded.condition = kConditionWounded;
  soldier enemy;
  enemy.index = 1;
  enemy.side = 1;
  enemy.condition = kConditionFit;
  soldier_table[0] = &wounded;
  soldier_table[1] = &enemy;
  Points(10, 0);
  manager.SetupVersusComputer();
  manager.FinishBattle();
  EXPECT_EQ(wounded.facts.words[kFactsMedalFirst + 5], 1);
  EXPECT_EQ(manager.BattleResult(0), BKAI::kMajorVictory);
  soldier_table[0] = soldier_table[1] = nullptr;
}

// Two people: each side gets its own medals to hand out after the same
// evaluation, the host's side 0 (a major victory with 50 fit men: row 0)
// as well as the client's side 1 (a major defeat with 5: row 5), however
// the evaluation orders them.
TEST_F(CPlayerManagerTest, EachSideOfATwoPlayerGameHasItsOwnMedalsToAward) {
  scenario& battle = *GetCurrentScenario();
  std::vector<soldier> men(55);
  battle.num_soldiers = 55;
  battle.num_groups = 0;
  for (int32_t i = 0; i < 55; ++i) {
    men[i].index = i;
    men[i].side = i < 50 ? 0 : 1;
    men[i].condition = kConditionFit;
    soldier_table[i] = &men[i];
  }
  Points(100, 10);
  manager.SetupHost();
  manager.FinishBattle();
  ASSERT_EQ(manager.BattleResult(0), BKAI::kMajorVictory);
  const int32_t rowZero[] = {1, 1, 1, 2, 3};
  for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(battle.get_medals_left(0, kind), rowZero[kind]) << kind;
  EXPECT_EQ(battle.get_medals_left(1, 4), 1);
  EXPECT_EQ(battle.get_medals_left(1, 3), 0);
  // The host gives its highest medal to a fit man; the client its one.
  EXPECT_TRUE(battle.assign_medal(0, 3, 0, true));
  EXPECT_EQ(men[3].facts.words[kFactsMedalFirst + 0], 1);
  EXPECT_EQ(battle.get_medals_left(0, 0), 0);
  EXPECT_TRUE(battle.assign_medal(1, 52, 4, true));
  EXPECT_EQ(men[52].facts.words[kFactsMedalFirst + 4], 1);
  EXPECT_EQ(battle.get_medals_left(0, 4), 3);
  for (int32_t i = 0; i < 55; ++i) soldier_table[i] = nullptr;
}

}  // namespace
