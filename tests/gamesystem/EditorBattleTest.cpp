// The scenario editor's battle files: the writer's exact lines, the reader's
// own defaults, the save checks and the names a battle may be saved under.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/GroupTable.h"
#include "core/ParserClass.h"
#include "gamesystem/Battle.h"
#include "gamesystem/EditorBattle.h"
#include "gamesystem/GameSystemClasses.h"
#include "opponent/CMapManager.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using BK_GameSystem::EditorBattle;

// Rows: 0 id 100 Allied kind 0 (category 0) cost 50; 1 id 110 Allied kind 2
// (category 1) cost 120; 2 id 200 Axis kind 0 cost 60; 3 id 210 Axis kind 9
// (category 2) cost 80.
class EditorBattleTest : public ::testing::Test {
 protected:
  // The current directory needs the temporary one to exist, so dir_ is declared before cwd_.
  // Destruction runs the other way round, and the process leaves the directory before it is
  // removed.
  EditorBattleTest() : cwd_(dir_.path()) {}
  void SetUp() override {
    // The group table is a global pointer. The fixture keeps the old value, installs a small table
    // that it owns, and puts the old value back in TearDown.
    saved_ = Group_data_base;
    table_ = std::make_unique<GroupTable>();
    struct Row {
      int32_t id, kind, nation, cost;
    };
    // Nationality 0 makes a group side 0 and nationality 4 makes it side 1. The tests pass row
    // numbers 0 to 3 to AddGroup and GetCount, while the battle files name the same groups by the
    // ids 100 to 210.
    const Row rows[] = {{100, 0, 0, 50}, {110, 2, 0, 120}, {200, 0, 4, 60}, {210, 9, 4, 80}};
    table_->count = 4;
    for (int32_t i = 0; i < 4; ++i) {
      int32_t* w = table_->rows[i].words;
      w[kGroupId] = rows[i].id;
      w[kGroupTypeClass] = rows[i].kind;
      w[kGroupNationality] = rows[i].nation;
      // The cost goes into the base strength word, which is what IsSidePlayable weighs against a
      // side's purchase points.
      w[kGroupBaseStrength] = rows[i].cost;
    }
    Group_data_base = table_.get();
    RegisterGameSystemClasses();
    std::filesystem::create_directories(dir_.path() + "/game/save/custombattles");
    // The default victory texts that the reader falls back on. Their numbers follow the editor's
    // flat array of ten, side times five plus the place in the section: d7 is the DRAW of side 1,
    // 1 * 5 + 2.
    dir_.Write("Data/Base/VictoryText.txt",
               "[VICTORY_0]\nMAJOR_VICTORY = \"d0\"\nMINOR_VICTORY = \"d1\"\nDRAW = \"d2\"\nMINOR_DEFEAT = \"d3\"\n"
               "MAJOR_DEFEAT = \"d4\"\n[VICTORY_1]\nMAJOR_VICTORY = \"d5\"\nMINOR_VICTORY = \"d6\"\nDRAW = \"d7\"\n"
               "MINOR_DEFEAT = \"d8\"\nMAJOR_DEFEAT = \"d9\"\n");
    // The map is a global shared by all tests, and the squares and victory locations live there,
    // not in EditorBattle. Resetting it here keeps one test's painting out of the next. With this
    // size the valid squares run from 0 to 35 each way.
    TheMapManager->Init();
    TheMapManager->SetSize(36, 36);
  }
  void TearDown() override {
    TheMapManager->Shutdown();
    // The pointer is restored before the fixture's members are destroyed, so the global never
    // points at a freed table.
    Group_data_base = saved_;
  }

  // `count` squares of the side in a band of rows starting at row z0.
  static void Paint(int32_t side, int32_t count, int32_t z0) {
    // Fills rows of ten from x = 0: 25 squares from row 30 give rows 30 and 31 in full and x 0 to
    // 4 of row 32. The result of ImportArea is not checked, so callers must keep the two sides'
    // bands apart, or squares beside the other side are refused and the count falls short.
    for (int32_t i = 0; i < count; ++i) TheMapManager->ImportArea(i % 10, z0 + i / 10, 1, side);
  }

  std::string Read(const std::string& relative) const {
    // Binary mode keeps the line ends as written, which the byte comparisons depend on. A file
    // that cannot be opened yields an empty string, not an error.
    std::ifstream in(dir_.path() + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  GroupTable* saved_ = nullptr;
  std::unique_ptr<GroupTable> table_;
};

// Every line in its place: three groups of one type are three keys with
// the same id, squares are <x 0 z> in square order, a battle without victory
// locations says NUM_VLOCS = 0 and has no VLOC section.
TEST_F(EditorBattleTest, WritesEveryLineInItsOrder) {
  EditorBattle b;
  b.worldPath = String("models\\world\\demo.wld");
  // Lists are indexed by side, then category, and AddGroup takes a table row. Adding row 0 three
  // times must come out as three GROUP_ID keys with the id 100, since the file has no key for a
  // count per type.
  for (int32_t i = 0; i < 3; ++i) b.groupLists[0][0].AddGroup(0);
  b.reserveLists[0][1].AddGroup(1);
  // The Axis groups are added with category 2 before category 0, yet the file must list 200 before
  // 210: the writer goes through the categories in order, whatever the order of adding.
  b.groupLists[1][2].AddGroup(3);
  b.groupLists[1][0].AddGroup(2);
  // The last argument is the side, so this square becomes CONTROL_0 with the location <12 0 7>,
  // and the next one CONTROL_1 with <3 0 30>.
  TheMapManager->ImportArea(12, 7, 1, 0);
  TheMapManager->ImportArea(3, 30, 1, 1);
  b.supportCounts[0][0] = 2;
  // A count above 9 has to be written unchanged.
  b.supportCounts[1][8] = 12;
  b.purchasePoints[0] = 300;
  b.supplyStatus[1] = 2;
  b.weather = 3;
  b.groundCondition = 1;
  // The flat array is split in the middle: v0 to v4 go under VICTORY_0 and v5 to v9 under
  // VICTORY_1, each from major victory down to major defeat.
  for (int32_t i = 0; i < 10; ++i) b.victoryTexts[i] = String(("v" + std::to_string(i)).c_str());
  b.briefings[0] = String("Take the bridge.");
  b.briefings[1] = String("Hold the bridge.");
  // The name comes without an extension; the writer adds .btl to the file name but puts the name
  // into the header line as it was given.
  ASSERT_TRUE(BK_GameSystem::WriteEditorBattleFile(String("alpha"), b));

  // The whole file is compared, so blank lines, the order of the sections and the zero values are
  // all part of the format. Any change to the writer's output has to be made here too.
  const std::string expected =
      "# Scenario file alpha\n# \n\n"
      "[Environment]\nWORLDFILE = \"models\\world\\demo.wld\"\n\n"
      "[GROUPS_0]\nNUM_GROUPS = 3\nGROUP_ID_0 = 100\nGROUP_ID_1 = 100\nGROUP_ID_2 = 100\n"
      "NUM_RESERVE = 1\nRESERVE_ID_0 = 110\n\n"
      "[GROUPS_1]\nNUM_GROUPS = 2\nGROUP_ID_0 = 200\nGROUP_ID_1 = 210\nNUM_RESERVE = 0\n\n"
      "[CONTROL_0]\nNUM_CONTROL = 1\nLOCATION_0 = <12 0 7>\n\n"
      "[CONTROL_1]\nNUM_CONTROL = 1\nLOCATION_0 = <3 0 30>\n\n"
      "[VICTORY_LOCATIONS]\nNUM_VLOCS = 0\n\n"
      "[SUPPORT_LIST_0]\nSUPPORT_0 = 2\nSUPPORT_1 = 0\nSUPPORT_2 = 0\nSUPPORT_3 = 0\nSUPPORT_4 = 0\nSUPPORT_5 = 0\n"
      "SUPPORT_6 = 0\nSUPPORT_7 = 0\nSUPPORT_8 = 0\n\n"
      "[SUPPORT_LIST_1]\nSUPPORT_0 = 0\nSUPPORT_1 = 0\nSUPPORT_2 = 0\nSUPPORT_3 = 0\nSUPPORT_4 = 0\nSUPPORT_5 = 0\n"
      "SUPPORT_6 = 0\nSUPPORT_7 = 0\nSUPPORT_8 = 12\n\n"
      "[MISCELLANEOUS]\nPURCHASE_POINTS_0 = 300\nPURCHASE_POINTS_1 = 0\nSUPPLY_STATUS_0 = 0\nSUPPLY_STATUS_1 = 2\n"
      "WEATHER = 3\nGROUND_CONDITION = 1\n\n"
      "[VICTORY_0]\nMAJOR_VICTORY = \"v0\"\nMINOR_VICTORY = \"v1\"\nDRAW = \"v2\"\nMINOR_DEFEAT = \"v3\"\n"
      "MAJOR_DEFEAT = \"v4\"\n\n"
      "[VICTORY_1]\nMAJOR_VICTORY = \"v5\"\nMINOR_VICTORY = \"v6\"\nDRAW = \"v7\"\nMINOR_DEFEAT = \"v8\"\n"
      "MAJOR_DEFEAT = \"v9\"\n\n"
      "[BRIEFING_TEXT]\nBRIEFING_0 = \"Take the bridge.\"\nBRIEFING_1 = \"Hold the bridge.\"\n\n"
      "[END_OF_FILE]\n";
  EXPECT_EQ(Read("game/save/custombattles/alpha.btl"), expected);
  // No file under the temporary name may be left behind once the save has succeeded.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/game/save/custombattles/alpha.btl.tmp"));
}

// Victory locations are written in square order, one section each.
TEST_F(EditorBattleTest, WritesEachVictoryLocationAsItsOwnSection) {
  EditorBattle b;
  b.worldPath = String("models\\world\\demo.wld");
  // The locations are set in the opposite order to the one expected in the file. Square order goes
  // by x first: (4, 9) comes before (20, 5) although its z is larger. The last argument is the
  // point value.
  TheMapManager->SetVictoryLocation(20, 5, 2, 2, 4);
  TheMapManager->SetVictoryLocation(4, 9, 1, 1, 2);
  ASSERT_TRUE(BK_GameSystem::WriteEditorBattleFile(String("beta.btl"), b));
  const std::string text = Read("game/save/custombattles/beta.btl");
  // The fragment runs from the count to the header of the next section, so an additional VLOC
  // section or a stray line between them would break the match.
  EXPECT_NE(text.find("[VICTORY_LOCATIONS]\nNUM_VLOCS = 2\n\n"
                      "[VLOC_0]\nCONTROL = 1\nLOCATION = <4 0 9>\nPOINT_VALUE = 2\n\n"
                      "[VLOC_1]\nCONTROL = 2\nLOCATION = <20 0 5>\nPOINT_VALUE = 4\n\n[SUPPORT_LIST_0]"),
            std::string::npos)
      << text;
  // Searching backwards from position 0 can only match at the very start, which makes this a test
  // for the first line. The name already ends in .btl, and the file read above shows that the
  // extension is not added twice.
  EXPECT_EQ(text.rfind("# Scenario file beta.btl\n", 0), 0u);
}

// What the editor saves, the editor reads back as it was, and the battle
// loader takes.
TEST_F(EditorBattleTest, WriteThenReadGivesTheSameBattle) {
  EditorBattle b;
  b.worldPath = String("models\\world\\demo.wld");
  b.groupLists[0][0].AddGroup(0);
  b.groupLists[0][0].AddGroup(0);
  b.reserveLists[0][1].AddGroup(1);
  b.groupLists[1][2].AddGroup(3);
  b.reserveLists[1][0].AddGroup(2);
  // The bands take rows 0 to 1 and 30 to 32, far enough apart that no square is refused for lying
  // next to the other side.
  Paint(0, 20, 0);
  Paint(1, 25, 30);
  TheMapManager->SetVictoryLocation(15, 15, 2, 2, 4);
  TheMapManager->SetVictoryLocation(16, 20, 0, 0, 2);
  b.purchasePoints[0] = 150;
  b.purchasePoints[1] = 90;
  b.supplyStatus[0] = 1;
  b.supplyStatus[1] = 2;
  b.weather = 5;
  b.groundCondition = 2;
  b.supportCounts[0][4] = 9;
  b.supportCounts[1][1] = 3;
  for (int32_t i = 0; i < 10; ++i) b.victoryTexts[i] = String(("text " + std::to_string(i)).c_str());
  b.briefings[0] = String("North");
  b.briefings[1] = String("South");
  std::vector<BKAI::CMapCell> before;
  // The squares and victory locations are not part of b, so the map's cells are copied before the
  // reset below wipes them.
  before = TheMapManager->CopyCells();
  ASSERT_TRUE(BK_GameSystem::WriteEditorBattleFile(String("gamma"), b));

  // With an emptied map, the cells can only match the copy if the reader paints them again from
  // the file.
  TheMapManager->Init();
  TheMapManager->SetSize(36, 36);
  EditorBattle read;
  String world;
  // The reader reports the world's path through the callback; here it is merely recorded, so no
  // world file has to exist.
  ASSERT_TRUE(BK_GameSystem::ReadEditorBattleFile(String("game\\save\\custombattles\\gamma.btl"), read,
                                                  [&world](const String& path) { world = path; }));
  EXPECT_EQ(world, b.worldPath);
  for (int32_t side = 0; side < 2; ++side) {
    for (int32_t c = 0; c < 3; ++c) {
      // The counts must agree before the entries are compared, because the loops below use b's
      // indices on both sets of lists.
      ASSERT_EQ(read.groupLists[side][c].Count(), b.groupLists[side][c].Count()) << side << c;
      ASSERT_EQ(read.reserveLists[side][c].Count(), b.reserveLists[side][c].Count()) << side << c;
      for (int32_t e = 0; e < b.groupLists[side][c].Count(); ++e) {
        EXPECT_EQ(read.groupLists[side][c].GetEntry(e)->type, b.groupLists[side][c].GetEntry(e)->type);
        EXPECT_EQ(read.groupLists[side][c].GetEntry(e)->count, b.groupLists[side][c].GetEntry(e)->count);
      }
      for (int32_t e = 0; e < b.reserveLists[side][c].Count(); ++e) {
        EXPECT_EQ(read.reserveLists[side][c].GetEntry(e)->type, b.reserveLists[side][c].GetEntry(e)->type);
      }
    }
    EXPECT_EQ(read.purchasePoints[side], b.purchasePoints[side]);
    EXPECT_EQ(read.supplyStatus[side], b.supplyStatus[side]);
    for (int32_t k = 0; k < BK_GameSystem::kSupportKinds; ++k) {
      EXPECT_EQ(read.supportCounts[side][k], b.supportCounts[side][k]);
    }
    EXPECT_EQ(read.briefings[side], b.briefings[side]);
  }
  EXPECT_EQ(read.weather, 5);
  EXPECT_EQ(read.groundCondition, 2);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(read.victoryTexts[i], b.victoryTexts[i]) << i;
  std::vector<BKAI::CMapCell> after;
  after = TheMapManager->CopyCells();
  ASSERT_EQ(after.size(), before.size());
  // Side, holder and points are compared cell by cell, which also proves that the reader adds
  // nothing to squares that were empty before.
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].current.side, before[i].current.side) << i;
    EXPECT_EQ(after[i].holder, before[i].holder) << i;
    EXPECT_EQ(after[i].points, before[i].points) << i;
  }

  // The battle loader takes it, side 1's victory texts mirrored.
  std::unique_ptr<BK_GameSystem::Battle> loaded(
      BK_GameSystem::Battle::Load(String("game\\save\\custombattles\\gamma.btl"), 0));
  ASSERT_NE(loaded, nullptr);
  // Only the starting groups count here: row 0 was added twice, and the reserve group of side 0 is
  // left out.
  EXPECT_EQ(loaded->GetGroupList(0).TotalGroups(), 2);
  // The squares of both sides together, 20 + 25.
  EXPECT_EQ(loaded->GetControlSquareCount(), 45);
  EXPECT_EQ(loaded->GetVictoryLocationCount(), 2);
  // The battle loader turns side 1's five texts round: level 0 is the last one in the section,
  // index 5 + 4 = 9. The editor's reader keeps the file's order, as the comparison of victoryTexts
  // above shows, so indices cannot be carried over from one to the other.
  EXPECT_EQ(loaded->GetVictoryText(1, 0), String("text 9"));
  EXPECT_EQ(loaded->GetBriefingText(1), String("South"));

  // Saved again, the file is the same to the byte.
  const std::string first = Read("game/save/custombattles/gamma.btl");
  ASSERT_TRUE(BK_GameSystem::WriteEditorBattleFile(String("gamma"), read));
  EXPECT_EQ(Read("game/save/custombattles/gamma.btl"), first);
}

// The reader's own defaults, one file each.
TEST_F(EditorBattleTest, ReaderDefaults) {
  const std::string world = "[Environment]\nWORLDFILE = \"models\\world\\demo.wld\"\n";
  // Side 0's section is complete here, so in the cases that use it the state of VICTORY_1 alone
  // decides between the file's texts and the defaults.
  const std::string texts0 =
      "[VICTORY_0]\nMAJOR_VICTORY = \"a\"\nMINOR_VICTORY = \"b\"\nDRAW = \"c\"\nMINOR_DEFEAT = \"d\"\n"
      "MAJOR_DEFEAT = \"e\"\n";
  const std::string long600(600, 'x');
  // The check receives the battle that was read, but it may also look at TheMapManager, as squares
  // and victory locations end up there.
  struct Case {
    const char* what;
    std::string file;
    std::function<void(const EditorBattle&)> check;
  };
  const Case cases[] = {
      {"a bare SUPPLY_STATUS is the fallback of each side",
       world + "[MISCELLANEOUS]\nSUPPLY_STATUS = 2\nSUPPLY_STATUS_1 = 0\n",
       [](const EditorBattle& b) {
         // Side 0 has no key of its own and takes the bare value 2. Side 1 has one, and its 0
         // wins: a zero that is present is not treated as missing.
         EXPECT_EQ(b.supplyStatus[0], 2);
         EXPECT_EQ(b.supplyStatus[1], 0);
       }},
      {"a VICTORY_1 without DRAW takes every default text",
       world + texts0 +
           "[VICTORY_1]\nMAJOR_VICTORY = \"f\"\nMINOR_VICTORY = \"g\"\nMINOR_DEFEAT = \"i\"\nMAJOR_DEFEAT = \"j\"\n",
       [](const EditorBattle& b) {
         // One missing text discards all ten, even those of the complete VICTORY_0, so the first
         // text is d0 and not a. This avoids a mixture of file texts and defaults.
         EXPECT_EQ(b.victoryTexts[0], String("d0"));
         EXPECT_EQ(b.victoryTexts[9], String("d9"));
       }},
      {"a victory text \"0\" counts as missing",
       world + texts0 +
           "[VICTORY_1]\nMAJOR_VICTORY = \"f\"\nMINOR_VICTORY = \"g\"\nDRAW = \"0\"\nMINOR_DEFEAT = \"i\"\n"
           "MAJOR_DEFEAT = \"j\"\n",
       [](const EditorBattle& b) {
         EXPECT_EQ(b.victoryTexts[0], String("d0"));
         EXPECT_EQ(b.victoryTexts[7], String("d7"));
       }},
      {"all ten texts are taken from the file",
       world + texts0 +
           "[VICTORY_1]\nMAJOR_VICTORY = \"f\"\nMINOR_VICTORY = \"g\"\nDRAW = \"h\"\nMINOR_DEFEAT = \"i\"\n"
           "MAJOR_DEFEAT = \"j\"\n",
       [](const EditorBattle& b) {
         // The counterpart to the two cases before: with nothing missing, both sections are used,
         // and the flat index 7 is the DRAW of side 1.
         EXPECT_EQ(b.victoryTexts[0], String("a"));
         EXPECT_EQ(b.victoryTexts[7], String("h"));
       }},
      {"a briefing of 600 characters keeps 512",
       world + "[BRIEFING_TEXT]\nBRIEFING_0 = \"" + long600 + "\"\nBRIEFING_1 = \"y\"\n",
       [](const EditorBattle& b) {
         // The text is cut and kept, not rejected, and cutting it does not affect the other
         // briefing.
         EXPECT_EQ(b.briefings[0].GetLength(), 512u);
         EXPECT_EQ(b.briefings[1], String("y"));
       }},
      {"a briefing \"0\" counts as missing: both empty",
       world + "[BRIEFING_TEXT]\nBRIEFING_0 = \"kept?\"\nBRIEFING_1 = \"0\"\n",
       [](const EditorBattle& b) {
         // The two briefings stand or fall together, so the good text of side 0 is dropped along
         // with the missing one of side 1.
         EXPECT_EQ(b.briefings[0], String());
         EXPECT_EQ(b.briefings[1], String());
       }},
      {"an Axis id in GROUPS_0 lands in the Axis lists; unknown ids are skipped",
       world + "[GROUPS_0]\nNUM_GROUPS = 3\nGROUP_ID_0 = 210\nGROUP_ID_1 = 999\nGROUP_ID_2 = 100\nNUM_RESERVE = 1\n"
               "RESERVE_ID_0 = 110\n",
       [](const EditorBattle& b) {
         // The group's own nationality decides the side, not the section it stands in: id 210 is
         // row 3, an Axis group of the third category. The unknown id 999 uses up a number but
         // adds nothing, and the key after it is still read.
         EXPECT_EQ(b.groupLists[1][2].GetCount(3), 1);
         EXPECT_EQ(b.groupLists[0][0].GetCount(0), 1);
         EXPECT_EQ(b.reserveLists[0][1].GetCount(1), 1);
       }},
      {"support counts above 9 stay; missing values are 0", world + "[SUPPORT_LIST_1]\nSUPPORT_3 = 14\n",
       [](const EditorBattle& b) {
         EXPECT_EQ(b.supportCounts[1][3], 14);
         EXPECT_EQ(b.supportCounts[0][3], 0);
         EXPECT_EQ(b.weather, 0);
         EXPECT_EQ(b.purchasePoints[1], 0);
       }},
      {"GROUND_CONDITION missing is 0, as without MISCELLANEOUS", world + "[MISCELLANEOUS]\nWEATHER = 3\n",
       [](const EditorBattle& b) {
         // The battle starts with 7 here, so a 0 shows that the reader assigns the default instead
         // of leaving the field alone.
         EXPECT_EQ(b.groundCondition, 0);
         EXPECT_EQ(b.weather, 3);
       }},
      {"GROUND_CONDITION is taken", world + "[MISCELLANEOUS]\nGROUND_CONDITION = 2\n",
       [](const EditorBattle& b) {
         EXPECT_EQ(b.groundCondition, 2);
         EXPECT_EQ(b.weather, 0);
       }},
      {"no MISCELLANEOUS", world, [](const EditorBattle& b) { EXPECT_EQ(b.groundCondition, 0); }},
      {"numbered keys and sections below the count are read past gaps",
       world + "[GROUPS_0]\nNUM_GROUPS = 6\nGROUP_ID_5 = 100\nNUM_RESERVE = 4\nRESERVE_ID_3 = 110\n"
               "[CONTROL_0]\nNUM_CONTROL = 5\nLOCATION_4 = <3 0 4>\nLOCATION_5 = <4 0 4>\n"
               "[VICTORY_LOCATIONS]\nNUM_VLOCS = 6\n[VLOC_5]\nCONTROL = 1\nLOCATION = <7 0 7>\nPOINT_VALUE = 4\n"
               "[VLOC_6]\nCONTROL = 1\nLOCATION = <8 0 8>\nPOINT_VALUE = 4\n",
       [](const EditorBattle& b) {
         // A count of 6 covers the numbers 0 to 5, so GROUP_ID_5 is found although 0 to 4 are
         // absent. The reader must not stop at the first gap.
         EXPECT_EQ(b.groupLists[0][0].GetCount(0), 1);
         EXPECT_EQ(b.reserveLists[0][1].GetCount(1), 1);
         EXPECT_EQ(TheMapManager->GetCell(3, 4).current.side, 0);
         // LOCATION_5 lies just past NUM_CONTROL = 5, as VLOC_6 does past NUM_VLOCS = 6; what
         // stands beyond the count is ignored.
         EXPECT_NE(TheMapManager->GetCell(4, 4).current.side, 0);
         EXPECT_EQ(TheMapManager->GetCell(7, 7).holder, 1);
         // A holder of -1 marks a square without a victory location, while 0 is a location that
         // neither side controls at the start.
         EXPECT_EQ(TheMapManager->GetCell(8, 8).holder, -1);
       }},
      {"a huge count reads only the keys there are",
       world + "[GROUPS_0]\nNUM_GROUPS = 2000000000\nGROUP_ID_0 = 100\n[CONTROL_0]\nNUM_CONTROL = 2000000000\n"
               "LOCATION_0 = <1 0 1>\n[VICTORY_LOCATIONS]\nNUM_VLOCS = 2000000000\n",
       [](const EditorBattle& b) { EXPECT_EQ(b.groupLists[0][0].GetCount(0), 1); }},
  };
  // The loop does not reset the map between cases, so a case that checks cells should use squares
  // that no earlier case has painted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("game/battles/Case.btl", c.file);
    EditorBattle b;
    // A leftover text that a reader falling back on the defaults has to replace, as the cases
    // expecting d0 show.
    b.victoryTexts[0] = String("old");
    // Values the file does not give are its defaults, not these.
    b.groundCondition = 7;
    b.weather = 4;
    // The callback may be null when the caller has no use for the world's path.
    ASSERT_TRUE(BK_GameSystem::ReadEditorBattleFile(String("game\\battles\\Case.btl"), b, nullptr));
    c.check(b);
  }
}

// A battle file is outside input: a world named outside the install is
// neither opened nor kept for the next save, while the rest of the file is
// still read.
TEST_F(EditorBattleTest, AWorldOutsideTheInstallIsNotOpened) {
  struct Case {
    const char* world;
    bool used;
  };
  // The first row is the accepted path that shows the check does not refuse everything. In the
  // third, the upward steps are hidden behind valid folders: two levels down and three up end one
  // level above the install. The others begin at a drive or at a root, with either kind of slash.
  const Case cases[] = {{"models\\world\\demo.wld", true},
                        {"..\\..\\outside.wld", false},
                        {"models\\world\\..\\..\\..\\outside.wld", false},
                        {"C:\\outside.wld", false},
                        {"\\outside.wld", false},
                        {"/tmp/outside.wld", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    dir_.Write("game/battles/Case.btl", std::string("[Environment]\nWORLDFILE = \"") + c.world +
                                            "\"\n[GROUPS_0]\nNUM_GROUPS = 1\nGROUP_ID_0 = 100\n");
    EditorBattle b;
    // Counts the callback's calls, so a refused path must not reach the caller at all.
    int32_t opened = 0;
    ASSERT_TRUE(BK_GameSystem::ReadEditorBattleFile(String("game\\battles\\Case.btl"), b,
                                                    [&opened](const String&) { ++opened; }));
    EXPECT_EQ(opened, c.used ? 1 : 0);
    // A refused path must not stay in the battle either, or the next save would write it back into
    // a file.
    EXPECT_STREQ(b.worldPath.GetNarrow(), c.used ? c.world : "");
    // The group stands after the world in the file, so finding it shows that the refusal does not
    // end the reading.
    EXPECT_EQ(b.groupLists[0][0].GetCount(0), 1);
  }
}

// Squares and locations outside the map, and controllers no battle has, are
// dropped; a file that cannot be read changes nothing.
TEST_F(EditorBattleTest, ReaderDropsWhatTheMapCannotHold) {
  // Of the three squares, 40 is past the last column of 35, -1 is negative, and <2.9 0 3.2> is cut
  // down to (2, 3), not rounded to (3, 3). Of the locations, the first has a controller out of
  // range, the second no square, and the third no controller.
  dir_.Write("game/battles/Odd.btl",
             "[CONTROL_0]\nNUM_CONTROL = 3\nLOCATION_0 = <40 0 1>\nLOCATION_1 = <-1 0 2>\nLOCATION_2 = <2.9 0 3.2>\n"
             "[VICTORY_LOCATIONS]\nNUM_VLOCS = 3\n[VLOC_0]\nCONTROL = 3\nLOCATION = <5 0 5>\nPOINT_VALUE = 4\n"
             "[VLOC_1]\nCONTROL = 1\nPOINT_VALUE = 4\n[VLOC_2]\nLOCATION = <6 0 6>\nPOINT_VALUE = 2\n");
  EditorBattle b;
  ASSERT_TRUE(BK_GameSystem::ReadEditorBattleFile(String("game\\battles\\Odd.btl"), b, nullptr));
  EXPECT_EQ(BK_GameSystem::CountDeploymentSquares(0), 1);
  EXPECT_EQ(TheMapManager->GetCell(2, 3).current.side, 0);
  // The square itself is valid; the location is dropped only because of its controller 3.
  EXPECT_EQ(TheMapManager->GetCell(5, 5).holder, -1);
  // CONTROL missing: 0.
  EXPECT_EQ(TheMapManager->GetCell(6, 6).holder, 0);
  EXPECT_EQ(TheMapManager->GetCell(6, 6).points, 2);

  // The read must fail before it touches its output, so a caller can go on using the battle it
  // already has.
  EditorBattle untouched;
  untouched.weather = 4;
  EXPECT_FALSE(BK_GameSystem::ReadEditorBattleFile(String("game\\battles\\Missing.btl"), untouched, nullptr));
  EXPECT_EQ(untouched.weather, 4);
}

// What the reader leaves out of a damaged file it says, once, with the
// section, the key and why; a whole file says nothing.
TEST_F(EditorBattleTest, TheReaderSaysWhatItLeavesOut) {
  // All ten texts are present here, and both briefings in whole below, so the unchanged file uses
  // no default and must log nothing. Every other case damages one thing.
  const std::string texts =
      "[VICTORY_0]\nMAJOR_VICTORY = \"a\"\nMINOR_VICTORY = \"b\"\nDRAW = \"c\"\nMINOR_DEFEAT = \"d\"\n"
      "MAJOR_DEFEAT = \"e\"\n[VICTORY_1]\nMAJOR_VICTORY = \"f\"\nMINOR_VICTORY = \"g\"\nDRAW = \"h\"\n"
      "MINOR_DEFEAT = \"i\"\nMAJOR_DEFEAT = \"j\"\n";
  const std::string whole = "[Environment]\nWORLDFILE = \"models\\world\\demo.wld\"\n" + texts +
                            "[BRIEFING_TEXT]\nBRIEFING_0 = \"x\"\nBRIEFING_1 = \"y\"\n";
  // Works on a copy and replaces the first match only. The text to find must occur in whole,
  // because replacing at a position that was not found makes std::string throw. The DRAW of side 1
  // can be picked out by its value h, as side 0 has c.
  const auto edited = [&whole](const std::string& find, const std::string& replace) {
    std::string out = whole;
    out.replace(out.find(find), find.size(), replace);
    return out;
  };
  struct Case {
    const char* what;
    std::string file;
    const char* line;  // after "EditorBattle: game\battles\Case.btl: "; nullptr: nothing is said
  };
  // Each message is the full remainder of the line, so rewording one in the reader means changing
  // it here. In the escape case, the control byte is expected as the four visible characters \x1b,
  // after the backslash that belongs to the path.
  const Case cases[] = {
      {"a whole file", whole, nullptr},
      {"a square off the map", whole + "[CONTROL_1]\nNUM_CONTROL = 1\nLOCATION_0 = <40 0 1>\n",
       "CONTROL_1 LOCATION_0 (40, 1) is off the map or beside the other side's squares; it is dropped\n"},
      {"a victory location of controller 3",
       whole + "[VICTORY_LOCATIONS]\nNUM_VLOCS = 1\n[VLOC_0]\nCONTROL = 3\nLOCATION = <5 0 5>\n",
       "VLOC_0 CONTROL 3 is not 0, 1 or 2; it is dropped\n"},
      {"a victory location without its square",
       whole + "[VICTORY_LOCATIONS]\nNUM_VLOCS = 1\n[VLOC_0]\nCONTROL = 1\nPOINT_VALUE = 4\n",
       "VLOC_0 has no LOCATION; it is dropped\n"},
      {"a world upward", edited("models\\world\\demo.wld", "..\\..\\outside.wld"),
       "the world path \"..\\..\\outside.wld\" leaves the install directory; it is not used\n"},
      {"a terminal's escape in the world path", edited("models\\world\\demo.wld", "models\\\x1b[2Jdemo.wld"),
       "the world path \"models\\\\x1b[2Jdemo.wld\" holds a control character; it is not used\n"},
      {"no DRAW of side 1", edited("DRAW = \"h\"\n", ""),
       "section VICTORY_1 has no DRAW; every victory text is the default one\n"},
      {"a victory text \"0\"", edited("DRAW = \"h\"", "DRAW = \"0\""),
       "section VICTORY_1 has no DRAW; every victory text is the default one\n"},
      {"no VICTORY_0", edited("[VICTORY_0]", "[VICTORY]"),
       "there is no section VICTORY_0; every victory text is the default one\n"},
      {"a briefing \"0\"", edited("BRIEFING_1 = \"y\"", "BRIEFING_1 = \"0\""),
       "section BRIEFING_TEXT has no BRIEFING_1; both briefings are empty\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The map is cleared for every case, since squares painted by an earlier one could cause a
    // refusal, and with it a message, in a later one.
    TheMapManager->Init();
    TheMapManager->SetSize(36, 36);
    dir_.Write("game/battles/Case.btl", c.file);
    EditorBattle b;
    testing_support::CapturedLog log;
    // A damaged file still counts as read: what was left out appears in the log and not in the
    // return value.
    ASSERT_TRUE(BK_GameSystem::ReadEditorBattleFile(String("game\\battles\\Case.btl"), b, nullptr));
    if (c.line) {
      EXPECT_TRUE(log.Saw(std::string("EditorBattle: game\\battles\\Case.btl: ") + c.line)) << log.text();
    } else {
      // Looks for the prefix alone, so any message at all from the reader fails the case of the
      // whole file.
      EXPECT_FALSE(log.Saw("EditorBattle:")) << log.text();
    }
    // The raw escape byte must not reach the log in any case, as a terminal showing the log would
    // act on it.
    EXPECT_EQ(log.text().find('\x1b'), std::string::npos);
  }
}

// A side with no starting groups is playable only when it can buy its
// cheapest reserve group.
TEST_F(EditorBattleTest, SidePlayableByGroupsOrAffordableReserve) {
  EditorBattle b;
  EXPECT_FALSE(BK_GameSystem::IsSidePlayable(b, 0));
  // The reserve group is row 1, which costs 120: with 100 points the side cannot buy it, and with
  // exactly 120 it can, so the comparison includes equality.
  b.reserveLists[0][1].AddGroup(1);  // costs 120
  b.purchasePoints[0] = 100;
  EXPECT_FALSE(BK_GameSystem::IsSidePlayable(b, 0));
  b.purchasePoints[0] = 120;
  EXPECT_TRUE(BK_GameSystem::IsSidePlayable(b, 0));
  EXPECT_FALSE(BK_GameSystem::IsSidePlayable(b, 1));
  // A starting group is enough by itself; side 1 has no purchase points and no reserve.
  b.groupLists[1][2].AddGroup(3);
  EXPECT_TRUE(BK_GameSystem::IsSidePlayable(b, 1));
}

// Kind 0 is the first category, kinds 2 and 3 the second, every other kind
// the third; a group goes into the list of its own side and category.
TEST_F(EditorBattleTest, GroupKindsFallIntoTheirCategories) {
  // The kinds 1 and -1 are included to show that the third category takes whatever is not 0, 2 or
  // 3, not just the higher numbers.
  const struct { int32_t kind, category; } cases[] = {{0, 0}, {1, 2}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {9, 2}, {-1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    // Only the kind of row 2 changes and its nationality stays Axis, so the side expected below is
    // always 1. The row need not be put back, as SetUp builds a new table for each test.
    table_->rows[2].words[kGroupTypeClass] = c.kind;
    EXPECT_EQ(BK_GameSystem::EditorCategoryOfType(2), c.category);
    EditorBattle b;
    ASSERT_TRUE(BK_GameSystem::AddGroupBySideAndCategory(b.groupLists, 2));
    for (int32_t side = 0; side < 2; ++side) {
      for (int32_t category = 0; category < BK_GameSystem::kEditorCategories; ++category) {
        // Checks all six lists, so a group added to a second list by mistake is noticed as well as
        // one that is missing.
        EXPECT_EQ(b.groupLists[side][category].Count(), side == 1 && category == c.category ? 1 : 0)
            << "side " << side << ", category " << category;
      }
    }
  }
  // The table has rows 0 to 3, so 4 is the first row past its end.
  EXPECT_EQ(BK_GameSystem::EditorCategoryOfType(4), -1) << "no such row";
}

TEST_F(EditorBattleTest, CountsDeploymentSquaresOfEachSide) {
  // Nineteen squares fill row 0 and x 0 to 8 of row 1, which leaves (9, 2) free for the single
  // square added below.
  Paint(0, 19, 0);
  Paint(1, 20, 30);
  EXPECT_EQ(BK_GameSystem::CountDeploymentSquares(0), 19);
  EXPECT_EQ(BK_GameSystem::CountDeploymentSquares(1), 20);
  TheMapManager->ImportArea(9, 2, 1, 0);
  EXPECT_EQ(BK_GameSystem::CountDeploymentSquares(0), 20);
  // Painted back to no side.
  TheMapManager->ImportArea(9, 2, 1, 2);
  // Side 2 stands for no side: painting with it frees the square, and the count goes back from 20
  // to 19.
  EXPECT_EQ(BK_GameSystem::CountDeploymentSquares(0), 19);
  EXPECT_EQ(TheMapManager->GetCell(9, 2).current.side, 2);
}

// Names that could leave the editor's folder are refused and nothing is
// written.
TEST_F(EditorBattleTest, RefusesNamesThatLeaveTheBattleFolder) {
  struct Case {
    const char* name;
    bool accepted;
  };
  // Spaces and a .btl ending are allowed, and sixteen characters still pass while twenty do not.
  // Separators, a drive colon and quotes are refused wherever they stand, even in a\b, which would
  // stay below the folder.
  const Case cases[] = {{"alpha", true},
                        {"Hill 108 at dawn", true},
                        {"alpha.btl", true},
                        {"", false},
                        {"..\\..\\options", false},
                        {"../x", false},
                        {"C:evil", false},
                        {"a\\b", false},
                        {"12345678901234567890", false},
                        {"quote\"name", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(BK_GameSystem::IsAcceptableBattleName(String(c.name)), c.accepted) << c.name;
  }
  EditorBattle b;
  b.worldPath = String("models\\world\\demo.wld");
  // The writer applies the rule itself, so a caller that has not asked IsAcceptableBattleName
  // first is refused too.
  EXPECT_FALSE(BK_GameSystem::WriteEditorBattleFile(String("..\\..\\evil"), b));
  EXPECT_FALSE(BK_GameSystem::WriteEditorBattleFile(String("../evil"), b));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/evil.btl"));
  // Two steps up from game/save/custombattles is game, which is where the first name would have
  // ended up.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/game/evil.btl"));
}

// The ownership rule the editor's painting meets: a square next to the
// other side's area is refused.
TEST_F(EditorBattleTest, PaintingNextToTheOtherSideIsRefused) {
  // Diagonal neighbours count as adjacent: (11, 11) touches (10, 10) only at a corner and is
  // refused. (12, 12) is two squares away and is accepted, because the refused square between them
  // belongs to nobody.
  EXPECT_TRUE(TheMapManager->ImportArea(10, 10, 1, 0));
  EXPECT_FALSE(TheMapManager->ImportArea(11, 11, 1, 1));
  EXPECT_TRUE(TheMapManager->ImportArea(12, 12, 1, 1));
  // On a map of 36 squares, 36 is the first x past the edge, so this is refused for its position
  // and not for a neighbour.
  EXPECT_FALSE(TheMapManager->ImportArea(36, 0, 1, 0));
  // A refused call must leave the square as it was, not merely report failure.
  EXPECT_NE(TheMapManager->GetCell(11, 11).current.side, 1);
}

}  // namespace
