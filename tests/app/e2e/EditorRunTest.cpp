// A battle made in the scenario editor and played, in one process of the
// real program, as a player goes: the main menu's editor button, a new
// battle on the demo world (a save refused by the message box first, groups
// for both sides, points, both deployment areas painted, victory locations,
// both briefings typed), saved under a new name, back to the main menu, the
// scenario selection's list of the editor's battles, the task force with the
// reserve squad bought, the battle against the computer to its end, the
// outcome video, the debriefing, the main menu and the console's quit.
//
// One process: the editor and the battle then share the program's map
// analysis and screens as a player's session does, the selection reads the
// file back from the install folder when it is shown, and the run starts the
// program once instead of twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/e2e/EndToEnd.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(EndToEnd, ABattleMadeInTheEditorIsPlayed) {
  const e2e::Install install;
  const std::string saved = install.path() + "/game/save/custombattles/Crossroads.btl";
  ASSERT_FALSE(fs::exists(saved));
  e2e::RunOptions options;
  options.steps = 4000;
  const testing_support::ProgramRun run = e2e::RunTavo(install, e2e::ScriptPath("editor.txt"), "editor", options);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The game ended by the console's quit, not by the step limit.
  EXPECT_FALSE(Contains(run.output, "Step limit of")) << run.output;
  EXPECT_TRUE(Contains(run.output, "GameShutdown() - the game has shut down.")) << run.output;

  // The first save was refused for want of groups, the second one written.
  EXPECT_TRUE(
      Contains(run.output, "EditorScreen: This scenario is invalid - Each side must have at least one playable group."))
      << run.output;
  EXPECT_TRUE(Contains(run.output, "EditorScreen: saved game\\save\\custombattles\\Crossroads.btl")) << run.output;
  ASSERT_TRUE(fs::exists(saved)) << run.output;
  const std::string file = ReadText(saved);
  EXPECT_EQ(file.rfind("# Scenario file Crossroads\n# \n\n[Environment]\nWORLDFILE = \"models\\world\\Villers Fossard.wld\"\n", 0),
            0u)
      << file;
  // One rifle squad to start with and one in reserve; one grenadier squad.
  EXPECT_TRUE(Contains(file, "[GROUPS_0]\nNUM_GROUPS = 1\nGROUP_ID_0 = 1001\nNUM_RESERVE = 1\nRESERVE_ID_0 = 1001\n"))
      << file;
  EXPECT_TRUE(Contains(file, "[GROUPS_1]\nNUM_GROUPS = 1\nGROUP_ID_0 = 12001\nNUM_RESERVE = 0\n")) << file;
  // Both deployment areas, 6 by 4 squares, the Allied one north of the Axis one.
  EXPECT_TRUE(Contains(file, "[CONTROL_0]\nNUM_CONTROL = 24\nLOCATION_0 = <19 0 30>\n")) << file;
  EXPECT_TRUE(Contains(file, "[CONTROL_1]\nNUM_CONTROL = 24\nLOCATION_0 = <19 0 36>\n")) << file;
  EXPECT_TRUE(Contains(file,
                  "[VICTORY_LOCATIONS]\nNUM_VLOCS = 2\n\n[VLOC_0]\nCONTROL = 0\nLOCATION = <21 0 31>\n"
                  "POINT_VALUE = 2\n\n[VLOC_1]\nCONTROL = 2\nLOCATION = <22 0 35>\nPOINT_VALUE = 4\n"))
      << file;
  EXPECT_TRUE(Contains(file, "PURCHASE_POINTS_0 = 120\nPURCHASE_POINTS_1 = 0\n")) << file;
  EXPECT_TRUE(Contains(file,
                  "[BRIEFING_TEXT]\nBRIEFING_0 = \"Take the crossroads from the grenadiers dug in south of it.\"\n"
                  "BRIEFING_1 = \"Hold the crossroads against the American squads.\"\n"))
      << file;

  // The battle ran from that file, stepped to its end by its rules: one side
  // broken, the Allied side's victory with its two squads against one.
  EXPECT_TRUE(Contains(run.output, "DebriefingScreen - the battle is over: side 0 major victory, side 1 major defeat"))
      << run.output;
  const std::vector<std::pair<int64_t, uint64_t>> hashes = e2e::ReadHashes(install.HashFile());
  ASSERT_FALSE(hashes.empty());
  EXPECT_LT(hashes.back().first, 3000);
  EXPECT_TRUE(fs::exists(e2e::PictureDir() + "/e2e-editor.png"));
}

}  // namespace
