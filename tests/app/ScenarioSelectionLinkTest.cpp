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
#include <csignal>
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

// How long one machine waits for the other before the test gives up. Each
// wait ends on what the other machine does; the bound only ends a run that
// has gone wrong, so it leaves room for two sanitised programs starting at
// once on a loaded two-core machine.
constexpr int kPatienceSeconds = 120;

// The client's record of the host's call to come on to the selection.
bool g_calledOn = false;

class ScenarioSelectionLink : public ScriptedProgramTest {
 protected:
  void TearDown() override {
    // A client left behind by a failed check does not outlive its test.
    if (child_ > 0 && !ClientEnded()) {
      kill(child_, SIGKILL);
      ClientResult();
    }
    // The campaign, the mode and the sides chosen here are not the next test's.
    InstallCampaign(nullptr);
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
    timings.connectTimeoutMs = 500;
    timings.hostBindAddress = "127.0.0.1";
    SetDirectPlay8Timings(timings);
    dp_startup();
    ThePlayerManager->CreatePlayers();
    return TheScreenStack->TopWindow() == &TheMainMenuScreen;
  }

  // Loop steps, each a little real time apart so that the other machine's
  // messages arrive, until `done`; false after `seconds`.
  bool StepUntil(const std::function<bool()>& done, int seconds = kPatienceSeconds) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      LoopStep();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The host's machine hosts on a port of its own, and tells the client.
  bool Host() {
    ThePlayerManager->SetupHost();
    return session_testing::HostOnFreePort(*Net_Session, portPipe_);
  }
  // The client's machine joins on the port the host told.
  bool Join() {
    Net_Session->connectionSettings.port = portPipe_.Await(kPatienceSeconds);
    return Net_Session->connectionSettings.port != 0 &&
           StepUntil([] { return Net_Session->Join("127.0.0.1"); });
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
    if (!Join()) return 2;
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
    // The host ends the link once it has run the leaving: the client waits
    // for that, so that it never leaves the host a link to a program gone.
    if (!StepUntil([] { return !Net_Session->transport.isSessionActive(); })) return 13;
    return 0;
  }

  // The client of the cancel: in its lobby it answers the host's notice
  // with Cancel, and then stands still until the host has run the cancel
  // and ended the link (the host says so through a pipe), before it reaches
  // the turn on which it runs the cancel itself. 0 when every check held,
  // else the first that failed.
  int32_t RunCancellingClient() {
    if (!StartMachine()) return 1;
    if (!Join()) return 2;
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
    if (hostDone_.Await(kPatienceSeconds) == 0) return 7;
    // The host's last frame holds the cancel: the client runs it too, and
    // goes back to the set-up screen with its link ended.
    if (!StepUntil([] { return TheScreenStack->TopWindow() == &TheMultiplayerScreen; })) return 5;
    if (Net_Session->transport.isSessionActive()) return 6;
    return 0;
  }

  // The client machine in a child process of its own, on its own install;
  // it exits with `client`'s result (0 when every check held).
  void ForkClient(const std::function<int32_t()>& client) {
    std::fflush(nullptr);
    child_ = fork();
    if (child_ == 0) {
      g_calledOn = false;
      install_ = std::make_unique<app_testing::OwnInstall>();
      const int32_t result = client();
      install_.reset();
      std::fflush(nullptr);
      std::_Exit(result);
    }
  }
  // Whether the client's process has ended (its status kept).
  bool ClientEnded() {
    if (child_ <= 0 || clientEnded_) return clientEnded_;
    clientEnded_ = waitpid(child_, &clientStatus_, WNOHANG) == child_;
    return clientEnded_;
  }
  // The client's result: its first failed check, 0 when all held.
  int32_t ClientResult() {
    if (!clientEnded_ && waitpid(child_, &clientStatus_, 0) == child_) clientEnded_ = true;
    return clientEnded_ && WIFEXITED(clientStatus_) ? WEXITSTATUS(clientStatus_) : -1;
  }

  // This process's install: each machine has its own options file.
  std::unique_ptr<app_testing::OwnInstall> install_;
  // The host tells the client its port here once it listens ...
  testing_support::PortPipe portPipe_;
  // ... and here, with any nonzero word, that it has run the client's
  // cancel.
  testing_support::PortPipe hostDone_;
  pid_t child_ = 0;
  bool clientEnded_ = false;
  int clientStatus_ = 0;
};

TEST_F(ScenarioSelectionLink, TheHostsSetUpReachesTheClientAndTheClientsBackEndsTheGame) {
  ForkClient([this] { return RunClient(); });
  install_ = std::make_unique<app_testing::OwnInstall>();
  ASSERT_TRUE(StartMachine());
  ASSERT_TRUE(Host());
  // A client that failed before its join ends the wait at once.
  StepUntil([this] { return Net_Session->connected || ClientEnded(); });
  ASSERT_TRUE(Net_Session->connected) << "no client joined; the client's first failed check: " << ClientResult();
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
  EXPECT_EQ(AI_Options->PlayerSide, 1);
  EXPECT_EQ(ClientResult(), 0) << "the client's first failed check";
  EXPECT_TRUE(GameShutdown());
}

TEST_F(ScenarioSelectionLink, TheClientsCancelInItsLobbyEndsTheGameOnBothMachines) {
  ForkClient([this] { return RunCancellingClient(); });
  install_ = std::make_unique<app_testing::OwnInstall>();
  ASSERT_TRUE(StartMachine());
  ASSERT_TRUE(Host());
  // A client that failed before its join ends the wait at once.
  StepUntil([this] { return Net_Session->connected || ClientEnded(); });
  ASSERT_TRUE(Net_Session->connected) << "no client joined; the client's first failed check: " << ClientResult();
  ShowSelection();
  // As the host lobby's Next: the client is told that the host has moved on.
  Net_Session->Enqueue(new TQ_Net::EventHostToScenario(Net_Session->phase, Net_Session->dueTurn, 0));
  EXPECT_TRUE(StepUntil([] {
    return MessageBoxScreen::IsOpen() && TheMessageBoxScreen.messageText == String("The client has left the game.");
  }));
  EXPECT_FALSE(Net_Session->transport.isSessionActive());
  hostDone_.Tell(1);
  EXPECT_EQ(ClientResult(), 0) << "the client's first failed check";
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
