// The task-force choice between two processes over the real link: the
// choice names its player in its from-client field, and the host holds the
// client to its own.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "battle/GroupTable.h"
#include "net/Chat.h"
#include "net/LinkedProcesses.h"
#include "net/NetHooks.h"
#include "net/PingSeed.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "opponent/OpponentClasses.h"
#include "opponent/TaskForceData.h"
#include "opponent/TaskForceScreenHooks.h"
#include "platform/win32/Debug.h"
#include "support/TempDir.h"

namespace {

using BKAI::GroupList;
using session_testing::TickUntil;

// What this process (one machine) saw.
struct Machine {
  int32_t shownText = -1;
  int32_t stored = 0;
  int32_t storedPoints = 0;
  std::unique_ptr<GroupTable> groups;
  GroupTable* savedGroups = nullptr;
};
Machine g_machine;

session_testing::MachineSetUp Machines() {
  session_testing::MachineSetUp setUp;
  setUp.prepare = [] {
    g_machine = Machine{};
    // Six group types, for the lists to name.
    g_machine.groups = std::make_unique<GroupTable>();
    g_machine.groups->count = 6;
    g_machine.savedGroups = Group_data_base;
    Group_data_base = g_machine.groups.get();
    RegisterOpponentClasses();
    NetPlayerHooks players;
    players.isNetworkGame = [] { return ThePlayerManager->IsNetworkGame(); };
    players.isNetworkClient = [] { return ThePlayerManager->IsNetworkClient(); };
    players.setupHost = [] { ThePlayerManager->SetupHost(); };
    players.setupClient = [] { ThePlayerManager->SetupClient(); };
    players.setupVersusComputer = [] { ThePlayerManager->SetupVersusComputer(); };
    SetNetPlayerHooks(players);
    NetScreenHooks screens;
    screens.showMessageBox = [](int32_t text, int32_t, void (*)(), void (*)()) { g_machine.shownText = text; };
    SetNetScreenHooks(screens);
    TaskForceScreenHooks forces;
    forces.setPlayerTaskForce = [](const GroupList&, const GroupList&, int32_t points) {
      ++g_machine.stored;
      g_machine.storedPoints = points;
    };
    SetTaskForceScreenHooks(forces);
    ClearChatLog();
    SetChatLogLimit(10);
  };
  setUp.finish = [] {
    ClearChatLog();
    SetChatLogLimit(0);
    SetTaskForceScreenHooks(TaskForceScreenHooks{});
    SetNetScreenHooks(NetScreenHooks{});
    SetNetPlayerHooks(NetPlayerHooks{});
    ThePlayerManager->SetupVersusComputer();
    Group_data_base = g_machine.savedGroups;
    g_machine.groups.reset();
  };
  return setUp;
}

// The keep-alive's clock, running a hundred times faster than the wall clock
// from where it stands: a silent host is noticed in a second, not a minute,
// by the keep-alive's own count of silent intervals.
void HurryTheKeepAlive() {
  static uint32_t startMs;
  static std::chrono::steady_clock::time_point start;
  startMs = TQ_Net::KeepAliveNowMs();
  start = std::chrono::steady_clock::now();
  TQ_Net::SetKeepAliveClock([] {
    const auto realMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return startMs + static_cast<uint32_t>(realMs * 100);
  });
}

// The client's choice: two groups of type 3, 40 points left.
TQ_Net::TaskForceData* ClientChoice(bool markedAsClients) {
  GroupList offered;
  offered.AddGroup(1);
  GroupList chosen;
  chosen.AddGroup(3);
  chosen.AddGroup(3);
  return new TQ_Net::TaskForceData(offered, chosen, 40, markedAsClients);
}

class TaskForceLink : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
  }
  void TearDown() override { platform::SetDebugOutputSink(nullptr); }
  testing_support::TempDir hostDir_;
  testing_support::TempDir clientDir_;
};

// The client's own choice is stored on the host as the other player's; one
// the client marks as the host's ends the link before it runs (the host
// took it for its own choice gone through).
TEST_F(TaskForceLink, TheClientsChoiceCountsAsTheClientsAndOneMarkedAsTheHostsEndsTheLink) {
  struct Case {
    bool markedAsClients;
    int32_t hostShown;
  } cases[] = {{false, 65}, {true, -1}};
  for (const Case& c : cases) {
    static Case current;
    current = c;
    const int32_t client = session_testing::RunLinkedPair(
        hostDir_.path(), clientDir_.path(), Machines(),
        [] {
          EXPECT_TRUE(TickUntil([] { return g_machine.stored > 0 || g_machine.shownText != -1; }));
          EXPECT_EQ(g_machine.shownText, current.hostShown) << current.markedAsClients;
          EXPECT_EQ(g_machine.stored, current.markedAsClients ? 1 : 0);
          EXPECT_EQ(g_machine.storedPoints, current.markedAsClients ? 40 : 0);
          // The host's own choice has not been made: nothing of its own seen.
          EXPECT_FALSE(TQ_Net::TaskForceData::OwnChoiceSeen());
          Net_Session->Enqueue(new TQ_Net::Chat(0, String("Seen"), TQ_Net::kChatEveryone));
        },
        [] {
          Net_Session->Enqueue(ClientChoice(current.markedAsClients));
          if (current.markedAsClients) {
            // Its own copy coming back is the sign that it went through; it
            // stays until the host has run it too.
            return TickUntil([] { return TQ_Net::TaskForceData::OwnChoiceSeen() && GetChatLogCount() > 0; }) ? 0 : 1;
          }
          // The host has ended the link: this machine hears of it when its
          // keep-alive finds the host silent.
          HurryTheKeepAlive();
          if (!TickUntil([] { return g_machine.shownText != -1; }, 120)) return 2;
          return g_machine.shownText == 65 && g_machine.stored == 0 ? 0 : 3;
        });
    EXPECT_EQ(client, 0) << c.markedAsClients;
  }
}

}  // namespace
