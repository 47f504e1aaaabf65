// Two machines of a network game, each a process of its own with the
// program's hook sets, its own install directory and its own session, over
// the real link on 127.0.0.1:
// - the host chooses an operation, then a campaign; the client, which lacks
//   their files and most of their battles and holds another copy of the
//   one battle it has, is sent every file, ends with the host's bytes and
//   the same current scenario (the checksums agree);
// - a battle ends on both machines: the host's battle screen sends its
//   soldiers' outcome, the client's waits for it and takes it over, and both
//   leave for the debriefing with the same soldiers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/ClassRegistration.h"
#include "app/CurrentBattle.h"
#include "app/Wiring.h"
#include "battle/BattleRecordsSupport.h"
#include "battle/GameDatabase.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battleui/InGameScreen.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "net/Chat.h"
#include "net/LoopbackSessions.h"
#include "net/NetHooks.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "net/Transport.h"
#include "opponent/CPlayerManager.h"
#include "platform/net/DirectPlay8.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "support/LoopbackLink.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using battle_testing::PlaceSoldier;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kOperation = "game\\operations\\Demo Operation A.opn";
constexpr const char* kCampaign = "game\\campaigns\\Demo Campaign.cmp";
// The one battle the client holds, in a copy of its own.
constexpr const char* kClientBattle = "game/battles/Demo Scenario One.btl";

// What this machine saw.
struct Machine {
  const char* role = "";
  std::vector<int32_t> shownTexts;
  bool debriefing = false;
};
Machine g_machine;

// A check that failed: its number, and what on stderr.
int32_t Fail(int32_t code, const char* what) {
  std::fprintf(stderr, "%s, check %d: %s\n", g_machine.role, code, what);
  return code;
}

bool Showed(int32_t text) {
  for (int32_t shown : g_machine.shownTexts) {
    if (shown == text) return true;
  }
  return false;
}

// Ticks the session (and the battle screen, when asked) until `done` holds;
// false after `seconds`, a bound for a run gone wrong on a loaded machine.
bool TickUntil(const std::function<bool()>& done, bool battleScreen = false, int32_t seconds = 60) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    if (battleScreen) TheInGameScreen.Update(0.035f);
    Net_Session->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool LogHolds(const char* text) {
  for (int32_t i = 0; i < GetChatLogCount(); ++i) {
    if (GetChatLogEntry(i)->GetText() == String(text)) return true;
  }
  return false;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file the game path names under `dir`, as the host sends it.
std::string GameFileBytes(const std::string& dir, const std::string& gamePath) {
  std::string relative = gamePath;
  for (char& c : relative) {
    if (c == '\\') c = '/';
  }
  return FileBytes(dir + "/" + relative);
}

// An install directory that shares the demo's data, worlds and models but
// has `game` folders of its own: the host's hold the demo's scenarios, the
// client's only its own copy of the first battle, one line longer.
void MakeInstall(const std::string& dir, bool host) {
  for (const fs::directory_entry& entry : fs::directory_iterator(TAVO_DEMO_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "game" || name == "dp_log.txt" || name == "options.sav") continue;
    fs::create_directory_symlink(entry.path(), dir + "/" + name);
  }
  if (host) {
    fs::copy(fs::path(TAVO_DEMO_DIR) / "game", dir + "/game", fs::copy_options::recursive);
    return;
  }
  fs::create_directories(dir + "/game/battles");
  const std::string battle = FileBytes(std::string(TAVO_DEMO_DIR) + "/" + kClientBattle);
  std::ofstream(dir + "/" + kClientBattle, std::ios::binary) << battle << "# the client's own copy\n";
}

class LinkedScenario : public ::testing::Test {
 protected:
  // Starts this process's machine in `dir` as the program wires it: every
  // hook set filled, the game's tables and the options, the players, the
  // transport and the session. The boxes and the debriefing the screens
  // would show are noted instead.
  static void StartMachine(const std::string& dir, const char* playerName) {
    static std::unique_ptr<testing_support::ScopedCurrentDir> cwd;
    cwd = std::make_unique<testing_support::ScopedCurrentDir>(dir);
    platform::SetDebugOutputSink([](const char*) {});
    platform::ClearPathCache();
    RegisterAllClasses();
    CreateEmptyGameTables();
    LoadGameDatabase();
    static TQ_AI::AIOptionsC options;
    options.PlayerName = String(playerName);
    AI_Options = &options;
    ConnectHooks();
    NetScreenHooks screens = GetNetScreenHooks();
    screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) {
      g_machine.shownTexts.push_back(text);
    };
    SetNetScreenHooks(screens);
    BattleScreenExitHooks exits = GetBattleScreenExitHooks();
    exits.showDebriefing = [] { g_machine.debriefing = true; };
    SetBattleScreenExitHooks(exits);
    ThePlayerManager->CreatePlayers();
    DirectPlay8Timings timings;
    timings.enumRetryMs = 200;
    timings.hostBindAddress = "127.0.0.1";
    SetDirectPlay8Timings(timings);
    ClearChatLog();
    SetChatLogLimit(10);
    dp_startup();
    Net_Session = new TQ_Net::Session();
  }

  // Runs `host` and `client` (each 0 when every check held, else the number
  // of the first that failed, with a line on stderr) in two processes of
  // their own, joined over the link; their results.
  std::pair<int32_t, int32_t> RunPair(const std::function<int32_t()>& host, const std::function<int32_t()>& client) {
    testing_support::PortPipe portPipe;
    std::fflush(nullptr);
    const pid_t hostPid = fork();
    if (hostPid == 0) {
      g_machine.role = "host";
      StartMachine(hostDir_.path(), "Hosting Hans");
      const bool hosting = session_testing::HostOnFreePort(*Net_Session, portPipe);
      int32_t result = hosting ? 0 : 100;
      // Both machines in the lobby: the join's first frames are behind them.
      if (!result && !TickUntil([] { return Net_Session->connected && Net_Session->phase == TQ_Net::kPhaseLobby; })) {
        result = 101;
      }
      if (!result) result = host();
      // The host goes on until the client has left.
      TickUntil([] { return !Net_Session->connected; });
      std::_Exit(result);
    }
    const pid_t clientPid = fork();
    if (clientPid == 0) {
      g_machine.role = "client";
      StartMachine(clientDir_.path(), "Joining Jim");
      const bool joined = session_testing::JoinOnToldPort(*Net_Session, portPipe);
      int32_t result = joined ? 0 : 100;
      if (!result && !TickUntil([] { return Net_Session->phase == TQ_Net::kPhaseLobby; })) result = 101;
      if (!result) result = client();
      Net_Session->Disconnect();
      std::_Exit(result);
    }
    return {Wait(hostPid), Wait(clientPid)};
  }

  // The exit code of the process; it is killed after two minutes (scaled as
  // the build runs slowly).
  static int32_t Wait(pid_t pid) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(testing_support::ScaledSeconds(120));
    for (;;) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
      if (Clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return 201;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  testing_support::TempDir hostDir_;
  testing_support::TempDir clientDir_;
};

// The client's current scenario is the file of that kind, and its
// checksum is the host's.
bool ClientHolds(const char* file, int32_t kind) {
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  return ScenarioDataArrived != 0 && campaign && campaign->GetFileName() == String(file) && campaign->GetKind() == kind;
}

TEST_F(LinkedScenario, AnOperationAndACampaignTheClientLacksAreSentWithTheirBattlesAndBothAgree) {
  MakeInstall(hostDir_.path(), true);
  MakeInstall(clientDir_.path(), false);
  const std::string hostDir = hostDir_.path();
  const std::string clientDir = clientDir_.path();
  const auto [host, client] = RunPair(
      [] {
        // The host's choice goes out as the scenario-selection screen's Next
        // sends it; the next waits until the client has the first.
        AI_Options->GameKind = BK_GameSystem::kOperation;
        if (!SelectScenarioFile(kOperation, BK_GameSystem::kOperation)) return Fail(1, "the operation does not load");
        Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
        if (!TickUntil([] { return LogHolds("Operation ready"); }))
          return Fail(2, "the client never had the operation");
        AI_Options->GameKind = BK_GameSystem::kCampaign;
        if (!SelectScenarioFile(kCampaign, BK_GameSystem::kCampaign)) return Fail(3, "the campaign does not load");
        Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
        if (!TickUntil([] { return LogHolds("Campaign ready"); })) return Fail(4, "the client never had the campaign");
        if (Showed(64)) return Fail(5, "the host was told of a mismatch");
        if (!ClientHolds(kCampaign, BK_GameSystem::kCampaign)) return Fail(6, "the host's own campaign changed");
        return 0;
      },
      [hostDir, clientDir] {
        if (!TickUntil([] { return ClientHolds(kOperation, BK_GameSystem::kOperation); })) {
          return Fail(1, "the operation did not arrive");
        }
        // Every file of the operation, the battle it held replaced by the
        // host's.
        for (const String& file : CurrentCampaign()->GetFileNames()) {
          const std::string path(file.GetNarrow());
          if (GameFileBytes(clientDir, path) != GameFileBytes(hostDir, path)) return Fail(2, path.c_str());
        }
        if (CurrentCampaign()->GetOperation(0)->EntryCount() != 3) return Fail(3, "the operation lost battles");
        if (PlayerSide != 1 || AI_Options->GameKind != BK_GameSystem::kOperation) return Fail(4, "the set-up");
        Net_Session->Enqueue(new TQ_Net::Chat(1, String("Operation ready"), TQ_Net::kChatEveryone));
        if (!TickUntil([] { return ClientHolds(kCampaign, BK_GameSystem::kCampaign); })) {
          return Fail(5, "the campaign did not arrive");
        }
        for (const String& file : CurrentCampaign()->GetFileNames()) {
          const std::string path(file.GetNarrow());
          if (GameFileBytes(clientDir, path) != GameFileBytes(hostDir, path)) return Fail(6, path.c_str());
        }
        if (CurrentCampaign()->OperationCount() != 2) return Fail(7, "the campaign lost an operation");
        if (CurrentCampaign()->GetChecksum() != ChecksumCampaignFile(String(kCampaign))) return Fail(8, "checksum");
        if (Showed(64)) return Fail(9, "the client was told of a mismatch");
        // The host has the line once this machine has run it.
        Net_Session->Enqueue(new TQ_Net::Chat(1, String("Campaign ready"), TQ_Net::kChatEveryone));
        if (!TickUntil([] { return LogHolds("Campaign ready"); })) return Fail(10, "the last line did not come back");
        return 0;
      });
  EXPECT_EQ(host, 0);
  EXPECT_EQ(client, 0);
}

// Soldier 0 (side 0) and soldier 1 (side 1). On the host man 0 is dead with
// a tally above 255 and man 1 wounded and captured; the client's machine
// went its own way and has both fit.
void PlaceBattle(bool host) {
  current_scenario.AssignPointer(new scenario);
  GetCurrentScenario()->num_soldiers = 2;
  soldier* a = PlaceSoldier(0, 0, host ? kConditionDead : kConditionFit);
  soldier* b = PlaceSoldier(1, 1, host ? kConditionWounded : kConditionFit);
  if (host) {
    a->facts.words[30] = 0x1234;
    a->facts.words[27] = 3;
    b->captured = true;
  }
}

// The battle is over on this machine: its screen runs the end handshake
// until it leaves for the debriefing.
int32_t EndTheBattle(bool host) {
  Net_Session->phase = TQ_Net::kPhaseBattle;
  // The screen as its load leaves it, whatever an earlier battle of this
  // process left.
  TheInGameScreen.endSent = false;
  TheInGameScreen.endAcknowledged = false;
  TheInGameScreen.peerLeft = false;
  TheInGameScreen.endDelay = 1.0f;
  TheInGameScreen.battleOver = true;
  if (!TickUntil([] { return g_machine.debriefing; }, true)) return Fail(1, "no debriefing");
  const soldier* a = soldier_table[0];
  const soldier* b = soldier_table[1];
  if (!GetCurrentScenario()->ended) return Fail(2, "the battle still runs");
  if (a->condition != kConditionDead || a->facts.words[27] != 3) return Fail(3, "man 0");
  // The host keeps its own tally; the client has its low byte.
  if (a->facts.words[30] != (host ? 0x1234 : 0x34)) return Fail(4, "man 0's tally");
  if (b->condition != kConditionWounded || !b->captured) return Fail(5, "man 1");
  return 0;
}

TEST_F(LinkedScenario, AtTheBattlesEndTheClientTakesTheHostsOutcomeAndBothLeaveWithIt) {
  MakeInstall(hostDir_.path(), true);
  MakeInstall(clientDir_.path(), true);
  const auto [host, client] = RunPair(
      [] {
        PlaceBattle(true);
        return EndTheBattle(true);
      },
      [] {
        PlaceBattle(false);
        return EndTheBattle(false);
      });
  EXPECT_EQ(host, 0);
  EXPECT_EQ(client, 0);
}

}  // namespace
