// The scenario selection of a two-player game: two programs, each started
// in a process of its own on an install directory of its own, linked over
// the real transport on 127.0.0.1. The host chooses the battle and the
// set-up on its screen and goes on with Next; the client gets the set-up
// (its side the other one) and the battle, and is taken on to the
// selection, where every setting is locked to the host's. The client's Back
// leaves the game, and the host is told.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/AppTestSupport.h"
#include "app/ClassRegistration.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/OwnInstall.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "interface/InterfaceControllerClass.h"
#include "net/LoopbackSessions.h"
#include "net/NetHooks.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "net/Transport.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "platform/net/DirectPlay8.h"
#include "screens/GameScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "support/LoopbackLink.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The client's record of the host's call to come on to the selection.
bool g_calledOn = false;

// A safety net only: each wait ends on what it waits for, which two
// programs under the sanitizers on a loaded machine may bring late.
constexpr int kPatienceSeconds = 120;

class ScenarioSelectionLink : public ScriptedProgramTest {
 protected:
  void TearDown() override {
    // The campaign, the mode and the sides chosen here are not the next test's.
    InstallCampaign(nullptr);
    // The host's set-up made this machine the Axis side, which the fog of
    // war reads: the next battle is seen from the Allied side again.
    PlayerSide = 0;
    if (ThePlayerManager && ThePlayerManager->PlayerCount() >= 2) {
      ThePlayerManager->SetupVersusComputer();
      ThePlayerManager->SetPlayerSide(0, 0);
      ThePlayerManager->SetPlayerSide(1, 1);
    }
    install_.reset();
    AppTest::TearDown();
  }

  // Starts the game, skips the intro and makes ready its transport; whether
  // the main menu shows.
  bool StartMachine() {
    // As the program's start does: the peer's messages are read by class.
    RegisterAllClasses();
    if (GameInit() != 1) return false;
    SetClockMs(1000);
    RunLoopPass();
    Play("1 key 57 down\n6 key 57 up\n", 8);
    for (int i = 0; i < 40 && TheScreenStack->TopWindow() != &TheMainMenuScreen; ++i) LoopStep();
    DirectPlay8Timings timings;
    timings.enumRetryMs = 60;
    timings.connectTimeoutMs = kPatienceSeconds * 1000;
    timings.hostBindAddress = "127.0.0.1";
    SetDirectPlay8Timings(timings);
    dp_startup();
    ThePlayerManager->CreatePlayers();
    return TheScreenStack->TopWindow() == &TheMainMenuScreen;
  }

  // Loop steps, each a little real time apart so that the other machine's
  // messages arrive, until `done`; false when `seconds` passed first.
  bool StepUntil(const std::function<bool()>& done, int seconds = kPatienceSeconds) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      LoopStep();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The chosen battle's file name.
  static String CampaignFile() { return CurrentCampaign() ? CurrentCampaign()->GetFileName().FileName() : String(); }
  // The selection on the top of the stack, as the lobbies put it there.
  void ShowSelection() {
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheGameScreen);
    LoopSteps(20);
  }

  // The client's part; 0 when every check held, else the number of the
  // first that failed.
  int32_t RunClient() {
    if (!StartMachine()) return 1;
    NetScreenHooks screens = GetNetScreenHooks();
    screens.onJoinToNextScreen = [] { g_calledOn = true; };
    SetNetScreenHooks(screens);
    if (!session_testing::JoinOnToldPort(*Net_Session, portPipe_)) return 2;
    if (!StepUntil([] { return g_calledOn && ScenarioDataArrived != 0; })) return 3;
    // The host's set-up, with the other side, and the host's battle.
    const TQ_AI::AIOptionsC& o = *AI_Options;
    if (o.PlayerSide != 0 || o.TimeLimit != 2 || o.GameSpeed != 2) return 4;
    if (CampaignFile() != String("Demo Scenario Two.btl")) return 5;
    ShowSelection();
    if (TheScreenStack->TopWindow() != &TheGameScreen || !TheGameScreen.IsClient) return 6;
    // The host's battle is the one selected; every setting is locked.
    if (TheGameScreen.SelectedRow != 1 || CampaignFile() != String("Demo Scenario Two.btl")) return 7;
    for (int32_t control : {GameScreen::kAlliedSide, GameScreen::kAxisSide, GameScreen::kSpeed, GameScreen::kTimeDial,
                            GameScreen::kList, GameScreen::kArtilleryText + 1}) {
      if (TheGameScreen.GetGadget(control)->enabled) return 8;
    }
    // A click on the other side's button and the arrow keys change nothing.
    ClickAt(110, 295);
    Play("1 key 208 down\n2 key 208 up\n", 3);
    if (o.PlayerSide != 0 || TheGameScreen.SelectedRow != 1 || CampaignFile() != String("Demo Scenario Two.btl")) {
      return 9;
    }
    // Back: the client leaves the game; the chosen battle is let go.
    ClickAt(310, 686);
    if (!StepUntil([] { return TheScreenStack->TopWindow() != &TheGameScreen; })) return 10;
    if (CurrentCampaign() != nullptr) return 11;
    // The leaving goes out with the client's next frame; the host ends the
    // link when it runs it.
    if (!StepUntil([] { return Net_Session->Queue(TQ_Net::kPhaseAny).Front() == nullptr; })) return 12;
    // It stays until the host has seen it leave.
    hostDone_.Await(kPatienceSeconds);
    return 0;
  }

  // The client of the cancel: in its lobby it answers the host's notice
  // with Cancel, and then stands still until the host has run the cancel
  // and ended the link, before it reaches the turn on which it runs the
  // cancel itself. 0 when every check held, else the first that failed.
  int32_t RunCancellingClient() {
    if (!StartMachine()) return 1;
    if (!session_testing::JoinOnToldPort(*Net_Session, portPipe_)) return 2;
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMPJoinScreen);
    LoopSteps(20);
    if (!StepUntil([] {
          return MessageBoxScreen::IsOpen() &&
                 TheMessageBoxScreen.messageText ==
                     String("The host has entered the game scenario screen.  Please wait.");
        })) {
      return 3;
    }
    ClickAt(512, 440);
    // The cancel leaves with the client's next frame.
    if (!StepUntil([] {
          return Net_Session->Queue(TQ_Net::kPhaseAny).Front() == nullptr &&
                 Net_Session->Queue(TQ_Net::kPhaseLobby).Front() == nullptr;
        })) {
      return 4;
    }
    hostDone_.Await(kPatienceSeconds);
    // The host's last frame holds the cancel: the client runs it too, and
    // goes back to the set-up screen with its link ended.
    if (!StepUntil([] { return TheScreenStack->TopWindow() == &TheMultiplayerScreen; })) return 5;
    if (Net_Session->transport.isSessionActive()) return 6;
    return 0;
  }

  // The client machine in a child process of its own, on its own install;
  // it exits with `client`'s result (0 when every check held).
  pid_t ForkClient(const std::function<int32_t()>& client) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      install_ = std::make_unique<app_testing::OwnInstall>();
      const int32_t result = client();
      install_.reset();
      std::fflush(nullptr);
      std::_Exit(result);
    }
    return child;
  }

  // The host starts the game, hosts on a free port and tells the client
  // which; whether it hosts.
  bool StartHost() {
    if (!StartMachine()) {
      portPipe_.Tell(0);
      return false;
    }
    ThePlayerManager->SetupHost();
    return session_testing::HostOnFreePort(*Net_Session, portPipe_);
  }

  // This process's install: each machine has its own options file.
  std::unique_ptr<app_testing::OwnInstall> install_;
  // Made before the fork: the host tells the client its port, and then
  // that it has seen the client leave.
  testing_support::PortPipe portPipe_;
  testing_support::PortPipe hostDone_;
};

TEST_F(ScenarioSelectionLink, TheHostsSetUpReachesTheClientAndTheClientsBackEndsTheGame) {
  const pid_t child = ForkClient([this] { return RunClient(); });
  install_ = std::make_unique<app_testing::OwnInstall>();
  ASSERT_TRUE(StartHost());
  ASSERT_TRUE(StepUntil([] { return Net_Session->connected; })) << "no client joined";
  ShowSelection();
  ASSERT_EQ(TheScreenStack->TopWindow(), &TheGameScreen);
  EXPECT_FALSE(TheGameScreen.IsClient);
  // The second battle, Axis, the 45-minute quarter of the dial, fast; Next.
  ClickAt(400, 278);
  ClickAt(205, 295);
  ClickAt(420, 560);
  ClickAt(950, 380);
  ASSERT_EQ(CampaignFile(), String("Demo Scenario Two.btl"));
  ClickAt(710, 686);
  EXPECT_TRUE(TheGameScreen.NextChosen);
  // The client's Back reaches the host as the client's leaving.
  EXPECT_TRUE(StepUntil([] {
    return MessageBoxScreen::IsOpen() && TheMessageBoxScreen.messageText == String("The client has left the game.");
  }));
  EXPECT_FALSE(Net_Session->transport.isSessionActive());
  hostDone_.Tell(1);
  EXPECT_EQ(AI_Options->PlayerSide, 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the client's first failed check";
  EXPECT_TRUE(GameShutdown());
}

TEST_F(ScenarioSelectionLink, TheClientsCancelInItsLobbyEndsTheGameOnBothMachines) {
  const pid_t child = ForkClient([this] { return RunCancellingClient(); });
  install_ = std::make_unique<app_testing::OwnInstall>();
  ASSERT_TRUE(StartHost());
  ASSERT_TRUE(StepUntil([] { return Net_Session->connected; })) << "no client joined";
  ShowSelection();
  // As the host lobby's Next: the client is told that the host has moved on.
  Net_Session->Enqueue(new TQ_Net::EventHostToScenario(Net_Session->phase, Net_Session->dueTurn, 0));
  EXPECT_TRUE(StepUntil([] {
    return MessageBoxScreen::IsOpen() && TheMessageBoxScreen.messageText == String("The client has left the game.");
  }));
  EXPECT_FALSE(Net_Session->transport.isSessionActive());
  hostDone_.Tell(1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the client's first failed check";
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
