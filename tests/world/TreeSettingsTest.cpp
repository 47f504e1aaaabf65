// The tree settings file: every key in its section, the values that stay when
// the file or a key is missing, the on-state carried from kind to kind, the
// alpha-sort switch loading the models, and the wind scaling's draws from the
// kit's generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit/Random.h"
#include "platform/win32/Files.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"
#include "world/DeferredAtomics.h"
#include "world/TreeModels.h"
#include "world/TreeSettings.h"

namespace {

constexpr uint32_t kSeed = 1234;

class TreeSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_settings_testing::Reset();
    platform::ClearPathCache();
    RpRandomSeed(kSeed);
  }
  void TearDown() override {
    FreeTreeModels();
    tree_settings_testing::Reset();
    platform::ClearPathCache();
  }
  void Write(const std::string& text) {
    dir_.Write("data/base/MINI_DATA.TXT", text);
    platform::ClearPathCache();
  }

  // The wind scaling of one kind's ranges as the file gave them, drawing
  // from `draws` in its order.
  static TreeSwayRange Scaled(TreeSwayRange r, float windSpeed, std::vector<float>::const_iterator& draws) {
    const float f = windSpeed * 0.06666667f;
    auto vary = [&draws] { return *draws++ * 0.2f + 0.9f; };
    r.yDelta *= vary();
    r.yMin *= vary();
    r.yMax *= vary();
    r.xDelta *= vary();
    r.xMin *= vary();
    r.yDelta *= f;
    r.yMax *= f;
    r.xDelta *= f;
    r.xMax *= vary() * f;
    const float m = f > 1.0f ? 2.0f - f : f;
    r.xMin *= m;
    r.yMin *= m;
    return r;
  }
  // The draws the scaling will take after the seed.
  static std::vector<float> Draws() {
    RpRandomSeed(kSeed);
    std::vector<float> r;
    for (int32_t i = 0; i < 6 * kTreeKinds; ++i) r.push_back(static_cast<float>(RpRandom() % 1000u) * 0.001f);
    RpRandomSeed(kSeed);
    return r;
  }
  static void ExpectRange(const TreeSwayRange& got, const TreeSwayRange& want) {
    EXPECT_FLOAT_EQ(got.xDelta, want.xDelta);
    EXPECT_FLOAT_EQ(got.xMin, want.xMin);
    EXPECT_FLOAT_EQ(got.xMax, want.xMax);
    EXPECT_FLOAT_EQ(got.yDelta, want.yDelta);
    EXPECT_FLOAT_EQ(got.yMin, want.yMin);
    EXPECT_FLOAT_EQ(got.yMax, want.yMax);
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir inDir_{dir_.path()};
  testing_support::CapturedLog log_;
};

TEST_F(TreeSettingsTest, WithoutTheFileEverythingKeepsItsDefaultAndNoModelIsLoaded) {
  LoadMiniData();
  for (int32_t k : TreeKindMap) EXPECT_EQ(k, 0);
  for (float d : TreeLodDistanceSq) EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(TreeWindSpeed, 1);
  EXPECT_EQ(TreeKindsUsed, 36);
  EXPECT_EQ(SeeThroughSortEnabled, 1);
  EXPECT_FALSE(TreeModelsLoaded);
  EXPECT_FALSE(TreeRandomHeading);
  // The wind scaling still takes its six draws per kind.
  const uint32_t next = RpRandom();
  RpRandomSeed(kSeed);
  for (int32_t i = 0; i < 6 * kTreeKinds; ++i) RpRandom();
  EXPECT_EQ(RpRandom(), next);
}

TEST_F(TreeSettingsTest, KeysAreReadIntoTheirSettings) {
  Write(
      "[USE_TREE_FLAG]\nTREE_0 = 7\nTREE_26 = 27\nTREE_3 = 99\nTREE_4 = -1\n"
      "[TREE_LOD_DISTANCE]\nTREE_LOD_0 = 10\nTREE_LOD_2 = 30\nTREE_LOD_9 = 2.5\n"
      "[TREE_NUMBER_LODS]\nTREE_LOD_NUMBER = 4\nTREE_RANDOM_HEADING = 1\nTREE_ANIMATE = 1\n"
      "TREE_X_DELTA = 45.7\nWIND_SPEED = 22.9\nNUMBER_OF_TREES_USED = 30\n"
      "OAK_TREE_NAME = \"oak\"\nSHRUBBY_TREE_NAME = \"shrub\"\nTX35_NAME = \"grass\"\n");
  LoadMiniData();
  EXPECT_EQ(TreeKindMap[0], 7);
  EXPECT_EQ(TreeKindMap[26], 27);
  // A value that is no kind leaves the entry as it was.
  EXPECT_EQ(TreeKindMap[3], 0);
  EXPECT_EQ(TreeKindMap[4], 0);
  EXPECT_TRUE(log_.Saw("TREE_3 = 99 is not a tree kind"));
  EXPECT_EQ(TreeLodDistanceSq[0], 100.0f);
  EXPECT_EQ(TreeLodDistanceSq[1], 0.0f);
  EXPECT_EQ(TreeLodDistanceSq[2], 900.0f);
  EXPECT_EQ(TreeLodDistanceSq[9], 6.25f);
  EXPECT_EQ(TreeLodLevelCount, 4);
  EXPECT_TRUE(TreeRandomHeading);
  EXPECT_TRUE(TreeAnimate);
  EXPECT_EQ(TreeWindDirection, 45);
  EXPECT_EQ(TreeWindSpeed, 22);
  EXPECT_EQ(TreeKindsUsed, 30);
  EXPECT_EQ(TreeKindNames[0], String("oak"));
  EXPECT_EQ(TreeKindNames[18], String("shrub"));
  EXPECT_EQ(TreeKindNames[35], String("grass"));
  EXPECT_EQ(TreeKindNames[1], String());
}

// The general x delta is the float reading of the key the wind direction
// takes the integer part of; a wind above 15 shrinks the minima (22: by
// 2 - 22/15).
TEST_F(TreeSettingsTest, TheGeneralRangesAndTheWindScaling) {
  Write(
      "[TREE_NUMBER_LODS]\nTREE_X_DELTA = 45.7\nWIND_SPEED = 22.9\nTREE_X_MAX = 0.6\nTREE_X_MIN = -0.6\n"
      "TREE_Y_DELTA = 0.4\nTREE_Y_MAX = 0.5\nTREE_Y_MIN = -0.5\n");
  const std::vector<float> draws = Draws();
  LoadMiniData();
  EXPECT_FLOAT_EQ(TreeGeneralSway.xDelta, 45.7f);
  EXPECT_FLOAT_EQ(TreeGeneralSway.yMin, -0.5f);
  auto at = draws.cbegin();
  for (int32_t kind = 0; kind < kTreeKinds; ++kind) {
    SCOPED_TRACE(kind);
    ExpectRange(TreeSwayRanges[kind], Scaled(TreeGeneralSway, 22.0f, at));
  }
  // The minima: the file's value times the varied factor times 0.5333.
  const float f = 22.0f * 0.06666667f;
  EXPECT_FLOAT_EQ(TreeSwayRanges[0].yMin, -0.5f * (draws[1] * 0.2f + 0.9f) * (2.0f - f));
  EXPECT_NEAR(2.0f - f, 0.5333f, 1e-4f);
}

// A kind whose on-key is off takes the general ranges, its own keys
// notwithstanding; a kind without an on-key keeps the previous kind's state;
// kind 5 has none of its own (its quoted name reads false); kind 18 reads
// its ranges under a doubled prefix.
TEST_F(TreeSettingsTest, TheOnStateDecidesWhoseRangesAKindTakes) {
  std::string text = "[TREE_NUMBER_LODS]\nWIND_SPEED = 15\nTREE_X_MAX = 9\nTREE_Y_MAX = 8\n";
  auto own = [&text](const std::string& prefix, const std::string& max) {
    text += prefix + "_X_MAX = " + max + "\n" + prefix + "_Y_MAX = " + max + "\n";
  };
  text += "OAK_TREE_ON = 1\n";
  own("OAK_TREE", "1");
  own("OAK_B_TREE", "2");  // no on-key: on from kind 0
  text += "OAK_C_TREE_ON = 0\n";
  own("OAK_C_TREE", "3");  // off: general
  text += "MAPLE_B_TREE_ON = 1\n";
  own("MAPLE_B_TREE", "4");
  text += "APPLE_TREE_NAME = \"apple\"\nAPPLE_TREE_ON = 1\n";
  own("APPLE_TREE", "5");    // its name reads false: general
  own("APPLE_B_TREE", "6");  // carries kind 5's state
  text += "SHRUBBY_TREE_TREE_ON = 1\n";
  own("SHRUBBY_TREE_TREE", "7");
  Write(text);
  const std::vector<float> draws = Draws();
  LoadMiniData();
  // With wind 15 the scaling leaves only the varying factors; x max's draw
  // is the sixth of the kind's.
  auto xMax = [&draws](int32_t kind, float file) { return file * (draws[6 * kind + 5] * 0.2f + 0.9f); };
  EXPECT_FLOAT_EQ(TreeSwayRanges[0].xMax, xMax(0, 1));
  EXPECT_FLOAT_EQ(TreeSwayRanges[1].xMax, xMax(1, 2));
  EXPECT_FLOAT_EQ(TreeSwayRanges[2].xMax, xMax(2, 9));
  EXPECT_FLOAT_EQ(TreeSwayRanges[3].xMax, xMax(3, 9));  // off, carried from kind 2
  EXPECT_FLOAT_EQ(TreeSwayRanges[4].xMax, xMax(4, 4));
  EXPECT_FLOAT_EQ(TreeSwayRanges[5].xMax, xMax(5, 9));
  EXPECT_FLOAT_EQ(TreeSwayRanges[6].xMax, xMax(6, 9));
  EXPECT_FLOAT_EQ(TreeSwayRanges[18].xMax, xMax(18, 7));
  EXPECT_EQ(TreeKindNames[5], String("apple"));
}

TEST_F(TreeSettingsTest, AlphaSortOffLoadsTheModelsAndOnOrMissingLoadsNone) {
  struct Case {
    const char* line;
    int32_t sort;
    bool loaded;
  };
  for (const Case& c :
       {Case{"TREE_ALPHASORT = 0\n", 0, true}, Case{"TREE_ALPHASORT = 1\n", 1, false}, Case{"", 1, false}}) {
    SCOPED_TRACE(c.line);
    tree_settings_testing::Reset();
    FreeTreeModels();
    Write(std::string("[TREE_NUMBER_LODS]\n") + c.line);
    LoadMiniData();
    EXPECT_EQ(SeeThroughSortEnabled, c.sort);
    EXPECT_EQ(TreeModelsLoaded, c.loaded);
  }
}

}  // namespace
