// The demo operation and campaign played battle by battle: each battle's
// outcome picks the next by the operation's links, the surviving forces go
// on to the next battle through the evaluation and the saved game, and a
// game saved between battles goes on in a fresh process exactly as it goes
// on in the process that saved it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/ClassRegistration.h"
#include "app/GameStartup.h"
#include "gamesystem/Campaign.h"
#include "support/TempDir.h"
#include "support/battlerun/OperationRun.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoOperations.h"

namespace {

using battle_run::OperationBattle;
using battle_run::OperationRun;
using battle_run::OperationSettings;

// Turns per battle: long enough for the forces to meet and lose men.
constexpr int32_t kTurnLimit = 1500;

class OperationRunTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
    RegisterAllClasses();
    ASSERT_EQ(GameInit(), 1);
  }
  void TearDown() override {
    std::string save = std::string(std::getenv("TAVO_INSTALL_PATH")) + "/game/save/operations/" + SaveName() + ".sav";
    std::remove(save.c_str());
    InstallCampaign(nullptr);
    GameShutdown();
    AppTest::TearDown();
  }

  static std::string SaveName() { return "test" + std::to_string(::getpid()); }

  OperationSettings Settings(const char* file, int32_t kind) const {
    OperationSettings settings;
    settings.file = file;
    settings.kind = kind;
    // Suites run side by side on the one demo install.
    settings.saveName = SaveName();
    settings.battle.nullBackend = backend_;
    settings.battle.stepLimit = kTurnLimit;
    settings.battle.renderEvery = 0;
    return settings;
  }

  // The battles the demo operation's links lead through for the levels.
  static std::vector<std::string> ByTheLinks(const demodata::DemoOperationData& op,
                                             const std::vector<int32_t>& levels) {
    std::vector<std::string> files;
    int32_t entry = 0;
    for (int32_t level : levels) {
      if (entry < 0) break;
      files.push_back(op.entries[static_cast<size_t>(entry)].battleFile);
      entry = op.entries[static_cast<size_t>(entry)].links[static_cast<size_t>(level)];
    }
    return files;
  }

  // The groups the demo battle file gives the side.
  static int32_t GroupsOf(const std::string& battleFile, int32_t side) {
    for (const demodata::DemoBattleFileData& battle : demodata::DemoBattleFiles()) {
      if (battle.path != battleFile) continue;
      int32_t groups = 0;
      for (const demodata::DemoForceEntry& entry : battle.groups[side]) groups += entry.count;
      return groups;
    }
    return 0;
  }

  static std::vector<std::string> Files(const std::vector<OperationBattle>& battles) {
    std::vector<std::string> files;
    for (const OperationBattle& b : battles) files.push_back(b.battleFile);
    return files;
  }
  static std::vector<int32_t> Levels(const std::vector<OperationBattle>& battles) {
    std::vector<int32_t> levels;
    for (const OperationBattle& b : battles) levels.push_back(b.level);
    return levels;
  }
};

TEST_F(OperationRunTest, TheDemoOperationBranchesOnOutcomesAndCarriesItsForces) {
  OperationRun run(Settings(battle_run::kDemoOperationFile, 1));
  std::string why;
  ASSERT_TRUE(run.Play(&why)) << why;
  EXPECT_TRUE(run.Finished());
  const std::vector<OperationBattle>& battles = run.Battles();
  ASSERT_GE(battles.size(), 2u);
  // Each outcome led to the battle its link names, and the last one's link
  // ended the operation.
  const demodata::DemoOperationData op = demodata::DemoOperations().front();
  EXPECT_EQ(Files(battles), ByTheLinks(op, Levels(battles)));
  std::vector<int32_t> levels = Levels(battles);
  EXPECT_EQ(ByTheLinks(op, levels).size(), battles.size());
  levels.push_back(0);
  EXPECT_EQ(ByTheLinks(op, levels).size(), battles.size()) << "the operation goes on after its last battle";
  // The first battle fields the battle file's groups. A broken group is not
  // carried on, so a side carries at most what it fielded. The next battle
  // starts from the groups carried over and adds its own only when the two
  // together make at most 20 groups (a player's limit): the demo's small
  // second battle joins the survivors, the full battle's twenty a side
  // never fit beside them and the survivors fight it alone.
  for (int32_t side = 0; side < 2; ++side) {
    EXPECT_EQ(battles[0].forces[side], 5) << side;
    const int32_t nextOwn = GroupsOf(battles[1].battleFile, side);
    ASSERT_GT(nextOwn, 0) << battles[1].battleFile;
    const int32_t carried = battles[0].carried[side];
    EXPECT_GT(carried, 0) << side;
    EXPECT_LE(carried, battles[0].forces[side]) << side;
    const int32_t expected = carried + nextOwn <= 20 ? carried + nextOwn : carried;
    EXPECT_EQ(battles[1].forces[side], expected) << side << ": " << carried << " carried, " << nextOwn << " its own";
  }
}

TEST_F(OperationRunTest, TheDemoCampaignPlaysBothOperations) {
  OperationRun run(Settings(battle_run::kDemoCampaignFile, 2));
  std::string why;
  ASSERT_TRUE(run.Play(&why)) << why;
  EXPECT_TRUE(run.Finished());
  const std::vector<OperationBattle>& battles = run.Battles();
  ASSERT_GE(battles.size(), 2u);
  // Operation B, a new operation, begins with the battle's own forces.
  EXPECT_EQ(battles.back().battleFile, demodata::kDemoSecondWorldBattleFile);
  EXPECT_EQ(battles.back().forces[0], 5);
  EXPECT_EQ(battles.back().forces[1], 5);
  const demodata::DemoOperationData a = demodata::DemoOperations().front();
  const std::vector<OperationBattle> inA(battles.begin(), battles.end() - 1);
  EXPECT_EQ(Files(inA), ByTheLinks(a, Levels(inA)));
}

// Stopped after the first battle and resumed by the battle-run program in a
// process of its own, the operation goes on step for step as here.
TEST_F(OperationRunTest, AGameSavedBetweenBattlesGoesOnAlikeInAFreshProcess) {
  OperationRun whole(Settings(battle_run::kDemoOperationFile, 1));
  std::string why;
  ASSERT_TRUE(whole.Play(&why)) << why;
  ASSERT_GE(whole.Battles().size(), 2u);

  OperationSettings first = Settings(battle_run::kDemoOperationFile, 1);
  first.battleLimit = 1;
  OperationRun part(first);
  ASSERT_TRUE(part.Play(&why)) << why;
  ASSERT_FALSE(part.Finished());
  EXPECT_EQ(part.Battles().front().hashes, whole.Battles().front().hashes);
  const std::string save = part.SavePath();
  InstallCampaign(nullptr);

  testing_support::TempDir dir;
  const std::string file = dir.path() + "/hashes.txt";
  const std::string command = std::string(TAVO_BATTLE_RUN) + " --steps " + std::to_string(kTurnLimit) + " --resume '" +
                              save + "' --hashes " + file + " > " + dir.path() + "/summary.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<uint64_t> resumed;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) resumed.push_back(std::strtoull(line.c_str(), nullptr, 16));
  std::vector<uint64_t> rest;
  for (size_t i = 1; i < whole.Battles().size(); ++i) {
    rest.insert(rest.end(), whole.Battles()[i].hashes.begin(), whole.Battles()[i].hashes.end());
  }
  ASSERT_FALSE(rest.empty());
  EXPECT_EQ(resumed, rest);
}

// A save that cannot be written (its folder is missing) is not reported as
// made: the run's summary says it was refused.
TEST_F(OperationRunTest, ARefusedSaveIsToldAsRefused) {
  OperationSettings first = Settings(battle_run::kDemoOperationFile, 1);
  first.battleLimit = 1;
  first.battle.stepLimit = 100;
  first.saveName = "no such folder\\" + SaveName();
  OperationRun part(first);
  std::string why;
  ASSERT_TRUE(part.Play(&why)) << why;
  ASSERT_FALSE(part.Finished());
  EXPECT_EQ(part.Ending(), "not saved: the save to " + part.SavePath() + " was refused");
  OperationSettings second = Settings(battle_run::kDemoOperationFile, 1);
  second.battleLimit = 1;
  second.battle.stepLimit = 100;
  OperationRun saved(second);
  ASSERT_TRUE(saved.Play(&why)) << why;
  EXPECT_EQ(saved.Ending(), "saved in " + saved.SavePath());
}

// A save that is cut short does not go on, and leaves no campaign behind.
TEST_F(OperationRunTest, ACutSaveDoesNotGoOn) {
  OperationSettings first = Settings(battle_run::kDemoOperationFile, 1);
  first.battleLimit = 1;
  OperationRun part(first);
  std::string why;
  ASSERT_TRUE(part.Play(&why)) << why;
  const std::string save = part.SavePath();
  std::string host = std::string(std::getenv("TAVO_INSTALL_PATH")) + "/" + save;
  for (char& c : host)
    if (c == '\\') c = '/';
  std::ifstream in(host, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(bytes.size(), 100u);
  std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 50);
  InstallCampaign(nullptr);
  OperationSettings resume = Settings(battle_run::kDemoOperationFile, 1);
  resume.resumeFrom = save;
  OperationRun again(resume);
  EXPECT_FALSE(again.Play(&why));
  EXPECT_EQ(CurrentCampaign(), nullptr);
  std::remove(host.c_str());
}

}  // namespace
