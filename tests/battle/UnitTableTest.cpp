/*
 * Loads small unit tables written by each test and checks where every value ends up in the global
 * unit table. A test builds rows as field lists, joins them with tabs, writes the file and calls
 * LoadUnitFile, then reads Unit_data_base, where data[i] and facts[i] are two halves of the same
 * row. Later files add to the rows already loaded, so the order of loading decides which duplicate
 * survives. Weapon ids stay as read until LinkDatabaseIds turns them into row numbers, which needs
 * the weapon table filled first.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "battle/UnitTable.h"

namespace {

using battle_testing::DatabaseTest;
using battle_testing::Numbered;
using battle_testing::Tabbed;
using battle_testing::TableText;

// A unit row of 49 fields: name, class code, unit id, then column c holds
// 1000 + c, so that a column landing in the wrong word shows.
std::vector<std::string> UnitFields(const std::string& name, int classCode, int unitId) {
  // The fields stay separate strings so that a test can overwrite one column before Tabbed joins
  // them; UnitRow is for rows that need no change.
  std::vector<std::string> f = {name, std::to_string(classCode), std::to_string(unitId)};
  for (int c = 3; c < 49; ++c) f.push_back(std::to_string(1000 + c));
  return f;
}
std::string UnitRow(const std::string& name, int classCode, int unitId) {
  return Tabbed(UnitFields(name, classCode, unitId));
}

using UnitTableTest = DatabaseTest;

TEST_F(UnitTableTest, EveryColumnLandsInItsWord) {
  WriteBase("US_UNITS.TXT", TableText({UnitRow("Rifleman", 1001, 77)}));
  LoadUnitFile("US_UNITS.TXT");
  ASSERT_EQ(Unit_data_base->count, 1);
  const unit_data& d = Unit_data_base->data[0];
  const unit_facts& f = Unit_data_base->facts[0];
  EXPECT_STREQ(UnitClassName(d), "Rifleman");
  EXPECT_EQ(d.words[7], 0);
  EXPECT_EQ(d.words[8], 1001);
  EXPECT_EQ(d.words[41], 77);
  EXPECT_EQ(d.words[44], 77);
  // Columns 3 to 9 move up by six words: column 3 with value 1003 sits in word 9, column 9 in word
  // 15. Word 16 has no column of its own and stays 0.
  for (int c = 3; c <= 9; ++c) EXPECT_EQ(d.words[c + 6], 1000 + c) << c;
  EXPECT_EQ(d.words[16], 0);
  // Columns 10 to 33 are four weapon slots of six columns, stored split: the weapon id goes to
  // word 17 + s and the five values after it to words from 21 + 5 * s. Slot 1 thus takes column 16
  // into word 18 and columns 17 to 21 into words 26 to 30.
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(d.words[17 + s], 1000 + 10 + 6 * s) << s;
    for (int t = 0; t < 5; ++t) EXPECT_EQ(d.words[21 + 5 * s + t], 1000 + 11 + 6 * s + t) << s << t;
  }
  EXPECT_EQ(f.words[0], 0);  // the facts' name is empty
  // From column 34 on the values go to the facts half, not in file order: column 42 lands in word
  // 21, behind columns 43 to 48, which fill words 15 to 20.
  for (int c = 34; c <= 41; ++c) EXPECT_EQ(f.words[c - 27], 1000 + c) << c;
  EXPECT_EQ(f.words[21], 1042);
  for (int c = 43; c <= 46; ++c) EXPECT_EQ(f.words[c - 28], 1000 + c) << c;
  EXPECT_EQ(f.words[19], 1047);
  EXPECT_EQ(f.words[20], 1048);
  // The starting values of the facts the table does not fill.
  for (int w = 27; w <= 31; ++w) EXPECT_EQ(f.words[w], 0);
  // These two words start at -1, unlike their neighbours, so clearing a facts row to zero would
  // not be enough.
  EXPECT_EQ(f.words[32], -1);
  EXPECT_EQ(f.words[33], -1);
  for (int w : {34, 39, 45, 50}) EXPECT_EQ(f.words[w], 0);
  EXPECT_TRUE(capture_.writes().empty());
}

TEST_F(UnitTableTest, FirstRowOfAKeyWinsWithinAndAcrossFiles) {
  WriteBase("US_UNITS.TXT",
            TableText({UnitRow("First", 1001, 5), UnitRow("Again", 1001, 5), UnitRow("Other", 1001, 6)}));
  // "German copy" repeats id 5 under another class code and is still dropped, so across files the
  // id alone decides. Three of the five rows remain.
  WriteBase("GE_UNITS.TXT", TableText({UnitRow("German copy", 12001, 5), UnitRow("German", 12001, 12005)}));
  LoadUnitFile("US_UNITS.TXT");
  LoadUnitFile("GE_UNITS.TXT");
  ASSERT_EQ(Unit_data_base->count, 3);
  EXPECT_STREQ(UnitClassName(Unit_data_base->data[0]), "First");
  EXPECT_STREQ(UnitClassName(Unit_data_base->data[1]), "Other");
  EXPECT_STREQ(UnitClassName(Unit_data_base->data[2]), "German");
  // The class index comes from the class code: 12001 / 1000 - 1 = 11.
  EXPECT_EQ(Unit_data_base->data[2].words[7], 11);
  EXPECT_EQ(FindUnitIndex(5), 0);
  EXPECT_EQ(FindUnitIndex(12005), 2);
  EXPECT_EQ(FindUnitIndex(4), -1);
  EXPECT_EQ(UnitLoadBuffer, nullptr);  // the buffer lives only while one file is read
}

// Two tabs in a row count as one separator, so an empty column cannot hold its place. Column 4's
// 1004 moves into word 9, and the row ends one value early.
TEST_F(UnitTableTest, AValueLeftOutShiftsTheLaterColumnsLeft) {
  std::vector<std::string> f = UnitFields("Shifted", 1001, 9);
  std::string row = Tabbed(f);
  // Remove column 3's value: "1003" between two tabs.
  row.replace(row.find("\t1003\t"), 6, "\t\t");
  WriteBase("US_UNITS.TXT", TableText({row}));
  LoadUnitFile("US_UNITS.TXT");
  ASSERT_EQ(Unit_data_base->count, 1);
  EXPECT_EQ(Unit_data_base->data[0].words[9], 1004);
  EXPECT_EQ(Unit_data_base->facts[0].words[20], 0);  // the last column is missing
  EXPECT_TRUE(Logged("short row"));
}

TEST_F(UnitTableTest, AShortRowDoesNotInheritTheRowBefore) {
  WriteBase("US_UNITS.TXT", TableText({UnitRow("Full", 1001, 1), Tabbed({"Short", "1001", "2", "55"})}));
  LoadUnitFile("US_UNITS.TXT");
  ASSERT_EQ(Unit_data_base->count, 2);
  // If the parser kept values from the full row, word 10 would show 1004, word 17 would show 1010
  // and facts word 7 would show 1034.
  const unit_data& d = Unit_data_base->data[1];
  EXPECT_EQ(d.words[9], 55);
  EXPECT_EQ(d.words[10], 0);
  EXPECT_EQ(d.words[17], 0);
  EXPECT_EQ(Unit_data_base->facts[1].words[7], 0);
}

TEST_F(UnitTableTest, ALineOf12000CharactersBecomesTwoRows) {
  // Row 1 fills exactly 9,999 characters (its 49 columns plus filler fields);
  // the rest of the line is row 2.
  std::string row1 = Tabbed(UnitFields("Long", 1001, 1), "");
  while (row1.size() < 9999 - 101) row1 += "\t" + std::string(100, '7');
  // The loop above stops between 9,898 and 9,998 characters, so the count here cannot go below
  // zero. The base row has 241 characters, 96 fillers bring it to 9,937, and a tab with 61 digits
  // completes 9,999. That makes 146 fields, below the limit of 160, so the split is tested without
  // the field limit interfering.
  row1 += "\t" + std::string(9999 - row1.size() - 1, '7');
  ASSERT_EQ(row1.size(), 9999u);
  std::string row2 = Tabbed(UnitFields("Rest", 1001, 2), "");
  while (row2.size() < 12000 - 9999 - 50) row2 += "\t" + std::string(49, '8');
  std::string line = row1 + row2;
  line += std::string(12000 - line.size(), '8');
  ASSERT_EQ(line.size(), 12000u);
  WriteBase("US_UNITS.TXT", TableText({line + "\n"}));
  LoadUnitFile("US_UNITS.TXT");
  ASSERT_EQ(Unit_data_base->count, 2);
  EXPECT_STREQ(UnitClassName(Unit_data_base->data[1]), "Rest");
  // The id of the second row is right only if the split falls exactly after character 9,999, with
  // none lost or read twice.
  EXPECT_EQ(Unit_data_base->data[1].words[41], 2);
}

TEST(IdClassIndexTest, Table) {
  EXPECT_EQ(IdClassIndex(1001), 0);
  EXPECT_EQ(IdClassIndex(12001), 11);
  EXPECT_EQ(IdClassIndex(999), -1);
  EXPECT_EQ(IdClassIndex(0), -1);
  // -1500 / 1000 is -1 in C++, and one less gives -2; rounding down would give -3.
  EXPECT_EQ(IdClassIndex(-1500), -2);  // truncating toward zero
}

TEST_F(UnitTableTest, WeaponIdsBecomeRowsWhenLinked) {
  std::vector<std::string> f = UnitFields("Armed", 1001, 1);
  f[10] = "300";   // slot 0: a weapon that exists
  f[16] = "0";     // slot 1: none
  f[22] = "4242";  // slot 2: no such weapon
  f[28] = "301";   // slot 3
  WriteBase("US_UNITS.TXT", TableText({Tabbed(f)}));
  LoadUnitFile("US_UNITS.TXT");
  // The ids are placed in the opposite order to the slots, so a result that merely copied the slot
  // order would fail: 300 is in row 1 and 301 in row 0. An id of 0 and an unknown id both become
  // -1.
  Weapon_data_base->count = 2;
  Weapon_data_base->rows[0].words[kWeaponId] = 301;
  Weapon_data_base->rows[1].words[kWeaponId] = 300;
  LinkDatabaseIds();
  const unit_data& d = Unit_data_base->data[0];
  EXPECT_EQ(d.words[17], 1);
  EXPECT_EQ(d.words[18], -1);
  EXPECT_EQ(d.words[19], -1);
  EXPECT_EQ(d.words[20], 0);
  EXPECT_TRUE(Logged("LinkDatabaseIds() - unit 1: unknown weapon id 4242"));
}

// Malformed files and rows: a diagnostic or box says what was wrong, loading
// goes on and nothing is written outside the table. A row past the field
// limits is kept, cut to them.
TEST_F(UnitTableTest, MalformedInputTable) {
  // Both bad rows exceed their limit by exactly one: 161 fields against 160, and a name of 500
  // characters against 499.
  std::vector<std::string> tooMany = UnitFields("Many", 1001, 2);
  while (tooMany.size() < 161) tooMany.push_back("1");
  std::vector<std::string> tooLong = UnitFields(std::string(500, 'N'), 1001, 3);
  const std::vector<BadFileCase> cases = {
      {"wrong version", TableText({UnitRow("A", 1001, 1)}, "1"), 1, nullptr,
       "Wrong version of Unit_data_base data\\base\\US_UNITS.TXT"},
      {"too many fields", TableText({UnitRow("A", 1001, 1), Tabbed(tooMany)}), 2, "more than 160 fields", nullptr},
      {"over-long field", TableText({Tabbed(tooLong), UnitRow("B", 1001, 4)}), 2, "more than 499 characters", nullptr},
      {"missing file", "", 0, nullptr, "Unable to open data\\base\\US_UNITS.TXT"},
      {"header only", "title\n0\n", 0, nullptr, nullptr},
  };
  ExpectBadFiles("US_UNITS.TXT", cases, LoadUnitFile, [] { return Unit_data_base->count; });
}

TEST_F(UnitTableTest, RowsBeyondTheCapacityAreRefused) {
  std::vector<std::string> rows;
  for (int i = 0; i < 501; ++i) rows.push_back(UnitRow("U" + std::to_string(i), 1001, 1 + i));
  WriteBase("US_UNITS.TXT", TableText(rows));
  LoadUnitFile("US_UNITS.TXT");
  EXPECT_EQ(Unit_data_base->count, 500);
  EXPECT_EQ(FindUnitIndex(501), -1);
  EXPECT_TRUE(Logged("line 504: row refused: the unit table holds 500 rows"));

  // Two files of 300 new ids each: the merge stops at 500 too.
  CreateEmptyTables();
  // The tables must be emptied first, or the 500 rows of the first half would leave no room for
  // either file.
  rows.clear();
  for (int i = 0; i < 300; ++i) rows.push_back(UnitRow("U", 1001, 1 + i));
  WriteBase("US_UNITS.TXT", TableText(rows));
  rows.clear();
  for (int i = 0; i < 300; ++i) rows.push_back(UnitRow("G", 12001, 12000 + i));
  WriteBase("GE_UNITS.TXT", TableText(rows));
  LoadUnitFile("US_UNITS.TXT");
  LoadUnitFile("GE_UNITS.TXT");
  EXPECT_EQ(Unit_data_base->count, 500);
  // The first file fills rows 0 to 299, so the second has room for ids 12000 to 12199 in rows 300
  // to 499, and 12200 is the first one refused.
  EXPECT_EQ(FindUnitIndex(12199), 499);
  EXPECT_EQ(FindUnitIndex(12200), -1);
  EXPECT_TRUE(Logged("MergeUnitRows() - unit 12200 refused"));
}

TEST_F(UnitTableTest, CrLfLinesAndNamesAreCut) {
  WriteBase("US_UNITS.TXT", "t\r\n0\r\nh\r\n" + Tabbed(UnitFields("A name of more than twenty-five", 1001, 8), "\r\n"));
  LoadUnitFile("US_UNITS.TXT");
  ASSERT_EQ(Unit_data_base->count, 1);
  // A name keeps its first 25 characters; with the terminating zero it fits in the seven words
  // before the class index.
  EXPECT_STREQ(UnitClassName(Unit_data_base->data[0]), "A name of more than twent");
  EXPECT_EQ(Unit_data_base->facts[0].words[20], 1048);  // the CR is no part of the last field
}

}  // namespace
