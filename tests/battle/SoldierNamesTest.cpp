/*
 * Checks how PickSoldierName turns random draws into a name from a list file, how it marks drawn
 * names in SoldierNameUse, and what it gives when a list cannot be used. The tests write a list,
 * predict the drawn numbers with Draw, seed the generator again and compare the prediction with
 * Pick. Generator and use table are global, so the seed has to be set anew after a prediction, and
 * SetUp clears the marks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "DatabaseTestSupport.h"
#include "battle/SoldierNames.h"
#include "platform/kit/Random.h"

namespace {

using battle_testing::DatabaseTest;

// Stands for "use the real number of names". It lies far from 0 and -3, which the bad-list cases
// pass as literal counts.
constexpr int kCountOfNames = INT32_MIN;

// A name list: its count line (the number of names unless given), then the names.
std::string NameFile(const std::vector<std::string>& names, int count = kCountOfNames) {
  std::string text = std::to_string(count == kCountOfNames ? static_cast<int>(names.size()) : count) + "\r\n";
  for (const std::string& n : names) text += n + "\r\n";
  return text;
}

std::vector<std::string> Names(int n) {
  std::vector<std::string> names;
  // Numbering starts at 1 to match Draw, whose result k means the k-th name: k = 3 is "Name3".
  for (int i = 1; i <= n; ++i) names.push_back("Name" + std::to_string(i));
  return names;
}

// The draws PickSoldierName makes from `seed`: k = draw mod n + 1.
uint32_t Draw(uint32_t seed, int which, uint32_t n) {
  // This moves the shared generator, so a caller has to seed again before Pick. `which` 0 returns
  // the first draw, 1 the second.
  RpRandomSeed(seed);
  uint32_t k = 0;
  for (int i = 0; i <= which; ++i) k = RpRandom() % n + 1;
  return k;
}

class SoldierNamesTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    ResetNameUse();
  }
  std::string Pick(int list) {
    char out[kSoldierNameSize];
    // The filler holds no zero byte, so a terminator found below must have been written by
    // PickSoldierName.
    std::memset(out, 'z', sizeof(out));
    PickSoldierName(list, out);
    EXPECT_NE(std::memchr(out, 0, sizeof(out)), nullptr);
    return out;
  }
};

TEST_F(SoldierNamesTest, ListFiles) {
  EXPECT_STREQ(NameListFile(0), "usnames.txt");
  EXPECT_STREQ(NameListFile(1), "brnames.txt");
  EXPECT_STREQ(NameListFile(2), "cdnames.txt");
  EXPECT_STREQ(NameListFile(3), "frnames.txt");
  EXPECT_STREQ(NameListFile(4), "genames.txt");
  EXPECT_STREQ(NameListFile(-1), "genames.txt");
  EXPECT_STREQ(NameListFile(9), "genames.txt");
}

TEST_F(SoldierNamesTest, TwoDrawsFromAListOfOneGiveItTwice) {
  WriteBase("USNames.txt", NameFile({"Solo"}));
  RpRandomSeed(1);
  EXPECT_EQ(Pick(0), "Solo");
  // Name 1 is already marked, so a second draw is made; with one name it can only give 1 again,
  // and it is accepted despite the mark.
  EXPECT_EQ(Pick(0), "Solo");
  EXPECT_EQ(SoldierNameUse[1], 1);
}

TEST_F(SoldierNamesTest, AUsedNameIsDrawnOnceMore) {
  WriteBase("frnames.txt", NameFile(Names(5)));
  uint32_t seed = 1;
  while (Draw(seed, 0, 5) == Draw(seed, 1, 5)) ++seed;
  // The loop above looks for a seed whose two draws differ; with equal ones a redraw would not
  // show in the name.
  const uint32_t first = Draw(seed, 0, 5), second = Draw(seed, 1, 5);

  RpRandomSeed(seed);
  EXPECT_EQ(Pick(3), "Name" + std::to_string(first));  // unused: one draw
  EXPECT_EQ(SoldierNameUse[first], 1 << 3);

  ResetNameUse();
  SoldierNameUse[first] = 1 << 3;
  RpRandomSeed(seed);
  EXPECT_EQ(Pick(3), "Name" + std::to_string(second));  // used: drawn once more
  EXPECT_EQ(SoldierNameUse[second], 1 << 3);

  // Another list's bit does not count.
  ResetNameUse();
  SoldierNameUse[first] = 1 << 0;
  RpRandomSeed(seed);
  EXPECT_EQ(Pick(3), "Name" + std::to_string(first));
}

TEST_F(SoldierNamesTest, NamesFrom1000OnAreNotRemembered) {
  WriteBase("genames.txt", NameFile(Names(1500)));
  uint32_t seed = 1;
  while (Draw(seed, 0, 1500) < 1000) ++seed;
  std::string expected = "Name" + std::to_string(Draw(seed, 0, 1500));
  RpRandomSeed(seed);
  EXPECT_EQ(Pick(4), expected);
  for (uint8_t b : SoldierNameUse) EXPECT_EQ(b, 0);

  // A used name below 1000 whose redraw lands at 1000 or above: nothing is
  // written past the table, and the redrawn name is taken.
  seed = 1;
  while (!(Draw(seed, 0, 1500) < 1000 && Draw(seed, 1, 1500) >= 1000)) ++seed;
  ResetNameUse();
  // Marking the first draw by hand forces the redraw.
  SoldierNameUse[Draw(seed, 0, 1500)] = 1 << 4;
  expected = "Name" + std::to_string(Draw(seed, 1, 1500));
  RpRandomSeed(seed);
  EXPECT_EQ(Pick(4), expected);
}

TEST_F(SoldierNamesTest, OtherListsUseTheGermanFileAndBit) {
  WriteBase("GENames.txt", NameFile({"Only"}));
  RpRandomSeed(3);
  EXPECT_EQ(Pick(7), "Only");
  EXPECT_EQ(Pick(-2), "Only");
  // Lists 7 and -2 both mark bit 4, the bit of list 4.
  EXPECT_EQ(SoldierNameUse[1], 1 << 4);
}

TEST_F(SoldierNamesTest, NamesAreCutTo25Characters) {
  WriteBase("usnames.txt", NameFile({std::string(40, 'L') + "\tsecond field"}));
  // No seed is needed, as a list of one gives its name for any draw.
  EXPECT_EQ(Pick(0), std::string(25, 'L'));
}

TEST_F(SoldierNamesTest, BadListsGiveUnknown) {
  struct Case {
    const char* what;
    std::string content;  // empty: no file
    const char* log;
    const char* box;
    bool draws;
  };
  const Case cases[] = {
      {"count 0", NameFile({"A", "B"}, 0), "the name count is not above 0", nullptr, false},
      {"negative count", NameFile({"A"}, -3), "the name count is not above 0", nullptr, false},
      {"no count", "Alpha\nBeta\n", "the name count is not above 0", nullptr, false},
      {"fewer names than the count", NameFile({}, 3), "fewer names than its count", nullptr, true},
      {"blank line", "1\n\n", "a blank line in place of a name", nullptr, true},
      {"missing file", "", nullptr, "Unable to open data\\base\\cdnames.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    capture_.Clear();
    boxes.clear();
    // Removes the list of the previous case, which the missing-file case would otherwise read.
    std::remove((dir_.path() + "/Data/Base/cdnames.txt").c_str());
    if (!c.content.empty()) WriteBase("cdnames.txt", c.content);
    platform::ClearPathCache();
    RpRandomSeed(11);
    EXPECT_EQ(Pick(2), "Unknown");
    if (c.log) {
      EXPECT_TRUE(Logged(c.log));
    }
    if (c.box) {
      EXPECT_EQ(BoxesWith(c.box), 1);
    }
    // Whether a draw was made: the generator's next number tells.
    uint32_t next = RpRandom();
    RpRandomSeed(11);
    // Without a draw, the number taken after Pick equals the first one of seed 11.
    if (!c.draws) {
      EXPECT_EQ(next, RpRandom());
    }
  }
}

}  // namespace
