// The demo battle played by two battle-run processes over a real link on
// 127.0.0.1, each giving the orders of its own side through the lock-step
// session: both processes' state hashes agree at every step, also when
// every message is held back by a random 0-200 ms and when one of them has
// played a battle before; a client killed in the middle of the battle is
// seen as lost by the host, which leaves the battle cleanly. A replay saved
// from a battle run through the session runs again in a fresh process to
// the same hashes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/InstallCopy.h"
#include "support/LoopbackLink.h"
#include "support/ProgramRun.h"

namespace {

// Starts the battle-run program on the install `dir` (its current folder and
// TAVO_INSTALL_PATH), with its output in `dir`/out.txt and `dir`/err.txt.
pid_t Spawn(const testing_support::InstallCopy& install, const std::vector<std::string>& arguments) {
  const std::string& dir = install.path();
  // What the child needs is made before the fork: it only changes folder,
  // opens its output files and starts the program.
  std::string program = TAVO_BATTLE_RUN;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  argv.push_back(program.data());
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** v = environ; *v; ++v) {
    if (std::string(*v).rfind("TAVO_INSTALL_PATH=", 0) != 0) variables.emplace_back(*v);
  }
  variables.push_back("TAVO_INSTALL_PATH=" + dir);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  const std::string out = dir + "/out.txt";
  const std::string err = dir + "/err.txt";
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(dir.c_str()) != 0) ::_exit(120);
  if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) ::_exit(121);
  ::execve(program.c_str(), argv.data(), envp.data());
  ::_exit(122);
}

// The exit code, or -1 when the process did not end within `seconds`
// (scaled as the build runs slowly; it is killed then).
int32_t Wait(pid_t pid, int32_t seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(testing_support::ScaledSeconds(seconds));
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<uint64_t> ReadHashes(const std::string& file) {
  std::vector<uint64_t> hashes;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) hashes.push_back(std::strtoull(line.c_str(), nullptr, 16));
  return hashes;
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A port the kernel has just handed out, so parallel suites do not meet on
// one port (a port made from the process id can be any other suite's too).
int32_t FreePort() { return testing_support::FreeLoopbackPort(); }

constexpr int32_t kLinkedTurns = 600;

struct LinkedRun {
  testing_support::InstallCopy hostDir;
  testing_support::InstallCopy clientDir;
  int32_t hostExit = -1;
  int32_t clientExit = -1;
  std::vector<uint64_t> hostHashes;
  std::vector<uint64_t> clientHashes;

  // `both` go to both programs, `clientOnly` to the client's.
  void Play(int32_t port, int32_t delayMs, int32_t turns = kLinkedTurns, const std::vector<std::string>& both = {},
            const std::vector<std::string>& clientOnly = {}) {
    std::vector<std::string> common = {"--seed", "7", "--steps", std::to_string(turns)};
    if (delayMs > 0) common.insert(common.end(), {"--delay", std::to_string(delayMs)});
    common.insert(common.end(), both.begin(), both.end());
    std::vector<std::string> host = common;
    host.insert(host.end(), {"--host", std::to_string(port), "--hashes", hostDir.path() + "/hashes.txt"});
    std::vector<std::string> client = common;
    client.insert(client.end(), clientOnly.begin(), clientOnly.end());
    client.insert(client.end(),
                  {"--join", "127.0.0.1:" + std::to_string(port), "--hashes", clientDir.path() + "/hashes.txt"});
    const pid_t hostPid = Spawn(hostDir, host);
    const pid_t clientPid = Spawn(clientDir, client);
    hostExit = Wait(hostPid, 240);
    clientExit = Wait(clientPid, 60);
    hostHashes = ReadHashes(hostDir.path() + "/hashes.txt");
    clientHashes = ReadHashes(clientDir.path() + "/hashes.txt");
  }
};

TEST(LinkedBattleRunTest, HostAndClientAgreeAtEveryStep) {
  LinkedRun run;
  run.Play(FreePort(), 0);
  ASSERT_EQ(run.hostExit, 0) << ReadText(run.hostDir.path() + "/err.txt");
  ASSERT_EQ(run.clientExit, 0) << ReadText(run.clientDir.path() + "/err.txt");
  ASSERT_GT(run.hostHashes.size(), 100u);  // the battle may end early: a side broken
  EXPECT_EQ(run.hostHashes, run.clientHashes);
}

TEST(LinkedBattleRunTest, SlowMessagesChangeNothing) {
  LinkedRun run;
  run.Play(FreePort(), 200);
  ASSERT_EQ(run.hostExit, 0) << ReadText(run.hostDir.path() + "/err.txt");
  ASSERT_EQ(run.clientExit, 0) << ReadText(run.clientDir.path() + "/err.txt");
  ASSERT_GT(run.hostHashes.size(), 100u);  // the battle may end early: a side broken
  EXPECT_EQ(run.hostHashes, run.clientHashes);
}

// A client that has played a battle in its process before, one in which a
// tank drove, and a host fresh from its start stay in lock-step through a
// battle whose deployment moves the tanks: each machine's battle starts from
// the same animation records. (The host waits for the client while it plays
// the first battle.)
TEST(LinkedBattleRunTest, AClientThatPlayedABattleBeforeStaysInStepWithAFreshHost) {
  constexpr int32_t kDeploymentTurns = 20;
  constexpr int32_t kTurns = 60;
  LinkedRun run;
  run.Play(FreePort(), 0, kTurns, {"--deployment", std::to_string(kDeploymentTurns)}, {"--warm-up", "300"});
  ASSERT_EQ(run.hostExit, 0) << ReadText(run.hostDir.path() + "/err.txt");
  ASSERT_EQ(run.clientExit, 0) << ReadText(run.clientDir.path() + "/err.txt");
  ASSERT_EQ(run.hostHashes.size(), static_cast<size_t>(kDeploymentTurns + kTurns + 1));
  EXPECT_EQ(run.hostHashes, run.clientHashes);
}

TEST(LinkedBattleRunTest, AKilledClientIsSeenLostAndTheHostLeavesCleanly) {
  testing_support::InstallCopy hostDir;
  testing_support::InstallCopy clientDir;
  const int32_t port = FreePort();
  const pid_t hostPid = Spawn(hostDir, {"--steps", "100000", "--host", std::to_string(port)});
  const pid_t clientPid = Spawn(clientDir, {"--steps", "100000", "--join", "127.0.0.1:" + std::to_string(port)});
  // Until the battle runs on the client.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(testing_support::ScaledSeconds(120));
  while (ReadText(clientDir.path() + "/err.txt").find("the battle runs") == std::string::npos &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Soon after: an unthrottled battle can reach its result within seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::kill(clientPid, SIGKILL);
  int status = 0;
  ::waitpid(clientPid, &status, 0);
  EXPECT_EQ(Wait(hostPid, 90), 3) << ReadText(hostDir.path() + "/err.txt");
  const std::string hostSaid = ReadText(hostDir.path() + "/err.txt");
  EXPECT_NE(hostSaid.find("the link was lost"), std::string::npos);
  EXPECT_NE(hostSaid.find("message box: text 63"), std::string::npos) << hostSaid;
}

TEST(LinkedBattleRunTest, AReplayRunsAgainToTheSameHashes) {
  testing_support::InstallCopy dir;
  const std::string replay = dir.path() + "/battle.rpl";
  const pid_t first = Spawn(dir, {"--seed", "9", "--steps", "700", "--session", "--save-replay", replay,
                                         "--hashes", dir.path() + "/first.txt"});
  ASSERT_EQ(Wait(first, 240), 0) << ReadText(dir.path() + "/err.txt");
  // The battle's orders are in it: more than the file's 8-byte head.
  EXPECT_GT(ReadText(replay).size(), 8u + 4 * 80u);
  const pid_t again =
      Spawn(dir, {"--seed", "9", "--steps", "700", "--replay", replay, "--hashes", dir.path() + "/again.txt"});
  ASSERT_EQ(Wait(again, 240), 0) << ReadText(dir.path() + "/err.txt");
  const std::vector<uint64_t> recorded = ReadHashes(dir.path() + "/first.txt");
  ASSERT_EQ(recorded.size(), 701u);
  EXPECT_EQ(recorded, ReadHashes(dir.path() + "/again.txt"));
}

}  // namespace
