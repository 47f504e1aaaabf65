#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/AppWindow.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "interface/InterfaceControllerClass.h"
#include "platform/win32/Debug.h"

namespace {

// The console's settings, the linked settings of other subsystems and the
// calls made, fresh for every test.
class ConsoleCommandsTest : public ::testing::Test {
 protected:
  // The switches, the quit flag and the screen id are globals that outlive a test, so each test
  // starts by putting them back. Screen 13 is the one on which the replay commands act; a test of
  // the refusal has to change it.
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    ConsoleFpsShown = 0;
    ConsoleLosTesting = 0;
    ConsoleShowPaths = 0;
    ConsolePathDisplayMode = 0;
    App_QuitFlag = 0;
    CurrentScreenId = 13;
    Connect();
  }
  // googletest builds a new fixture object for each test. Without Disconnect the world settings
  // would still point at members of the destroyed one.
  void TearDown() override {
    Disconnect();
    App_QuitFlag = 0;
    CurrentScreenId = 0;
    DestroyConsole();
    platform::SetDebugOutputSink({});
  }

  // The lambdas capture nothing, since only such lambdas convert to plain function pointers. They
  // find the current test through self_, so it is set before any hook can be called.
  void Connect() {
    self_ = this;
    ConsoleOptionHooks options;
    options.groupRing = [] { return self_->groupRing_; };
    options.setGroupRing = [](bool on) { self_->groupRing_ = on; };
    SetConsoleOptionHooks(options);
    ConsoleBattleFileHooks files;
    // The name is copied into a std::string at once, so the log does not depend on how long the
    // command keeps its buffer.
    files.saveScenario = [](const char* name) { self_->calls_.push_back(std::string("save_scn ") + name); };
    SetConsoleBattleFileHooks(files);
    ConsoleReplayHooks replays;
    replays.loadReplay = [](const char* file) {
      self_->calls_.push_back(std::string("load ") + file);
      return self_->replayWorks_;
    };
    replays.saveReplay = [](const char* file) {
      self_->calls_.push_back(std::string("save ") + file);
      return self_->replayWorks_;
    };
    // Phase 3 succeeds whatever replayWorks_ says, and other phases follow the flag. With the flag
    // false, runreplay therefore gets past its first copy and fails on the second, which shows
    // that a late failure is noticed too.
    replays.copyReplayToQueue = [](int32_t phase) {
      self_->calls_.push_back("copy " + std::to_string(phase));
      return phase == 3 || self_->replayWorks_;
    };
    replays.resetReplayClock = [] { self_->calls_.push_back("reset"); };
    SetConsoleReplayHooks(replays);
    ConsoleNetworkHooks network;
    // No hook writes linkActive_: a successful startTransport does not make the session active.
    // Tests set the flag by hand to choose the state a command meets.
    network.isSessionActive = [] { return self_->linkActive_; };
    network.startTransport = [] {
      self_->calls_.push_back("dp_startup");
      return self_->transportWorks_;
    };
    network.disconnect = [] { self_->calls_.push_back("disconnect"); };
    // Shares transportWorks_ with startTransport, so one flag decides both opening and hosting.
    network.hostSession = [] {
      self_->calls_.push_back("host");
      return self_->transportWorks_;
    };
    SetConsoleNetworkHooks(network);
    ConsoleWorldSettingHooks world;
    // These are addresses, not functions: a command reads and writes the fixture's members
    // directly, and nothing is logged in calls_.
    world.weatherGlobeActive = &globeActive_;
    world.weatherGlobeScale = &globeScale_;
    world.grassClipDistanceSq = &grassClipSq_;
    world.waterFrameCount = &frameCount_;
    world.waterFrameDivider = &frameDivider_;
    SetConsoleWorldSettingHooks(world);
  }

  // Every hook set back to missing.
  static void Disconnect() {
    SetConsoleOptionHooks({});
    SetConsoleBattleFileHooks({});
    SetConsoleReplayHooks({});
    SetConsoleNetworkHooks({});
    SetConsoleWorldSettingHooks({});
  }

  // Runs a line on an empty window and returns what it printed, one "\n"
  // after each non-empty row.
  std::string Run(const char* line) {
    // A fresh window for each line keeps the output of earlier commands out of the result. The
    // switches and hooked values are not reset here.
    DestroyConsole();
    TheConsole = new Console(Console::kColumns, Console::kRows);
    BuildCommandNameList();
    ExecuteConsoleCommand(line);
    std::string out;
    for (int row = 0; row < Console::kRows; ++row) {
      // Skipping empty rows makes the result independent of where on the window the text landed. A
      // message that wraps comes back as two rows, with a "\n" at the wrap as well.
      const std::string text = TheConsole->GetRowText(row);
      if (!text.empty()) out += text + "\n";
    }
    return out;
  }

  bool groupRing_ = false;
  bool replayWorks_ = true;
  bool linkActive_ = false;
  bool transportWorks_ = true;
  bool globeActive_ = false;
  float globeScale_ = 1.0f;
  // Holds the square of the distance: 3600 is 60 * 60, and gclip prints it as 60.
  float grassClipSq_ = 3600.0f;
  int32_t frameCount_ = 100;
  int32_t frameDivider_ = 2;
  // The hook sets are plain function pointers: they reach the test through this.
  static inline ConsoleCommandsTest* self_ = nullptr;
  std::vector<std::string> calls_;
};

// The order is part of the contract because help prints the names in this order. A new command has
// to be added here at its place in the table.
TEST_F(ConsoleCommandsTest, TheTableHoldsTheCommandsInOrder) {
  const char* expected[] = {"help",
                            "fps",
                            "gring",
                            "save_scen",
                            "loadreplay",
                            "savereplay",
                            "runreplay",
                            "soundtest",
                            "opentcpip",
                            "closeconnection",
                            "createsession",
                            "skirt",
                            "lostest",
                            "gactive",
                            "gsize",
                            "fc",
                            "dv",
                            "dsp",
                            "gclip",
                            "wts",
                            "quit"};
  size_t i = 0;
  // The table ends at the entry with a null handler. The ASSERT inside the loop stops the test
  // before expected is read past its end if the table is longer, and the check after the loop
  // catches a shorter one.
  for (const ConsoleCommand* c = ConsoleCommands; c->handler; ++c, ++i) {
    ASSERT_LT(i, std::size(expected));
    EXPECT_STREQ(c->name, expected[i]);
  }
  EXPECT_EQ(i, std::size(expected));
}

TEST_F(ConsoleCommandsTest, UnknownWordsAreReportedAndChangeNothing) {
  EXPECT_EQ(Run("bogus 12"), "Unknown: <bogus>\n");
  EXPECT_EQ(Run("FPS on"), "Unknown: <FPS>\n");  // names are case-sensitive
  EXPECT_EQ(ConsoleFpsShown, 0);
  EXPECT_EQ(Run(""), "");
  EXPECT_EQ(Run("    "), "");
  // Only the blank ends the word; the window's tab completion finds nothing for "<fps".
  EXPECT_EQ(Run("fps\ton"), "Unknown: <fpson>\n");
  // A long word is cut with the rest of the message at 127 characters.
  const std::string out = Run(std::string(300, 'w').c_str());
  // "Unknown: <" takes 10 characters, so 117 of the 300 letters fit and the closing ">" is lost.
  // The 127 characters fill one row of 80 and 47 cells of the next.
  EXPECT_EQ(out.size(), 127u + 2u);  // two rows, each with its "\n"
  EXPECT_EQ(out.substr(0, 11), "Unknown: <w");
}

// An argument other than exactly "on" leaves the switch off, even "yes" or "on" with a blank after
// it. Blanks before the command word are skipped, but a second blank before the argument counts as
// part of it. All the off cases but the last follow a line that turned the switch on, so they show
// that it is really cleared.
TEST_F(ConsoleCommandsTest, OnOffSwitchesAreCaseSensitiveAndExact) {
  struct Case {
    const char* line;
    int32_t fps;
  } cases[] = {{"fps on", 1},  {"fps off", 0},  {"fps on", 1},  {"fps ON", 0}, {"fps on", 1},
               {"fps yes", 0}, {"  fps on", 1}, {"fps on ", 0}, {"fps  on", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.line), "") << c.line;
    EXPECT_EQ(ConsoleFpsShown, c.fps) << c.line;
  }
  // Without an argument the command reports the state and leaves it alone.
  EXPECT_EQ(Run("fps"), "fps: off\n");
  Run("fps on");
  EXPECT_EQ(Run("fps "), "fps: on\n");  // nothing after the blank

  EXPECT_EQ(Run("lostest"), "Line of sight testing is fps: off\n");
  Run("lostest on");
  EXPECT_EQ(ConsoleLosTesting, 1);
  EXPECT_EQ(Run("dsp"), "ShowPaht  off\n");
  Run("dsp on");
  EXPECT_EQ(ConsoleShowPaths, 1);
  EXPECT_EQ(Run("gactive"), "WeatherGlobe: off\n");
  Run("gactive on");
  EXPECT_TRUE(globeActive_);
  EXPECT_EQ(Run("gring"), "GroupRing: OFF\n");
  Run("gring on");
  EXPECT_TRUE(groupRing_);
  EXPECT_EQ(Run("gring"), "GroupRing: On\n");
}

TEST_F(ConsoleCommandsTest, TheLineIsNotChangedSoItRunsTheSameAgain) {
  // A writable array, so that a parser cutting the line into words in place would show up in the
  // comparison below.
  char line[] = "fps on";
  ExecuteConsoleCommand(line);
  EXPECT_STREQ(line, "fps on");
  // Cleared by hand so that the second run has to set it again.
  ConsoleFpsShown = 0;
  ExecuteConsoleCommand(line);
  EXPECT_EQ(ConsoleFpsShown, 1);
}

TEST_F(ConsoleCommandsTest, GlobeScale) {
  EXPECT_EQ(Run("gsize"), "Globe Scale = 1.000000 \n");
  EXPECT_EQ(Run("gsize 2.5"), "Globe Scale = 2.500000 \n");
  EXPECT_FLOAT_EQ(globeScale_, 2.5f);
  // A refused value is not stored or clamped: the scale is still 2.5 after all three.
  for (const char* out : {"gsize 0.001", "gsize 50.5", "gsize -3"}) {
    EXPECT_EQ(Run(out), "Value entered not in 0.01 to 50.00 range\n") << out;
  }
  EXPECT_FLOAT_EQ(globeScale_, 2.5f);
  // What does not read as a number keeps the starting value 0.5, which is
  // in range; a number followed by more reads as the number.
  EXPECT_EQ(Run("gsize abc"), "Globe Scale = 0.500000 \n");
  EXPECT_FLOAT_EQ(globeScale_, 0.5f);
  EXPECT_EQ(Run("gsize 3x"), "Globe Scale = 3.000000 \n");
  EXPECT_FLOAT_EQ(globeScale_, 3.0f);
  // NaN compares false with everything, so a test for "below the minimum or above the maximum"
  // alone would let it through. 1e999 is too large for a float. Both have to leave the 3.0 of the
  // line before.
  EXPECT_EQ(Run("gsize nan"), "Value entered not in 0.01 to 50.00 range\n");
  EXPECT_EQ(Run("gsize 1e999"), "Value entered not in 0.01 to 50.00 range\n");
  EXPECT_FLOAT_EQ(globeScale_, 3.0f);
  // The upper bound itself is accepted.
  EXPECT_EQ(Run("gsize 50 more"), "Globe Scale = 50.000000 \n");
}

// Unlike gsize, these commands do not keep the old value when they refuse a number: fc falls back
// to 11 and dv to 1.
TEST_F(ConsoleCommandsTest, WaterFrames) {
  EXPECT_EQ(Run("fc"), "FRAME_NUMBER = 100 \n");
  EXPECT_EQ(Run("fc 50"), "");
  EXPECT_EQ(frameCount_, 50);
  EXPECT_EQ(Run("fc 0"), "Number has to be between 1 and 100 \n");
  EXPECT_EQ(frameCount_, 11);
  // Moves the value off 11, so that the next refusal visibly stores the fallback again; "fc 7"
  // below does the same. It also shows that 100 is still in range.
  Run("fc 100");
  EXPECT_EQ(Run("fc 101"), "Number has to be between 1 and 100 \n");
  EXPECT_EQ(frameCount_, 11);
  Run("fc 7");
  // No number: the starting value 0, which is out of range.
  EXPECT_EQ(Run("fc seven"), "Number has to be between 1 and 100 \n");
  EXPECT_EQ(frameCount_, 11);
  EXPECT_EQ(Run("fc 42nd"), "");
  EXPECT_EQ(frameCount_, 42);
  // The number does not fit in 32 bits and has to end up refused, not wrapped into the range.
  EXPECT_EQ(Run("fc 99999999999"), "Number has to be between 1 and 100 \n");
  EXPECT_EQ(frameCount_, 11);

  EXPECT_EQ(Run("dv"), "FRAME_DIVIDE = 2 \n");
  EXPECT_EQ(Run("dv 12"), "");
  EXPECT_EQ(frameDivider_, 12);
  EXPECT_EQ(Run("dv 13"), "Number has to be between 1 and 12 \n");
  EXPECT_EQ(frameDivider_, 1);
  // Leaves the fallback 1 first, otherwise the 1 read from "1.5" could not be told from no change.
  Run("dv 5");
  EXPECT_EQ(Run("dv 1.5"), "");  // "%d" reads the 1
  EXPECT_EQ(frameDivider_, 1);
  EXPECT_EQ(Run("dv -"), "Number has to be between 1 and 12 \n");
  EXPECT_EQ(frameDivider_, 1);
}

// The command takes and prints a distance but stores its square: 30 becomes 900 and 150, the
// largest value allowed, becomes 22500. A refused distance leaves the stored square as it was.
TEST_F(ConsoleCommandsTest, GrassClip) {
  EXPECT_EQ(Run("gclip"), "Grass being cliped at 60.000000  meters\n");
  EXPECT_EQ(Run("gclip 30"), "");
  EXPECT_FLOAT_EQ(grassClipSq_, 900.0f);
  EXPECT_EQ(Run("gclip 19.9"), "Value entered not in 20.00 to 150.00 range\n");
  EXPECT_EQ(Run("gclip far"), "Value entered not in 20.00 to 150.00 range\n");  // the starting value 1.0
  EXPECT_FLOAT_EQ(grassClipSq_, 900.0f);
  Run("gclip 150");
  EXPECT_FLOAT_EQ(grassClipSq_, 22500.0f);
}

// With a number the command sets the mode and prints the new one; without, it prints the current
// one. Numbers outside 0 to 2 are refused and the mode stays at 2. A word that is not a number
// falls back on the current mode, so "two" repeats the message for 1.
TEST_F(ConsoleCommandsTest, PathDisplayMode) {
  EXPECT_EQ(Run("wts"), "Selected unit path will be showen \n");
  EXPECT_EQ(Run("wts 2"), "Every path will be showen \n");
  EXPECT_EQ(ConsolePathDisplayMode, 2);
  EXPECT_EQ(Run("wts 7"), "Value entered has to be a 0 , 1 , 2\n");
  EXPECT_EQ(Run("wts -1"), "Value entered has to be a 0 , 1 , 2\n");
  EXPECT_EQ(ConsolePathDisplayMode, 2);
  EXPECT_EQ(Run("wts 1"), "Selected group paths will be showen \n");
  EXPECT_EQ(Run("wts two"), "Selected group paths will be showen \n");  // the mode stays
  EXPECT_EQ(ConsolePathDisplayMode, 1);
  EXPECT_EQ(ConsolePathDisplayMode, 1);
}

// The name starts after any blanks and ends at the next one, so "  other extra" saves "other".
// Without a name nothing is called or printed. Names with a slash, a backslash, a colon or ".."
// are refused before the hook is reached.
TEST_F(ConsoleCommandsTest, SaveScenarioTakesABareFileNameOnly) {
  EXPECT_EQ(Run("save_scen"), "");
  EXPECT_EQ(Run("save_scen test"), "");
  EXPECT_EQ(Run("save_scen   other extra"), "");
  EXPECT_EQ(calls_, (std::vector<std::string>{"save_scn test", "save_scn other"}));
  calls_.clear();
  struct Case {
    const char* line;
    const char* out;
  } refused[] = {
      {"save_scen ..\\evil", "Bad file name: <..\\evil>\n"},
      {"save_scen a/b", "Bad file name: <a/b>\n"},
      {"save_scen ..", "Bad file name: <..>\n"},
      {"save_scen c:x", "Bad file name: <c:x>\n"},
  };
  for (const Case& c : refused) EXPECT_EQ(Run(c.line), c.out) << c.line;
  // A name of 64 characters is refused as well, not shortened and saved; the message shows its
  // first 63.
  const std::string longName = "save_scen " + std::string(64, 'n');
  EXPECT_EQ(Run(longName.c_str()), "Bad file name: <" + std::string(63, 'n') + ">\n");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ConsoleCommandsTest, ReplaysOnlyOnTheBattleScreen) {
  // On another screen the commands stay silent and call no hook. Even "soundtest 5" prints
  // nothing, so the screen is checked before the argument.
  CurrentScreenId = 12;
  EXPECT_EQ(Run("loadreplay r1"), "");
  EXPECT_EQ(Run("savereplay r1"), "");
  EXPECT_EQ(Run("runreplay"), "");
  EXPECT_EQ(Run("soundtest 5"), "");
  EXPECT_TRUE(calls_.empty());

  CurrentScreenId = 13;
  EXPECT_EQ(Run("loadreplay r1"), "Replay loaded.\n");
  EXPECT_EQ(Run("savereplay r2"), "Replay saved.\n");
  EXPECT_EQ(Run("runreplay"), "Replay running.\n");
  // A run copies phase 3, then phase 4, and resets the clock only once both have worked. In the
  // failing run below, "reset" is missing after "copy 4".
  EXPECT_EQ(calls_, (std::vector<std::string>{"load r1", "save r2", "copy 3", "copy 4", "reset"}));
  calls_.clear();
  replayWorks_ = false;
  EXPECT_EQ(Run("loadreplay r1"), "Failed to load replay.\n");
  EXPECT_EQ(Run("savereplay r2"), "Failed to save replay.\n");
  EXPECT_EQ(Run("runreplay"), "Failed to run replay.\n");
  EXPECT_EQ(calls_, (std::vector<std::string>{"load r1", "save r2", "copy 3", "copy 4"}));
  EXPECT_EQ(Run("loadreplay"), "Failed to load replay.\n");
  EXPECT_EQ(Run("savereplay ../../etc/passwd"), "Bad file name: <../../etc/passwd>\n");
}

TEST_F(ConsoleCommandsTest, SoundTestNeedsZeroOrOne) {
  EXPECT_EQ(Run("soundtest"), "");
  EXPECT_EQ(Run("soundtest 5"), "arg needs to be 0 to 1\n");
  EXPECT_EQ(Run("soundtest -1"), "arg needs to be 0 to 1\n");
  EXPECT_EQ(Run("soundtest x"), "arg needs to be 0 to 1\n");  // the starting value -1
  EXPECT_EQ(Run("soundtest 0"), "");
  EXPECT_EQ(Run("soundtest 1"), "");  // no sound player without a world: nothing to stop
}

TEST_F(ConsoleCommandsTest, NetworkCommands) {
  EXPECT_EQ(Run("closeconnection"), "There was no open connection.\n");
  EXPECT_EQ(Run("createsession"), "There is no open connection. Try opentcpip or openipx.\n");
  EXPECT_EQ(Run("opentcpip 2"), "TCPIP connection open.\n");
  transportWorks_ = false;
  EXPECT_EQ(Run("opentcpip"), "Failed to open TCPIP connection.\n");
  // From here on a session counts as open, so opentcpip has to refuse without starting the
  // transport again, while createsession gets as far as the host hook.
  linkActive_ = true;
  EXPECT_EQ(Run("opentcpip"), "A connection was already open. Try closeconnection.\n");
  EXPECT_EQ(Run("createsession"), "Failed to create session.\n");
  transportWorks_ = true;
  EXPECT_EQ(Run("createsession"), "Session created.\n");
  EXPECT_EQ(Run("closeconnection"), "Connection closed.\n");
  // Nine commands leave five calls. The first closeconnection and createsession stop for want of a
  // connection, the third opentcpip stops because there is one, and the others reach their hook,
  // including the two that fail there.
  EXPECT_EQ(calls_, (std::vector<std::string>{"dp_startup", "dp_startup", "host", "host", "disconnect"}));
}

TEST_F(ConsoleCommandsTest, SkirtDoesNothingAndQuitSetsTheFlag) {
  EXPECT_EQ(Run("skirt"), "");
  EXPECT_EQ(Run("skirt on"), "");
  EXPECT_EQ(Run("quit"), "");
  // The command prints nothing; its result is the flag, which TearDown clears for the next test.
  EXPECT_EQ(App_QuitFlag, 1);
}

TEST_F(ConsoleCommandsTest, CommandsOfMissingSubsystemsSaySoAndChangeNothing) {
  // Undoes what SetUp connected. Screen 0 then shows that loadreplay checks the screen before it
  // misses its hooks.
  Disconnect();
  CurrentScreenId = 0;
  const char* lines[] = {"gring on", "save_scen x", "opentcpip", "closeconnection", "createsession", "gactive",
                         "gsize 2",  "fc 5",        "dv 5",      "gclip 30"};
  for (const char* line : lines) {
    // Takes the text up to the first blank, or the whole line if there is none: "gring on" gives
    // "gring", "opentcpip" stays whole.
    std::string word(line, std::strcspn(line, " "));
    EXPECT_EQ(Run(line), "Not connected: <" + word + ">\n") << line;
  }
  EXPECT_EQ(Run("loadreplay r"), "");  // not the battle screen
  EXPECT_EQ(frameCount_, 100);
  EXPECT_EQ(Run("fps on"), "");  // the console's own switches still work
  EXPECT_EQ(ConsoleFpsShown, 1);
}

TEST_F(ConsoleCommandsTest, HelpListsEveryNameInColumns) {
  const std::string out = Run("help");
  // Each name is padded to 16 columns, so a row of four is 64 characters wide, trailing blanks
  // included. The comparison takes one character more to check that the row ends there.
  const std::string first = "help            fps             gring           save_scen       ";
  EXPECT_EQ(out.substr(0, first.size() + 1), first + "\n");
  int lines = 0;
  for (char c : out) lines += c == '\n';
  // 21 names make five full rows and one with a single name. A command added to the table changes
  // which names share the last row, and the count once that row is full.
  EXPECT_EQ(lines, 6);  // five rows of four, then "quit"
  EXPECT_NE(out.find("\nquit            \n"), std::string::npos);
}

}  // namespace
