/*
 * Checks how weapon files become rows of the global Weapon_data_base. Tests write generated rows
 * to one or two files, load them with LoadWeaponFile and look rows up by id or by position.
 * Positions matter as much as contents, because links from other tables are row numbers and a row
 * lost or split would move all those after it. Files add to what is already loaded, up to 500
 * rows, and the first row with an id is kept.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "battle/WeaponTable.h"

namespace {

using battle_testing::DatabaseTest;
using battle_testing::Tabbed;
using battle_testing::TableText;

// A weapon row of 146 fields; column c (4-145) holds 2000 + c.
std::vector<std::string> WeaponFields(const std::string& name, int classCode, int weaponId, int kind = 33) {
  std::vector<std::string> f = {name, std::to_string(classCode), std::to_string(weaponId), std::to_string(kind)};
  for (int c = 4; c < 146; ++c) f.push_back(std::to_string(2000 + c));
  return f;
}
std::string WeaponRow(const std::string& name, int classCode, int weaponId, int kind = 33) {
  return Tabbed(WeaponFields(name, classCode, weaponId, kind));
}

using WeaponTableTest = DatabaseTest;

TEST_F(WeaponTableTest, EveryColumnLandsInItsWord) {
  WriteBase("US_WEAPONS.TXT", TableText({WeaponRow("Rifle", 1001, 1002)}));
  LoadWeaponFile("US_WEAPONS.TXT");
  ASSERT_EQ(Weapon_data_base->count, 1);
  const weapon_facts& w = Weapon_data_base->rows[0];
  EXPECT_STREQ(WeaponName(w), "Rifle");
  EXPECT_EQ(w.words[7], 1001);
  EXPECT_EQ(w.words[8], 33);
  EXPECT_EQ(w.words[9], 1002);
  // Unlike the unit and vehicle rows, this one has no class index word: the class code itself is
  // in word 7, and columns from 4 on shift by six, ending with column 145 in word 151.
  for (int c = 4; c < 146; ++c) EXPECT_EQ(w.words[c + 6], 2000 + c) << c;
  for (int word = 152; word <= 156; ++word) EXPECT_EQ(w.words[word], 0);
  // The id is repeated here, past five words that no column fills.
  EXPECT_EQ(w.words[157], 1002);
  for (int word = 158; word < 198; ++word) EXPECT_EQ(w.words[word], 0);
}

TEST_F(WeaponTableTest, ClassCodeRule) {
  // A class code of -1 means that the id decides: 6000 and above give 12001, anything lower here
  // gives 1001. Such a row also loses its kind, so the 33 written by WeaponFields becomes 0. A
  // class code that is given stands, even with an id of 6500.
  WriteBase("US_WEAPONS.TXT", TableText({WeaponRow("German by id", -1, 7000), WeaponRow("US by id", -1, 30),
                                         WeaponRow("Kept", 1001, 6500), WeaponRow("Edge", -1, 6000)}));
  LoadWeaponFile("US_WEAPONS.TXT");
  ASSERT_EQ(Weapon_data_base->count, 4);
  EXPECT_EQ(Weapon_data_base->rows[0].words[7], 12001);
  EXPECT_EQ(Weapon_data_base->rows[0].words[8], 0);
  EXPECT_EQ(Weapon_data_base->rows[1].words[7], 1001);
  EXPECT_EQ(Weapon_data_base->rows[1].words[8], 0);
  EXPECT_EQ(Weapon_data_base->rows[2].words[7], 1001);
  EXPECT_EQ(Weapon_data_base->rows[2].words[8], 33);
  EXPECT_EQ(Weapon_data_base->rows[3].words[7], 12001);
}

TEST_F(WeaponTableTest, RangeIsTheLargestOfTheFive) {
  std::vector<std::string> f = WeaponFields("Gun", 1001, 5);
  const char* ranges[] = {"0", "800", "300", "0", "0"};
  // Columns 49 to 53 are the ranges of the five types. The largest is in the second place, so
  // reading just the first or the last would give 0.
  for (int t = 0; t < 5; ++t) f[49 + t] = ranges[t];
  WriteBase("US_WEAPONS.TXT", TableText({Tabbed(f)}));
  LoadWeaponFile("US_WEAPONS.TXT");
  EXPECT_EQ(WeaponRange(Weapon_data_base->rows[0]), 800);
  // Taking the maximum must not write it back: the smoke range keeps its own 0.
  EXPECT_EQ(Weapon_data_base->rows[0].words[kWeaponSmokeRange], 0);
}

TEST_F(WeaponTableTest, IdZeroIsNeverFoundAndStoredOnce) {
  WriteBase("US_WEAPONS.TXT",
            TableText({WeaponRow("Zero", 1001, 0), WeaponRow("Zero again", 1001, 0), WeaponRow("One", 1001, 1)}));
  WriteBase("GE_WEAPONS.TXT", TableText({WeaponRow("One copy", 12001, 1), WeaponRow("Two", 12001, 12002)}));
  LoadWeaponFile("US_WEAPONS.TXT");
  LoadWeaponFile("GE_WEAPONS.TXT");
  ASSERT_EQ(Weapon_data_base->count, 3);
  // Id 0 is stored in row 0 but the lookup reports it as missing. Duplicate detection therefore
  // cannot rely on this lookup alone, or "Zero again" would take a row and move "One" to row 2.
  EXPECT_EQ(FindWeaponIndex(0), -1);
  EXPECT_EQ(FindWeaponIndex(1), 1);
  EXPECT_STREQ(WeaponName(Weapon_data_base->rows[1]), "One");
  EXPECT_EQ(FindWeaponIndex(12002), 2);
  EXPECT_EQ(FindWeaponIndex(99), -1);
}

TEST_F(WeaponTableTest, MoreThan500RowsShowOneBoxAndAreRefused) {
  std::vector<std::string> rows;
  for (int i = 0; i < 503; ++i) rows.push_back(WeaponRow("W", 1001, 100 + i));
  WriteBase("US_WEAPONS.TXT", TableText(rows));
  LoadWeaponFile("US_WEAPONS.TXT");
  EXPECT_EQ(Weapon_data_base->count, 500);
  EXPECT_EQ(FindWeaponIndex(599), 499);
  EXPECT_EQ(FindWeaponIndex(600), -1);
  // Three rows are refused but the player sees a single box; the details go to the log, line by
  // line.
  EXPECT_EQ(BoxesWith("Data base has more units then game expects data\\base\\US_WEAPONS.TXT"), 1);
  EXPECT_TRUE(Logged("line 504: row refused: the weapon table holds 500 rows"));
  EXPECT_TRUE(Logged("line 506: row refused"));
}

// Two files that together hold more than 500 weapons: the second file's rows
// fill the table to its last row and the rest are refused, none stored past it.
TEST_F(WeaponTableTest, ASecondFileFillsTheTableToItsLastRowAndNoFurther) {
  std::vector<std::string> us, german;
  for (int i = 0; i < 300; ++i) us.push_back(WeaponRow("U", 1001, 100 + i));
  // With 300 rows loaded there is room for 200 of these 202, so ids up to 12199 fit and exactly
  // two are left over.
  for (int i = 0; i < 202; ++i) german.push_back(WeaponRow("G", 12001, 12000 + i));
  WriteBase("US_WEAPONS.TXT", TableText(us));
  WriteBase("GE_WEAPONS.TXT", TableText(german));
  LoadWeaponFile("US_WEAPONS.TXT");
  LoadWeaponFile("GE_WEAPONS.TXT");
  ASSERT_EQ(Weapon_data_base->count, 500);
  EXPECT_EQ(FindWeaponIndex(12199), 499);
  // The last row must be complete, not merely counted.
  EXPECT_EQ(Weapon_data_base->rows[499].words[kWeaponIdCopy], 12199);
  EXPECT_EQ(FindWeaponIndex(12200), -1);
  EXPECT_EQ(FindWeaponIndex(12201), -1);
  EXPECT_TRUE(Logged("weapon 12200 refused: the weapon table holds 500 rows"));
  EXPECT_TRUE(Logged("weapon 12201 refused"));
}

// The first rows of the US file are shared entries found by their position:
// a row with more fields than a row holds keeps its place, its further fields
// ignored.
TEST_F(WeaponTableTest, ARowOf200FieldsKeepsItsPlace) {
  std::vector<std::string> wide = WeaponFields("Wide", 1001, 10);
  // Column 146 would be word 152 if the copying went on, so values from 9146 up would show in the
  // words checked for 0 below.
  for (int c = 146; c < 200; ++c) wide.push_back(std::to_string(9000 + c));
  WriteBase("US_WEAPONS.TXT", TableText({Tabbed(wide), WeaponRow("Second", 1001, 11), WeaponRow("Third", 1001, 12)}));
  LoadWeaponFile("US_WEAPONS.TXT");
  ASSERT_EQ(Weapon_data_base->count, 3);
  // The ids after the wide row must be in rows 1 and 2; splitting it in two or dropping it would
  // move them.
  EXPECT_EQ(FindWeaponIndex(10), 0);
  EXPECT_EQ(FindWeaponIndex(11), 1);
  EXPECT_EQ(FindWeaponIndex(12), 2);
  const weapon_facts& w = Weapon_data_base->rows[0];
  EXPECT_STREQ(WeaponName(w), "Wide");
  for (int c = 4; c < 146; ++c) EXPECT_EQ(w.words[c + 6], 2000 + c) << c;
  for (int word = 152; word <= 156; ++word) EXPECT_EQ(w.words[word], 0);
  EXPECT_EQ(w.words[157], 10);
  EXPECT_TRUE(Logged("line 4: more than 160 fields: the further fields are ignored"));
}

TEST_F(WeaponTableTest, MalformedInputTable) {
  std::vector<std::string> longName = WeaponFields(std::string(520, 'L'), 1001, 7);
  const std::vector<BadFileCase> cases = {
      // The weapon files share the unit files' version text.
      {"wrong version", TableText({WeaponRow("A", 1001, 1)}, "2"), 1, nullptr,
       "Wrong version of Unit_data_base data\\base\\US_WEAPONS.TXT"},
      {"over-long field", TableText({Tabbed(longName), WeaponRow("B", 1001, 2)}), 2, "cut to 499", nullptr},
      {"short row", TableText({Tabbed({"Stub", "1001", "3"})}), 1, "short row", nullptr},
      {"missing file", "", 0, nullptr, "Unable to open data\\base\\US_WEAPONS.TXT"},
  };
  ExpectBadFiles("US_WEAPONS.TXT", cases, LoadWeaponFile, [] { return Weapon_data_base->count; });
}

}  // namespace
