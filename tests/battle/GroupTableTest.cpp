/*
 * Drives the loading of the group table from text to linked rows. A GroupRowSpec becomes a
 * tab-separated row, WriteBase stores it as a table file, LoadGroupFile reads it into the global
 * Group_data_base, and the tests check the numbered words of the loaded rows. The slot and vehicle
 * tests then fill the unit and vehicle tables by hand and call LinkDatabaseIds, which turns ids
 * into row indices and so needs those tables filled first. ClassifyGroupCode is also run directly
 * on a zeroed row, without a file. Bad input is judged by the rows that remain and by the logged
 * text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "battle/GroupTable.h"
#include "support/CapturedLog.h"

namespace {

using battle_testing::DatabaseTest;
using battle_testing::Tabbed;
using battle_testing::TableText;

// The defaults form a row that loads without complaint, so a test changes just the fields it is
// about. Type code 1000 classifies as 0, 0, 0 and quality 3 lies inside the accepted 0-5.
struct GroupRowSpec {
  std::string name = "Squad";
  std::string second = "First";
  int class_code = 1001;
  int id = 1;
  int quality = 3;
  int type_code = 1000;
  int vehicle = 0;
  std::vector<int> slots = {1};
  std::string description = "A squad.";
};

// A group row of 30 fields; value columns 7-11 and 25-28 hold 4000 + column.
std::vector<std::string> GroupFields(const GroupRowSpec& g) {
  // Columns 0-6. The fixed "100" is column 4 and is expected in word 15.
  std::vector<std::string> f = {g.name,
                                g.second,
                                std::to_string(g.class_code),
                                std::to_string(g.id),
                                "100",
                                std::to_string(g.quality),
                                std::to_string(g.type_code)};
  for (int c = 7; c <= 11; ++c) f.push_back(std::to_string(4000 + c));
  f.push_back(std::to_string(g.vehicle));
  // Columns 13-24 hold the twelve slots. Missing ones are written as 0 so that the row keeps its
  // width: 7 + 5 + 1 + 12 + 4 + 1 = 30 fields.
  for (size_t s = 0; s < 12; ++s) f.push_back(std::to_string(s < g.slots.size() ? g.slots[s] : 0));
  for (int c = 25; c <= 28; ++c) f.push_back(std::to_string(4000 + c));
  f.push_back(g.description);
  return f;
}
std::string GroupRow(const GroupRowSpec& g) { return Tabbed(GroupFields(g)); }

using GroupTableTest = DatabaseTest;

TEST_F(GroupTableTest, EveryColumnLandsInItsWord) {
  GroupRowSpec g;
  g.name = "Rifle squad";
  g.second = "Second name";
  g.class_code = 12001;
  g.id = 12003;
  g.type_code = 12007;
  g.vehicle = 55;
  g.slots = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  WriteBase("US_GROUPS.TXT", TableText({GroupRow(g)}));
  LoadGroupFile("US_GROUPS.TXT");
  ASSERT_EQ(Group_data_base->count, 1);
  const group_facts& r = Group_data_base->rows[0];
  EXPECT_STREQ(GroupName(r), "Rifle squad");
  EXPECT_STREQ(GroupSecondName(r), "Second name");
  // The second name starts at byte 26, right behind a first name of at most 25 characters and its
  // terminating zero.
  EXPECT_STREQ(reinterpret_cast<const char*>(r.words) + 26, "Second name");
  EXPECT_EQ(r.words[13], 11);
  // Columns 3-28 land 11 words further on: the id from column 3 in word 14, the vehicle from
  // column 12 in word 23, the first slot from column 13 in word 24. The distinct values 4000 +
  // column would expose a shift by one.
  EXPECT_EQ(r.words[14], 12003);
  EXPECT_EQ(r.words[15], 100);
  EXPECT_EQ(r.words[16], 3);
  EXPECT_EQ(r.words[17], 12007);
  for (int c = 7; c <= 11; ++c) EXPECT_EQ(r.words[c + 11], 4000 + c) << c;
  EXPECT_EQ(r.words[23], 55);
  for (int s = 0; s < 12; ++s) EXPECT_EQ(r.words[24 + s], s + 1);
  for (int c = 25; c <= 28; ++c) EXPECT_EQ(r.words[c + 11], 4000 + c) << c;
  EXPECT_STREQ(GroupDescription(r), "A squad.");
  // The id is held a second time in word 177, while the class code from column 2 goes to word 179,
  // outside the run of shifted columns.
  EXPECT_EQ(r.words[177], 12003);
  EXPECT_EQ(r.words[179], 12001);
  // Loading also classifies the type code: 12007 splits into 120 and 7, which gives nationality 4,
  // variant 6 and category 2.
  EXPECT_EQ(r.words[181], 4);
  EXPECT_EQ(r.words[182], 6);
  EXPECT_EQ(r.words[183], 2);
  EXPECT_EQ(FindGroupIndex(12003), 0);
  EXPECT_EQ(FindGroupIndex(1), -1);
}

TEST_F(GroupTableTest, TextsAreCutToTheirFields) {
  GroupRowSpec g;
  // The two names are longer than their 25 characters and must be cut; the description of 499
  // characters fits exactly and must come through whole.
  g.name = std::string(30, 'a');
  g.second = std::string(40, 'b');
  g.description = std::string(499, 'd');
  WriteBase("US_GROUPS.TXT", TableText({GroupRow(g)}));
  LoadGroupFile("US_GROUPS.TXT");
  ASSERT_EQ(Group_data_base->count, 1);
  EXPECT_EQ(std::string(GroupName(Group_data_base->rows[0])), std::string(25, 'a'));
  EXPECT_EQ(std::string(GroupSecondName(Group_data_base->rows[0])), std::string(25, 'b'));
  EXPECT_EQ(std::string(GroupDescription(Group_data_base->rows[0])), std::string(499, 'd'));
  EXPECT_EQ(GetGroupTypeName(0), String(std::string(25, 'a').c_str()));
  EXPECT_EQ(GetGroupSecondName(0), String(std::string(25, 'b').c_str()));
  EXPECT_EQ(GetGroupDescription(0).GetLength(), 499u);
  // With one row loaded, index 1 is just past the end and -1 just before the start; the getters
  // answer both with an empty text.
  EXPECT_TRUE(GetGroupTypeName(1).IsEmpty());
  EXPECT_TRUE(GetGroupSecondName(-1).IsEmpty());
}

TEST_F(GroupTableTest, ADescriptionOf500CharactersIsCutTo499AndTheGroupKept) {
  GroupRowSpec longDescription;
  longDescription.id = 4;
  // The 500th character differs from the rest, so the comparison with 499 times 'x' shows that the
  // end of the text was dropped and not its start. The second row shows that reading resumes
  // properly after the cut.
  longDescription.description = std::string(499, 'x') + "y";
  GroupRowSpec next;
  next.id = 5;
  WriteBase("US_GROUPS.TXT", TableText({GroupRow(longDescription), GroupRow(next)}));
  LoadGroupFile("US_GROUPS.TXT");
  ASSERT_EQ(Group_data_base->count, 2);
  EXPECT_EQ(FindGroupIndex(4), 0);
  EXPECT_EQ(FindGroupIndex(5), 1);
  EXPECT_EQ(std::string(GroupDescription(Group_data_base->rows[0])), std::string(499, 'x'));
  EXPECT_STREQ(GroupDescription(Group_data_base->rows[1]), "A squad.");
  EXPECT_TRUE(Logged("line 4: a field of more than 499 characters is cut to 499"));
}

// Sets up a unit table holding the given unit ids, and a vehicle table.
void FillUnitsAndVehicles(std::initializer_list<int> unitIds, std::initializer_list<int> vehicleIds) {
  // Each id is appended at the current count, so on empty tables its row index is its position in
  // the list. The index expectations after LinkDatabaseIds rest on that order. Nothing here checks
  // the capacity.
  for (int id : unitIds) Unit_data_base->data[Unit_data_base->count++].words[kUnitDataUnitId] = id;
  for (int id : vehicleIds) Vehicle_data_base->rows[Vehicle_data_base->count++].words[kVehicleId] = id;
}

TEST_F(GroupTableTest, SlotsAreReadUpToTheFirstZero) {
  GroupRowSpec g;
  // A slot is team digit * 100000 + unit id, so 200007 means digit 2 and unit 7. The 3000 behind
  // the zero names a known unit on purpose: it must still not be read.
  g.slots = {1005, 2 * 100000 + 7, 0, 3000};
  WriteBase("US_GROUPS.TXT", TableText({GroupRow(g)}));
  LoadGroupFile("US_GROUPS.TXT");
  FillUnitsAndVehicles({7, 1005, 3000}, {});
  LinkDatabaseIds();
  const group_facts& r = Group_data_base->rows[0];
  // Words 24-35 now hold unit rows: 1005 was added second and becomes 1, 7 was added first and
  // becomes 0. Words 165-176 keep the slot values as written, team digit included.
  EXPECT_EQ(r.words[24], 1);
  EXPECT_EQ(r.words[25], 0);
  EXPECT_EQ(r.words[165], 1005);
  EXPECT_EQ(r.words[166], 200007);
  for (int s = 2; s < 12; ++s) {
    EXPECT_EQ(r.words[24 + s], -1) << s;
    EXPECT_EQ(r.words[165 + s], -1) << s;
  }
  EXPECT_EQ(r.words[23], 0);  // no vehicle: 0 stays 0
  EXPECT_EQ(r.words[178], 0);
}

TEST_F(GroupTableTest, VehicleIdBecomesARow) {
  GroupRowSpec g;
  g.vehicle = 1102;
  WriteBase("US_GROUPS.TXT", TableText({GroupRow(g)}));
  LoadGroupFile("US_GROUPS.TXT");
  FillUnitsAndVehicles({1}, {1101, 1102});
  LinkDatabaseIds();
  // Vehicle 1102 was added second, hence row 1; word 178 keeps the id itself.
  EXPECT_EQ(Group_data_base->rows[0].words[23], 1);
  EXPECT_EQ(Group_data_base->rows[0].words[178], 1102);
}

TEST_F(GroupTableTest, BadSlotsAndVehiclesAreLeftEmpty) {
  GroupRowSpec g;
  // Unknown unit, team digit 9, negative value, then a good slot.
  g.slots = {4242, 9 * 100000 + 1, -5, 100000 + 1};
  g.vehicle = 7777;
  WriteBase("US_GROUPS.TXT", TableText({GroupRow(g)}));
  LoadGroupFile("US_GROUPS.TXT");
  FillUnitsAndVehicles({1}, {1101});
  LinkDatabaseIds();
  const group_facts& r = Group_data_base->rows[0];
  // A bad slot is emptied on its own and does not end the reading as a zero does. The good fourth
  // slot keeps its place, word 27 = 24 + 3 and word 168 = 165 + 3.
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(r.words[24 + s], -1) << s;
    EXPECT_EQ(r.words[165 + s], -1) << s;
  }
  EXPECT_EQ(r.words[27], 0);
  EXPECT_EQ(r.words[168], 100001);
  // An unknown vehicle gives -1, whereas a row that names no vehicle keeps 0 here.
  EXPECT_EQ(r.words[23], -1);
  EXPECT_EQ(r.words[178], 0);  // set up without a vehicle
  EXPECT_TRUE(Logged("LinkDatabaseIds() - group 1: unit slot ignored, unknown unit id 4242"));
  EXPECT_TRUE(Logged("team digit outside 0-8: 900001"));
  EXPECT_TRUE(Logged("team digit outside 0-8: -5"));
  EXPECT_TRUE(Logged("unknown vehicle id 7777"));
}

struct ClassifyCase {
  int type_code;
  int nationality, variant, category;
};

TEST(ClassifyGroupCodeTest, Table) {
  testing_support::CapturedLog log;
  // A code splits into h = code / 100 and r = code % 100: 1102 gives h = 11 and r = 2, and 12003
  // gives h = 120 and r = 3.
  const ClassifyCase cases[] = {
      {12007, 4, 6, 2},
      {1102, 1, 1, 0},  // the two worked examples of the code
      {1000, 0, 0, 0},
      {1001, 0, 0, 1},
      {1002, 0, 0, 3},
      {1003, 0, 0, 4},
      {1004, 0, 0, 0},
      {1005, 0, 0, 0},
      {1100, 1, 1, 3},
      {1101, 1, 1, 4},
      {1103, 1, 1, 1},
      {1104, 1, 1, 2},
      {1109, 1, 1, 0},
      {1202, 2, 2, 2},
      {1203, 2, 2, 0},
      {1307, 3, 3, 0},
      {12000, 4, 4, 0},
      {12001, 4, 4, 1},
      {12002, 4, 4, 2},
      {12003, 4, 5, 0},
      {12004, 4, 5, 1},
      {12005, 4, 5, 2},
      {12006, 4, 6, 0},
      {12008, 4, 7, 3},
      {12009, 4, 7, 2},
      {12050, 4, 0, 0},  // r outside 0-9: variant and category
                         // not set
      {999, 0, 0, 0},    // h = 9 and r = 99: nothing set
      {-1002, 0, 0, 0},  // negative codes: nothing set
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(c.type_code);
    // The row starts zeroed, so a value that ClassifyGroupCode leaves unset reads as 0, just like
    // a classified 0. The count of log writes after the loop is what tells the two apart, and it
    // must be raised when another reported code joins the table.
    group_facts row{};
    row.words[kGroupTypeCode] = c.type_code;
    ClassifyGroupCode(row);
    EXPECT_EQ(row.words[kGroupNationality], c.nationality);
    EXPECT_EQ(row.words[kGroupVariant], c.variant);
    EXPECT_EQ(row.words[kGroupCategory], c.category);
  }
  EXPECT_EQ(log.writes().size(), 3u);  // 12050, 999 and -1002 are reported
}

TEST_F(GroupTableTest, UnclassifiedCodesGiveNationalityZeroAndADiagnostic) {
  GroupRowSpec g;
  g.type_code = 905;  // h = 9: outside the table; r = 5 still sets the category
  WriteBase("US_GROUPS.TXT", TableText({GroupRow(g)}));
  LoadGroupFile("US_GROUPS.TXT");
  // The diagnostic does not cost the row: a group with an unclassified code is still loaded.
  ASSERT_EQ(Group_data_base->count, 1);
  EXPECT_EQ(Group_data_base->rows[0].words[181], 0);
  EXPECT_EQ(Group_data_base->rows[0].words[182], 0);
  EXPECT_EQ(Group_data_base->rows[0].words[183], 0);
  EXPECT_TRUE(Logged("ClassifyGroupCode() - group 1: type code outside the classification: 905"));
}

TEST_F(GroupTableTest, MalformedInputTable) {
  GroupRowSpec good;
  GroupRowSpec badQuality;
  badQuality.id = 2;
  badQuality.quality = 6;
  GroupRowSpec negativeQuality;
  negativeQuality.id = 3;
  negativeQuality.quality = -1;
  std::vector<std::string> noDescription = GroupFields(good);
  noDescription.pop_back();
  // A wrong version or a missing last field is reported but the row still counts. A quality
  // outside 0-5 refuses its own row, and a good row after it is loaded, which leaves one of two.
  const std::vector<BadFileCase> cases = {
      {"wrong version", TableText({GroupRow(good)}, "3"), 1, nullptr,
       "Wrong version of Group_data_base data\\base\\US_GROUPS.TXT"},
      {"quality 6", TableText({GroupRow(badQuality), GroupRow(good)}), 1, "quality outside 0-5", nullptr},
      {"quality -1", TableText({GroupRow(negativeQuality)}), 0, "quality outside 0-5", nullptr},
      {"no description", TableText({Tabbed(noDescription)}), 1, "short row", nullptr},
      {"missing file", "", 0, nullptr, "Unable to open data\\base\\US_GROUPS.TXT"},
  };
  ExpectBadFiles("US_GROUPS.TXT", cases, LoadGroupFile, [] { return Group_data_base->count; });
}

TEST_F(GroupTableTest, RowsBeyondTheCapacityAreRefused) {
  std::vector<std::string> rows;
  // Two rows more than fit. Ids run from 1, so id = row + 1: id 500 sits in row 499 and id 501 is
  // the first one refused.
  for (int i = 0; i < 502; ++i) {
    GroupRowSpec g;
    g.id = 1 + i;
    rows.push_back(GroupRow(g));
  }
  WriteBase("US_GROUPS.TXT", TableText(rows));
  LoadGroupFile("US_GROUPS.TXT");
  EXPECT_EQ(Group_data_base->count, 500);
  EXPECT_EQ(FindGroupIndex(500), 499);
  EXPECT_EQ(FindGroupIndex(501), -1);
  EXPECT_TRUE(Logged("row refused: the group table holds 500 rows"));
}

}  // namespace
