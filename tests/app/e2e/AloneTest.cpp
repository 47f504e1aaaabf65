// Alone against the computer, played from the intro to the closing screen as
// a player plays it (alone.txt): the options and back, the first demo battle
// chosen with a look at its map, a squad bought, the battle's orders given
// with the mouse in a pause before it starts and saved as a replay from the
// console, the battle paused and resumed, fought a while and given up
// through the surrender question, the outcome video and the roster from the
// debriefing, and out through the main menu. Then the same battle in a fresh
// process (replay.txt), its orders run from that replay and given up in the
// same way: the battle's state hashes are to be the first run's, step by
// step.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/EndToEnd.h"

namespace {

namespace fs = std::filesystem;

// The replay file the console writes into the install folder.
constexpr const char* kReplayFile = "solo.rpl";

struct AloneRun {
  testing_support::ProgramRun run;
  std::vector<std::pair<int64_t, uint64_t>> hashes;
  std::string replay;  // the replay file's bytes
};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The run of alone.txt, once per process: the replay test starts from it
// (the suite runs the two in one process, so that it is played once).
// `runName` names its pictures when it runs here first; each test names
// its own, so that either may also run alone.
const AloneRun& RunAlone(const std::string& runName) {
  static std::unique_ptr<AloneRun> done;
  if (!done) {
    done = std::make_unique<AloneRun>();
    const e2e::Install install;
    done->run = e2e::RunTavo(install, e2e::ScriptPath("alone.txt"), runName);
    done->hashes = e2e::ReadHashes(install.HashFile());
    done->replay = FileBytes(install.path() + "/" + kReplayFile);
  }
  return *done;
}

// The battle clock of each "Session: paused" and "Session: going on" line.
std::vector<std::pair<std::string, int64_t>> PausesOf(const std::string& output) {
  std::vector<std::pair<std::string, int64_t>> pauses;
  const std::regex line("Session: (paused|going on) at battle time (\\d+) ms");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    pauses.emplace_back((*it)[1].str(), std::stoll((*it)[2].str()));
  }
  return pauses;
}

TEST(EndToEnd, AloneAgainstTheComputer) {
  const AloneRun& alone = RunAlone("alone");
  const std::string& output = alone.run.output;
  // It ended by the player's own exit, not by the step limit.
  EXPECT_EQ(alone.run.exitCode, 0) << output;
  EXPECT_EQ(output.find("Step limit"), std::string::npos) << output;
  EXPECT_NE(output.find("GameShutdown() - the game has shut down."), std::string::npos) << output;

  // Every screen on the way, in the order the player came to them (the
  // battle screen is named by its top window, the chat panel).
  const std::vector<std::string> expected = {"MainMenuScreen",   "OptionsScreen",      "GameScreen",
                                             "MapScreen",        "StrategicScreen",    "TaskForceScreen",
                                             "Battlefield",      "OrdersMenu",         "SurrenderPopUpScreen",
                                             "DebriefingScreen", "VictoryVideoScreen", "SoldierDetailScreen",
                                             "DemoCloseScreen"};
  EXPECT_EQ(e2e::ScreensOf("alone"), expected);
  EXPECT_TRUE(fs::exists(e2e::PictureDir() + "/e2e-alone.png"));

  // The deployment, the battle and its end: the player gave it up, and the
  // computer has the victory.
  EXPECT_NE(output.find("Session: phase 3 begins"), std::string::npos) << output;
  EXPECT_NE(output.find("Session: phase 4 begins"), std::string::npos) << output;
  EXPECT_NE(output.find("DebriefingScreen - the battle is over: side 0 major defeat, side 1 major victory"),
            std::string::npos)
      << output;

  // The orders went to the session and its replay list: the march and the
  // fire at the ground, each with its copy for the deployment (the
  // computer's placements are moves too).
  EXPECT_GE(e2e::Count(alone.replay, "OrderMove"), 2) << "the march and its deployment copy";
  EXPECT_EQ(e2e::Count(alone.replay, "OrderAttackLocation"), 2) << "the fire order and its deployment copy";

  // The pauses: one over the orders before the battle's clock runs, one in
  // the battle; the clock stood still through each.
  const std::vector<std::pair<std::string, int64_t>> pauses = PausesOf(output);
  ASSERT_EQ(pauses.size(), 4u) << output;
  EXPECT_EQ(pauses[0], (std::pair<std::string, int64_t>{"paused", 0}));
  EXPECT_EQ(pauses[1], (std::pair<std::string, int64_t>{"going on", 0}));
  EXPECT_EQ(pauses[2].first, "paused");
  EXPECT_GT(pauses[2].second, 0);
  EXPECT_EQ(pauses[3], (std::pair<std::string, int64_t>{"going on", pauses[2].second}));

  // A hash for every simulation step of the battle, numbered by its turn
  // from 1; the turns of the pauses, which do not step, are left out.
  ASSERT_GT(alone.hashes.size(), 500u);
  EXPECT_EQ(alone.hashes.front().first, 1);
  for (size_t i = 1; i < alone.hashes.size(); ++i) ASSERT_LT(alone.hashes[i - 1].first, alone.hashes[i].first);
}

// The replayed battle is the first run's step for step, from the deployment
// to the surrender that ends both: the replay puts back the recorded orders,
// each in its own phase, but the task forces' placements, which the battle
// made again as it loaded (the computer gave no other order before the
// replay was saved). The surrender is no order of the replay: each script
// gives it as many steps after the battle last went on, so that both runs
// play the same steps.
TEST(EndToEnd, ReplayOfTheBattleGivesTheSameHashes) {
  const AloneRun& alone = RunAlone("alone-before-replay");
  ASSERT_EQ(alone.run.exitCode, 0) << alone.run.output;
  ASSERT_FALSE(alone.replay.empty()) << "the first run saved no replay";
  const e2e::Install install;
  std::ofstream(install.path() + "/" + kReplayFile, std::ios::binary) << alone.replay;
  const testing_support::ProgramRun run = e2e::RunTavo(install, e2e::ScriptPath("replay.txt"), "replay");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("Step limit"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("DebriefingScreen - the battle is over: side 0 major defeat, side 1 major victory"),
            std::string::npos)
      << run.output;
  const std::vector<std::pair<int64_t, uint64_t>> hashes = e2e::ReadHashes(install.HashFile());
  // The same states in the same order, over every step both runs played.
  // Their numbers may differ: the session's turn counts the paused turns of
  // each run, which were not the same, and running the replay sets the turn
  // back.
  ASSERT_GT(hashes.size(), 500u) << "the replay's battle ended before it had gone far";
  const size_t both = std::min(hashes.size(), alone.hashes.size());
  for (size_t i = 0; i < both; ++i) {
    ASSERT_EQ(hashes[i].second, alone.hashes[i].second)
        << "the replay's battle went its own way at its step " << hashes[i].first << " (the first run's step "
        << alone.hashes[i].first << ")";
  }
  EXPECT_EQ(hashes.size(), alone.hashes.size()) << "the two battles were given up at different steps";
}

}  // namespace
