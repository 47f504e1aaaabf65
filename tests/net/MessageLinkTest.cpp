// The session's messages between two processes over the real link on the
// loopback address: the test forks, the child joins as the client from an
// install directory of its own, the parent hosts from another. Each process
// has its own chat log, soldier table, flags and files, as two machines do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "battle/BattleRecordsSupport.h"
#include "battle/PlayerHooks.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/DataFileChecksums.h"
#include "core/ObjectRef.h"
#include "net/Chat.h"
#include "net/LinkedProcesses.h"
#include "net/NetClasses.h"
#include "net/NetHooks.h"
#include "net/ScenarioData.h"
#include "net/ScenarioFiles.h"
#include "net/Session.h"
#include "net/SessionMessageHooks.h"
#include "net/SessionMessages.h"
#include "net/SimpleEvents.h"
#include "net/Transport.h"
#include "platform/net/DirectPlay8.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "support/LoopbackLink.h"
#include "support/TempDir.h"

namespace {

using battle_testing::PlaceSoldier;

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

// The files of the host's scenario, the battle file first.
constexpr const char* kScenarioFile = "game\\battles\\Transfer.btl";
std::vector<std::string> g_scenarioFiles;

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
  messages.scenarioFiles = [] {
    std::vector<String> files;
    for (const std::string& file : g_scenarioFiles) files.emplace_back(file.c_str());
    return files;
  };
  SetSessionMessageHooks(messages);
}

using session_testing::TickFor;
using session_testing::TickUntil;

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
    g_scenarioFiles = {kScenarioFile};
  }
  void TearDown() override { platform::SetDebugOutputSink(nullptr); }

  // Writes a battle file of `bytes` bytes into the host's install; its
  // checksum is not 0.
  void HostBattleFile(const char* name, size_t bytes) const {
    std::ofstream(hostDir_.path() + "/game/battles/" + name, std::ios::binary) << std::string(bytes - 1, '#') << 'x';
  }
  bool ClientHas(const char* name) const {
    return std::filesystem::exists(clientDir_.path() + "/game/battles/" + name);
  }

  // Each machine's hooks, with the chat log showing up to ten lines.
  static session_testing::MachineSetUp Machines() {
    session_testing::MachineSetUp setUp;
    setUp.prepare = [] {
      InstallHooks();
      ClearChatLog();
      SetChatLogLimit(10);
      ScenarioDataArrived = 0;
    };
    setUp.finish = [] {
      ClearChatLog();
      SetChatLogLimit(0);
      SetNetPlayerHooks(NetPlayerHooks{});
      SetNetScreenHooks(NetScreenHooks{});
      SetNetOptionsHooks(NetOptionsHooks{});
      SetSessionMessageHooks(SessionMessageHooks{});
      SetPlayerHooks(PlayerHooks{});
    };
    return setUp;
  }

  // Runs `client` in a child process joined to this one, which runs `host`
  // (see RunLinkedPair); the child's result.
  int32_t RunPair(
      const std::function<void()>& host, const std::function<int32_t()>& client,
      const std::function<void()>& clientBeforeJoin = [] {}) {
    return session_testing::RunLinkedPair(hostDir_.path(), clientDir_.path(), Machines(), host, client,
                                          clientBeforeJoin);
  }

  testing_support::TempDir hostDir_;
  testing_support::TempDir clientDir_;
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

// A file the host's scenario names outside the scenario folders (a saved
// game or a scenario file may name one) is not sent: the client could not
// even read its transfer and ended the link; the scenario's own file arrives
// and the game goes on.
TEST_F(MessageLink, AFileNamedOutsideTheScenarioFoldersIsNotSent) {
  HostBattleFile("Transfer.btl", 100);
  g_scenarioFiles = {kScenarioFile, "..\\Outside.btl", "options.sav"};
  const int32_t client = RunPair(
      [] {
        Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
        EXPECT_TRUE(TickUntil([] { return ScenarioDataArrived != 0; }));
        // No mismatch and no protocol error. The client stays on the link
        // until the host has looked (its leaving would show a box too).
        TickFor(500);
        EXPECT_EQ(g_machine.shownText, -1);
        Net_Session->Enqueue(new TQ_Net::Chat(0, String("Checked"), TQ_Net::kChatEveryone));
      },
      [this] {
        if (!TickUntil([] { return ScenarioDataArrived != 0 || g_machine.shownText != -1; })) return 1;
        if (!ClientHas("Transfer.btl")) return 2;
        if (!TickUntil([] { return LogHolds("Checked") || g_machine.shownText != -1; })) return 5;
        if (g_machine.shownText != -1) return 3;
        return Net_Session->transport.isSessionActive() ? 0 : 4;
      });
  EXPECT_EQ(client, 0);
}

// A client frame of many file requests, sent before any set-up: the host
// answers none (each answer is the scenario's files and the set-up again;
// twenty of them were more than the link carries, and the game froze), and
// the exchange after the host's set-up brings the file once.
TEST_F(MessageLink, AFloodOfFileRequestsIsNotAnsweredAndTheGameGoesOn) {
  HostBattleFile("Transfer.btl", 600 * 1024);
  const int32_t client = RunPair(
      [] {
        EXPECT_TRUE(TickUntil([] { return LogHolds("Asked twenty times"); }));
        Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
        EXPECT_TRUE(TickUntil([] { return LogHolds("Arrived"); }));
        EXPECT_EQ(g_machine.shownText, -1);
      },
      [this] {
        for (int32_t i = 0; i < 20; ++i) Net_Session->Enqueue(new TQ_Net::EventFileMissing(TQ_Net::kPhaseAny, -1, -1));
        Net_Session->Enqueue(new TQ_Net::Chat(1, String("Asked twenty times"), TQ_Net::kChatEveryone));
        if (!TickUntil([] { return ScenarioDataArrived != 0; })) return 1;
        if (std::filesystem::file_size(clientDir_.path() + "/game/battles/Transfer.btl") != 600 * 1024) return 2;
        Net_Session->Enqueue(new TQ_Net::Chat(1, String("Arrived"), TQ_Net::kChatEveryone));
        if (!TickUntil([] { return LogHolds("Arrived"); })) return 3;
        TickFor(300);
        return g_machine.shownText == -1 ? 0 : 4;
      });
  EXPECT_EQ(client, 0);
}

// Files of a scenario that together are more than one answer holds, in
// bytes (here more than the link carries: the host's answer did not go out,
// and both machines waited for ever) or in number (the client took 64 and
// ended the link at the 65th): both end the game as files that do not
// match, and none is sent. The client's scenario names every file.
TEST_F(MessageLink, AScenarioTooLargeForOneAnswerEndsAsAMismatchOnBothMachines) {
  struct Case {
    const char* what;
    int32_t files;  // besides the battle file
    size_t bytes;   // each
  } cases[] = {{"more bytes", 8, static_cast<size_t>(TQ_Net::kMaxTransferBytes)},
               {"more files", TQ_Net::kMostFilesPerExchange, 10}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(clientDir_.path() + "/game/battles");
    std::filesystem::create_directories(clientDir_.path() + "/game/battles");
    HostBattleFile("Transfer.btl", 100);
    g_scenarioFiles = {kScenarioFile};
    for (int32_t i = 0; i < c.files; ++i) {
      const std::string name = "L" + std::to_string(i) + ".btl";
      HostBattleFile(name.c_str(), c.bytes);
      g_scenarioFiles.push_back("game\\battles\\" + name);
    }
    const int32_t client = RunPair(
        [] {
          Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
          // The client may run the mismatch first and leave: the host then
          // tells of the leaving (63) before its own run of the mismatch.
          EXPECT_TRUE(TickUntil([] { return g_machine.shownText == 64; }));
        },
        [this] {
          if (!TickUntil([] { return g_machine.shownText != -1; })) return 1;
          if (g_machine.shownText != 64) return 2;
          return ClientHas("Transfer.btl") || ClientHas("L0.btl") ? 3 : 0;
        },
        [] {
          SessionMessageHooks messages = GetSessionMessageHooks();
          messages.scenarioFileList = [](int32_t, const String&) {
            std::vector<String> files;
            for (const std::string& file : g_scenarioFiles) files.emplace_back(file.c_str());
            return files;
          };
          SetSessionMessageHooks(messages);
        });
    EXPECT_EQ(client, 0) << c.what;
  }
}

// A file the client did not ask for, and one its announced scenario does not
// name in an answer it did ask for: the client ends the link and writes
// neither (it wrote both, anywhere in the scenario folders).
TEST_F(MessageLink, AFileNotAskedForOrNotOfTheScenarioEndsTheLinkUnwritten) {
  struct Case {
    const char* what;
    bool announced;  // the host sends its set-up, and the client asks
  } cases[] = {{"sent unasked", false}, {"not of the scenario", true}};
  for (const Case& c : cases) {
    HostBattleFile("Transfer.btl", 100);
    HostBattleFile("Planted.btl", 100);
    g_scenarioFiles = {kScenarioFile, "game\\battles\\Planted.btl"};
    static bool announced;
    announced = c.announced;
    const int32_t client = RunPair(
        [] {
          if (announced) {
            Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
          } else {
            Net_Session->Enqueue(new TQ_Net::FileXfer(String("game\\battles\\Planted.btl")));
          }
        },
        [this] {
          if (!TickUntil([] { return g_machine.shownText != -1; })) return 1;
          if (g_machine.shownText != 65) return 2;
          if (Net_Session->transport.isSessionActive()) return 3;
          return ClientHas("Planted.btl") ? 4 : 0;
        });
    EXPECT_EQ(client, 0) << c.what;
  }
}

// A client whose files the exchange cannot mend (a folder stands where the
// scenario file goes) gives up after its rounds: both machines end the game
// as a data mismatch; the host once took the client's notice for an event
// it may not send and told its player the connection was lost.
TEST_F(MessageLink, AClientWhoseFilesCannotBeMendedEndsTheGameAsAMismatchOnBothMachines) {
  HostBattleFile("Transfer.btl", 100);
  std::filesystem::create_directories(clientDir_.path() + "/game/battles/Transfer.btl");
  const int32_t client = RunPair(
      [] {
        Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
        EXPECT_TRUE(TickUntil([] { return g_machine.shownText == 64; }));
        EXPECT_FALSE(Net_Session->transport.isSessionActive());
      },
      [] {
        if (!TickUntil([] { return g_machine.shownText != -1; })) return 1;
        if (g_machine.shownText != 64) return 2;
        return ScenarioDataArrived == 0 ? 0 : 3;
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
