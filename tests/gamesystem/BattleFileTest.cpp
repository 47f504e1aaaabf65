/*
 * Checks how the text of a battle file becomes a Battle, which faults are refused or merely warned
 * about, and how a battle passes through an ObjectStream. Most tests take the text of one valid
 * demo battle, spoil it by replacing a piece, write it into a temporary directory and load it by
 * its relative path. The fixture holds the loaded battle and supplies the group table that turns
 * group ids into rows. Captured log text shows whether a refusal had the expected cause. The
 * stream tests then save a loaded battle, read it back and damage its bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/GroupTable.h"
#include "core/ClassRegistry.h"
#include "core/DataFileChecksums.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "gamesystem/Battle.h"
#include "gamesystem/GameSystemClasses.h"
#include "support/CapturedLog.h"
#include "support/ScopedGroupTable.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoBattleFiles.h"

namespace {

using BK_GameSystem::Battle;
using BK_GameSystem::ControlSquare;
using BK_GameSystem::MapSquare;
using BK_GameSystem::VictoryLocationState;
using demodata::DemoBattleFileData;

// Group ids 100 and 110 (rows 0 and 1) for side 0, 200 and 210 (rows 2 and
// 3) for side 1; a second row with id 100 (row 4) never wins.
class BattleFileTest : public ::testing::Test {
 protected:
  BattleFileTest() : cwd_(dir_.path()) {}
  // Runs before each test, so registration has to bear being repeated within one process.
  void SetUp() override { RegisterGameSystemClasses(); }

  // A valid battle: two groups and a reserve a side, 20 squares each, two
  // victory locations, texts of their own for every outcome.
  static DemoBattleFileData Valid() {
    DemoBattleFileData b;
    b.path = "game\\battles\\Test.btl";
    b.name = "Test";
    b.worldFile = "models\\world\\Hill 108.wld";
    // A pair is a group id and how many times it is listed. Side 1's {200, 2} and {210, 1} become
    // NUM_GROUPS = 3 with the ids 200, 200 and 210.
    b.groups[0] = {{100, 1}, {110, 1}};
    b.reserves[0] = {{100, 1}};
    b.groups[1] = {{200, 2}, {210, 1}};
    b.reserves[1] = {{200, 1}};
    for (int32_t x = 1; x <= 5; ++x)
      for (int32_t z = 1; z <= 4; ++z) {
        // Five columns by four rows make 20 squares, exactly the number a side needs, so taking
        // away one is enough to invalidate the battle. Side 1's squares run from (30, 31) to (34,
        // 34).
        b.control[0].emplace_back(x, z);
        b.control[1].emplace_back(x + 29, z + 30);
      }
    // The order is controller, x, z, points: the first location is held by 2, lies at (18, 18) and
    // is worth 4.
    b.locations = {{2, 18, 18, 4}, {1, 12, 20, 2}};
    // DamagedStreamsAreRefused finds its place in the saved bytes by looking for 500 followed by
    // 450, so these two values cannot be changed here alone.
    b.purchasePoints[0] = 500;
    b.purchasePoints[1] = 450;
    const char* names[5] = {"MV", "mv", "D", "md", "MD"};
    for (int32_t side = 0; side < 2; ++side) {
      // The side number at the end, as in "MV0" and "MV1", shows from which side's section a text
      // was taken.
      for (int32_t k = 0; k < 5; ++k) b.victoryTexts[side][k] = std::string(names[k]) + std::to_string(side);
      b.briefings[side] = "Briefing " + std::to_string(side);
    }
    return b;
  }

  std::string Write(const std::string& text, const char* name = "game/battles/Test.btl") {
    // The file is written under a path with forward slashes and loaded by one with backslashes, so
    // on a system that tells them apart the loader has to convert the path.
    dir_.Write(name, text);
    return "game\\battles\\Test.btl";
  }

  // The battle file's text with `replace` put in place of `find`.
  static std::string Edited(const std::string& text, const std::string& find, const std::string& replace) {
    std::string out = text;
    // Only the first match is replaced. Where both sides use the same key, as with NUM_CONTROL,
    // the caller includes the section heading in `find` to reach the right one.
    const size_t at = out.find(find);
    // A piece that is not in the text fails the test; otherwise a case would quietly run on the
    // unchanged battle.
    EXPECT_NE(at, std::string::npos) << find;
    if (at != std::string::npos) out.replace(at, find.size(), replace);
    return out;
  }

  Battle* Load(const std::string& text) {
    // The fixture's reference keeps the battle alive for the test. The next Load puts another
    // battle, or null after a refusal, in its place, so a pointer from an earlier call should not
    // be used after it.
    held_.AssignPointer(Battle::Load(String(Write(text).c_str()), 0));
    return static_cast<Battle*>(held_.Get());
  }

  // dir_ has to stay ahead of cwd_: cwd_ is built from its path, and as members are destroyed in
  // reverse order, cwd_ also goes before the directory does.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  ObjectRef held_;

 private:
  testing_support::ScopedGroupTable groups_{100, 110, 200, 210, 100};
};

TEST_F(BattleFileTest, AValidBattleLoadsWhole) {
  const Battle* battle = Load(demodata::BattleFileText(Valid()));
  ASSERT_NE(battle, nullptr);
  EXPECT_TRUE(battle->IsValid());
  EXPECT_EQ(battle->GetFileName(), String("game\\battles\\Test.btl"));
  EXPECT_EQ(battle->GetKind(), 0);
  EXPECT_EQ(battle->GetPlaceIndex(), 9);
  // The display name loses both folder and extension, the file name just the folder, and the
  // unstripped name is the path as the file gives it.
  EXPECT_EQ(battle->GetWorldDisplayName(), String("Hill 108"));
  EXPECT_EQ(battle->GetWorldFileName(), String("Hill 108.wld"));
  EXPECT_EQ(battle->GetWorldFileNameUnstripped(), String("models\\world\\Hill 108.wld"));
  // Ids become the first rows that carry them.
  EXPECT_EQ(battle->GetGroupList(0).GetCount(0), 1);
  EXPECT_EQ(battle->GetGroupList(0).GetCount(1), 1);
  // Row 4 carries id 100 as well, but the id was already matched by row 0.
  EXPECT_EQ(battle->GetGroupList(0).GetCount(4), 0);
  // GetCount takes a row, not an id: row 2 is id 200, which the file lists twice.
  EXPECT_EQ(battle->GetGroupList(1).GetCount(2), 2);
  EXPECT_EQ(battle->GetGroupList(1).GetCount(3), 1);
  EXPECT_EQ(battle->GetReserveList(0).GetCount(0), 1);
  EXPECT_EQ(battle->GetReserveList(1).GetCount(2), 1);
  EXPECT_EQ(battle->GetPurchasePoints(0), 500);
  EXPECT_EQ(battle->GetPurchasePoints(1), 450);
  ASSERT_EQ(battle->GetControlSquareCount(), 40);
  EXPECT_EQ(battle->GetControlSquare(0), (ControlSquare{1, 1, 1, 0}));
  // Side 0's 20 squares come first, so index 39 is side 1's last one: 5 + 29 and 4 + 30 give (34,
  // 34).
  EXPECT_EQ(battle->GetControlSquare(39), (ControlSquare{34, 34, 1, 1}));
  ASSERT_EQ(battle->GetVictoryLocationCount(), 2);
  EXPECT_EQ(battle->GetVictoryLocationPosition(1), (MapSquare{12, 20}));
  // The single CONTROL value of the file shows up in both leading fields of the state; the points
  // follow.
  EXPECT_EQ(battle->GetVictoryLocationState(0), (VictoryLocationState{2, 2, 4}));
  EXPECT_EQ(battle->GetVictoryLocationState(1), (VictoryLocationState{1, 1, 2}));
  EXPECT_EQ(battle->GetBriefingText(1), String("Briefing 1"));
  std::vector<String> files;
  battle->AppendFileNames(files);
  EXPECT_EQ(files, std::vector<String>{String("game\\battles\\Test.btl")});
}

// Side 1 reads its texts mirrored: its own major victory is side 0's major
// defeat.
TEST_F(BattleFileTest, VictoryTextsAreToldFromSideZerosOutcome) {
  const Battle* battle = Load(demodata::BattleFileText(Valid()));
  ASSERT_NE(battle, nullptr);
  const char* side0[5] = {"MV0", "mv0", "D0", "md0", "MD0"};
  // Side 1's text for a level is its own text number 4 - level: level 0 reads "MD1", level 3 reads
  // "mv1", and the draw in the middle stays where it is.
  const char* side1[5] = {"MD1", "md1", "D1", "mv1", "MV1"};
  for (int32_t level = 0; level < 5; ++level) {
    EXPECT_EQ(battle->GetVictoryText(0, level), String(side0[level])) << level;
    EXPECT_EQ(battle->GetVictoryText(1, level), String(side1[level])) << level;
  }
  for (auto [side, level] : {std::pair{2, 0}, {-1, 0}, {0, 5}, {0, -1}}) {
    EXPECT_EQ(battle->GetVictoryText(side, level), String()) << side << " " << level;
  }
}

TEST_F(BattleFileTest, AccessorsOutOfRangeAnswerTheirDefaults) {
  const Battle* battle = Load(demodata::BattleFileText(Valid()));
  ASSERT_NE(battle, nullptr);
  for (int32_t index : {-1, battle->GetControlSquareCount()}) {
    // The side is -1 rather than 0, because 0 is a real side.
    EXPECT_EQ(battle->GetControlSquare(index), (ControlSquare{0, 0, 0, -1})) << index;
  }
  for (int32_t index : {-1, 2}) {
    EXPECT_EQ(battle->GetVictoryLocationPosition(index), (MapSquare{0, 0}));
    // Here too -1 sets a missing location apart from a real one, since 0 is a valid controller.
    EXPECT_EQ(battle->GetVictoryLocationState(index), (VictoryLocationState{-1, -1, 0}));
  }
  for (int32_t side : {-1, 2}) {
    EXPECT_TRUE(battle->GetGroupList(side).IsEmpty());
    EXPECT_TRUE(battle->GetReserveList(side).IsEmpty());
    EXPECT_EQ(battle->GetPurchasePoints(side), 0);
    EXPECT_EQ(battle->GetBriefingText(side), String());
  }
  // A battle that was never loaded answers with the same kind of defaults: empty names and -1 for
  // place and kind.
  const Battle empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.GetPlaceIndex(), -1);
  EXPECT_EQ(empty.GetWorldDisplayName(), String());
  EXPECT_EQ(empty.GetWorldFileName(), String());
  EXPECT_EQ(empty.GetWorldFileNameUnstripped(), String());
  EXPECT_EQ(empty.GetKind(), -1);
}

// What the file may lack or get wrong: the table says whether the battle is
// still returned and the log line that names the cause (the record, the
// field, why), file text in it escaped.
TEST_F(BattleFileTest, FaultsInTheFileAreWarnedOrRefused) {
  const std::string valid = demodata::BattleFileText(Valid());
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> edit;
    // False means that Load returns null, true that a battle comes back, with or without a
    // warning.
    bool loads;
    const char* warning;  // nullptr: no warning at all
    // Run only on a battle that was returned, so refused cases pass `any`.
    std::function<bool(const Battle&)> holds;
  };
  const auto any = [](const Battle&) { return true; };
  // Has to match the generated text of side 1's groups and reserve to the letter, or Edited
  // reports it as not found. It takes in the reserve so that one replacement can remove both.
  const std::string side1Groups =
      "[GROUPS_1]\nNUM_GROUPS = 3\nGROUP_ID_0 = 200\nGROUP_ID_1 = 200\nGROUP_ID_2 = 210\nNUM_RESERVE = 1\n"
      "RESERVE_ID_0 = 200";
  const Case cases[] = {
      {"no Environment", [](const std::string& t) { return Edited(t, "[Environment]", "[Surroundings]"); }, false,
       "GS Warning: File \"game\\battles\\Test.btl\" is refused: there is no section Environment\n", any},
      {"no WORLDFILE", [](const std::string& t) { return Edited(t, "WORLDFILE", "WORLD"); }, false,
       "GS Warning: File \"game\\battles\\Test.btl\" is refused: section Environment has no WORLDFILE\n", any},
      {"empty WORLDFILE", [](const std::string& t) { return Edited(t, "\"models\\world\\Hill 108.wld\"", "\"\""); },
       false, "GS Warning: File \"game\\battles\\Test.btl\" is refused: its WORLDFILE is empty\n", any},
      {"absolute world path",
       [](const std::string& t) { return Edited(t, "\"models\\world\\Hill 108.wld\"", "\"/etc/passwd\""); }, false,
       "GS Warning: the world path \"/etc/passwd\" of file \"game\\battles\\Test.btl\" leaves the install "
       "directory; the battle is refused\n",
       any},
      {"world path upward",
       [](const std::string& t) { return Edited(t, "\"models\\world\\Hill 108.wld\"", "\"..\\..\\x.wld\""); }, false,
       "GS Warning: the world path \"..\\..\\x.wld\" of file", any},
      {"a terminal's escape in the world path",
       [](const std::string& t) {
         // The literal holds a real escape byte, and its hex digits end at the bracket. The
         // warning must show that byte as the four characters \x1b, while the ordinary backslashes
         // of the path stay single.
         return Edited(t, "\"models\\world\\Hill 108.wld\"", "\"models\\world\\\x1b[2JHill 108.wld\"");
       },
       false,
       "GS Warning: the world path \"models\\world\\\\x1b[2JHill 108.wld\" of file \"game\\battles\\Test.btl\" holds a "
       "control character; the battle is refused\n",
       any},
      {"19 squares on side 1",
       [](const std::string& t) { return Edited(t, "[CONTROL_1]\nNUM_CONTROL = 20", "[CONTROL_1]\nNUM_CONTROL = 19"); },
       false,
       "GS Warning: File \"game\\battles\\Test.btl\" is invalid. Side 1 controls 19 deployment squares; a battle "
       "needs 20.\n",
       any},
      {"no GROUPS_1", [](const std::string& t) { return Edited(t, "[GROUPS_1]", "[TROOPS_1]"); }, false,
       "GS Warning: Failed to load group lists in file \"game\\battles\\Test.btl\": there is no section GROUPS_1\n",
       any},
      {"no GROUPS_1, which stops the lists before side 0's groups; side 0's reserve unknown",
       [](const std::string& t) {
         // The second edit is needed because side 0's reserve would otherwise be enough for that
         // side. With id 999 unknown it has nothing left, and the warning must still blame the
         // missing section, not the id.
         return Edited(Edited(t, "[GROUPS_1]", "[TROOPS_1]"), "RESERVE_ID_0 = 100", "RESERVE_ID_0 = 999");
       },
       false,
       "GS Warning: File \"game\\battles\\Test.btl\" is invalid. Side 0 has no group and no reserve group: side 1's "
       "group list (section GROUPS_1) is missing, so the group lists are not read whole.\n",
       any},
      {"no id of side 1 the group table knows",
       [&side1Groups](const std::string& t) {
         // The new section has no NUM_RESERVE, so no reserve can stand in for the two unknown ids,
         // and both are counted in the warning.
         return Edited(t, side1Groups, "[GROUPS_1]\nNUM_GROUPS = 2\nGROUP_ID_0 = 901\nGROUP_ID_1 = 902");
       },
       false,
       "GS Warning: File \"game\\battles\\Test.btl\" is invalid. Side 1 has no group and no reserve group: 2 of its "
       "ids name no group of the group table.\n",
       any},
      {"only reserves on side 0",
       [](const std::string& t) { return Edited(t, "NUM_GROUPS = 2\nGROUP_ID_0 = 100\nGROUP_ID_1 = 110", ""); }, true,
       nullptr, [](const Battle& b) { return b.GetGroupList(0).IsEmpty() && b.GetReserveList(0).GetCount(0) == 1; }},
      {"unknown group id", [](const std::string& t) { return Edited(t, "GROUP_ID_1 = 110", "GROUP_ID_1 = 999"); }, true,
       nullptr, [](const Battle& b) { return b.GetGroupList(0).TotalGroups() == 1; }},
      {"huge group count", [](const std::string& t) { return Edited(t, "NUM_GROUPS = 2", "NUM_GROUPS = 2000000000"); },
       true, nullptr, [](const Battle& b) { return b.GetGroupList(0).TotalGroups() == 2; }},
      {"huge square count",
       [](const std::string& t) {
         // The largest 32-bit count is no promise of that many keys: the 20 locations present are
         // read, which with side 1's 20 makes 40.
         return Edited(t, "[CONTROL_0]\nNUM_CONTROL = 20", "[CONTROL_0]\nNUM_CONTROL = 2147483647");
       },
       true, nullptr, [](const Battle& b) { return b.GetControlSquareCount() == 40; }},
      {"GROUP_ID_5 of six with GROUP_ID_1 missing",
       [](const std::string& t) {
         // The keys are out of order and have gaps. Reading must not stop at the missing
         // GROUP_ID_1: number 0 still gives row 0 and number 5 gives row 1.
         return Edited(t, "NUM_GROUPS = 2\nGROUP_ID_0 = 100\nGROUP_ID_1 = 110",
                       "NUM_GROUPS = 6\nGROUP_ID_5 = 110\nGROUP_ID_0 = 100");
       },
       true, nullptr,
       [](const Battle& b) { return b.GetGroupList(0).GetCount(0) == 1 && b.GetGroupList(0).GetCount(1) == 1; }},
      {"GROUP_ID_2 of two and GROUP_ID_01 are not read",
       [](const std::string& t) {
         // With a count of 2 only the numbers 0 and 1 are wanted, and they must be written
         // plainly. 2 is too high, and 01 and -1 are not forms of a wanted number, so GROUP_ID_0
         // alone remains.
         return Edited(t, "GROUP_ID_1 = 110", "GROUP_ID_2 = 110\nGROUP_ID_01 = 110\nGROUP_ID_-1 = 110");
       },
       true, nullptr, [](const Battle& b) { return b.GetGroupList(0).TotalGroups() == 1; }},
      {"a key given twice: the later counts",
       [](const std::string& t) { return Edited(t, "GROUP_ID_1 = 110", "GROUP_ID_0 = 110\nGROUP_ID_1 = 110"); }, true,
       nullptr,
       [](const Battle& b) { return b.GetGroupList(0).GetCount(0) == 0 && b.GetGroupList(0).GetCount(1) == 2; }},
      {"LOCATION_99 of a hundred, after the first twenty",
       [](const std::string& t) {
         // A count of 100 admits the numbers 0 to 99, so LOCATION_99 is read and LOCATION_100 is
         // not.
         return Edited(t, "[CONTROL_0]\nNUM_CONTROL = 20",
                       "[CONTROL_0]\nNUM_CONTROL = 100\nLOCATION_99 = <9 0 9>\nLOCATION_100 = <8 0 8>");
       },
       true, nullptr,
       [](const Battle& b) {
         // Side 0 now has 21 squares. The extra one lands at index 20, behind its first twenty,
         // and side 1 begins at index 21.
         return b.GetControlSquareCount() == 41 && b.GetControlSquare(20) == ControlSquare{9, 9, 1, 0} &&
                b.GetControlSquare(21).side == 1;
       }},
      {"more groups of a type than a saved game carries",
       [](const std::string& t) {
         std::string ids = "NUM_GROUPS = 300";
         // The 300 ids are the same, so they add up in a single entry of the list, where the limit
         // per entry cuts them.
         for (int32_t j = 0; j < 300; ++j) ids += "\nGROUP_ID_" + std::to_string(j) + " = 100";
         return Edited(t, "NUM_GROUPS = 2\nGROUP_ID_0 = 100\nGROUP_ID_1 = 110", ids);
       },
       true, nullptr,
       [](const Battle& b) { return b.GetGroupList(0).GetCount(0) == BKAI::GroupList::kMaxGroupsPerEntry; }},
      {"no CONTROL_1", [](const std::string& t) { return Edited(t, "[CONTROL_1]", "[CONTROL_X]"); }, false,
       "GS Warning: Failed to load control in file \"game\\battles\\Test.btl\": there is no section CONTROL_1\n", any},
      {"no purchase points", [](const std::string& t) { return Edited(t, "PURCHASE_POINTS_0 = 500", ""); }, true,
       nullptr, [](const Battle& b) { return b.GetPurchasePoints(0) == 0 && b.GetPurchasePoints(1) == 450; }},
      {"VLOC_1 controlled by 3",
       [](const std::string& t) { return Edited(t, "[VLOC_1]\nCONTROL = 1", "[VLOC_1]\nCONTROL = 3"); }, true,
       "GS Warning: Failed to load victory locations in file \"game\\battles\\Test.btl\": VLOC_1 CONTROL 3 is not 0, "
       "1 or 2\n",
       [](const Battle& b) { return b.GetVictoryLocationCount() == 1; }},
      {"VLOC_1 without a controller",
       [](const std::string& t) { return Edited(t, "[VLOC_1]\nCONTROL = 1", "[VLOC_1]"); }, true,
       "victory locations in file \"game\\battles\\Test.btl\": VLOC_1 has no CONTROL\n",
       [](const Battle& b) { return b.GetVictoryLocationCount() == 1; }},
      {"VLOC_1 without points", [](const std::string& t) { return Edited(t, "POINT_VALUE = 2", ""); }, true,
       "victory locations in file \"game\\battles\\Test.btl\": VLOC_1 has no POINT_VALUE\n",
       [](const Battle& b) { return b.GetVictoryLocationCount() == 1; }},
      {"VLOC_0 without location", [](const std::string& t) { return Edited(t, "LOCATION = <18 0 18>", ""); }, true,
       nullptr,
       [](const Battle& b) {
         // A missing LOCATION leaves the place at (0, 0) without a warning, whereas the cases
         // above drop a location that lacks CONTROL or POINT_VALUE.
         return b.GetVictoryLocationPosition(0) == MapSquare{0, 0};
       }},
      {"huge location count", [](const std::string& t) { return Edited(t, "NUM_VLOCS = 2", "NUM_VLOCS = 2000000000"); },
       true,
       "victory locations in file \"game\\battles\\Test.btl\": there is no section VLOC_2 of NUM_VLOCS 2000000000\n",
       [](const Battle& b) { return b.GetVictoryLocationCount() == 2; }},
      {"no victory locations", [](const std::string& t) { return Edited(t, "[VICTORY_LOCATIONS]", "[NOTHING]"); }, true,
       "victory locations in file \"game\\battles\\Test.btl\": there is no section VICTORY_LOCATIONS\n",
       [](const Battle& b) { return b.GetVictoryLocationCount() == 0; }},
      {"no location count", [](const std::string& t) { return Edited(t, "NUM_VLOCS = 2", ""); }, true,
       "victory locations in file \"game\\battles\\Test.btl\": section VICTORY_LOCATIONS has no NUM_VLOCS\n",
       [](const Battle& b) { return b.GetVictoryLocationCount() == 0; }},
      {"no locations counted", [](const std::string& t) { return Edited(t, "NUM_VLOCS = 2", "NUM_VLOCS = 0"); }, true,
       nullptr, [](const Battle& b) { return b.GetVictoryLocationCount() == 0; }},
      {"no BRIEFING_1", [](const std::string& t) { return Edited(t, "BRIEFING_1", "BRIEFING_9"); }, true,
       "GS Warning: Failed to load briefing text in file \"game\\battles\\Test.btl\": section BRIEFING_TEXT has no "
       "BRIEFING_1\n",
       [](const Battle& b) { return b.GetBriefingText(0) == String("Briefing 0") && b.GetBriefingText(1).IsEmpty(); }},
      {"no BRIEFING_TEXT", [](const std::string& t) { return Edited(t, "[BRIEFING_TEXT]", "[BRIEFINGS]"); }, true,
       "briefing text in file \"game\\battles\\Test.btl\": there is no section BRIEFING_TEXT\n", any},
      {"no DRAW of side 1", [](const std::string& t) { return Edited(t, "DRAW = \"D1\"", ""); }, true,
       "GS Warning: Failed to load victory text in file \"game\\battles\\Test.btl\": section VICTORY_1 has no DRAW\n",
       [](const Battle& b) {
         // Level 2 is the draw, and side 0 keeps its own. Level 4 of side 1 reads its text number
         // 0, which shows that the missing DRAW did not cost the side its other texts.
         return b.GetVictoryText(0, 2) == String("D0") && b.GetVictoryText(1, 4).GetLength() > 0;
       }},
      {"no VICTORY_0", [](const std::string& t) { return Edited(t, "[VICTORY_0]", "[VICTORY_X]"); }, true,
       "victory text in file \"game\\battles\\Test.btl\": there is no section VICTORY_0\n", any},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so a warning from an earlier one cannot satisfy this one.
    testing_support::CapturedLog log;
    Battle* battle = Load(c.edit(valid));
    EXPECT_EQ(battle != nullptr, c.loads) << c.what << "\n" << log.text();
    if (c.warning) {
      EXPECT_TRUE(log.Saw(c.warning)) << c.what << ": " << log.text();
    } else {
      // A case without an expected warning must stay silent even though its file has been changed,
      // for example when an unknown group id is skipped.
      EXPECT_FALSE(log.Saw("GS Warning")) << c.what << ": " << log.text();
    }
    // Checked for every case: file text quoted in the log must not carry a raw escape byte to a
    // terminal.
    EXPECT_EQ(log.text().find('\x1b'), std::string::npos) << c.what;
    if (battle) {
      EXPECT_TRUE(c.holds(*battle)) << c.what;
      // What loads, a saved game carries.
      ObjectStream out;
      out.Add(battle);
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(out.SerializeToBuffer(bytes)) << c.what;
      ObjectStream in;
      // The reader has limits of its own, so a battle that loads from text but exceeds them would
      // make a saved game that cannot be opened. Counts cut while loading, such as the 300 groups,
      // are tested by this.
      EXPECT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0)) << c.what;
    }
  }
}

TEST_F(BattleFileTest, AMissingFileIsNoBattle) {
  testing_support::CapturedLog log;
  // Calls the loader directly, because the fixture's Load would first write a file.
  EXPECT_EQ(Battle::Load(String("game\\battles\\None.btl"), 0), nullptr);
  EXPECT_TRUE(
      log.Saw("GS Warning: File \"game\\battles\\None.btl\" is refused: there is no such file, or it cannot be read\n"))
      << log.text();
}

TEST_F(BattleFileTest, TwentySquaresASideAreEnough) {
  DemoBattleFileData b = Valid();
  ASSERT_EQ(b.control[1].size(), 20u);
  EXPECT_NE(Load(demodata::BattleFileText(b)), nullptr);
  // One square fewer on side 1, 19 instead of 20, takes the same battle across the limit.
  b.control[1].pop_back();
  // Opened after the first load, so the message can only come from the second.
  testing_support::CapturedLog log;
  EXPECT_EQ(Load(demodata::BattleFileText(b)), nullptr);
  EXPECT_TRUE(log.Saw("GS Warning: File \"game\\battles\\Test.btl\" is invalid."));
}

TEST_F(BattleFileTest, VectorsAreTruncatedTowardZero) {
  const std::string text =
      Edited(demodata::BattleFileText(Valid()), "LOCATION_0 = <1 0 1>", "LOCATION_0 = <12.9 0 -3.7>");
  const Battle* battle = Load(text);
  ASSERT_NE(battle, nullptr);
  // Rounding would give 13 and -4, and rounding down would give -4 for the second value. The
  // square takes the first and third numbers of the vector and leaves out the middle one.
  EXPECT_EQ(battle->GetControlSquare(0), (ControlSquare{12, -3, 1, 0}));
}

// The parser reads at most 998 characters of a line, so a briefing line
// longer than the 1024 characters a briefing keeps loads cut, never whole.
TEST_F(BattleFileTest, LongBriefingsLoadCut) {
  // 900 characters are below both limits, 1024 is past what is read of a line but not past what a
  // briefing keeps, and 1500 is past both.
  for (const size_t length : {size_t{900}, size_t{1024}, size_t{1500}}) {
    DemoBattleFileData b = Valid();
    b.briefings[0] = std::string(length, 'b');
    testing_support::CapturedLog quiet;
    const Battle* battle = Load(demodata::BattleFileText(b));
    ASSERT_NE(battle, nullptr);
    const uint32_t kept = battle->GetBriefingText(0).GetLength();
    EXPECT_GT(kept, 0u) << length;
    // Just an upper bound is checked, since the key and the quotes share the line with the text
    // and take some of its characters.
    EXPECT_LE(kept, std::min<uint32_t>(static_cast<uint32_t>(length), 1024u)) << length;
  }
}

// The stream form: written and read back, the battle is equal field for
// field, and exactly as long as it promises.
TEST_F(BattleFileTest, StreamFormRoundTrips) {
  Battle* battle = Load(demodata::BattleFileText(Valid()));
  ASSERT_NE(battle, nullptr);
  ObjectStream out;
  out.Add(battle);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  // The stream holds this one battle, so its length must be the size the battle announces, with
  // nothing added around it.
  EXPECT_EQ(bytes.size(), static_cast<size_t>(battle->GetStreamSize()));
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  ASSERT_EQ(in.GetCount(), 1);
  // The checked cast also proves that the reader made a Battle and not an object of another class.
  const auto* back = dynamic_cast<const Battle*>(in.GetAt(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFileName(), battle->GetFileName());
  EXPECT_EQ(back->GetKind(), battle->GetKind());
  EXPECT_EQ(back->GetPlaceIndex(), 9);
  EXPECT_EQ(back->GetWorldFileNameUnstripped(), battle->GetWorldFileNameUnstripped());
  for (int32_t side = 0; side < 2; ++side) {
    // Goes through both getters by member pointer, so groups and reserves are compared by the same
    // code.
    for (auto list : {&Battle::GetGroupList, &Battle::GetReserveList}) {
      const BKAI::GroupList& a = (battle->*list)(side);
      const BKAI::GroupList& b = (back->*list)(side);
      // Stops the test on a difference, because the loop below uses the count of one list to index
      // both.
      ASSERT_EQ(a.Count(), b.Count());
      for (int32_t i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.GetEntry(i)->type, b.GetEntry(i)->type);
        EXPECT_EQ(a.GetEntry(i)->count, b.GetEntry(i)->count);
      }
    }
    EXPECT_EQ(back->GetPurchasePoints(side), battle->GetPurchasePoints(side));
    EXPECT_EQ(back->GetBriefingText(side), battle->GetBriefingText(side));
    for (int32_t level = 0; level < 5; ++level) {
      EXPECT_EQ(back->GetVictoryText(side, level), battle->GetVictoryText(side, level));
    }
  }
  ASSERT_EQ(back->GetControlSquareCount(), battle->GetControlSquareCount());
  for (int32_t i = 0; i < battle->GetControlSquareCount(); ++i) {
    EXPECT_EQ(back->GetControlSquare(i), battle->GetControlSquare(i));
  }
  ASSERT_EQ(back->GetVictoryLocationCount(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back->GetVictoryLocationPosition(i), battle->GetVictoryLocationPosition(i));
    EXPECT_EQ(back->GetVictoryLocationState(i), battle->GetVictoryLocationState(i));
  }
  // And written again, the same bytes.
  ObjectStream again;
  // The cast is needed only because Add takes a pointer to non-const.
  again.Add(const_cast<Battle*>(back));
  std::vector<uint8_t> second;
  ASSERT_TRUE(again.SerializeToBuffer(second));
  // Equal bytes also cover stored values that none of the getters above return.
  EXPECT_EQ(second, bytes);
}

TEST_F(BattleFileTest, ABattleWithoutAWorldStreamsWithoutIt) {
  // Built from a name and a kind without loading a file, so it has no world to write.
  Battle empty(String("x.btl"), 1);
  ObjectStream out;
  Battle* held = new Battle(empty);
  out.Add(held);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  // The announced size has to be right for the shorter form too.
  EXPECT_EQ(bytes.size(), static_cast<size_t>(held->GetStreamSize()));
  ObjectStream in;
  ASSERT_TRUE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), 0));
  const auto* back = static_cast<const Battle*>(in.GetAt(0));
  // The missing world comes back as null, and the kind read after it shows that the rest is still
  // read in step.
  EXPECT_EQ(back->GetWorld(), nullptr);
  EXPECT_EQ(back->GetKind(), 1);
}

// A saved battle is outside input too: cut anywhere or with hostile counts,
// it is refused.
TEST_F(BattleFileTest, DamagedStreamsAreRefused) {
  Battle* battle = Load(demodata::BattleFileText(Valid()));
  ASSERT_NE(battle, nullptr);
  ObjectStream out;
  out.Add(battle);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(out.SerializeToBuffer(bytes));
  testing_support::CapturedLog quiet;
  // Tries every cut from one byte up to one byte short of the whole, so a cut falls inside each
  // field at least once.
  for (size_t length = 1; length < bytes.size(); ++length) {
    ObjectStream in;
    EXPECT_FALSE(in.ReadBuffer(bytes.data(), static_cast<uint32_t>(length), 0)) << length;
  }
  // The square count follows the two purchase points, after the lists.
  size_t squareCount = bytes.size();
  for (size_t at = 0; at + 8 <= bytes.size(); ++at) {
    // The values are stored low byte first in four bytes each: 500 is 244 and 1, as 256 + 244, and
    // 450 is 194 and 1.
    if (bytes[at] == 500 % 256 && bytes[at + 1] == 1 && bytes[at + 4] == 450 % 256 && bytes[at + 5] == 1) {
      // Steps over both four-byte values to the square count behind them.
      squareCount = at + 8;
      break;
    }
  }
  // If the pair was not found, the offset still equals the buffer's length and the test ends here,
  // before anything is written through it.
  ASSERT_LT(squareCount, bytes.size());
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
    const char* diagnostic;
  };
  // Skips the four-byte count and 40 squares of 16 bytes, 644 bytes in all. A square is four
  // 32-bit values with the side last, so the first square's side lies at squareCount + 4 + 12. In
  // a location the controller follows x and z, which puts the first one at locationCount + 4 + 8.
  const size_t locationCount = squareCount + 4 + 40 * 16;
  const Case cases[] = {
      {"negative square count", squareCount, 0xffffffffu, "is refused: deployment square count -1 is negative\n"},
      {"huge square count", squareCount, 0x7fffffffu,
       "is refused: deployment square count 2147483647 is more than the data holds: it ends after "},
      {"square of side 2", squareCount + 16, 2, "is refused: deployment square side 2 is not 0 or 1\n"},
      {"41 locations", locationCount, 41, "is refused: victory location count 41 is above 40\n"},
      {"controller 3", locationCount + 12, 3, "is refused: victory location controller 3 is not 0, 1 or 2\n"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes;
    // Writes the value low byte first, as the stream stores it: 41 becomes 41, 0, 0, 0.
    for (int i = 0; i < 4; ++i) damaged[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
    testing_support::CapturedLog log;
    ObjectStream in;
    EXPECT_FALSE(in.ReadBuffer(damaged.data(), static_cast<uint32_t>(damaged.size()), 0)) << c.what;
    EXPECT_TRUE(log.Saw(c.diagnostic)) << c.what << ": " << log.text();
    // The refusal must come from the check of the damaged value itself. If the reader accepted the
    // value and then ran out of data, the read would fail as well, but for the wrong reason.
    EXPECT_FALSE(log.Saw("runs past the end")) << c.what << ": " << log.text();
  }
}

TEST_F(BattleFileTest, TheChecksumIsTheFilesExclusiveOr) {
  const std::string text = demodata::BattleFileText(Valid());
  Battle* battle = Load(text);
  ASSERT_NE(battle, nullptr);
  uint8_t expected = 0;
  // Folds all bytes of the written text into one, so the checksum covers the file itself and not
  // the values read from it.
  for (char c : text) expected ^= static_cast<uint8_t>(c);
  EXPECT_EQ(battle->GetChecksum(), expected);
  Battle missing(String("game\\battles\\Gone.btl"), 0);
  // With no file to read, the checksum is 0.
  EXPECT_EQ(missing.GetChecksum(), 0);
}

TEST_F(BattleFileTest, TheClassesAreRegistered) {
  EXPECT_NE(ClassRegistry::Find(String("Battle")), nullptr);
  EXPECT_NE(ClassRegistry::Find(String("World")), nullptr);
  ASSERT_NE(ClassRegistry::Find(String("Scenario")), nullptr);
  ObjectStream empty;
  // Find returns a factory that takes a stream. Scenario is known by name, but its factory gives
  // no object, while the last check shows it as the parent class of Battle.
  EXPECT_EQ(ClassRegistry::Find(String("Scenario"))(empty), nullptr);
  EXPECT_EQ(Battle::StaticClassInfo()->GetParent(), BK_GameSystem::Scenario::StaticClassInfo());
}

}  // namespace
