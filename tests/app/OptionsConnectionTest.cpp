// The options as the program connects them: the battle's settings answered
// from the options object, and the defaults while there is none.
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "app/Wiring.h"
#include "battle/BattleOptionsHooks.h"
#include "gamesystem/AIOptionsC.h"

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

}  // namespace
