/*
 * Checks how rows of a tab-separated text file become element records, and how a record's flag
 * word is queried. Helpers build the text with values that reveal their own column; a test writes
 * it out, loads it and compares words in the global table. The table pointer and row count are
 * shared state, so the fixture resets and frees them. The last test needs no file and swaps in a
 * table of its own.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "support/TableFileTest.h"
#include "world/ElementTable.h"

namespace {

using testing_support::Tabbed;

// An element row of 52 fields: integer column c holds 5000 + c, flag
// columns (15-16, 30-46) hold the given flag values (0 elsewhere).
std::vector<std::string> ElementFields(const std::string& name, const std::vector<int>& flagColumns = {}) {
  // The name is column 0, so 51 more make 52 fields. An unset flag is written as 2: a loader that
  // tested for nonzero instead of the lowest bit would set it.
  std::vector<std::string> f = {name};
  for (int c = 1; c < 52; ++c) {
    bool flag = (c >= 15 && c <= 16) || (c >= 30 && c <= 46);
    bool set = false;
    for (int fc : flagColumns) set = set || fc == c;
    f.push_back(flag ? (set ? "1" : "2") : std::to_string(5000 + c));  // 2: lowest bit clear
  }
  return f;
}

std::string ElementText(const std::vector<std::string>& rows, const char* version = "0") {
  std::string text = std::string(version) + "\tversion\nline 2\nline 3\nline 4\n";
  for (const std::string& r : rows) text += r;
  return text;
}

// The element table alone, made empty as the game-data start-up makes it.
class ElementTableTest : public testing_support::TableFileTest {
 protected:
  void ResetTables() override {
    delete[] elements_data_base;
    // The trailing () zeroes the records, so a word that no column fills reads as 0 in the tests.
    elements_data_base = new element_record[kElementTableCapacity]();
    ElementRowCount = 0;
  }
  void TearDown() override {
    delete[] elements_data_base;
    // Set to null so that a later delete[] on this pointer does not free the same table twice.
    elements_data_base = nullptr;
    ElementRowCount = 0;
    TableFileTest::TearDown();
  }
};

TEST_F(ElementTableTest, EveryColumnLandsInItsWord) {
  WriteBase("3d_elements.txt", ElementText({Tabbed(ElementFields("Grass")), Tabbed(ElementFields("Woods"))}));
  EXPECT_TRUE(LoadElementTable("3d_elements.txt"));
  EXPECT_EQ(ElementRowCount, 2);
  const int32_t* w = elements_data_base[0].words;
  char name[kElementNameLength + 1];
  GetElementName(elements_data_base[1], name);
  EXPECT_STREQ(name, "Woods");
  // Words 0 to 5 hold the name. Columns 1 to 14 go to words 7 to 20, columns 17 to 29 to words 21
  // to 33 and columns 47 to 51 to words 35 to 39. The flag columns in between share word 34, which
  // is 0 here as no flag is set.
  EXPECT_EQ(w[6], 0);
  for (int c = 1; c <= 14; ++c) EXPECT_EQ(w[c + 6], 5000 + c) << c;
  for (int c = 17; c <= 29; ++c) EXPECT_EQ(w[c + 4], 5000 + c) << c;
  for (int c = 47; c <= 51; ++c) EXPECT_EQ(w[c - 12], 5000 + c) << c;
  EXPECT_EQ(w[34], 0);
  EXPECT_EQ(std::bit_cast<float>(w[40]), -1000.0f);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ElementTableTest, FlagColumnsMapToBits) {
  struct Case {
    int column;
    int32_t bit;
  };
  // Columns 15 and 16 take bits 0 and 1, and columns 30 to 46 go on at bit c - 28, so column 39
  // gives bit 11.
  const Case cases[] = {{15, 1 << 0},  {16, 1 << 1},  {30, 1 << 2}, {31, 1 << 3},
                        {39, 1 << 11}, {45, 1 << 17}, {46, 1 << 18}};
  std::vector<std::string> rows;
  for (const Case& c : cases) rows.push_back(Tabbed(ElementFields("E", {c.column})));
  // Every flag column at once; values above 1 count by their lowest bit.
  std::vector<int> all;
  for (int c = 15; c <= 16; ++c) all.push_back(c);
  for (int c = 30; c <= 46; ++c) all.push_back(c);
  rows.push_back(Tabbed(ElementFields("All", all)));
  WriteBase("3d_elements.txt", ElementText(rows));
  LoadElementTable("3d_elements.txt");
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(elements_data_base[i].words[34], cases[i].bit) << i;
  EXPECT_EQ(elements_data_base[std::size(cases)].words[34], 0x7FFFF);  // bits 0-18, none above
}

TEST_F(ElementTableTest, NamesOf24CharactersHaveNoTerminator) {
  WriteBase("3d_elements.txt",
            ElementText({Tabbed(ElementFields(std::string(24, 'n'))), Tabbed(ElementFields(std::string(30, 'm')))}));
  LoadElementTable("3d_elements.txt");
  // The name takes up all 24 bytes of words 0 to 5, so it is read with a set length and not as a C
  // string.
  const char* raw = reinterpret_cast<const char*>(elements_data_base[0].words);
  EXPECT_EQ(std::string(raw, 24), std::string(24, 'n'));
  EXPECT_EQ(elements_data_base[0].words[6], 0);  // word 6 is not filled
  char name[kElementNameLength + 1];
  GetElementName(elements_data_base[1], name);
  EXPECT_EQ(std::string(name), std::string(24, 'm'));
}

TEST_F(ElementTableTest, MalformedInputTable) {
  std::vector<std::string> many = ElementFields("Many");
  while (many.size() < 200) many.push_back("1");
  // Only the missing file loads no rows: a wrong version, too many fields or a short row is
  // reported, yet the row still counts.
  const std::vector<BadFileCase> cases = {
      {"wrong version", ElementText({Tabbed(ElementFields("A"))}, "4"), 1, nullptr,
       "Wrong version of elements_data_base data\\base\\3d_elements.txt"},
      {"blank lines", ElementText({"\n", "\t\r\n", Tabbed(ElementFields("A"))}), 1, nullptr, nullptr},
      {"too many fields", ElementText({Tabbed(many), Tabbed(ElementFields("B"))}), 2, "more than 160 fields", nullptr},
      {"short row", ElementText({"Stub\t1\t2\n"}), 1, "short row", nullptr},
      {"missing file", "", 0, nullptr, "Unable to open data\\base\\3d_elements.txt"},
  };
  ExpectBadFiles("3d_elements.txt", cases, LoadElementTable, [] { return ElementRowCount; });
}

TEST_F(ElementTableTest, RowsBeyond500AreRefused) {
  std::vector<std::string> rows;
  for (int i = 0; i < 503; ++i) rows.push_back(Tabbed(ElementFields("E" + std::to_string(i))));
  WriteBase("3d_elements.txt", ElementText(rows));
  LoadElementTable("3d_elements.txt");
  EXPECT_EQ(ElementRowCount, 500);
  char name[kElementNameLength + 1];
  GetElementName(elements_data_base[499], name);
  EXPECT_STREQ(name, "E499");
  EXPECT_TRUE(Logged("row refused: the element table holds 500 rows"));
}

TEST(ElementTable, BuildingGroundIsTheFlagWordsBitOfValue8) {
  // Without the fixture, the table pointer has to be saved and put back by hand; the table below
  // is local, and the pointer would dangle after the test.
  element_record* saved = elements_data_base;
  element_record table[kElementTableCapacity] = {};
  table[5].words[kElementFlags] = kElementBuildingGround;
  table[6].words[kElementFlags] = kElementObstacle | kElementBlocksSight;
  table[7].words[kElementFlags] = kElementBuildingGround | kElementMined;
  elements_data_base = table;
  EXPECT_TRUE(IsBuildingGround(5));
  EXPECT_FALSE(IsBuildingGround(6));
  EXPECT_TRUE(IsBuildingGround(7));
  EXPECT_FALSE(IsBuildingGround(-1));
  // The capacity is the first index past the end; like -1 it must give false.
  EXPECT_FALSE(IsBuildingGround(kElementTableCapacity));
  elements_data_base = nullptr;
  EXPECT_FALSE(IsBuildingGround(5));
  elements_data_base = saved;
}

}  // namespace
