// The demo battle against the computer, played through the program's own
// frame: the computer deploys its side through its task forces, advances,
// beats a side that gives no orders and then takes victory locations; the
// computer against itself ends in a result; and either battle is the same
// battle whenever it is played, in this process or in one of its own.
#include <gtest/gtest.h>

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
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "opponent/CTaskForce.h"
#include "support/TempDir.h"
#include "support/battlerun/BattleRun.h"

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
    return settings;
  }

  std::vector<uint64_t> Play(const BattleSettings& settings, std::string* summary = nullptr) {
    BattleRun run(settings);
    std::string why;
    EXPECT_TRUE(run.Start(&why)) << why;
    run.RunToEnd();
    if (summary) *summary = run.Summary();
    return run.Hashes();
  }

  static std::vector<uint64_t> PlayInOwnProcess(uint32_t seed, int32_t turns, const char* computer) {
    testing_support::TempDir dir;
    const std::string file = dir.path() + "/hashes.txt";
    const std::string command = std::string(TAVO_BATTLE_RUN) + " --seed " + std::to_string(seed) + " --steps " +
                                std::to_string(turns) + " --computer " + computer + " --hashes " + file + " > " +
                                dir.path() + "/summary.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint64_t> hashes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) hashes.push_back(std::strtoull(line.c_str(), nullptr, 16));
    return hashes;
  }
};

// The computer's seed-2 battle against a side that gives no orders: it
// deploys in its area, advances, breaks side 0 and then, the enemy beaten,
// its task forces claim the victory locations and hold them.
TEST_F(ComputerBattleTest, TheComputerBeatsASideThatDoesNothingAndTakesGround) {
  BattleSettings settings = Settings(2, 2400, false);
  settings.stopAtResult = false;
  settings.hashes = false;
  BattleRun run(settings);
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  // Deployed: every group of side 1 stands in side 1's area.
  const BKAI::COwnershipMap& map = *TheMapManager->GetOwnershipMap();
  for (int32_t g : run.Groups(1)) {
    const full_group& group = *group_table[g];
    float cx = 0.0f;
    float cz = 0.0f;
    map.WorldToCell(group.centre, cx, cz);
    EXPECT_EQ(map.QueryOwnership(static_cast<int32_t>(cx), static_cast<int32_t>(cz)), 1) << g;
  }
  const BKAI::CPlayer& computer = *ThePlayerManager->PlayerAt(1);
  EXPECT_FALSE(computer.taskForces.empty());
  int32_t broken = -1;
  bool objective = false;
  while (run.Step()) {
    if (broken < 0 && run.BrokenSide() >= 0) broken = run.Turns();
    for (const auto& force : computer.taskForces) objective = objective || force->ObjectiveCell() != -1;
  }
  EXPECT_EQ(run.BrokenSide(), 0) << run.Summary();
  EXPECT_GT(broken, 100);  // after the first advance
  EXPECT_TRUE(objective);
  // Held by side 1 now, whether or not the battle lets it score them.
  int32_t held = 0;
  for (int32_t index : map.VictoryList()) held += map.CopyCell(index).holder == 1;
  EXPECT_GT(held, 0) << run.Summary();
  EXPECT_EQ(run.Result(1), BKAI::kMajorVictory);
  EXPECT_EQ(run.Result(0), BKAI::kMajorDefeat);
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
// process and in processes of their own.
TEST_F(ComputerBattleTest, BattlesAgainstTheComputerRepeat) {
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both);
    const std::vector<uint64_t> first = Play(Settings(4, 1200, both));
    const std::vector<uint64_t> second = Play(Settings(4, 1200, both));
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(PlayInOwnProcess(4, 1200, both ? "both" : "1"), first);
  }
}

}  // namespace
