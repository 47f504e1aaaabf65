// "runreplay" as the developer runs it on the battle screen: the console's
// command through the program's hooks, the replay list copied into the
// session's queues, and the session's frames giving the recorded orders to
// the battle's groups again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "battle/DemoBattleSupport.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "interface/ConsoleCommands.h"
#include "interface/CurrentScreenId.h"
#include "net/Order.h"
#include "net/Replay.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "support/LiveBattle.h"

namespace {

using battle_testing::kGeGrenadierSquad;
using battle_testing::kUsRifleSquad;

class ReplayRun : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
    ASSERT_EQ(GameInit(), 1);
    scenario& battle = battle_testing::NewLiveBattle();
    battle_testing::MakeBattleGrids();
    player_ = AddGroup(battle, kUsRifleSquad, 0, 100.0f);
    computer_ = AddGroup(battle, kGeGrenadierSquad, 1, 250.0f);
    battle.build_side_lists(0);
    battle.build_side_lists(1);
    battle.place_teams();
    for (full_group* group = battle.group_list; group; group = group->next_group) group->update_centre();
    // Side 0 is the player's, side 1 the computer's.
    ThePlayerManager->SetupVersusComputer();
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetPlayerSide(0, 0);
    ThePlayerManager->SetPlayerSide(1, 1);
    ASSERT_TRUE(ThePlayerManager->IsComputerPlayer(ThePlayerManager->PlayerOfSide(1)));
    Net_Session->ReplayList().Clear();
    Net_Session->started = true;
    Net_Session->phase = TQ_Net::kPhaseDeployment;
    screenBefore_ = CurrentScreenId;
    CurrentScreenId = kBattleScreenId;
  }
  void TearDown() override {
    CurrentScreenId = screenBefore_;
    if (Net_Session) {
      Net_Session->ReplayList().Clear();
      for (int32_t tag = 0; tag < TQ_Net::kQueueCount; ++tag) Net_Session->Queue(tag).Clear();
    }
    ThePlayerManager->RemovePlayers();
    battle_testing::FreeLiveBattle();
    GameShutdown();
    AppTest::TearDown();
  }

  static int32_t AddGroup(scenario& battle, int32_t type, int32_t side, float z) {
    const int32_t index = battle.add_group();
    full_group& group = *group_table[index];
    group.reset_for_scenario();
    group.side = side;
    group.owner_player = side;
    group.team_deployment_point = RwV3d{100.0f, 0.0f, z};
    EXPECT_TRUE(group.set_up_from_type(type, nullptr));
    return index;
  }

  // A move as the order entry records it: for the battle (phase tag 4,
  // turn 1 when given in the deployment), or its copy for the deployment.
  static TQ_Net::OrderMove* Recorded(int32_t slot, int32_t group, int32_t phaseTag, int64_t turn, bool append, float x,
                                     int32_t kind = 1) {
    auto* order = new TQ_Net::OrderMove(slot, TQ_AI::SelectList(group), kind, append, RwV3d{x, 0.0f, 160.0f});
    order->phase_tag = phaseTag;
    order->turn = turn;
    EXPECT_TRUE(TQ_Net::Replay::Add(order));
    return order;
  }

  // Ticks the session until the frame holding what is queued now has run.
  static void RunQueuedFrame() {
    for (int32_t i = 0; i < 2 * Net_Session->frameInterval + 1; ++i) Net_Session->Update();
  }

  static std::vector<TQ_Net::Event*> Queued(int32_t phaseTag) {
    std::vector<TQ_Net::Event*> events;
    TQ_Net::EventQueue& queue = Net_Session->Queue(phaseTag);
    for (int32_t i = 0; i < queue.Count(); ++i) events.push_back(queue.At(i));
    return events;
  }

  int32_t player_ = -1;
  int32_t computer_ = -1;
  int32_t screenBefore_ = 0;
};

// What was recorded in a battle against the computer: the task forces'
// placements as the battle loaded (turn 0), a march with a second leg given
// with Shift during the deployment (each order with its deployment copy),
// and an order the computer gave its own squad. Running the replay puts each
// order back once, into the queue of its own phase, the computer's order as
// well; the placements, which the battle made again as it loaded, stay out.
// The turn counter and the battle clock start again.
TEST_F(ReplayRun, RunReplayPutsEachRecordedOrderBackOnceInItsOwnPhase) {
  TQ_Net::Session& session = *Net_Session;
  Recorded(0, player_, TQ_Net::kPhaseDeployment, 0, false, 100.0f, 3);
  Recorded(1, computer_, TQ_Net::kPhaseDeployment, 0, false, 100.0f, 3);
  TQ_Net::Order* march = Recorded(0, player_, TQ_Net::kPhaseBattle, 1, false, 120.0f);
  TQ_Net::Order* marchCopy = Recorded(0, player_, TQ_Net::kPhaseDeployment, 30, false, 120.0f);
  TQ_Net::Order* leg = Recorded(0, player_, TQ_Net::kPhaseBattle, 1, true, 140.0f);
  TQ_Net::Order* legCopy = Recorded(0, player_, TQ_Net::kPhaseDeployment, 30, true, 140.0f);
  TQ_Net::Order* computers = Recorded(1, computer_, TQ_Net::kPhaseBattle, 200, false, 60.0f);
  session.battleTime = 5000;
  for (int32_t i = 0; i < 25; ++i) session.Update();
  ASSERT_GT(session.turn, 20);

  ExecuteConsoleCommand("runreplay");

  EXPECT_EQ(session.turn, 0);
  EXPECT_EQ(session.dueTurn, session.frameInterval);
  EXPECT_EQ(session.battleTime, 0);
  EXPECT_EQ(Queued(TQ_Net::kPhaseDeployment), (std::vector<TQ_Net::Event*>{marchCopy, legCopy}));
  EXPECT_EQ(Queued(TQ_Net::kPhaseBattle), (std::vector<TQ_Net::Event*>{march, leg, computers}));

  // The deployment runs the march and its leg once: two legs, not one of
  // them twice.
  RunQueuedFrame();
  EXPECT_EQ(group_table[player_]->orders.count, 2);
  EXPECT_EQ(group_table[computer_]->orders.count, 0);

  // The battle runs its own copies, and the computer's order.
  session.RequestPhase(TQ_Net::kPhaseBattle);
  for (int32_t i = 0; i < 100 && session.phase != TQ_Net::kPhaseBattle; ++i) session.Update();
  ASSERT_EQ(session.phase, TQ_Net::kPhaseBattle);
  RunQueuedFrame();
  EXPECT_TRUE(session.Queue(TQ_Net::kPhaseBattle).Empty());
  EXPECT_EQ(group_table[player_]->orders.count, 2);
  ASSERT_EQ(group_table[computer_]->orders.count, 1);
  EXPECT_FLOAT_EQ(group_table[computer_]->orders.slots[0].ordered_point.x, 60.0f);
  // The list keeps its orders: the replay may run again.
  EXPECT_EQ(session.ReplayList().GetCount(), 7);
}

}  // namespace
