/*
 * Checks the loading of vehicle tables from text into the global Vehicle_data_base. Each test
 * alters a generated field list where needed, writes it as a file, calls LoadVehicleFile and
 * inspects the words of the stored row, which mix integers, floats and text. The tests also cover
 * which bad values cost a row its place and which are replaced. Mount weapon ids are resolved
 * later by LinkDatabaseIds, once both the vehicle and weapon rows are in place.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "battle/VehicleTable.h"

namespace {

using battle_testing::DatabaseTest;
using battle_testing::Tabbed;
using battle_testing::TableText;

// A vehicle row of 143 fields; integer column c holds 3000 + c, float
// column c holds c + 0.5.
std::vector<std::string> VehicleFields(const std::string& name, int classCode, int vehicleId) {
  std::vector<std::string> f = {
      name, std::to_string(classCode), std::to_string(vehicleId), "3003", "First text", "Second text", "2"};
  // Halves are exact in binary, so the parsed floats can be compared with c + 0.5f without
  // rounding doubts.
  for (int c = 7; c <= 13; ++c) f.push_back(std::to_string(c) + ".5");
  f.push_back("3");  // terrain class
  for (int c = 15; c < 143; ++c) f.push_back(std::to_string(3000 + c));
  return f;
}

using VehicleTableTest = DatabaseTest;

TEST_F(VehicleTableTest, EveryColumnLandsInItsWord) {
  WriteBase("US_VEHICLE.TXT", TableText({Tabbed(VehicleFields("Tank", 1001, 1101))}));
  LoadVehicleFile("US_VEHICLE.TXT");
  ASSERT_EQ(Vehicle_data_base->count, 1);
  const vehicle_facts& v = Vehicle_data_base->rows[0];
  EXPECT_STREQ(VehicleName(v), "Tank");
  EXPECT_EQ(v.words[7], 0);
  EXPECT_EQ(v.words[8], 1001);
  EXPECT_EQ(v.words[9], 1101);
  EXPECT_EQ(v.words[10], 3003);
  // The first text starts at word 11, byte 44. Two texts of 26 bytes each end at byte 96, which is
  // where word 24 begins; the second one does not start on a word boundary.
  EXPECT_STREQ(VehicleText(v, 0), "First text");
  EXPECT_STREQ(VehicleText(v, 1), "Second text");
  // The second text takes the 26 bytes after the first: from byte 70.
  EXPECT_STREQ(reinterpret_cast<const char*>(v.words) + 70, "Second text");
  EXPECT_EQ(v.words[24], 2);
  // Words 30 and 163 have no column, so the float columns shift by 18 before word 30 and by 19
  // after it: column 11 is in word 29, column 12 in word 31.
  for (int c = 7; c <= 11; ++c) EXPECT_FLOAT_EQ(VehicleFloat(v, c + 18), c + 0.5f) << c;
  EXPECT_EQ(v.words[30], 0);
  for (int c = 12; c <= 13; ++c) EXPECT_FLOAT_EQ(VehicleFloat(v, c + 19), c + 0.5f) << c;
  EXPECT_EQ(v.words[33], 3);
  for (int c = 15; c < 143; ++c) EXPECT_EQ(v.words[c + 19], 3000 + c) << c;
  // The id from column 2 is stored twice, in word 9 and again here after the last column.
  EXPECT_EQ(v.words[162], 1101);
  EXPECT_EQ(v.words[163], 0);
  EXPECT_EQ(FindVehicleIndex(1101), 0);
  EXPECT_EQ(FindVehicleIndex(1102), -1);
}

TEST_F(VehicleTableTest, MountWeaponsAreLinked) {
  std::vector<std::string> f = VehicleFields("Tank", 1001, 1101);
  // Mount 1: a known weapon, -1, 0, an unknown one; mount 2: -1 and the known one.
  f[21] = "500";
  f[22] = "-1";
  f[23] = "0";
  f[24] = "501";
  f[53] = "-1";
  f[54] = "500";
  WriteBase("US_VEHICLE.TXT", TableText({Tabbed(f)}));
  LoadVehicleFile("US_VEHICLE.TXT");
  Weapon_data_base->count = 1;
  Weapon_data_base->rows[0].words[kWeaponId] = 500;
  LinkDatabaseIds();
  const vehicle_facts& v = Vehicle_data_base->rows[0];
  // Column c is in word c + 19, so columns 21 to 24 are read back from words 40 to 43. Id 500
  // becomes 0, its row in the weapon table, while -1, 0 and the unknown 501 all end as -1.
  EXPECT_EQ(v.words[40], 0);
  EXPECT_EQ(v.words[41], -1);
  EXPECT_EQ(v.words[42], -1);
  EXPECT_EQ(v.words[43], -1);
  EXPECT_EQ(v.words[72], -1);
  EXPECT_EQ(v.words[73], 0);
  EXPECT_TRUE(Logged("LinkDatabaseIds() - vehicle 1101: unknown weapon id 501"));
  // A mount with -1 is simply empty and must not be reported; a diagnostic is due for an id that
  // names a weapon not in the table.
  EXPECT_FALSE(Logged("unknown weapon id -1"));
}

TEST_F(VehicleTableTest, MalformedInputTable) {
  // A terrain class outside 0 to 6 drops the whole row, so the expected count is 0; class 6 is the
  // highest one kept.
  std::vector<std::string> badClass = VehicleFields("Odd", 1001, 2);
  badClass[14] = "7";
  std::vector<std::string> negativeClass = VehicleFields("Odd", 1001, 3);
  negativeClass[14] = "-1";
  std::vector<std::string> edgeClass = VehicleFields("Edge", 1001, 4);
  edgeClass[14] = "6";
  std::vector<std::string> infinite = VehicleFields("Inf", 1001, 5);
  infinite[7] = "inf";
  // 1e99 is a finite number in the text but far above the largest float, about 3.4e38, so it must
  // be caught as well as a literal "inf".
  infinite[8] = "1e99";
  const std::vector<BadFileCase> cases = {
      {"wrong version", TableText({Tabbed(VehicleFields("A", 1001, 1))}, "9"), 1, nullptr,
       "Wrong version of Vehicle_data_base data\\base\\US_VEHICLE.TXT"},
      {"terrain class 7", TableText({Tabbed(badClass)}), 0, "terrain class outside 0-6", nullptr},
      {"terrain class -1", TableText({Tabbed(negativeClass)}), 0, "terrain class outside 0-6", nullptr},
      {"terrain class 6", TableText({Tabbed(edgeClass)}), 1, nullptr, nullptr},
      {"non-finite floats", TableText({Tabbed(infinite)}), 1, nullptr, nullptr},
      {"missing file", "", 0, nullptr, "Unable to open data\\base\\US_VEHICLE.TXT"},
  };
  ExpectBadFiles("US_VEHICLE.TXT", cases, LoadVehicleFile, [] { return Vehicle_data_base->count; });
}

TEST_F(VehicleTableTest, NonFiniteFloatsReadAsZero) {
  std::vector<std::string> f = VehicleFields("Inf", 1001, 5);
  f[7] = "inf";
  f[8] = "1e99";
  f[9] = "nan";
  WriteBase("US_VEHICLE.TXT", TableText({Tabbed(f)}));
  LoadVehicleFile("US_VEHICLE.TXT");
  ASSERT_EQ(Vehicle_data_base->count, 1);
  // Columns 7 to 9 are words 25 to 27. A stored NaN would fail here too, since it equals nothing.
  for (int w = 25; w <= 27; ++w) EXPECT_EQ(VehicleFloat(Vehicle_data_base->rows[0], w), 0.0f);
}

TEST_F(VehicleTableTest, RowsBeyondTheCapacityAreRefused) {
  std::vector<std::string> rows;
  for (int i = 0; i < 205; ++i) rows.push_back(Tabbed(VehicleFields("V", 1001, 1 + i)));
  WriteBase("US_VEHICLE.TXT", TableText(rows));
  LoadVehicleFile("US_VEHICLE.TXT");
  // Ids run from 1 to 205, so rows 0 to 199 hold 1 to 200, and 201 is the first id left out.
  EXPECT_EQ(Vehicle_data_base->count, 200);
  EXPECT_EQ(FindVehicleIndex(201), -1);
  EXPECT_TRUE(Logged("row refused: the vehicle table holds 200 rows"));
}

}  // namespace
