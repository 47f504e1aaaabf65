// One player of a two-player game leaves while the battle screen is up: two
// programs over the link on 127.0.0.1, each in a process and an install
// folder of its own, started from the command line as "host" and "client"
// so that they meet in their lobbies at once, and played by input scripts
// to the battle. One leaves by ending its game; the one left behind is told
// (the notice's OK) and must land on the multiplayer set-up screen, shown on
// top, where a new game starts: the client left by its host once the battle
// has begun, the host left by its client during the deployment.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/e2e/EndToEnd.h"
#include "support/LoopbackLink.h"

namespace {

// How many lines of `output` start with `text` (the input script's own
// lines, which name what they wait for, do not).
int32_t LeaveLines(const std::string& output, const std::string& text) { return e2e::Count(output, "\n" + text); }

struct Game {
  testing_support::ProgramRun host;
  testing_support::ProgramRun client;
  // The host was ended for not telling of its client's leaving in time.
  bool hostStopped = false;
};

// What the host prints when its client has left: the session's notice, and
// on its OK the screen's own way back to the set-up screen.
const char* const kClientLeftLines[] = {"Session: The client has left the game.",
                                        "The other player has left: back to the multiplayer set-up screen."};
// How long (scaled) the host has for them once the client's program has
// ended: it hears of the leaving at once, and a host that does not fails
// here rather than at the limit of its whole run.
constexpr int kNoticeSeconds = 60;

// The two programs of one game, each with its script (tests/app/e2e/), the
// host started first and the client once the host listens. With
// `clientLeaves`, the host is ended once it has not printed
// kClientLeftLines within kNoticeSeconds of the client's end.
Game PlayGame(const std::string& hostScript, const std::string& clientScript, bool clientLeaves = false) {
  Game game;
  const uint16_t port = testing_support::FreeLoopbackPort();
  EXPECT_NE(port, 0) << "no free port on 127.0.0.1";
  if (port == 0) return game;
  const e2e::Install hostInstall;
  const e2e::Install clientInstall;
  e2e::RunOptions options;
  options.steppedClock = false;
  options.environment = {"TAVO_GAME_PORT=" + std::to_string(port)};
  options.seconds = 600;
  e2e::RunOptions clientOptions = options;
  clientOptions.arguments = {"client", "-127.0.0.1", "-Cleo"};
  options.arguments = {"host", "-Hank"};
  std::atomic<bool> clientEnded{false};
  std::chrono::steady_clock::time_point noticeBy;
  if (clientLeaves) {
    options.stopWhen = [&](const std::string& output) {
      if (!clientEnded.load() || std::chrono::steady_clock::now() < noticeBy) return false;
      for (const char* line : kClientLeftLines) game.hostStopped = game.hostStopped || LeaveLines(output, line) == 0;
      return game.hostStopped;
    };
  }
  const std::string hostName = hostScript.substr(0, hostScript.size() - 4);
  const std::string clientName = clientScript.substr(0, clientScript.size() - 4);
  std::thread hostThread(
      [&] { game.host = e2e::RunTavo(hostInstall, e2e::ScriptPath(hostScript), hostName, options); });
  // The client's join finds the host there: it starts once the host listens.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!e2e::Listening(port) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::thread clientThread([&] {
    game.client = e2e::RunTavo(clientInstall, e2e::ScriptPath(clientScript), clientName, clientOptions);
    noticeBy = std::chrono::steady_clock::now() + std::chrono::seconds(testing_support::ScaledSeconds(kNoticeSeconds));
    clientEnded.store(true);
  });
  hostThread.join();
  clientThread.join();
  return game;
}

// Both ended by their own quit; the one left behind came from the battle
// screen to the set-up screen, which was on top when it quit.
void ExpectLeftBehindOnTheSetUpScreen(const Game& game, bool hostLeft) {
  for (const testing_support::ProgramRun* run : {&game.host, &game.client}) {
    EXPECT_EQ(run->exitCode, 0) << run->output;
    EXPECT_EQ(run->output.find("Step limit"), std::string::npos) << run->output;
    EXPECT_EQ(LeaveLines(run->output, "Session: phase 3 begins"), 1) << "both reached the deployment\n" << run->output;
    EXPECT_NE(run->output.find("GameShutdown() - the game has shut down."), std::string::npos) << run->output;
  }
  const testing_support::ProgramRun& left = hostLeft ? game.client : game.host;
  const std::string leftName = hostLeft ? "leave-battle-client" : "leave-deployment-host";
  EXPECT_EQ(LeaveLines(left.output, "The other player has left: back to the multiplayer set-up screen."), 1)
      << left.output;
  // The screens that came to the top, in order: the battle's, then the
  // set-up screen, last (the command line skipped it on the way in).
  const std::vector<std::string> screens = e2e::ScreensOf(leftName);
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back(), "MultiplayerScreen") << ::testing::PrintToString(screens);
  const auto battle = std::find(screens.begin(), screens.end(), "InGameBriefingScreen");
  EXPECT_NE(battle, screens.end()) << ::testing::PrintToString(screens);
  EXPECT_EQ(std::count(screens.begin(), screens.end(), "MultiplayerScreen"), 1);
  EXPECT_TRUE(std::filesystem::exists(e2e::PictureDir() + "/e2e-" + leftName + ".png"));
}

TEST(EndToEnd, TheClientLeavesDuringTheDeployment) {
  const Game game = PlayGame("leave-deployment-host.txt", "leave-deployment-client.txt", true);
  ASSERT_FALSE(game.hostStopped) << "the host did not tell of its client's leaving within "
                                 << testing_support::ScaledSeconds(kNoticeSeconds) << " s of the client's end\n"
                                 << game.host.output;
  EXPECT_EQ(LeaveLines(game.host.output, kClientLeftLines[0]), 1) << game.host.output;
  ExpectLeftBehindOnTheSetUpScreen(game, false);
}

TEST(EndToEnd, TheHostLeavesDuringTheBattle) {
  const Game game = PlayGame("leave-battle-host.txt", "leave-battle-client.txt");
  for (const testing_support::ProgramRun* run : {&game.host, &game.client}) {
    EXPECT_EQ(LeaveLines(run->output, "Session: the battle begins"), 1) << run->output;
  }
  ExpectLeftBehindOnTheSetUpScreen(game, true);
}

}  // namespace
