// The session's messages between two processes over the real link on the
// loopback address: the test forks, the child joins as the client from an
// install directory of its own, the parent hosts from another. Each process
// has its own chat log, soldier table, flags and files, as two machines do.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "battle/BattleRecordsSupport.h"
#include "battle/PlayerHooks.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/DataFileChecksums.h"
#include "core/ObjectRef.h"
#include "net/Chat.h"
#include "net/LoopbackSessions.h"
#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "net/SessionMessageHooks.h"
#include "net/SessionMessages.h"
#include "net/Transport.h"
#include "platform/net/DirectPlay8.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "support/LoopbackLink.h"
#include "support/TempDir.h"

namespace {

using battle_testing::PlaceSoldier;

using Clock = std::chrono::steady_clock;

// What this process (one machine) saw.
struct MachineSeen {
  bool server = false;
  bool network = false;
  int32_t shownText = -1;
  int32_t endAcknowledged = 0;
  String welcomedBy;
  int32_t welcomedSide = -1;
};
MachineSeen g_machine;

// The host plays side 1, the client side 0.
int32_t SideOfSlot(int32_t slot) { return slot == 0 ? 1 : slot == 1 ? 0 : -1; }

void InstallHooks() {
  g_machine = MachineSeen{};
  NetPlayerHooks players;
  players.isNetworkGame = [] { return g_machine.network; };
  players.isNetworkClient = [] { return g_machine.network && !g_machine.server; };
  players.setupHost = [] { g_machine.network = g_machine.server = true; };
  players.setupClient = [] { g_machine.network = true; };
  players.setupVersusComputer = [] { g_machine.network = false; };
  players.nameOfPlayer = [](int32_t slot) { return String(slot == 0 ? "Hosting Hans" : "Joining Jim"); };
  players.sideOfPlayer = SideOfSlot;
  SetNetPlayerHooks(players);
  NetOptionsHooks options;
  options.playerName = [] { return String(g_machine.server ? "Hosting Hans" : "Joining Jim"); };
  SetNetOptionsHooks(options);
  NetScreenHooks screens;
  screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) { g_machine.shownText = text; };
  screens.onBattleEndAcknowledged = [] { ++g_machine.endAcknowledged; };
  screens.resendScenarioFiles = TQ_Net::SendScenarioFiles;
  SetNetScreenHooks(screens);
  PlayerHooks battlePlayers;
  battlePlayers.sideOfPlayer = SideOfSlot;
  SetPlayerHooks(battlePlayers);
  SessionMessageHooks messages;
  messages.setLocalPlayer = [](const String& name, int32_t side) {
    g_machine.welcomedBy = name;
    g_machine.welcomedSide = side;
  };
  // The scenario is one battle file; its checksum is the file's.
  messages.currentScenario = [](String* name, uint8_t* checksum) {
    *name = String("game\\battles\\Transfer.btl");
    *checksum = FileXorChecksum(*name);
    return true;
  };
  messages.scenarioChecksum = [](int32_t, const String& name) { return FileXorChecksum(name); };
  messages.loadScenario = [](int32_t, const String& name) {
    return std::filesystem::exists(platform::ResolveGamePath(name.GetNarrow()));
  };
  messages.scenarioFiles = [] { return std::vector<String>{String("game\\battles\\Transfer.btl")}; };
  SetSessionMessageHooks(messages);
}

// Ticks the session until `done` holds; false after `seconds`. The bound
// only ends a run that has gone wrong: a loaded machine may take long.
bool TickUntil(const std::function<bool()>& done, int32_t seconds = 60) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    Net_Session->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Ticks a little longer, so that the last frames reach the peer.
void TickFor(int32_t ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    Net_Session->Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool LogHolds(const char* text) {
  for (int32_t i = 0; i < GetChatLogCount(); ++i) {
    if (GetChatLogEntry(i)->GetText() == String(text)) return true;
  }
  return false;
}

int32_t SystemLines() {
  int32_t n = 0;
  for (int32_t i = 0; i < GetChatLogCount(); ++i) n += GetChatLogEntry(i)->sender_slot == TQ_Net::kSystemSender;
  return n;
}

void ClearSoldiers() {
  for (soldier*& s : soldier_table) {
    if (s) s->Release();
    s = nullptr;
  }
}

class MessageLink : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    std::filesystem::create_directories(hostDir_.path() + "/game/battles");
    std::filesystem::create_directories(clientDir_.path() + "/game/battles");
  }
  void TearDown() override { platform::SetDebugOutputSink(nullptr); }

  // Starts this process's machine in `dir`: its session, transport and
  // hooks, with the chat log showing up to ten lines.
  void StartMachine(const std::string& dir) {
    cwd_ = std::make_unique<testing_support::ScopedCurrentDir>(dir);
    platform::ClearPathCache();
    // The joiner knocks only once the host listens: a connect that takes
    // long on a loaded machine is let finish, rather than given up while
    // the host already counts the player in.
    DirectPlay8Timings timings;
    timings.enumRetryMs = 200;
    timings.hostBindAddress = "127.0.0.1";
    SetDirectPlay8Timings(timings);
    RegisterNetClasses();
    InstallHooks();
    ClearChatLog();
    SetChatLogLimit(10);
    ScenarioDataArrived = 0;
    dp_startup();
    Net_Session = new TQ_Net::Session();
  }
  void StopMachine() {
    Net_Session->Disconnect();
    delete Net_Session;
    Net_Session = nullptr;
    ClearChatLog();
    SetChatLogLimit(0);
    SetDirectPlay8Timings(DirectPlay8Timings{});
    SetNetPlayerHooks(NetPlayerHooks{});
    SetNetScreenHooks(NetScreenHooks{});
    SetNetOptionsHooks(NetOptionsHooks{});
    SetSessionMessageHooks(SessionMessageHooks{});
    SetPlayerHooks(PlayerHooks{});
    cwd_.reset();
  }

  // Runs `client` (its result: 0 when everything held, else the number of
  // the first check that failed) in a child process joined to this one,
  // which runs `host`. The child's result is returned. The host listens on
  // a port the kernel has just handed out and tells the child which.
  int32_t RunPair(
      const std::function<void()>& host, const std::function<int32_t()>& client,
      const std::function<void()>& clientBeforeJoin = [] {}) {
    testing_support::PortPipe portPipe;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      StartMachine(clientDir_.path());
      clientBeforeJoin();
      const bool joined = session_testing::JoinOnToldPort(*Net_Session, portPipe);
      const int32_t result = joined ? client() : 100;
      StopMachine();
      std::_Exit(result);
    }
    StartMachine(hostDir_.path());
    EXPECT_TRUE(session_testing::HostOnFreePort(*Net_Session, portPipe));
    EXPECT_TRUE(TickUntil([] { return Net_Session->connected; })) << "no client joined";
    host();
    // The host goes on until the client has left.
    TickUntil([] { return !Net_Session->connected; }, 20);
    StopMachine();
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
  }

  testing_support::TempDir hostDir_;
  testing_support::TempDir clientDir_;
  std::unique_ptr<testing_support::ScopedCurrentDir> cwd_;
};

TEST_F(MessageLink, TheClientIsWelcomedAndBothChatAndBothSeeEachOthersLines) {
  const int32_t client = RunPair(
      [] {
        Net_Session->Enqueue(new TQ_Net::Chat(0, String("Hello from the host"), TQ_Net::kChatEveryone));
        EXPECT_TRUE(TickUntil([] { return LogHolds("Hello from the client"); }));
        EXPECT_TRUE(LogHolds("Hello from the host"));
        // The join notice is the host's alone; the checksums agreed.
        EXPECT_EQ(SystemLines(), 1);
        EXPECT_NE(g_machine.shownText, 64);
        EXPECT_TRUE(g_machine.welcomedBy.IsEmpty());  // the welcome acts only on the client
      },
      [] {
        Net_Session->Enqueue(new TQ_Net::Chat(1, String("Hello from the client"), TQ_Net::kChatEveryone));
        if (!TickUntil([] { return LogHolds("Hello from the host") && LogHolds("Hello from the client"); })) return 1;
        if (!TickUntil([] { return !g_machine.welcomedBy.IsEmpty(); })) return 2;
        if (g_machine.welcomedBy != String("Hosting Hans") || g_machine.welcomedSide != 1) return 3;
        if (SystemLines() != 0) return 4;
        TickFor(300);
        return g_machine.shownText == -1 ? 0 : 5;
      });
  EXPECT_EQ(client, 0);
}

TEST_F(MessageLink, AClientWhoseDataFileDiffersIsToldAndBothDisconnect) {
  const int32_t client = RunPair(
      [] {
        // The client may run the mismatch first and leave: the host then
        // tells of the leaving (63) before its own run of the mismatch.
        EXPECT_TRUE(TickUntil([] { return g_machine.shownText == 64; }));
        EXPECT_FALSE(Net_Session->transport.isSessionActive());
      },
      [] {
        if (!TickUntil([] { return g_machine.shownText != -1; })) return 1;
        if (g_machine.shownText != 64) return 2;
        return Net_Session->transport.isSessionActive() ? 3 : 0;
      },
      // This machine's data files differ in one byte; the join sends them.
      [] { DataFileChecksums::Bytes[3] ^= 0x10; });
  EXPECT_EQ(client, 0);
}

TEST_F(MessageLink, TheHostsBattleFileTheClientLacksIsTransferredAndBothChecksAgree) {
  const std::string content = "[ENVIRONMENT]\nWORLDFILE = \"game\\\\worlds\\\\x.wld\"\n# the host's own battle\n";
  std::ofstream(hostDir_.path() + "/game/battles/Transfer.btl") << content;
  const std::string received = clientDir_.path() + "/game/battles/Transfer.btl";
  const int32_t client = RunPair(
      [] {
        Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
        EXPECT_TRUE(TickUntil([] { return ScenarioDataArrived != 0; }));
        EXPECT_EQ(PlayerSide, 0);
        TickFor(500);
        EXPECT_NE(g_machine.shownText, 64);
      },
      [&] {
        if (!TickUntil([] { return ScenarioDataArrived != 0 && PlayerSide == 1; })) return 1;
        std::ifstream in(received, std::ios::binary);
        const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (got != content) return 2;
        TickFor(300);
        return g_machine.shownText == -1 ? 0 : 3;
      });
  EXPECT_EQ(client, 0);
}

TEST_F(MessageLink, TheHostsOutcomeOfEverySoldierAndAClientsMedalReachTheOtherMachine) {
  const int32_t client = RunPair(
      [] {
        // The host's outcome: man 0 (the client's side) dead with a tally
        // above 255, man 1 captured.
        current_scenario.AssignPointer(new scenario);
        GetCurrentScenario()->num_soldiers = 2;
        soldier* a = PlaceSoldier(0, 0, kConditionDead);
        a->facts.words[30] = 0x1234;
        a->facts.words[27] = 3;
        soldier* b = PlaceSoldier(1, 1, kConditionWounded);
        b->captured = true;
        // The client's side hands out row 3 on this machine too.
        GetCurrentScenario()->assign_medal(0, -1, 3, true);
        // The battle has ended: the sync goes out in the battle phase, once
        // the lobby's phase change is behind both machines.
        EXPECT_TRUE(TickUntil([] { return Net_Session->phase == TQ_Net::kPhaseLobby; }));
        Net_Session->phase = TQ_Net::kPhaseBattle;
        Net_Session->Enqueue(TQ_Net::DataSync::FromSoldierTable());
        EXPECT_TRUE(TickUntil([a] { return a->facts.words[kFactsMedalFirst + 4] == 1; }));
        EXPECT_EQ(g_machine.endAcknowledged, 0);
        EXPECT_EQ(a->facts.words[30], 0x1234);  // the host keeps its own
        ClearSoldiers();
        current_scenario.Release();
      },
      [] {
        current_scenario.AssignPointer(new scenario);
        GetCurrentScenario()->num_soldiers = 2;
        soldier* a = PlaceSoldier(0, 0, kConditionFit);
        soldier* b = PlaceSoldier(1, 1, kConditionFit);
        int32_t result = 0;
        if (!TickUntil([] { return g_machine.endAcknowledged > 0; })) result = 1;
        if (!result && (a->condition != kConditionDead || a->facts.words[30] != 0x34 || a->facts.words[27] != 3)) {
          result = 2;
        }
        if (!result && (b->condition != kConditionWounded || !b->captured)) result = 3;
        // On the debriefing, a medal for the client's own man, given here
        // and announced.
        Net_Session->phase = TQ_Net::kPhaseDebriefing;
        GetCurrentScenario()->assign_medal(0, -1, 3, true);
        GetCurrentScenario()->assign_medal(0, 0, 4, true);
        Net_Session->Enqueue(new TQ_Net::MedalData(1, 0, 4));
        // A line sent after the medal comes back in the host's frame that
        // carries the medal too (or after it): from then on the host has
        // it, whenever this machine leaves.
        Net_Session->Enqueue(new TQ_Net::Chat(1, String("Medal given"), TQ_Net::kChatEveryone));
        if (!TickUntil([] { return LogHolds("Medal given"); }) && !result) result = 5;
        if (!result && a->facts.words[kFactsMedalFirst + 4] != 1) result = 4;
        ClearSoldiers();
        current_scenario.Release();
        return result;
      });
  EXPECT_EQ(client, 0);
}

}  // namespace
