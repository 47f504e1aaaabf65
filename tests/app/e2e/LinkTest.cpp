// Two players over the link: two programs, each in a process of its own on
// an install folder of its own, on 127.0.0.1. The host goes through the
// multiplayer set-up (its name typed, Host) into the host lobby; the client
// through the same screen with Join and the host's address typed into the
// client lobby. They chat both ways, the host chooses the battle and both
// follow it to the task-force screen, buy their forces and play the same
// battle, each giving orders with the mouse, until the client gives up
// through the surrender pop-up. Both see the same debriefing, go back to
// their lobbies, and each leaves by the menus and ends the game itself. The
// battle's state hash after every step is the same on both machines.
//
// The link's time-outs are wall time, so the clock runs as it does for a
// player; the scripts keep in step with each other by waiting for what each
// program writes (a chat line arrived, the task forces chosen, the battle
// begun, the debriefing shown).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/e2e/EndToEnd.h"
#include "support/LoopbackLink.h"

namespace {

// How many lines of `output` start with `text` (the input script's own
// lines name the texts it waits for).
int32_t Lines(const std::string& output, const std::string& text) { return e2e::Count(output, "\n" + text); }

// The line of `output` that starts with `prefix`, empty when there is none.
std::string LineStarting(const std::string& output, const std::string& prefix) {
  const size_t at = output.find("\n" + prefix);
  if (at == std::string::npos) return std::string();
  return output.substr(at + 1, output.find('\n', at + 1) - at - 1);
}

TEST(EndToEnd, TwoPlayersOverTheLink) {
  const uint16_t port = testing_support::FreeLoopbackPort();
  ASSERT_NE(port, 0) << "no free port on 127.0.0.1";
  const e2e::Install hostInstall;
  const e2e::Install clientInstall;
  e2e::RunOptions options;
  options.steppedClock = false;
  options.environment = {"TAVO_GAME_PORT=" + std::to_string(port)};
  options.seconds = 900;

  testing_support::ProgramRun host;
  testing_support::ProgramRun client;
  std::thread hostThread(
      [&] { host = e2e::RunTavo(hostInstall, e2e::ScriptPath("link-host.txt"), "link-host", options); });
  // The client's one join finds the host there: it starts once the host
  // listens (the set-up screen tries once; the player would try again).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!e2e::Listening(port) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::thread clientThread(
      [&] { client = e2e::RunTavo(clientInstall, e2e::ScriptPath("link-client.txt"), "link-client", options); });
  hostThread.join();
  clientThread.join();

  // Each ended by its own quit, never by the step limit, and never lost
  // the link on the way.
  for (const testing_support::ProgramRun* run : {&host, &client}) {
    EXPECT_EQ(run->exitCode, 0) << run->output;
    EXPECT_EQ(run->output.find("Step limit"), std::string::npos) << run->output;
    EXPECT_EQ(run->output.find("protocol error"), std::string::npos) << run->output;
    EXPECT_NE(run->output.find("GameShutdown() - the game has shut down."), std::string::npos) << run->output;
  }
  // Hosted and joined through the set-up screen; the lobby chat both ways,
  // each line under its sender's name on both machines.
  EXPECT_EQ(Lines(host.output, "MultiplayerScreen: Initializing TCP/IP. Please Wait."), 1) << host.output;
  EXPECT_EQ(Lines(client.output, "MultiplayerScreen: Initializing TCP/IP. Please Wait."), 1) << client.output;
  // The host lobby tells of the client twice: on the join, and when both
  // are back in their lobbies after the debriefing (so does the client's).
  EXPECT_EQ(Lines(host.output, "MPHostScreen chat: System: Cleo has joined the game."), 2) << host.output;
  EXPECT_EQ(Lines(client.output, "MPJoinScreen chat: System: Hank has joined the game."), 1) << client.output;
  for (const auto& [run, lobby] : {std::pair{&host, "MPHostScreen"}, std::pair{&client, "MPJoinScreen"}}) {
    EXPECT_EQ(Lines(run->output, std::string(lobby) + " chat: Hank: hello from Hank"), 1) << run->output;
    EXPECT_EQ(Lines(run->output, std::string(lobby) + " chat: Cleo: hello from Cleo"), 1) << run->output;
  }
  // The client followed the host's choice; both chose their task forces
  // and the same battle began on both.
  EXPECT_EQ(Lines(client.output, "MPJoinScreen - the host's set-up has arrived"), 1) << client.output;
  for (const testing_support::ProgramRun* run : {&host, &client}) {
    EXPECT_EQ(Lines(run->output, "TaskForceScreen - the task forces are chosen"), 1) << run->output;
    EXPECT_EQ(Lines(run->output, "Session: the battle begins"), 1) << run->output;
  }
  // The client (Axis) gave up: the same results on both debriefings.
  const std::string results = "DebriefingScreen - the battle's results:";
  const std::string hostResults = LineStarting(host.output, results);
  EXPECT_EQ(hostResults.rfind(results + " Allies major victory, Axis major defeat; ", 0), 0u) << host.output;
  EXPECT_EQ(LineStarting(client.output, results), hostResults) << client.output;
  // The client left its lobby; the host was told and went back to the
  // set-up screen.
  EXPECT_EQ(Lines(host.output, "Session: The client has left the game."), 1) << host.output;
  EXPECT_EQ(Lines(host.output, "The other player has left: back to the multiplayer set-up screen."), 1) << host.output;

  // The lock-step battle: each machine numbers its steps by the battle's
  // turn, from its first, and leaves out the turns in which it did not step;
  // both stepped through the same turns, from the deployment to the
  // surrender that ended the battle, and were in the same state after each.
  const auto hostHashes = e2e::ReadHashes(hostInstall.HashFile());
  const auto clientHashes = e2e::ReadHashes(clientInstall.HashFile());
  for (const auto* hashes : {&hostHashes, &clientHashes}) {
    ASSERT_FALSE(hashes->empty());
    EXPECT_EQ(hashes->front().first, 1) << "the battle's first turn";
    const auto outOfOrder = std::adjacent_find(hashes->begin(), hashes->end(),
                                               [](const auto& a, const auto& b) { return a.first >= b.first; });
    EXPECT_EQ(outOfOrder, hashes->end()) << "a step numbered twice or out of order: " << outOfOrder->first;
  }
  std::map<int64_t, uint64_t> hostByStep(hostHashes.begin(), hostHashes.end());
  int32_t compared = 0;
  int64_t firstDifferent = 0;
  for (const auto& [step, hash] : clientHashes) {
    const auto found = hostByStep.find(step);
    if (found == hostByStep.end()) continue;
    ++compared;
    if (found->second != hash && firstDifferent == 0) firstDifferent = step;
  }
  EXPECT_EQ(firstDifferent, 0) << "the machines part at step " << firstDifferent;
  EXPECT_EQ(compared, static_cast<int32_t>(hostHashes.size())) << "steps the client did not take";
  EXPECT_EQ(compared, static_cast<int32_t>(clientHashes.size())) << "steps the host did not take";
  EXPECT_EQ(hostHashes.back().first, clientHashes.back().first) << "the battle ended at different steps";
  EXPECT_GT(compared, 200) << "too few steps of the battle on both machines";

  for (const char* name : {"link-host", "link-client"}) {
    EXPECT_TRUE(std::filesystem::exists(e2e::PictureDir() + "/e2e-" + name + ".png")) << name;
  }
}

}  // namespace
