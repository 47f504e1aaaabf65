/*
 * Checks the text written for battles: the complete state file from save_scn, the names it
 * refuses, and the single lines KeyWriterClass produces. Each test runs with a temporary folder as
 * the current directory, so relative paths end up there and can be read back. Message boxes are
 * collected in a list instead of being shown, which lets a test tell a silent refusal from a
 * reported failure. The scenario settings are reset before each test so that none inherits them
 * from another.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/KeyWriterClass.h"
#include "battle/SoldierNames.h"
#include "battle/scenario.h"
#include "battle/scenario_file.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "support/TempDir.h"

namespace {

// Binary mode keeps the line ends as they are on disk, which an exact comparison needs. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ScenarioFileTest : public ::testing::Test {
 protected:
  // dir_ is declared before current_, so the folder exists when its path is taken here, and
  // current_ is destroyed before the folder is.
  ScenarioFileTest() : current_(dir_.path()) {}
  void SetUp() override {
    platform::ClearPathCache();
    platform::SetDebugOutputSink([](const char*) {});
    platform::SetMessageBoxHook([this](const platform::MessageBoxRecord& box) {
      boxes.push_back(box.text);
      return IDOK;
    });
    current_scenario.AssignPointer(new scenario);
    scenario_file::reset_scenario_settings();
  }
  void TearDown() override {
    current_scenario.Release();
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    platform::SetMessageBoxHook(nullptr);
    platform::SetDebugOutputSink(nullptr);
    platform::ClearPathCache();
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir current_;
  std::vector<std::string> boxes;
};

TEST_F(ScenarioFileTest, TheStateFileByteForByte) {
  // Writing a placeholder creates the folder, which save_scn needs to find. The path cache is
  // cleared afterwards so that no earlier lookup hides it.
  dir_.Write("game/save/custombattles/.keep", "");
  platform::ClearPathCache();
  scenario& battle = *GetCurrentScenario();
  battle.num_groups = 12;
  // Three different counts show which one each line takes: the expected NUMTEAMS line carries 12,
  // the number of groups, and not this 30.
  battle.num_teams = 30;
  battle.num_soldiers = 90;
  ASSERT_TRUE(scenario_file::save_scn("test"));
  const std::string expected =
      "[General] \n"
      "MORLLOAD = 1 \n"
      "VERSION = 1 \n"
      "NUMGROUPS = 12 \n"
      "NUMTEAMS = 12 \n"
      "NUMUNITS = 90 \n"
      "\n"
      "[Environment] \n"
      "WORLDFILE = \"models\\noon.wld\" \n"
      "\n"
      "[END_STUFF] \n"
      "NUM_ENEMY_ARRAY_LOOPS = 2 \n"
      "WHICH_SIDE_0 = 0 \n"
      "FIRST_ENEMY_SLOT_0 = 0 \n"
      "THE_ENEMY_0 = 1 \n"
      "WHICH_SIDE_1 = 1 \n"
      "FIRST_ENEMY_SLOT_1 = 0 \n"
      "THE_ENEMY_1 = 0 \n"
      "\n"
      "[END] \n"
      "FILECHECK = 31415 \n";
  // The space before the line end in the headings and values is part of the format and is compared
  // too.
  EXPECT_EQ(ReadAll(dir_.path() + "/game/save/custombattles/test.scn"), expected);
}

TEST_F(ScenarioFileTest, OnlyABareNameIsWrittenAndAFailedOpenIsReported) {
  // Covers an empty name, parent steps, both kinds of slash, a drive colon and a control
  // character. All are refused without a message box.
  for (const char* bad : {"", "..", "../escape", "sub\\name", "a/b", "c:x", "tab\there"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(scenario_file::save_scn(bad));
  }
  EXPECT_FALSE(scenario_file::save_scn(nullptr));
  EXPECT_TRUE(boxes.empty());
  // No folder to write into: the box names the path and nothing is written.
  EXPECT_FALSE(scenario_file::save_scn("test"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("custombattles"), std::string::npos);
  current_scenario.Release();
  // The folder now exists, so the missing battle is the only reason left for the save to fail.
  dir_.Write("game/save/custombattles/.keep", "");
  platform::ClearPathCache();
  EXPECT_FALSE(scenario_file::save_scn("test"));  // no battle
}

TEST_F(ScenarioFileTest, KeyWriterLines) {
  KeyWriterClass writer;
  writer.path = String("out.btl");
  EXPECT_FALSE(writer.WriteInt(String("A"), 1));  // not open: nothing
  ASSERT_TRUE(writer.Open());
  writer.WriteSection(String("GROUP_0"));
  writer.WriteInt(String("NUMGROUPS"), -12);
  writer.WriteString(String("NAME"), String(""));
  // Inner double quotes come out as single ones, so the only double quotes on the line are the two
  // around the value.
  writer.WriteString(String("TITLE"), String("say \"hi\""));
  writer.WriteVector(String("LOCATION"), 100.0f, 0.0f, 25.5f);
  // Numbers carry up to ten significant digits of the float's real value: 0.1f gives 0.1000000015
  // and 123456.789f gives 123456.7891.
  writer.WriteVector(String("DEPLOYPOS"), 0.1f, -3.0f, 123456.789f);
  writer.WriteComment(String("made by a test"));
  writer.WriteBlankLine();
  // Closed before reading, so that everything written has reached the file.
  writer.Close();
  EXPECT_EQ(ReadAll(dir_.path() + "/out.btl"),
            "[GROUP_0]\n"
            "NUMGROUPS = -12\n"
            "NAME = \"\"\n"
            "TITLE = \"say 'hi'\"\n"
            "LOCATION = <100 0 25.5>\n"
            "DEPLOYPOS = <0.1000000015 -3 123456.7891>\n"
            "# made by a test\n"
            "\n");
  KeyWriterClass nowhere;
  nowhere.path = String("no/such/folder/x.btl");
  EXPECT_FALSE(nowhere.Open());
}

}  // namespace

namespace {

// Each battle load forgets the names drawn before it, so that naming a
// battle's soldiers draws the same numbers however many battles this
// process played earlier.
TEST_F(ScenarioFileTest, ABattleLoadForgetsTheNamesDrawnBefore) {
  SoldierNameUse[1] = 0x1F;
  SoldierNameUse[999] = 0x10;
  // SetUp has already reset once; this second call is the one that must clear the marks just made.
  scenario_file::reset_scenario_settings();
  for (uint8_t used : SoldierNameUse) ASSERT_EQ(used, 0);
}

}  // namespace
