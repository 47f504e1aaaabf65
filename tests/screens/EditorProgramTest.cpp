// The scenario editor in the real program, driven by an input script as a
// player would drive it, without a display: a battle is made on a demo
// world, refused by each save check until it passes them, saved, opened
// again and saved unchanged, and then loaded and played by the battle run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramRun;
using testing_support::RunProgram;

// The map's squares on the screen: the demo world's 72 squares over 534
// pixels from (473, 59).
constexpr int kSquares = 72;
int SquareX(int x) { return 473 + (x * 534 + 267) / kSquares; }
int SquareY(int z) { return 59 + (z * 534 + 267) / kSquares; }

// An input script, one event per frame or two.
class Script {
 public:
  explicit Script(int firstFrame) : frame_(firstFrame) {}
  void Wait(int frames) { frame_ += frames; }
  void Click(int x, int y) {
    Line("cursor " + std::to_string(x) + " " + std::to_string(y));
    frame_ += 2;
    Line("button 0 down");
    frame_ += 2;
    Line("button 0 up");
    frame_ += 3;
  }
  // Holds the left button down over the squares (x0..x1, z0..z1), passing
  // through each in turn, as a drag across the map does.
  void Paint(int x0, int x1, int z0, int z1) {
    Line("cursor " + std::to_string(SquareX(x0)) + " " + std::to_string(SquareY(z0)));
    frame_ += 2;
    Line("button 0 down");
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        ++frame_;
        Line("cursor " + std::to_string(SquareX(x)) + " " + std::to_string(SquareY(z)));
      }
    }
    frame_ += 2;
    Line("button 0 up");
    frame_ += 3;
  }
  void Type(const std::string& text) {
    Line("text " + text);
    frame_ += 3;
  }
  int frame() const { return frame_; }
  std::string text() const { return out_.str(); }

 private:
  void Line(const std::string& event) { out_ << frame_ << " " << event << "\n"; }
  int frame_;
  std::ostringstream out_;
};

// Controls of the editor screen.
constexpr std::pair<int, int> kNewBattle{966, 641};
constexpr std::pair<int, int> kSave{966, 711};
constexpr std::pair<int, int> kSavedBattles{966, 666};
constexpr std::pair<int, int> kAxis{416, 113};
constexpr std::pair<int, int> kInfantry{39, 31};
constexpr std::pair<int, int> kVehicles{269, 31};
constexpr std::pair<int, int> kModeAlliedMajor{550, 34};
constexpr std::pair<int, int> kModeNeutralMajor{706, 34};
constexpr std::pair<int, int> kModePaintAllied{853, 34};
constexpr std::pair<int, int> kModePaintAxis{892, 34};
constexpr std::pair<int, int> kSaveName{500, 378};
constexpr std::pair<int, int> kMessageOk{512, 437};
constexpr std::pair<int, int> kSaveConfirm{581, 421};
// Row r of the available, reserve and file lists.
std::pair<int, int> AvailableRow(int r) { return {120, 99 + 16 * r + 8}; }
std::pair<int, int> ReserveRow(int r) { return {120, 315 + 16 * r + 8}; }
std::pair<int, int> FileRow(int r) { return {520, 637 + 16 * r + 8}; }

void Click(Script& s, std::pair<int, int> at) { s.Click(at.first, at.second); }

// The side shown gets one rifle squad (or grenadier squad) of its infantry
// and the tank (or panzer) section of its vehicles to start with, and one
// more squad in reserve.
void ChooseGroups(Script& s) {
  Click(s, kInfantry);
  Click(s, AvailableRow(0));
  Click(s, AvailableRow(0));
  Click(s, ReserveRow(0));
  Click(s, kVehicles);
  Click(s, AvailableRow(0));
  Click(s, ReserveRow(0));
}

// The demo install with a save folder of its own: every folder and file is
// linked, but game\save\custombattles is a fresh folder.
class EditorProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = dir_.path() + "/install";
    fs::create_directories(install_ + "/game/save/custombattles");
    for (const fs::directory_entry& entry : fs::directory_iterator(TAVO_DEMO_DIR)) {
      // The transport's log of a run on the demo install is not the run's.
      if (entry.path().filename() == "game" || entry.path().filename() == "dp_log.txt") continue;
      fs::create_symlink(entry.path(), install_ + "/" + entry.path().filename().string());
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TAVO_DEMO_DIR) / "game")) {
      if (entry.path().filename() == "save") continue;
      fs::create_symlink(entry.path(), install_ + "/game/" + entry.path().filename().string());
    }
  }

  ProgramRun RunEditor(const Script& editor, const std::string& png) {
    // Space skips the intro; the main menu's grey button opens the editor.
    const std::string script =
        "3 key 57 down\n12 key 57 up\n70 cursor 509 685\n72 button 0 down\n74 button 0 up\n" + editor.text();
    const std::string scriptPath = dir_.Write("editor-script.txt", script);
    return RunProgram(TAVO_EXECUTABLE, {},
                      {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TAVO_HEADLESS=1",
                       "TAVO_INSTALL_PATH=" + install_, "TAVO_INPUT_SCRIPT=" + scriptPath,
                       "TAVO_QUIT_AFTER_STEPS=" + std::to_string(editor.frame() + 20), "TAVO_LAST_FRAME_PNG=" + png,
                       "TAVO_STEPPED_CLOCK=1"},
                      300);
  }

  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  testing_support::TempDir dir_;
  std::string install_;
};

TEST_F(EditorProgramTest, ABattleMadeInTheEditorIsSavedLoadedAndPlayed) {
  Script s(160);
  // A new battle on the demo world (the world list: battle, Villers Fossard, Vire River).
  Click(s, kNewBattle);
  Click(s, FileRow(1));
  // No groups yet: refused by the first check.
  Click(s, kSave);
  s.Wait(5);
  Click(s, kMessageOk);
  ChooseGroups(s);
  Click(s, kAxis);
  ChooseGroups(s);
  // Groups but no squares: refused by the second check.
  Click(s, kSave);
  s.Wait(5);
  Click(s, kMessageOk);
  Click(s, kModePaintAxis);
  s.Paint(17, 22, 39, 42);
  Click(s, kModePaintAllied);
  s.Paint(17, 22, 25, 27);
  // 18 Allied squares are too few still.
  Click(s, kSave);
  s.Wait(5);
  Click(s, kMessageOk);
  s.Paint(17, 22, 28, 28);
  Click(s, kModeNeutralMajor);
  Click(s, {SquareX(24), SquareY(34)});
  Click(s, kModeAlliedMajor);
  Click(s, {SquareX(20), SquareY(26)});
  Click(s, kSave);
  s.Wait(10);
  Click(s, kSaveName);
  s.Type("alpha");
  Click(s, kSaveConfirm);
  s.Wait(10);
  // Opened again from the saved battles and saved under another name.
  Click(s, kSavedBattles);
  Click(s, FileRow(0));
  Click(s, kSave);
  s.Wait(10);
  Click(s, kSaveName);
  s.Type("beta");
  Click(s, kSaveConfirm);
  s.Wait(10);

  const std::string png = (fs::path(TAVO_DEMO_DIR).parent_path() / "pixel-tests" / "editor-screen.png").string();
  fs::create_directories(fs::path(png).parent_path());
  const ProgramRun run = RunEditor(s, png);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(
      Count(run.output, "EditorScreen: This scenario is invalid - Each side must have at least one playable group."), 1)
      << run.output;
  EXPECT_EQ(Count(run.output,
                  "EditorScreen: This scenario is invalid - Each side must control at least 20 deployment squares."),
            2)
      << run.output;
  EXPECT_TRUE(fs::exists(png));

  const std::string saved = install_ + "/game/save/custombattles/alpha.btl";
  ASSERT_TRUE(fs::exists(saved)) << run.output;
  std::ifstream in(saved);
  std::stringstream text;
  text << in.rdbuf();
  const std::string file = text.str();
  EXPECT_EQ(
      file.rfind("# Scenario file alpha\n# \n\n[Environment]\nWORLDFILE = \"models\\world\\Villers Fossard.wld\"\n", 0), 0u)
      << file;
  EXPECT_NE(file.find("[GROUPS_0]\nNUM_GROUPS = 2\nGROUP_ID_0 = 1001\nGROUP_ID_1 = 1003\nNUM_RESERVE = 1\n"
                      "RESERVE_ID_0 = 1001\n"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("[GROUPS_1]\nNUM_GROUPS = 2\nGROUP_ID_0 = 12001\nGROUP_ID_1 = 12003\nNUM_RESERVE = 1\n"
                      "RESERVE_ID_0 = 12001\n"),
            std::string::npos)
      << file;
  EXPECT_NE(file.find("[CONTROL_0]\nNUM_CONTROL = 24\nLOCATION_0 = <17 0 25>\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[CONTROL_1]\nNUM_CONTROL = 24\nLOCATION_0 = <17 0 39>\n"), std::string::npos) << file;
  EXPECT_NE(file.find("[VICTORY_LOCATIONS]\nNUM_VLOCS = 2\n\n[VLOC_0]\nCONTROL = 0\nLOCATION = <20 0 26>\n"
                      "POINT_VALUE = 4\n\n[VLOC_1]\nCONTROL = 2\nLOCATION = <24 0 34>\nPOINT_VALUE = 4\n"),
            std::string::npos)
      << file;

  // What the editor opened it saved again unchanged.
  std::ifstream again(install_ + "/game/save/custombattles/beta.btl");
  std::stringstream textAgain;
  textAgain << again.rdbuf();
  const std::string reopened = textAgain.str();
  ASSERT_EQ(reopened.rfind("# Scenario file beta\n", 0), 0u) << run.output;
  EXPECT_EQ(reopened.substr(reopened.find('\n')), file.substr(file.find('\n')));

  // The battle run loads the file and plays it to a result.
  const ProgramRun battle =
      RunProgram(TAVO_BATTLE_RUN, {"--battle", "game\\save\\custombattles\\alpha.btl", "--steps", "300"},
                 {"TAVO_INSTALL_PATH=" + install_}, 600);
  ASSERT_EQ(battle.exitCode, 0) << battle.output;
  EXPECT_NE(battle.output.find("300 turns"), std::string::npos) << battle.output;
  EXPECT_EQ(battle.output.find("no result"), std::string::npos) << battle.output;
  EXPECT_EQ(battle.output.find("lost 0 of 0"), std::string::npos) << battle.output;
}

}  // namespace
