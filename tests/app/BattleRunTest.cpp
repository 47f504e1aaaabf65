// The demo battle played by itself through the program's frame: it ends in
// a result, and it is the same battle however often and wherever it is
// played. Every step's state hash (every soldier, team, group and vehicle
// record and both simulation generators) agrees between two runs in this
// process, between this process and processes of their own, between the
// machines of the two sides (each with its own camera, sound and fog-of-war
// settings), and between battles played in a row and each on a fresh
// process.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "support/TempDir.h"
#include "support/battlerun/BattleRun.h"

namespace {

using battle_run::BattleRun;
using battle_run::BattleSettings;

// Turns of the determinism runs: long enough for the forces to meet.
constexpr int32_t kCompareTurns = 1200;

class BattleRunTest : public AppTest {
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

  BattleSettings Settings(uint32_t seed, int32_t turns, int32_t side = 0) const {
    BattleSettings settings;
    settings.nullBackend = backend_;
    settings.seed = seed;
    settings.stepLimit = turns;
    settings.local = battle_run::LocalSettingsOfSide(side);
    return settings;
  }

  // The battle played to its end in this process; its hashes.
  std::vector<uint64_t> Play(const BattleSettings& settings, std::string* summary = nullptr) {
    BattleRun run(settings);
    std::string why;
    EXPECT_TRUE(run.Start(&why)) << why;
    run.RunToEnd();
    if (summary) *summary = run.Summary();
    return run.Hashes();
  }

  // The battle played by the battle-run program in a process of its own.
  static std::vector<uint64_t> PlayInOwnProcess(uint32_t seed, int32_t turns, int32_t side = 0) {
    testing_support::TempDir dir;
    const std::string file = dir.path() + "/hashes.txt";
    const std::string command = std::string(TAVO_BATTLE_RUN) + " --seed " + std::to_string(seed) + " --steps " +
                                std::to_string(turns) + " --side " + std::to_string(side) + " --hashes " + file +
                                " > " + dir.path() + "/summary.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint64_t> hashes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) hashes.push_back(std::strtoull(line.c_str(), nullptr, 16));
    return hashes;
  }

  // The first turn at which two runs part, -1 when they agree throughout.
  static int32_t FirstDifference(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return static_cast<int32_t>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<int32_t>(n);
  }
};

TEST_F(BattleRunTest, TheDemoBattleEndsInAResult) {
  BattleRun run(Settings(7, 3000));
  std::string why;
  ASSERT_TRUE(run.Start(&why)) << why;
  // Both sides' forces: infantry squads, a tank, an anti-tank gun and a
  // machine-gun team each, deployed in their own zones.
  const scenario& battle = *GetCurrentScenario();
  EXPECT_EQ(run.Groups(0).size(), 5u);
  EXPECT_EQ(run.Groups(1).size(), 5u);
  EXPECT_EQ(battle.num_vehicles, 4);
  for (const demodata::DemoDeploymentZone& zone : demodata::DemoDeploymentZones()) {
    for (int32_t i = 0; i < battle.num_soldiers; ++i) {
      const soldier& s = *soldier_table[i];
      if (s.side != zone.side) continue;
      SCOPED_TRACE(i);
      EXPECT_GE(s.position.x, zone.x0 - 5.0f);
      EXPECT_LE(s.position.x, zone.x1 + 5.0f);
      EXPECT_GE(s.position.z, zone.z0 - 5.0f);
      EXPECT_LE(s.position.z, zone.z1 + 5.0f);
    }
  }
  const int32_t turns = run.RunToEnd();
  std::printf("%s\n", run.Summary().c_str());
  EXPECT_TRUE(run.Over());
  EXPECT_LE(turns, 3000);
  // Either a side broke or the time limit ended it; in both cases somebody
  // fell and somebody holds the field.
  EXPECT_TRUE(run.BrokenSide() >= 0 || turns == 3000);
  EXPECT_GT(run.Casualties(0) + run.Casualties(1), 0);
  EXPECT_NE(run.HoldingSide(), -1);
}

TEST_F(BattleRunTest, TwoRunsInOneProcessAgreeStepForStep) {
  const std::vector<uint64_t> first = Play(Settings(11, kCompareTurns));
  const std::vector<uint64_t> second = Play(Settings(11, kCompareTurns));
  ASSERT_GT(first.size(), 100u);
  EXPECT_EQ(FirstDifference(first, second), -1);
  // The hash follows the battle: another seed is another battle.
  const std::vector<uint64_t> other = Play(Settings(12, kCompareTurns));
  EXPECT_NE(FirstDifference(first, other), -1);
}

TEST_F(BattleRunTest, ARunInAProcessOfItsOwnAgreesWithOneHere) {
  const std::vector<uint64_t> here = Play(Settings(21, kCompareTurns));
  EXPECT_EQ(FirstDifference(PlayInOwnProcess(21, kCompareTurns), here), -1);
  EXPECT_EQ(FirstDifference(PlayInOwnProcess(21, kCompareTurns), here), -1);
}

TEST_F(BattleRunTest, TheOtherSidesCameraSoundAndFogOfWarChangeNothing) {
  const std::vector<uint64_t> side0 = Play(Settings(31, kCompareTurns, 0));
  const std::vector<uint64_t> side1 = Play(Settings(31, kCompareTurns, 1));
  EXPECT_EQ(FirstDifference(side0, side1), -1);
}

TEST_F(BattleRunTest, BattlesInARowAgreeWithEachOnAFreshProcess) {
  const std::vector<uint64_t> first = Play(Settings(41, kCompareTurns));
  const std::vector<uint64_t> second = Play(Settings(42, kCompareTurns));
  EXPECT_EQ(FirstDifference(first, PlayInOwnProcess(41, kCompareTurns)), -1);
  EXPECT_EQ(FirstDifference(second, PlayInOwnProcess(42, kCompareTurns)), -1);
}

}  // namespace
