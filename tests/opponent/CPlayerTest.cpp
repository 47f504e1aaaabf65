// The computer player: task forces built by group class, the shuffle, the
// strength comparison, the beaten test, buying a force, the one-order-per-
// tick dispatch, the three-second start and the stream form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ClassRegistry.h"
#include "core/ObjectStream.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CPlayer.h"
#include "opponent/CTaskForce.h"
#include "tests/opponent/OpponentBattle.h"

namespace {

using BKAI::CPlayer;
using BKAI::CTaskForce;
using opponent_testing::OpponentBattle;

std::vector<int32_t> GroupsOf(const CTaskForce& force) {
  std::vector<int32_t> indices;
  for (const auto& [index, group] : force.Groups()) indices.push_back(index);
  return indices;
}

// The player's task forces as kinds and groups, in vector order: "I2,4"
// an infantry force of groups 2 and 4 (T tank, C commander, F indirect fire).
std::string TaskForcesOf(const CPlayer& player) {
  std::string built;
  for (const auto& force : player.taskForces) {
    char kind = '?';
    if (dynamic_cast<const BKAI::CInfantryTF*>(force.get())) kind = 'I';
    if (dynamic_cast<const BKAI::CTankTF*>(force.get())) kind = 'T';
    if (dynamic_cast<const BKAI::CCommanderTF*>(force.get())) kind = 'C';
    if (dynamic_cast<const BKAI::CIndirectFireTF*>(force.get())) kind = 'F';
    if (!built.empty()) built += ' ';
    built += kind;
    for (int32_t g : GroupsOf(*force)) built += std::to_string(g) + ",";
  }
  return built;
}

void Build(CPlayer& player) {
  player.GatherGroups();
  player.SortGroups();
  player.CreateTaskForces();
}

TEST(CPlayerTest, TaskForcesByGroupClass) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, int32_t>> groups;  // index, class
    std::string expected;
  };
  const Case cases[] = {
      {"five infantry groups", {{2, 1}, {4, 3}, {6, 0}, {8, 5}, {10, 6}}, "I2,4, I6,8, I10,"},
      {"two heavy tanks and one infantry group", {{1, 11}, {2, 12}, {3, 1}}, "T1,3, T2,"},
      {"every list",
       {{0, 1}, {1, 9}, {2, 15}, {3, 7}, {4, 20}, {5, 7}, {6, 18}, {7, 13}, {8, 25}, {9, 16}},
       "T0,7, C6, F3,4, F5, T1,8, T2, T9,"},
      {"no groups", {}, ""},
  };
  for (const Case& c : cases) {
    OpponentBattle battle;
    for (const auto& [index, groupClass] : c.groups) battle.AddGroup(index, 1, groupClass);
    battle.AddGroup(30, 0, 1);  // the other side's group is not gathered
    CPlayer& player = battle.Player(1);
    Build(player);
    EXPECT_EQ(TaskForcesOf(player), c.expected) << c.what;
    for (size_t i = 0; i < player.taskForces.size(); ++i) {
      EXPECT_EQ(player.taskForces[i]->Number(), static_cast<int32_t>(i) + 1);
    }
    EXPECT_EQ(player.groupStates.size(), c.groups.size());
  }
}

// Seed 1 draws 41, 18467, 6334 and 26500 for the four objective delays,
// then 19169 % 1, 15724 % 2 and 11478 % 3 - all 0 - for the shuffle: A B C D
// becomes B A C D, C A B D, D A B C.
TEST(CPlayerTest, TheShuffleIsWorkedFromTheGenerator) {
  OpponentBattle battle;
  for (int32_t i = 0; i < 8; ++i) battle.AddGroup(i, 1, 1);
  CPlayer& player = battle.Player(1);
  platform::Srand(1);
  Build(player);
  const int32_t delays[] = {4100, 46700, 33400, 50000};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(player.taskForces[i]->ObjectiveDelay(), delays[i]);
  player.ShuffleTaskForces();
  const int32_t order[] = {4, 1, 2, 3};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(player.taskForces[i]->Number(), order[i]) << i;
}

TEST(CPlayerTest, TwoTaskForcesAlwaysSwap) {
  for (uint32_t seed : {1u, 2u, 77u}) {
    OpponentBattle battle;
    battle.AddGroup(0, 1, 11);
    battle.AddGroup(1, 1, 18);
    CPlayer& player = battle.Player(1);
    Build(player);
    platform::Srand(seed);
    player.ShuffleTaskForces();
    EXPECT_EQ(player.taskForces[0]->Number(), 2);
    EXPECT_EQ(player.taskForces[1]->Number(), 1);
  }
}

TEST(CPlayerTest, TheEnemyIsBeatenWhenFewerThanHalfOrThreeFight) {
  struct Case {
    int32_t groups, inAction;
    bool beaten;
  } cases[] = {{4, 2, true}, {6, 3, false}, {6, 2, true}, {0, 0, false}, {2, 2, true}, {5, 3, false}};
  for (const Case& c : cases) {
    OpponentBattle battle;
    for (int32_t i = 0; i < c.groups; ++i) battle.AddGroup(i, 0, 1)->state = i < c.inAction ? 0 : kGroupDestroyed;
    battle.Player(0).GatherGroups();
    EXPECT_EQ(battle.Player(1).IsEnemyBeaten(), c.beaten) << c.groups << " " << c.inAction;
  }
}

// The opponent's own score when it has gathered its groups, else the
// strength of its side's groups in action.
TEST(CPlayerTest, OutnumberedAgainstAStrongerEnemy) {
  OpponentBattle battle;
  battle.AddGroup(0, 1, 1)->effective_strength = 100;
  battle.AddGroup(1, 0, 1)->effective_strength = 60;
  battle.AddGroup(2, 0, 1)->effective_strength = 60;
  battle.AddGroup(3, 0, 1)->state = kGroupDestroyed;
  CPlayer& computer = battle.Player(1);
  computer.GatherGroups();
  computer.CompareStrength();
  EXPECT_EQ(computer.outnumbered, 1);
  group_table[2]->state = kGroupSurrendered;
  computer.CompareStrength();
  EXPECT_EQ(computer.outnumbered, 0);
  battle.Player(0).GatherGroups();  // now its score: 60 + 60 + 100
  computer.CompareStrength();
  EXPECT_EQ(computer.outnumbered, 1);
}

// Only an enemy stronger than the player outnumbers it: an equal one does
// not.
TEST(CPlayerTest, OutnumberedOnlyByMoreStrength) {
  struct Case {
    int32_t own, enemy, outnumbered;
  } cases[] = {{100, 101, 1}, {100, 100, 0}, {100, 99, 0}};
  for (const Case& c : cases) {
    OpponentBattle battle;
    battle.AddGroup(0, 1, 1)->effective_strength = c.own;
    battle.AddGroup(1, 0, 1)->effective_strength = c.enemy;
    CPlayer& computer = battle.Player(1);
    computer.GatherGroups();
    computer.CompareStrength();
    EXPECT_EQ(computer.outnumbered, c.outnumbered) << c.own << " against " << c.enemy;
  }
}

TEST(CPlayerTest, BuyingNeverPassesTwentyGroupsNorThePoints) {
  struct Case {
    int32_t points;
    int32_t owned;       // groups already in the force
    int32_t reserve[2];  // counts of a 30-point and a 50-point type
    int32_t bought, left;
  } cases[] = {
      {200, 0, {2, 2}, 4, 40},  // 30 + 50 + 30 + 50
      {100, 0, {5, 5}, 2, 20},  // 30 + 50, then 20 buys nothing
      {1000, 18, {5, 5}, 2, 920}, {0, 0, {3, 3}, 0, 0}, {29, 0, {3, 3}, 0, 29}, {90, 0, {3, 0}, 3, 0},
  };
  for (const Case& c : cases) {
    OpponentBattle battle;
    const int32_t cheap = battle.AddType(1, 30);
    const int32_t dear = battle.AddType(1, 50);
    const int32_t owned = battle.AddType(1, 10);
    CPlayer& player = battle.Player(1);
    player.forceList.Clear();
    for (int32_t i = 0; i < c.owned; ++i) player.forceList.AddGroup(owned);
    for (int32_t i = 0; i < c.reserve[0]; ++i) player.reserveList.AddGroup(cheap);
    for (int32_t i = 0; i < c.reserve[1]; ++i) player.reserveList.AddGroup(dear);
    player.purchasePoints = c.points;
    player.BuyForce();
    const int32_t total = player.forceList.TotalGroups();
    EXPECT_EQ(total - c.owned, c.bought) << c.points;
    EXPECT_LE(total, BKAI::kMaxForceGroups);
    EXPECT_EQ(player.purchasePoints, c.left) << c.points;
    EXPECT_GE(player.purchasePoints, 0);
  }
}

// A force left with nothing takes one group of its side's fallback type.
TEST(CPlayerTest, AnEmptyForceGetsTheFallbackGroup) {
  OpponentBattle battle;
  const int32_t row = battle.AddType(1, 10);
  Group_data_base->rows[row].words[kGroupId] = 12001;
  CPlayer& player = battle.Player(1);
  player.BuyForce();
  ASSERT_EQ(player.forceList.Count(), 1);
  EXPECT_EQ(player.forceList.GetEntry(0)->type, row);
  CPlayer& other = battle.Player(0);
  other.BuyForce();  // side 0's type 1001 is not in the table
  EXPECT_TRUE(other.forceList.IsEmpty());
}

TEST(CPlayerTest, NationalityFromTheCheapestGroup) {
  OpponentBattle battle;
  const int32_t dear = battle.AddType(1, 50);
  const int32_t cheap = battle.AddType(1, 20);
  Group_data_base->rows[dear].words[kGroupNationality] = 1;
  Group_data_base->rows[cheap].words[kGroupNationality] = 3;
  CPlayer& player = battle.Player(1);
  player.RecomputeNationality();
  EXPECT_EQ(player.nationality, 4);
  player.reserveList.AddGroup(dear);
  player.RecomputeNationality();
  EXPECT_EQ(player.nationality, 1);
  player.forceList.AddGroup(dear);
  player.forceList.AddGroup(cheap);
  player.RecomputeNationality();
  EXPECT_EQ(player.nationality, 3);
}

// Three orders queued at once leave on three steps, one each, while the
// clock moves on by a turn a step, each stamped with the session's due turn
// of its own step; a step without clock time sends none.
TEST(CPlayerTest, OneOrderLeavesPerTick) {
  OpponentBattle battle;
  TQ_Net::Session session;
  TQ_Net::Session* saved = Net_Session;
  Net_Session = &session;
  TQ_Net::EventQueue& queue = session.Queue(TQ_Net::kPhaseBattle);
  CPlayer& player = battle.Player(1);
  for (int32_t i = 0; i < 3; ++i) player.QueueOrder(new TQ_Net::OrderSupport(1, 9, false, RwV3d{}));
  battle.clock.now = 1000;
  session.dueTurn = 20;
  player.DispatchOrders();
  EXPECT_EQ(player.pendingOrders.size(), 2u);
  player.DispatchOrders();
  EXPECT_EQ(player.pendingOrders.size(), 2u);
  battle.clock.now += 10;
  player.DispatchOrders();
  EXPECT_EQ(player.pendingOrders.size(), 2u);
  battle.clock.now += 100;
  session.dueTurn = 30;
  player.DispatchOrders();
  EXPECT_EQ(player.pendingOrders.size(), 1u);
  battle.clock.now += 100;
  session.dueTurn = 31;
  player.DispatchOrders();
  EXPECT_TRUE(player.pendingOrders.empty());
  ASSERT_EQ(queue.Count(), 3);
  EXPECT_EQ(queue.At(0)->turn, 20);
  EXPECT_EQ(queue.At(1)->turn, 30);
  EXPECT_EQ(queue.At(2)->turn, 31);
  EXPECT_EQ(session.ReplayList().GetCount(), 3);
  queue.Clear();
  session.ReplayList().Clear();
  Net_Session = saved;
}

TEST(CPlayerTest, TheMachineSetsUpStartsAndRuns) {
  OpponentBattle battle;
  battle.AddGroup(0, 1, 1, 50.0f, 90.0f);
  battle.AddGroup(1, 0, 1, 50.0f, 10.0f);
  CPlayer& player = battle.Player(1);
  player.Step();
  EXPECT_EQ(player.currentState, 4);
  player.RequestInput(BKAI::kPlayerSetUp);
  player.Step();
  EXPECT_EQ(player.currentState, 5);
  EXPECT_EQ(player.taskForces.size(), 1u);
  EXPECT_EQ(player.requestedInput, BKAI::kPlayerIdle);
  player.Step();
  EXPECT_EQ(player.currentState, 4);
  player.Start();
  player.Step();
  EXPECT_EQ(player.currentState, 1);
  battle.clock.now = 3000;
  player.Step();
  EXPECT_EQ(player.currentState, 1);
  EXPECT_EQ(player.taskForces[0]->ActivityInput(), 0);
  battle.clock.now = 3001;
  player.Step();
  EXPECT_EQ(player.taskForces[0]->ActivityInput(), BKAI::kActivityStart);
  EXPECT_EQ(player.groupStates.at(0), 1);
  player.Step();
  EXPECT_EQ(player.currentState, 2);
  player.TearDown();
  EXPECT_TRUE(player.taskForces.empty());
  player.Step();  // no machine: nothing
}

TEST(CPlayerTest, TheStreamFormRoundTrips) {
  OpponentBattle battle;
  BKAI::CPlayer::RegisterClass();
  const int32_t type = battle.AddType(1, 30);
  CPlayer& player = battle.Player(1);
  player.playerName = String("Hal");
  player.nationality = 4;
  player.forceList.AddGroup(type);
  player.reserveList.AddGroup(type);
  player.reserveList.AddGroup(type);
  player.purchasePoints = 321;
  std::vector<uint8_t> bytes;
  {
    ObjectStream out;
    out.Add(&player);
    ASSERT_TRUE(out.SerializeToBuffer(bytes));
  }
  EXPECT_EQ(static_cast<int32_t>(bytes.size()), player.GetStreamSize());

  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  ASSERT_EQ(in.GetCount(), 1);
  const CPlayer* back = dynamic_cast<const CPlayer*>(in.GetAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->slot, 1);
  EXPECT_STREQ(back->playerName.GetNarrow(), "Hal");
  EXPECT_EQ(back->side, 1);
  EXPECT_EQ(back->nationality, 4);
  EXPECT_EQ(back->forceList.TotalGroups(), 1);
  EXPECT_EQ(back->reserveList.TotalGroups(), 2);
  EXPECT_EQ(back->purchasePoints, 321);
  EXPECT_EQ(back->requestedInput, BKAI::kPlayerIdle);

  // Cut short, the record is refused.
  ObjectStream cut;
  EXPECT_FALSE(cut.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()) - 6, 0));
  EXPECT_EQ(cut.GetCount(), 0);
}

}  // namespace
