/*
 * Checks that loading the settings overwrites only the entries the file supplies. Each test starts
 * from known values in two global arrays, writes a settings file or none, loads, then compares
 * every entry with what should have changed or stayed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DatabaseTestSupport.h"
#include "battle/BattleSettings.h"

namespace {

using battle_testing::DatabaseTest;

class BattleSettingsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    std::copy(std::begin(kDefaults), std::end(kDefaults), BuildingDamageThresholds);
    // No file here sets -7, so an entry still holding it was left alone by the load.
    std::fill(std::begin(WeatherVisibility), std::end(WeatherVisibility), -7);
  }
  static constexpr int32_t kDefaults[kDamageTriggerCount] = {40,  100, 170, 270, 300, 40,  100, 170,
                                                             270, 300, 40,  100, 170, 270, 300};
};

TEST_F(BattleSettingsTest, ReadsBothSectionsAndKeepsWhatIsMissing) {
  // Triggers 0, 7 and 14 cover the first, a middle and the last of the fifteen defaults;
  // TRIGGER_15 lies one past them.
  WriteBase("Mini_data.txt",
            "[TREE_NUMBER_LODS]\r\nTREE_LOD_NUMBER = 4\r\n"
            "[DAMAGE_TRIGGER]\r\nTRIGGER_0 = 11\r\nTRIGGER_7 = 77\r\nTRIGGER_14 = 1414\r\nTRIGGER_15 = 9\r\n"
            "[WEATHER]\r\nCLEAR = 300\r\nRAIN = 200\r\nLIGHTFOG = 150\r\nHEAVYFOG = 80\r\nSNOW = 180\r\n");
  LoadMiniDataSettings();
  int32_t expected[kDamageTriggerCount];
  std::copy(std::begin(kDefaults), std::end(kDefaults), expected);
  expected[0] = 11;
  expected[7] = 77;
  expected[14] = 1414;
  for (int k = 0; k < kDamageTriggerCount; ++k) EXPECT_EQ(BuildingDamageThresholds[k], expected[k]) << k;
  // Order follows the array index, not the file: SNOW is written fifth but lands at index 5, after
  // the kept -7.
  const int32_t weather[kWeatherCount] = {300, 200, 150, 80, -7, 180};  // NIGHT missing: kept
  for (int w = 0; w < kWeatherCount; ++w) EXPECT_EQ(WeatherVisibility[w], weather[w]) << w;
  EXPECT_TRUE(Logged("Could not find value NIGHT"));
}

TEST_F(BattleSettingsTest, MissingFileOrSectionsKeepEverything) {
  LoadMiniDataSettings();
  for (int k = 0; k < kDamageTriggerCount; ++k) EXPECT_EQ(BuildingDamageThresholds[k], kDefaults[k]);
  for (int w = 0; w < kWeatherCount; ++w) EXPECT_EQ(WeatherVisibility[w], -7);
  EXPECT_TRUE(boxes.empty());

  // Both section names only resemble the real ones, so a loader matching by prefix would change
  // entry 0.
  WriteBase("MINI_DATA.TXT", "[WEATHER_X]\nCLEAR = 1\n[DAMAGE]\nTRIGGER_0 = 1\n");
  LoadMiniDataSettings();
  for (int k = 0; k < kDamageTriggerCount; ++k) EXPECT_EQ(BuildingDamageThresholds[k], kDefaults[k]);
  for (int w = 0; w < kWeatherCount; ++w) EXPECT_EQ(WeatherVisibility[w], -7);
}

}  // namespace
