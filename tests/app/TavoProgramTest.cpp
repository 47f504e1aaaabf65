// The real program, started as a player would start it, without a display:
// it must open its window, run its steps and shut down in order. Each run
// has an install of its own (testing_support::InstallCopy).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/InstallCopy.h"
#include "support/MissingFiles.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

using testing_support::ProgramRun;
using testing_support::RunProgram;

TEST(TavoProgram, RunsTwentyStepsHeadlessAndShutsDownInOrder) {
  const testing_support::InstallCopy install;
  const ProgramRun run = RunProgram(TAVO_EXECUTABLE, {},
                                    {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1",
                                     "TAVO_INSTALL_PATH=" + install.path(), "TAVO_QUIT_AFTER_STEPS=20"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Step limit of 20 reached, quitting."), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("GameShutdown() - the game has shut down."), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Error in initialization!"), std::string::npos) << run.output;
}

// The check every run of the program shares: each wording the program's
// parts use for a file they could not have is caught, and lines about
// things that are not files are not.
TEST(TavoProgram, EveryWordingOfAMissingFileIsCaught) {
  for (const char* line : {
           "Video: cannot open Videos/Video1.avi",
           "Video: cannot play Videos\\Video2.avi",
           "Texture Error: Failed to locate file Logos\\Splash2.bmp.",
           "Kit error (cannot open): cannot open file models\\sub\\708.anm",
           "Load Anim Error: Couldn't load anim: which_anim = 708   ",
           "ParserClass::ParseFile() - Could not open file game\\battles\\x.btl",
           "RwImageRead: image not found",
           "Error! Unable to open or locate file: Data\\Music\\music0.wav",
           "...could not play music segment.",
           "Videos/Video1.avi: No such file or directory",
       }) {
    EXPECT_TRUE(testing_support::SaysAFileIsMissing(line)) << line;
  }
  for (const char* line : {
           "ParserClass::GetValue() - Could not find value SUPPLY_STATUS.",
           "ParserClass::SetKey() - Could not find key LINKS.",
           "server_destroy_player : player not found",
           "Audio: cannot open the sound output: ALSA: Couldn't open audio device: No such file or directory",
           "Failed to open TCPIP connection.",
           "Attempting to read dff file: models\\world_objects\\crate.dff",
       }) {
    EXPECT_FALSE(testing_support::SaysAFileIsMissing(line)) << line;
  }
  EXPECT_EQ(testing_support::MissingFileLines("a\nVideo: cannot open V.avi\nb\n"), "Video: cannot open V.avi\n");
}

// Everything the program reads as it starts (the sky, the thrown grenades'
// models, every effect's pictures) is in the demo install where the
// program looks for it.
TEST(TavoProgram, FindsEveryFileItAsksForAsItStarts) {
  const testing_support::InstallCopy install;
  const ProgramRun run = RunProgram(TAVO_EXECUTABLE, {},
                                    {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1",
                                     "TAVO_INSTALL_PATH=" + install.path(), "TAVO_QUIT_AFTER_STEPS=20"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("GameShutdown() - the game has shut down."), std::string::npos) << run.output;
  EXPECT_EQ(testing_support::MissingFileLines(run.output), "");
}

TEST(TavoProgram, CommandLineHostRunsToo) {
  const testing_support::InstallCopy install;
  const ProgramRun run = RunProgram(TAVO_EXECUTABLE, {"host", "-Tester"},
                                    {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1",
                                     "TAVO_INSTALL_PATH=" + install.path(), "TAVO_QUIT_AFTER_STEPS=3"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("GameShutdown() - the game has shut down."), std::string::npos) << run.output;
}

// When main returns, the leak checker of a sanitizer build looks through
// every thread still alive, guessing the bounds of each thread-local block
// of the libraries loaded at run time (the GL driver's shader compiler), and
// a wrong guess makes it fault. No thread but main is left, and main holds
// no such block: the game and its drivers ran on a thread that has ended.
TEST(TavoProgram, EndsWithOnlyItsMainThreadHoldingNoBlockOfARunTimeLibrary) {
  const testing_support::InstallCopy install;
  const ProgramRun run =
      RunProgram(TAVO_EXECUTABLE, {},
                 {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1",
                  "TAVO_INSTALL_PATH=" + install.path(), "TAVO_QUIT_AFTER_STEPS=20", "TAVO_REPORT_END=1"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("GameShutdown() - the game has shut down."), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(
                "\nmain: 1 thread(s) left, 0 thread-local block(s) of libraries loaded at run time on this one\n"),
            std::string::npos)
      << run.output;
}

// The last line of the text that is not empty.
std::string LastLine(const std::string& text) {
  size_t end = text.find_last_not_of("\r\n");
  if (end == std::string::npos) return "";
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(TavoProgram, TypingQuitIntoTheConsoleEndsTheGameInOrder) {
  // An input script as a player would play it: F2 opens the console, "quit"
  // is typed and Enter runs it. One line the script reader must refuse. The
  // step limit only bounds a run that would not end.
  testing_support::TempDir dir;
  const testing_support::InstallCopy install;
  const std::string script = dir.path() + "/input.txt";
  {
    std::ofstream out(script);
    out << "# F2, quit, Enter\n"
           "2 key 0x3C down\n"
           "3 key 0x3C up\n"
           "4 text quit\n"
           "5 key 0x1C down\n"
           "6 key 0x1C up\n"
           "7 key 999 down\n";
  }
  // The last frame is kept for a person to look at.
  const std::string frame = std::filesystem::path(TAVO_DEMO_DIR).parent_path() / "pixel-tests" / "tavo-quit.png";
  std::filesystem::create_directories(std::filesystem::path(frame).parent_path());
  std::filesystem::remove(frame);
  const ProgramRun run = RunProgram(
      TAVO_EXECUTABLE, {},
      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1", "TAVO_INSTALL_PATH=" + install.path(),
       "TAVO_QUIT_AFTER_STEPS=1000", "TAVO_INPUT_SCRIPT=" + script, "TAVO_LAST_FRAME_PNG=" + frame});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The devices were made at start-up and read the script: its bad line was reported.
  EXPECT_NE(run.output.find("Input script " + script + " line 7:"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("cannot be read"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Step limit"), std::string::npos) << run.output;
  EXPECT_EQ(LastLine(run.output), "GameShutdown() - the game has shut down.") << run.output;
  // Shut down in order: the audio first, then the rest, the kit last.
  const size_t audio = run.output.find("Begin close_audio().");
  const size_t down = run.output.find("GameShutdown() - the game has shut down.");
  EXPECT_NE(audio, std::string::npos) << run.output;
  EXPECT_LT(audio, down);
  // The frame that ran "quit" shows the console over the black start-up world.
  EXPECT_TRUE(std::filesystem::exists(frame)) << run.output;
  std::printf("last frame written to %s\n", frame.c_str());
}

// ---- The front-end screens, played from an input script ----

// An install directory of its own, so that the options file the program
// writes stays out of the demo install.
class OwnInstall {
 public:
  const std::string& path() const { return copy_.path(); }
  // Runs the program on this install with an input script.
  ProgramRun Run(const std::string& script, int32_t steps, const std::string& lastFrame = "") const {
    const std::string file = copy_.path() + "/input.txt";
    std::ofstream(file) << script;
    std::vector<std::string> environment = {"SDL_VIDEODRIVER=offscreen",
                                            "SDL_AUDIODRIVER=dummy",
                                            "TAVO_HEADLESS=1",
                                            "TAVO_INSTALL_PATH=" + copy_.path(),
                                            "TAVO_QUIT_AFTER_STEPS=" + std::to_string(steps),
                                            "TAVO_INPUT_SCRIPT=" + file};
    if (!lastFrame.empty()) environment.push_back("TAVO_LAST_FRAME_PNG=" + lastFrame);
    return RunProgram(TAVO_EXECUTABLE, {}, environment);
  }

 private:
  testing_support::InstallCopy copy_;
};

// Space held over the intro (its video, then its splash picture).
const char* const kSkipIntro =
    "3 key 57 down\n"
    "30 key 57 up\n";

TEST(TavoProgram, AKeySkipsTheIntroAndTheMainMenuStartsTheMusic) {
  const OwnInstall install;
  const ProgramRun run = install.Run(kSkipIntro, 80);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The intro played the demo's video and its splash picture; the number
  // after them, which has neither, ended it without a word of a missing
  // file.
  EXPECT_EQ(testing_support::MissingFileLines(run.output), "");
  EXPECT_NE(run.output.find("play_music(music0.wav)"), std::string::npos) << run.output;
}

// The screen that follows the intro is chosen by the program's arguments
// alone: installed under a folder whose name holds "host" or "client" (a
// user called "ghost"), the program starts on the main menu, or on the
// screen its arguments ask for. The program is started through a link in
// such a folder. A lobby tells that it has come as it starts the link
// ("<lobby>: Initializing TCP/IP. Please Wait.", where the run is ended);
// the main menu by the screen shot the program leaves of it.
TEST(TavoProgram, TheProgramsFoldersChooseNoScreenItsArgumentsDo) {
  struct Case {
    const char* folder;
    std::vector<std::string> arguments;
    const char* screen;  // the screen after the intro
  };
  const Case cases[] = {
      {"ghost", {}, "MainMenuScreen"},
      {"ghost", {"client", "-127.0.0.1", "-Bob"}, "MPJoinScreen"},
      {"client", {"host", "-Ann"}, "MPHostScreen"},
  };
  const std::string lobbyStarts = ": Initializing TCP/IP. Please Wait.";
  // A port of this test process's own, so that a lobby here meets no other.
  const std::string port = std::to_string(23000 + static_cast<int>(::getpid() % 8000));
  for (const Case& c : cases) {
    const std::string what =
        std::string(c.folder) + "/games/tavo" + (c.arguments.empty() ? std::string() : " " + c.arguments.front());
    SCOPED_TRACE(what);
    testing_support::TempDir dir;
    const std::string folder = dir.path() + "/home/" + c.folder + "/games";
    std::filesystem::create_directories(folder);
    const std::string program = folder + "/tavo";
    std::filesystem::create_symlink(std::filesystem::absolute(TAVO_EXECUTABLE), program);
    const std::string shots = dir.path() + "/shots";
    const std::string script = dir.Write("input.txt", kSkipIntro);
    const testing_support::InstallCopy install;
    const ProgramRun run = RunProgram(
        program, c.arguments,
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1", "TAVO_INSTALL_PATH=" + install.path(),
         "TAVO_QUIT_AFTER_STEPS=120", "TAVO_INPUT_SCRIPT=" + script, "TAVO_SCREEN_SHOTS=" + shots,
         "TAVO_GAME_PORT=" + port},
        120, [&lobbyStarts](const std::string& output) { return output.find(lobbyStarts) != std::string::npos; });
    std::string screen;
    const size_t lobby = run.output.find(lobbyStarts);
    if (lobby != std::string::npos) {
      const size_t lineStart = run.output.rfind('\n', lobby);
      screen = run.output.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                 lobby - (lineStart == std::string::npos ? 0 : lineStart + 1));
    } else if (std::filesystem::is_directory(shots)) {
      // The shots are named <nn>-<screen class>.png, nn counting from the
      // first screen shot.
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 7 && name.compare(name.size() - 4, 4, ".png") == 0) {
          names.push_back(name);
        }
      }
      std::sort(names.begin(), names.end());
      if (!names.empty()) screen = names.front().substr(3, names.front().size() - 7);
    }
    std::printf("[screen] %s: %s\n", what.c_str(), screen.c_str());
    EXPECT_EQ(screen, c.screen) << run.output;
  }
}

}  // namespace
