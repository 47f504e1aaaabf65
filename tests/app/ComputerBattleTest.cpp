// The demo battle against the computer, played through the program's own
// frame: the computer deploys both sides through their task forces and
// advances toward the nearest enemy vehicle; the computer against itself
// ends in a result; and either battle is the same battle whenever it is
// played, in this process or in one of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "core/ObjectStream.h"
#include "core/Stopwatch.h"
#include "net/Event.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "opponent/CTaskForce.h"
#include "support/TempDir.h"
#include "support/battlerun/BattleRun.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoSkirmishCampaign.h"
#include "tools/demodata/TrainingBattles.h"

namespace {

using battle_run::BattleRun;
using battle_run::BattleSettings;

class ComputerBattleTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
    ASSERT_EQ(GameInit(), 1);
  }
  void TearDown() override {
    GameShutdown();
    AppTest::TearDown();
  }

  BattleSettings Settings(uint32_t seed, int32_t turns, bool both) const {
    BattleSettings settings;
    settings.nullBackend = backend_;
    settings.seed = seed;
    settings.stepLimit = turns;
    settings.renderEvery = 0;
    settings.computer[0] = both;
    settings.computer[1] = true;
    // The orders go through this process's lock-step session.
    settings.mode = battle_run::RunMode::Session;
    return settings;
  }

  // The hashes of the battle; the orders of its replay list (class, turn
  // and sender of each) into `replay`, and the men thrown in a turn into
  // `thrown`.
  std::vector<uint64_t> Play(const BattleSettings& settings, std::vector<std::string>* replay = nullptr,
                             int32_t* thrown = nullptr) {
    BattleRun run(settings);
    std::string why;
    EXPECT_TRUE(run.Start(&why)) << why;
    run.RunToEnd();
    if (thrown) *thrown = run.Thrown();
    const ObjectStream& list = Net_Session->ReplayList();
    for (int32_t i = 0; replay && i < list.GetCount(); ++i) {
      const auto* event = static_cast<const TQ_Net::Event*>(list.GetAt(static_cast<uint32_t>(i)));
      replay->push_back(std::string(event->GetClassInfo()->GetClassName().GetNarrow()) + " " +
                        std::to_string(event->turn) + " " + std::to_string(event->sender_slot));
    }
    return run.Hashes();
  }

  static std::vector<uint64_t> PlayInOwnProcess(uint32_t seed, int32_t turns, const char* computer) {
    testing_support::TempDir dir;
    const std::string file = dir.path() + "/hashes.txt";
    const std::string command = std::string(TAVO_BATTLE_RUN) + " --seed " + std::to_string(seed) + " --steps " +
                                std::to_string(turns) + " --session --computer " + computer + " --hashes " + file +
                                " > " + dir.path() + "/summary.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint64_t> hashes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) hashes.push_back(std::strtoull(line.c_str(), nullptr, 16));
    return hashes;
  }
};

// The demo battle against the computer, as the computer plays it. Set up,
// every group of both sides has had a placement move from its own side's
// task forces into its side's deployment area (one, unless the side is
// outnumbered and moves into cover too). Then each of the computer's
// infantry and tank task forces runs its first behaviour once its
// ten-second cadence has passed: its target is the enemy vehicle in action
// nearest its first group (or the nearest enemy group in action when there
// is none), and each of its groups is sent toward it, 0.667 of a distance
// below 100 units, else 100 units. The orders leave one per turn.
TEST_F(ComputerBattleTest, TheComputerDeploysThenAdvancesTowardTheNearestEnemyVehicle) {
  BattleSettings settings = Settings(4, 300, false);
  settings.stopAtResult = false;
  settings.hashes = false;
  BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  const Stopwatch sinceSetUp;
  const BKAI::COwnershipMap& map = *TheMapManager->GetOwnershipMap();
  auto ownerOf = [&map](const RwV3d& point) {
    float cx = 0.0f;
    float cz = 0.0f;
    map.WorldToCell(point, cx, cz);
    return map.QueryOwnership(static_cast<int32_t>(cx), static_cast<int32_t>(cz));
  };
  const ObjectStream& replay = Net_Session->ReplayList();
  auto ordersOf = [&replay](int32_t group, int32_t kind) {
    std::vector<const TQ_Net::OrderMove*> moves;
    for (int32_t i = 0; i < replay.GetCount(); ++i) {
      const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(replay.GetAt(static_cast<uint32_t>(i)));
      if (move && move->kind == kind && move->selection.Contains(group)) moves.push_back(move);
    }
    return moves;
  };
  for (int32_t side = 0; side < 2; ++side) {
    // An outnumbered side moves its placed groups into cover: a second move.
    const bool outnumbered = ThePlayerManager->PlayerAt(ThePlayerManager->PlayerOfSide(side))->outnumbered != 0;
    for (int32_t g : run.Groups(side)) {
      SCOPED_TRACE(g);
      const std::vector<const TQ_Net::OrderMove*> placements = ordersOf(g, 3);
      ASSERT_FALSE(placements.empty());
      if (!outnumbered) {
        EXPECT_EQ(placements.size(), 1u);
      }
      for (const TQ_Net::OrderMove* placement : placements) {
        EXPECT_EQ(placement->sender_slot, side);
        EXPECT_EQ(ownerOf(placement->point), side);
      }
      if (side == 1) {
        // And it stands there: its men round the point it was placed at,
        // their centre within a square of it (a formation at the area's
        // front edge reaches a little over it).
        const RwV3d& centre = group_table[g]->centre;
        const RwV3d& placed = placements.back()->point;
        EXPECT_LT(std::hypot(centre.x - placed.x, centre.z - placed.z), 12.0f);
      }
    }
  }

  const BKAI::CPlayer& computer = *ThePlayerManager->PlayerAt(1);
  ASSERT_EQ(computer.outnumbered, 0) << "the demo's computer side is not outnumbered";
  std::vector<const BKAI::CTaskForce*> movers;
  for (const auto& force : computer.taskForces) {
    if (dynamic_cast<const BKAI::CInfantryTF*>(force.get()) || dynamic_cast<const BKAI::CTankTF*>(force.get())) {
      movers.push_back(force.get());
    }
  }
  ASSERT_FALSE(movers.empty());
  // The enemy vehicle in action nearest the point, else the nearest enemy
  // group in action.
  auto nearestEnemy = [](const RwV3d& from) {
    int32_t best[2] = {-1, -1};  // vehicle, any
    float distance[2] = {1e9f, 1e9f};
    for (int32_t g = 0; g < GetCurrentScenario()->num_groups; ++g) {
      full_group& enemy = *group_table[g];
      if (enemy.side != 0 || enemy.state != kGroupInAction) continue;
      enemy.update_centre();
      const float d = std::hypot(enemy.centre.x - from.x, enemy.centre.y - from.y, enemy.centre.z - from.z);
      for (int32_t k = 0; k < 2; ++k) {
        if ((k == 1 || BKAI::IsVehicleTargetClass(BKAI::GroupClassOf(enemy))) && d < distance[k]) {
          distance[k] = d;
          best[k] = g;
        }
      }
    }
    return best[0] != -1 ? best[0] : best[1];
  };
  // The computer's orders of the battle that have left for the session.
  auto sentCount = [&replay] {
    int32_t n = 0;
    for (int32_t i = 0; i < replay.GetCount(); ++i) {
      const auto* order = dynamic_cast<const TQ_Net::Order*>(replay.GetAt(static_cast<uint32_t>(i)));
      n += order && order->sender_slot == 1 && !BKAI::IsTaskForcePlacement(*order);
    }
    return n;
  };
  size_t checked = 0;
  std::vector<bool> seen(movers.size(), false);
  int32_t mostInATurn = 0;
  int32_t sent = sentCount();
  // Until every mover has run its first behaviour and every order has left.
  while ((checked < movers.size() || !computer.pendingOrders.empty()) && run.Step()) {
    const int32_t now = sentCount();
    mostInATurn = std::max(mostInATurn, now - sent);
    sent = now;
    for (size_t f = 0; f < movers.size(); ++f) {
      const BKAI::CTaskForce& force = *movers[f];
      if (seen[f] || force.TimingInput() != BKAI::kTimingWait) continue;
      // Its first behaviour ran on this turn.
      seen[f] = true;
      ++checked;
      SCOPED_TRACE(force.Number());
      EXPECT_GT(sinceSetUp.Elapsed(), 10000u);
      EXPECT_LE(sinceSetUp.Elapsed(), 10000u + 3 * battle_run::kTurnMs);
      const RwV3d from = force.Groups().begin()->second->centre;
      const int32_t target = nearestEnemy(from);
      ASSERT_NE(target, -1);
      EXPECT_EQ(force.TargetGroup(), target);
      const RwV3d aim = group_table[target]->centre;
      for (const auto& [index, group] : force.Groups()) {
        const TQ_Net::OrderMove* move = nullptr;
        for (const ObjectRef& pending : computer.pendingOrders) {
          const auto* order = dynamic_cast<const TQ_Net::OrderMove*>(pending.Get());
          if (order && order->kind == 1 && order->selection.Contains(index)) move = order;
        }
        const std::vector<const TQ_Net::OrderMove*> left = ordersOf(index, 1);
        if (!move && !left.empty()) move = left.back();
        ASSERT_NE(move, nullptr) << index;
        EXPECT_EQ(move->sender_slot, 1);
        group->update_centre();
        const float reach = std::hypot(aim.x - group->centre.x, aim.z - group->centre.z);
        const float step = std::hypot(move->point.x - group->centre.x, move->point.z - group->centre.z);
        const float chebyshev = std::max(std::fabs(aim.x - group->centre.x), std::fabs(aim.z - group->centre.z));
        // 0.667 of a distance below 100, else 100 (less what the climb takes).
        EXPECT_NEAR(step, chebyshev < 100.0f ? 0.667f * chebyshev : 100.0f, 3.0f) << index;
        // Toward the target: the point lies on the way there.
        const float along = ((move->point.x - group->centre.x) * (aim.x - group->centre.x) +
                             (move->point.z - group->centre.z) * (aim.z - group->centre.z)) /
                            (reach * step);
        EXPECT_GT(along, 0.99f) << index;
      }
    }
  }
  EXPECT_EQ(checked, movers.size());
  // They left one a turn.
  EXPECT_GT(sent, 1);
  EXPECT_EQ(mostInATurn, 1);
}

TEST_F(ComputerBattleTest, TheComputerAgainstItselfEndsInAResult) {
  std::string summary;
  BattleRun run(Settings(3, 3000, true));
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  EXPECT_FALSE(ThePlayerManager->PlayerAt(0)->taskForces.empty());
  run.RunToEnd();
  EXPECT_TRUE(run.Over());
  ASSERT_GE(run.Result(0), 0) << run.Summary();
  EXPECT_EQ(run.Result(0) + run.Result(1), 4);
}

// Two runs of the same seed are the same battle turn by turn, in this
// process and in processes of their own. Nobody in them is thrown across
// the field in a turn (a man who lost his path near its end was once put
// at the map's corner).
TEST_F(ComputerBattleTest, BattlesAgainstTheComputerRepeat) {
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both);
    std::vector<std::string> replays[2];
    int32_t thrown = -1;
    const std::vector<uint64_t> first = Play(Settings(4, 1200, both), &replays[0], &thrown);
    EXPECT_EQ(thrown, 0);
    const std::vector<uint64_t> second = Play(Settings(4, 1200, both), &replays[1]);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    EXPECT_GT(replays[0].size(), 10u);  // the placements and the computer's orders
    EXPECT_EQ(replays[0], replays[1]);
    EXPECT_EQ(PlayInOwnProcess(4, 1200, both ? "both" : "1"), first);
  }
}

// Every demo battle's briefings are written for the way the computer
// plays it: the side they tell to hold its ground is the one the computer,
// counting the forces, holds with (outnumbered), and the other side
// attacks; where neither is told to hold, the computer attacks with both.
TEST_F(ComputerBattleTest, EachDemoBattleIsPlayedAsItsBriefingsTellIt) {
  std::vector<demodata::DemoBattleFileData> battles = demodata::DemoBattleFiles();
  for (const demodata::DemoBattleFileData& b : demodata::TrainingBattleFiles()) battles.push_back(b);
  battles.push_back(demodata::DemoSkirmishBattle());
  for (const demodata::DemoBattleFileData& battle : battles) {
    SCOPED_TRACE(battle.name);
    BattleSettings settings = Settings(1, 2, true);
    settings.mode = battle_run::RunMode::Direct;
    settings.battleFile = battle.path.c_str();
    settings.hashes = false;
    BattleRun run(settings);
    std::string why;
    ASSERT_TRUE(run.Start(&why)) << why;
    ASSERT_TRUE(run.Step());
    for (int32_t side = 0; side < 2; ++side) {
      const BKAI::CPlayer* player = ThePlayerManager->PlayerAt(ThePlayerManager->PlayerOfSide(side));
      ASSERT_NE(player, nullptr);
      EXPECT_EQ(player->outnumbered != 0, battle.holder == side) << "side " << side;
    }
  }
}

}  // namespace
