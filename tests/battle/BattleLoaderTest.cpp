/*
 * Checks how a battle is set up from its text files: the sections of the battle file, the general
 * settings, the groups made from a player's force list and the map sizes. A test writes its file
 * into a temporary current directory, parses it and hands the parser to the reader under test,
 * which fills the current scenario or the tables of scenario_file. Those tables, the hooks and the
 * path cache are global, so they are reset around the tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleSettings.h"
#include "battle/BattleStartHooks.h"
#include "battle/PlayerHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/scenario_file.h"
#include "core/ParserClass.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"

namespace {

class BattleLoaderTest : public ::testing::Test {
 protected:
  BattleLoaderTest() : current_(dir_.path()) {}
  void SetUp() override {
    // Paths remembered from an earlier test's directory must not answer for this one.
    platform::ClearPathCache();
    platform::SetDebugOutputSink([](const char*) {});
    current_scenario.AssignPointer(new scenario);
    scenario_file::reset_scenario_settings();
  }
  void TearDown() override {
    current_scenario.Release();
    // The hooks are global and would otherwise carry a test's players into the next test.
    SetPlayerHooks(PlayerHooks{});
    platform::SetDebugOutputSink(nullptr);
    platform::ClearPathCache();
  }

  scenario& Battle() { return *GetCurrentScenario(); }
  // The file written and parsed.
  void Parse(ParserClass& parser, const std::string& text) {
    dir_.Write("battle.btl", text);
    // Cleared after the write, so that the lookup sees the file as it is now; a test may write
    // battle.btl more than once.
    platform::ClearPathCache();
    // ASSERT_TRUE needs a function returning void, which is why the caller passes the parser in.
    ASSERT_TRUE(parser.ParseFile(String("battle.btl")));
  }

  // Declared before current_, which is built from its path. Members are destroyed in reverse, so
  // current_ goes before the directory does.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir current_;
};

TEST_F(BattleLoaderTest, SupplyAndWeather) {
  ParserClass parser;
  // The key without a number belongs to side 0, the one ending in _1 to side 1.
  Parse(parser, "[MISCELLANEOUS]\nSUPPLY_STATUS = 0\nSUPPLY_STATUS_1 = 2\nWEATHER = 3\n");
  EXPECT_TRUE(Battle().read_miscellaneous(parser));
  EXPECT_EQ(Battle().supply_status[0], 0);
  EXPECT_EQ(Battle().supply_status[1], 2);
  EXPECT_EQ(Battle().weather, 3);

  // A weather the battle does not know is refused; missing keys leave 1.
  ParserClass odd;
  Parse(odd, "[MISCELLANEOUS]\nWEATHER = 9\n");
  EXPECT_TRUE(Battle().read_miscellaneous(odd));
  // The 3 is left from the first file: a refused weather changes nothing, and the read still
  // answers true. The supply values, in contrast, go back to 1 when their keys are missing.
  EXPECT_EQ(Battle().weather, 3);
  EXPECT_EQ(Battle().supply_status[0], 1);
  EXPECT_EQ(Battle().supply_status[1], 1);

  // A parser that has read no file has no such section, and the read answers false.
  ParserClass none;
  EXPECT_FALSE(Battle().read_miscellaneous(none));
}

TEST_F(BattleLoaderTest, LinksAndSupport) {
  ParserClass parser;
  Parse(parser,
        "[LINKS]\nSCENARIO_0 = \"a.btl\"\nSCENARIO_1 = \"b.btl\"\nSCENARIO_2 = \"\"\nSCENARIO_3 = \"d.btl\"\n"
        "SCENARIO_4 = \"e.btl\"\n[SUPPORT_LIST_0]\nSUPPORT_0 = 2\nSUPPORT_8 = 1\n[SUPPORT_LIST_1]\nSUPPORT_4 = 3\n");
  Battle().links[2] = String("old");
  EXPECT_TRUE(Battle().read_links(parser));
  const char* expected[] = {"a.btl", "b.btl", "", "d.btl", "e.btl"};
  for (int32_t b = 0; b < kScenarioLinks; ++b) EXPECT_STREQ(Battle().links[b].GetNarrow(), expected[b]) << b;

  PlayerHooks players;
  players.sideOfPlayer = [](int32_t player) { return 1 - player; };  // player 0 plays side 1
  SetPlayerHooks(players);
  // No list in the file names this entry, so the 7 must become 0: the read clears old counts. The
  // lists are numbered by player, so with the sides swapped SUPPORT_LIST_1's SUPPORT_4 = 3 lands
  // in support_counts[0][4].
  Battle().support_counts[0][5] = 7;
  EXPECT_TRUE(Battle().read_support_lists(parser));
  EXPECT_EQ(Battle().support_counts[0][4], 3);
  EXPECT_EQ(Battle().support_counts[0][5], 0);
  EXPECT_EQ(Battle().support_counts[1][0], 2);
  EXPECT_EQ(Battle().support_counts[1][8], 1);
  EXPECT_EQ(Battle().support_counts[1][4], 0);
}

TEST_F(BattleLoaderTest, TheBattleSettingsFile) {
  ParserClass parser;
  Parse(parser,
        "[General]\nMORLLOAD = 1\nVERSION = 1\n[END_STUFF]\nNUM_ENEMY_ARRAY_LOOPS = 2\nWHICH_SIDE_0 = 0\n"
        "FIRST_ENEMY_SLOT_0 = 0\nTHE_ENEMY_0 = 1\nWHICH_SIDE_1 = 1\nFIRST_ENEMY_SLOT_1 = 0\nTHE_ENEMY_1 = 0\n"
        "CONSOLE0 = \"fps\"\nCONSOLE2 = \"later\"\n[END]\nFILECHECK = 1\n");
  BattleSettingsRead = false;
  scenario_file::read_default_settings(parser);
  EXPECT_TRUE(BattleSettingsRead);
  // A row gives side, slot and enemy: side 0, slot 0 gets enemy 1, and the second row gives side 1
  // enemy 0.
  EXPECT_EQ(scenario_file::enemy_table[0][0], 1);
  EXPECT_EQ(scenario_file::enemy_table[1][0], 0);
  // The gap at CONSOLE1 ends the list.
  ASSERT_EQ(scenario_file::console_line_count, 1);
  EXPECT_STREQ(scenario_file::console_lines[0].GetNarrow(), "fps");

  // A second load refills the lines; a row naming no side and slot writes
  // nothing; a long line is cut.
  ParserClass again;
  const std::string longLine(120, 'x');
  Parse(again,
        "[END_STUFF]\nWHICH_SIDE_0 = 5\nFIRST_ENEMY_SLOT_0 = 0\nTHE_ENEMY_0 = 7\nCONSOLE0 = \"a\"\nCONSOLE1 = \"" +
            longLine + "\"\nCONSOLE2 = \"c\"\n");
  scenario_file::read_default_settings(again);
  EXPECT_EQ(scenario_file::enemy_table[0][0], 1);
  EXPECT_EQ(scenario_file::console_line_count, 3);
  // Of the 120 characters, 79 are kept.
  EXPECT_EQ(std::string(scenario_file::console_lines[1].GetNarrow()).size(), 79u);
}

// Each group the loader makes from a force list gets its team deployment
// point from its index g: (50 + 6 (g + 1), the same, 100).
TEST_F(BattleLoaderTest, EachGroupsDeploymentPointStepsWithItsIndex) {
  BattleStartHooks start;
  start.currentBattle = [](CurrentBattleFiles* out) {
    // No such file is written; the load still answers true and makes the groups from the force
    // list.
    out->battle = String("absent.btl");
    return true;
  };
  SetBattleStartHooks(start);
  PlayerHooks players;
  players.playerCount = [] { return int32_t{1}; };
  // The 3 in this single entry becomes three groups.
  players.forceListOfPlayer = [](int32_t) { return std::vector<ForceListEntry>{{0, 3, 0}}; };
  SetPlayerHooks(players);
  ASSERT_TRUE(scenario_file::load());
  ASSERT_EQ(Battle().num_groups, 3);
  // For g = 0 this is 50 + 6 * 1 = 56, and each further group adds 6.
  const float expected[] = {56.0f, 62.0f, 68.0f};
  for (int32_t g = 0; g < 3; ++g) {
    const RwV3d& point = group_table[g]->team_deployment_point;
    EXPECT_FLOAT_EQ(point.x, expected[g]) << g;
    EXPECT_FLOAT_EQ(point.y, expected[g]) << g;
    EXPECT_FLOAT_EQ(point.z, 100.0f) << g;
  }
  // TearDown does not reset these hooks or the unit tables, so the test does it itself.
  SetBattleStartHooks(BattleStartHooks{});
  scenario::clear_unit_tables();
}

TEST_F(BattleLoaderTest, MapSizes) {
  int32_t width = 0;
  int32_t depth = 0;
  // Without a size file the answer is false, but both sizes are still filled with the default, 360
  // / 10 = 36.
  EXPECT_FALSE(scenario_file::ReadMapSizeInTens(String("demo"), &width, &depth));
  EXPECT_EQ(width, 36);
  EXPECT_EQ(depth, 36);
  dir_.Write("data/MapSize.txt", "[demo]\nSIZE_X = 500\nSIZE_Z = 420\n[half]\nSIZE_X = 200\n");
  // The call above has already looked for the file in vain, so the cache is cleared before the
  // next lookup.
  platform::ClearPathCache();
  EXPECT_TRUE(scenario_file::ReadMapSizeInTens(String("demo"), &width, &depth));
  EXPECT_EQ(width, 50);
  EXPECT_EQ(depth, 42);
  // One missing key is enough for false, yet the width that was found is kept and only the depth
  // takes the default of 360.
  EXPECT_FALSE(scenario_file::ReadMapSize(String("half"), &width, &depth));
  EXPECT_EQ(width, 200);
  EXPECT_EQ(depth, 360);
  EXPECT_FALSE(scenario_file::ReadMapSize(String("other"), &width, &depth));
  EXPECT_EQ(width, 360);
}

}  // namespace
