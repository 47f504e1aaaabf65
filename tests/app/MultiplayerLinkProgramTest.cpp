// Two players over a real link on 127.0.0.1, each a `tavo` process driven
// by an input script as a player would drive it. The host goes from the
// main menu through the multiplayer set-up screen (its name typed, Next)
// into the host lobby; the client starts from the command line ("client
// -127.0.0.1 -Cleo") and joins by itself, trying again until the host is
// there. Each types a chat line, which shows in both lobbies; the host's
// Next takes it on to the scenario selection and puts the "please wait" box
// up on the client. There the host chooses the second battle and goes on
// with Next: the client follows on to the scenario selection with the
// host's battle. The host's Back on the strategic map takes the client
// back to its lobby under the "please wait" box, whose Cancel ends the
// game: both come back to the multiplayer set-up screen. The last frame of
// each is left as a PNG under the build directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::RunProgram;

// An install directory of its own that sees the demo install's folders,
// so that the options and the transport's log each process writes stay
// apart.
std::string InstallView(const testing_support::TempDir& dir) {
  const std::string install = dir.path() + "/install";
  fs::create_directories(install);
  for (const fs::directory_entry& entry : fs::directory_iterator(TAVO_DEMO_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "dp_log.txt") continue;
    if (name == "options.sav") {
      fs::copy_file(entry.path(), install + "/" + name);
    } else {
      fs::create_symlink(entry.path(), install + "/" + name);
    }
  }
  return install;
}

// A left click at (x, y) from `frame` on.
std::string ClickAt(int frame, int x, int y) {
  return std::to_string(frame) + " cursor " + std::to_string(x) + " " + std::to_string(y) + "\n" +
         std::to_string(frame + 2) + " button 0 down\n" + std::to_string(frame + 4) + " button 0 up\n";
}

// A chat line typed at `frame` and sent with Enter.
std::string ChatAt(int frame, const std::string& line) {
  return std::to_string(frame) + " text " + line + "\n" + std::to_string(frame + 4) + " key 28 down\n" +
         std::to_string(frame + 6) + " key 28 up\n";
}

// The console's quit from `frame` on: F2, "quit", Enter.
std::string QuitAt(int frame) {
  return std::to_string(frame) + " key 60 down\n" + std::to_string(frame + 1) + " key 60 up\n" +
         std::to_string(frame + 4) + " text quit\n" + std::to_string(frame + 6) + " key 28 down\n" +
         std::to_string(frame + 7) + " key 28 up\n";
}

constexpr const char* kSkipTheIntro = "3 key 57 down\n12 key 57 up\n";
// Bounds only: each ends by its console's quit.
constexpr int kHostSteps = 3000;
constexpr int kClientSteps = 3000;

// How many of the program's own lines hold `what` (the input script's lines
// that name what it waits for are not the program's).
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    const size_t lineStart = text.rfind('\n', at);
    if (text.compare(lineStart == std::string::npos ? 0 : lineStart + 1, 12, "Input script") != 0) ++n;
  }
  return n;
}

TEST(MultiplayerLinkProgram, TwoPlayersMeetInTheLobbiesChatChooseABattleAndComeBackWhenOneLeaves) {
  testing_support::TempDir hostDir;
  testing_support::TempDir clientDir;
  const std::string hostInstall = InstallView(hostDir);
  const std::string clientInstall = InstallView(clientDir);
  // A port of this test process's own, so parallel runs do not meet.
  const std::string port = std::to_string(21000 + static_cast<int>(::getpid() % 8000));

  // The host: main menu, multiplayer, the name typed over the options' one,
  // Next; once the client has joined, chat; once the client's line is in,
  // Next; on the scenario selection the second battle and Next; Back on the
  // strategic map; once the client has left, OK on the notice, clicked
  // again until it is there (the same place is plain background on the
  // set-up screen); then the console's quit.
  std::string host = std::string(kSkipTheIntro) + ClickAt(70, 376, 685) + ClickAt(120, 489, 257);
  for (int i = 0; i < 10; ++i) {
    host += std::to_string(128 + 2 * i) + " key 14 down\n" + std::to_string(129 + 2 * i) + " key 14 up\n";
  }
  host += "150 text Hank\n" + ClickAt(156, 710, 686);
  host += "1 wait MPHostScreen chat: System: Cleo has joined the game.\n" + ChatAt(10, "hello from Hank");
  host += "1 wait MPHostScreen chat: Cleo: hello from Cleo\n" + ClickAt(20, 712, 684) + ClickAt(100, 400, 278) +
          ClickAt(140, 710, 686) + ClickAt(240, 310, 686);
  host += "1 wait Session: The client has left the game.\n";
  for (int frame = 20; frame <= 160; frame += 20) host += ClickAt(frame, 512, 445);
  host += QuitAt(200);
  // The client: its lobby after the intro; once the host's line is in,
  // chat; once it has followed the host's battle on to the scenario
  // selection and the host has gone back, Cancel on the notice, clicked
  // again until it is there (the box, then plain background on the set-up
  // screen); once it is back on the set-up screen, the console's quit.
  std::string client = std::string(kSkipTheIntro);
  client += "1 wait MPJoinScreen chat: Hank: hello from Hank\n" + ChatAt(10, "hello from Cleo");
  client += "1 wait GameScreen: the host's battle\n";
  client += "1 wait Session: The host has entered the game scenario screen.  Please wait.\n";
  for (int frame = 20; frame <= 160; frame += 20) client += ClickAt(frame, 512, 445);
  client += "1 wait The other player has left: back to the multiplayer set-up screen.\n" + QuitAt(20);

  const fs::path pictures = fs::path(TAVO_DEMO_DIR).parent_path() / "pixel-tests";
  fs::create_directories(pictures);
  const std::string hostPng = (pictures / "multiplayer-link-host-end.png").string();
  const std::string clientPng = (pictures / "multiplayer-link-client-end.png").string();
  auto environment = [&port](const std::string& install, const std::string& script, int steps, const std::string& png) {
    return std::vector<std::string>{"SDL_VIDEODRIVER=offscreen",
                                    "SDL_AUDIODRIVER=dummy",
                                    "TAVO_HEADLESS=1",
                                    "TAVO_INSTALL_PATH=" + install,
                                    "TAVO_INPUT_SCRIPT=" + script,
                                    "TAVO_GAME_PORT=" + port,
                                    "TAVO_QUIT_AFTER_STEPS=" + std::to_string(steps),
                                    "TAVO_LAST_FRAME_PNG=" + png};
  };
  const std::string hostScript = hostDir.Write("host-script.txt", host);
  const std::string clientScript = clientDir.Write("client-script.txt", client);

  ProgramRun hostRun;
  ProgramRun clientRun;
  std::thread clientThread([&] {
    clientRun = RunProgram(TAVO_EXECUTABLE, {"client", "-127.0.0.1", "-Cleo"},
                           environment(clientInstall, clientScript, kClientSteps, clientPng), 240);
  });
  // The host starts once the client's transport has (its log is there):
  // the client then tries its join again until the host is there, and the
  // host's chat and Next come after the join.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(clientInstall + "/dp_log.txt") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::thread hostThread([&] {
    hostRun = RunProgram(TAVO_EXECUTABLE, {}, environment(hostInstall, hostScript, kHostSteps, hostPng), 240);
  });
  hostThread.join();
  clientThread.join();
  ASSERT_EQ(hostRun.exitCode, 0) << hostRun.output;
  ASSERT_EQ(clientRun.exitCode, 0) << clientRun.output;

  // The host's set-up screen hosted; the client's lobby joined.
  EXPECT_EQ(Count(hostRun.output, "MultiplayerScreen: Initializing TCP/IP. Please Wait."), 1) << hostRun.output;
  EXPECT_EQ(Count(clientRun.output, "MPJoinScreen: Initializing TCP/IP. Please Wait."), 1) << clientRun.output;
  EXPECT_EQ(Count(hostRun.output, "MPHostScreen chat: System: Cleo has joined the game."), 1) << hostRun.output;
  // Each line is seen on both sides, under its sender's name.
  for (const std::string* output : {&hostRun.output, &clientRun.output}) {
    const std::string lobby = output == &hostRun.output ? "MPHostScreen" : "MPJoinScreen";
    EXPECT_EQ(Count(*output, lobby + " chat: Hank: hello from Hank"), 1) << *output;
    EXPECT_EQ(Count(*output, lobby + " chat: Cleo: hello from Cleo"), 1) << *output;
  }
  // The host moved on and the client was told; the host's battle came
  // with the host's set-up and the client followed it on to the scenario
  // selection, which shows it; the host went back and the client was told
  // again, and cancelled.
  EXPECT_EQ(Count(clientRun.output, "Session: The host has entered the game scenario screen.  Please wait."), 2)
      << clientRun.output;
  EXPECT_EQ(Count(clientRun.output,
                  "GameScreen: the host's battle \"Demo Scenario Two.btl\", shown as \"Demo "
                  "Scenario Two\""),
            1)
      << clientRun.output;
  EXPECT_GE(Count(hostRun.output, "Session: The client has left the game."), 1) << hostRun.output;
  // Both were sent back to the set-up screen: the client by its own cancel,
  // or, when its link ended before it ran it, by OK on the notice that the
  // link is lost; it is never left in a lobby whose host has gone.
  EXPECT_EQ(Count(hostRun.output, "The other player has left: back to the multiplayer set-up screen."), 1)
      << hostRun.output;
  EXPECT_EQ(Count(clientRun.output, "The other player has left: back to the multiplayer set-up screen."), 1)
      << clientRun.output;
  for (const ProgramRun* run : {&hostRun, &clientRun}) {
    EXPECT_NE(run->output.find("GameShutdown() - the game has shut down."), std::string::npos) << run->output;
    EXPECT_EQ(run->output.find("Step limit"), std::string::npos) << run->output;
  }
  EXPECT_TRUE(fs::exists(hostPng));
  EXPECT_TRUE(fs::exists(clientPng));
}

}  // namespace
