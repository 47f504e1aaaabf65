// The options as the program connects them: the battle's settings answered
// from the options object, and the defaults while there is none.
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Wiring.h"
#include "battle/BattleOptionsHooks.h"
#include "behaviour/FogOfWarHooks.h"
#include "gamesystem/AIOptionsC.h"
#include "net/ScenarioData.h"

namespace {

class OptionsConnection : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    saved_ = AI_Options;
    ConnectHooks();
  }
  void TearDown() override {
    AI_Options = saved_;
    AppTest::TearDown();
  }

 private:
  TQ_AI::AIOptionsC* saved_ = nullptr;
};

TEST_F(OptionsConnection, TheBattleReadsTheGameSetUp) {
  const BattleOptionsHooks& battle = GetBattleOptionsHooks();
  AI_Options = nullptr;
  EXPECT_FALSE(battle.moraleFrozen());
  EXPECT_FALSE(battle.variationOff());
  EXPECT_EQ(battle.localSide(), 0);
  EXPECT_EQ(battle.artilleryDelay(), 30000u);
  EXPECT_TRUE(battle.soundEffectsOn());
  TQ_AI::AIOptionsC options;
  options.MoraleOff = true;
  options.FixedSoldierAttributes = true;
  options.PlayerSide = 1;
  options.SetArtillerySupportDelay(5000);
  options.SetAirSupportDelay(6000);
  options.SetNavalSupportDelay(7000);
  options.EngineSounds = false;
  AI_Options = &options;
  EXPECT_TRUE(battle.moraleFrozen());
  EXPECT_TRUE(battle.variationOff());
  EXPECT_EQ(battle.localSide(), 1);
  EXPECT_EQ(battle.artilleryDelay(), 5000u);
  EXPECT_EQ(battle.airDelay(), 6000u);
  EXPECT_EQ(battle.navalDelay(), 7000u);
  EXPECT_FALSE(battle.soundEffectsOn());
}

// The fog of war draws the side the scenario data gave this machine, and
// the options' show-all switch and view distance.
TEST_F(OptionsConnection, TheFogOfWarReadsTheLocalSideAndTheOptions) {
  const FogOfWarHooks& fog = GetFogOfWarHooks();
  const int32_t savedSide = PlayerSide;
  AI_Options = nullptr;
  EXPECT_FALSE(fog.revealAll());
  EXPECT_FLOAT_EQ(fog.viewDistance(), 1000.0f);
  TQ_AI::AIOptionsC options;
  options.ShowAllUnits = true;
  options.ViewDistance = 250.0f;
  options.PlayerSide = 0;
  AI_Options = &options;
  PlayerSide = 1;
  EXPECT_EQ(fog.playerSide(), 1);
  EXPECT_TRUE(fog.revealAll());
  EXPECT_FLOAT_EQ(fog.viewDistance(), 250.0f);
  EXPECT_FALSE(fog.freeDeployment());
  PlayerSide = savedSide;
}

}  // namespace
