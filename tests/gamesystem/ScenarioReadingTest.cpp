// The numbered keys and sections of the scenario files: which names count
// as key j of a count, and in what order they are read.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ParserClass.h"
#include "gamesystem/ScenarioReading.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using BK_GameSystem::NumberedSections;
using BK_GameSystem::NumberedValues;

class ScenarioReadingTest : public ::testing::Test {
 protected:
  void Parse(const std::string& text) {
    parser_.Clear();
    ASSERT_TRUE(parser_.ParseFile(String(dir_.Write("file.txt", text).c_str())));
  }
  // The int values of the numbered keys of section S, in the order read.
  std::vector<int32_t> Values(const char* prefix, int32_t count) {
    EXPECT_TRUE(parser_.SetKey(String("S")));
    std::vector<int32_t> values;
    for (const ParserClass::Value* v : NumberedValues(parser_, prefix, count)) values.push_back(v->int_value);
    return values;
  }

  testing_support::TempDir dir_;
  testing_support::CapturedLog quiet_;
  ParserClass parser_;
};

// Only "K_" followed by the number as it would be written (no sign, no
// leading zero, no blank) and below the count; the newest of a name twice;
// ascending by number whatever the order in the file.
TEST_F(ScenarioReadingTest, AKeyCountsWhenItsNumberIsBelowTheCount) {
  Parse(
      "[S]\nN = 6\nK_5 = 5\nK_0 = 0\nK_3 = 30\nK_6 = 6\nK_05 = 50\nK_-1 = -1\nK_+2 = 2\nK_ = 99\nk_1 = 1\n"
      "K_1x = 1\nK_3 = 3\nK_99999999999 = 9\nKK_2 = 2\n");
  EXPECT_EQ(Values("K_", 6), (std::vector<int32_t>{0, 3, 5}));
  EXPECT_EQ(Values("K_", 5), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(Values("K_", 1), std::vector<int32_t>{0});
  EXPECT_TRUE(Values("K_", 0).empty());
  EXPECT_TRUE(Values("K_", -3).empty());
  EXPECT_EQ(Values("K_", INT_MAX), (std::vector<int32_t>{0, 3, 5, 6}));
  Parse("[S]\nK_2147483646 = 1\nK_2147483647 = 2\nK_0 = 0\n");
  EXPECT_EQ(Values("K_", INT_MAX), (std::vector<int32_t>{0, 1}));
  // Without a current section there is nothing to read.
  parser_.SetKey(String("none"));
  EXPECT_TRUE(NumberedValues(parser_, "K_", 6).empty());
}

TEST_F(ScenarioReadingTest, ASectionCountsWhenItsNumberIsBelowTheCount) {
  Parse("[B_4]\n[B_1]\nX = 1\n[B_01]\n[B_5]\n[B_1]\n[b_2]\n[B_3 ]\n");
  EXPECT_EQ(NumberedSections(parser_, "B_", 5), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(NumberedSections(parser_, "B_", 6), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_TRUE(NumberedSections(parser_, "B_", 0).empty());
  // However few sections the file holds.
  Parse("[B_4]\n");
  EXPECT_EQ(NumberedSections(parser_, "B_", 5), std::vector<int32_t>{4});
  Parse("[S]\nK_4 = 4\n");
  EXPECT_EQ(Values("K_", 5), std::vector<int32_t>{4});
  Parse("[B_1]\nX = 1\n[B_1]\n");
  // The newest B_1 is the one selected.
  ASSERT_TRUE(parser_.SetKey(String("B_1")));
  EXPECT_EQ(parser_.GetCurrentSection()->value_count, 0);
}

}  // namespace
