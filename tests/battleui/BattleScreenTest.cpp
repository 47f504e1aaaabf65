// The battle screen's end rules as one table, the automatic pause, the
// surrender and the end handshake; the message window's six lines and the
// chat lines' fading.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/DemoBattleSupport.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/ChatPanel.h"
#include "battleui/GameMessagePanel.h"
#include "battleui/InGameScreen.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"

namespace {

TEST(BattleEndRules, EndTheBattleByTimeEliminationAndTheVictoryHold) {
  struct Step {
    int32_t timeMs;
    int32_t endTimeMs;
    bool eliminated;
    int32_t holdingSide;
    bool holdCounts;
    bool over;          // the battle is over after this frame
    int32_t announced;  // the side whose hold is announced, -1 none
    bool holdRunning;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"the time limit ends exactly at the end time",
       {{899999, 900000, false, -1, false, false, -1, false}, {900000, 900000, false, -1, false, true, -1, false}}},
      {"no time limit never ends", {{2000000000, -1, false, -1, false, false, -1, false}}},
      {"a side eliminated", {{1000, -1, true, -1, false, true, -1, false}}},
      {"holding every location for two minutes wins",
       {{10000, -1, false, 1, true, false, 1, true},
        {70000, -1, false, 1, true, false, -1, true},
        {129999, -1, false, 1, true, false, -1, true},
        {130000, -1, false, 1, true, true, -1, true}}},
      {"losing a location resets the hold",
       {{10000, -1, false, 0, true, false, 0, true},
        {60000, -1, false, -1, true, false, -1, false},
        {70000, -1, false, 0, true, false, 0, true},
        {140000, -1, false, 0, true, false, -1, true},
        {190000, -1, false, 0, true, true, -1, true}}},
      {"without the rule or in the deployment the hold never ends the battle",
       {{10000, -1, false, 0, false, false, -1, false}, {500000, -1, false, 0, false, false, -1, false}}},
  };
  for (const Case& c : cases) {
    InGameScreen screen;
    InGameScreen::VictoryHoldRunning = false;
    for (const Step& s : c.steps) {
      BattleEndState state;
      state.battleTimeMs = s.timeMs;
      state.battleEndTimeMs = s.endTimeMs;
      state.sideEliminated = s.eliminated;
      state.holdingSide = s.holdingSide;
      state.holdCounts = s.holdCounts;
      EXPECT_EQ(screen.ApplyEndRules(state), s.announced) << c.name << " at " << s.timeMs;
      EXPECT_EQ(screen.battleOver, s.over) << c.name << " at " << s.timeMs;
      EXPECT_EQ(InGameScreen::VictoryHoldRunning, s.holdRunning) << c.name << " at " << s.timeMs;
    }
  }
  InGameScreen::VictoryHoldRunning = false;
}

class BattleScreenSession : public battle_testing::DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    session_ = std::make_unique<TQ_Net::Session>();
    session_->phase = TQ_Net::kPhaseBattle;
    Net_Session = session_.get();
    TheBattleMessageLog().Clear();
  }
  void TearDown() override {
    Net_Session = nullptr;
    session_.reset();
    SetBattleScreenOptionHooks({});
    TheBattleMessageLog().Clear();
    DemoBattle::TearDown();
  }
  // The pause requests sent: the events waiting in the session's battle
  // queue.
  int32_t PauseRequests() const {
    int32_t n = 0;
    for (int32_t i = 0; i < session_->Queue(TQ_Net::kPhaseBattle).Count(); ++i) {
      n += dynamic_cast<TQ_Net::EventPauseGame*>(session_->Queue(TQ_Net::kPhaseBattle).At(i)) != nullptr;
    }
    return n;
  }
  std::unique_ptr<TQ_Net::Session> session_;
};

TEST_F(BattleScreenSession, TwoAutomaticPausesInOneLongFramePauseOnceAndAdvanceOneInterval) {
  BattleScreenOptionHooks options;
  options.autoPause = [] { return true; };
  options.autoPauseSeconds = [] { return int32_t{30}; };
  SetBattleScreenOptionHooks(options);
  InGameScreen screen;
  InGameScreen::NextAutoPauseTime = 30000;
  session_->battleTime = 65000;
  screen.CheckAutoPause();
  EXPECT_EQ(InGameScreen::NextAutoPauseTime, 60000);
  EXPECT_EQ(PauseRequests(), 1);
  // At the mark itself nothing yet.
  session_->battleTime = 60000;
  screen.CheckAutoPause();
  EXPECT_EQ(InGameScreen::NextAutoPauseTime, 60000);
  EXPECT_EQ(PauseRequests(), 1);
}

TEST_F(BattleScreenSession, ASurrenderEndsTheBattleAndTheHandshakeSendsTheEndOnce) {
  InGameScreen screen;
  screen.OnSurrender();
  EXPECT_TRUE(screen.battleOver);
  screen.Update(0.1f);
  screen.Update(0.1f);
  EXPECT_TRUE(screen.endSent);
  EXPECT_EQ(session_->Queue(TQ_Net::kPhaseBattle).Count(), 1);
}

TEST_F(BattleScreenSession, TheMessageWindowKeepsTheNewestSixLines) {
  GameMessagePanel panel;
  for (int32_t i = 0; i < 7; ++i) ASSERT_TRUE(TheBattleMessageLog().Add(String(i), -1, 1));
  panel.PullMessages();
  ASSERT_EQ(panel.Lines().size(), 6u);
  EXPECT_EQ(std::string(panel.Lines().front().GetNarrow()), "1");
  EXPECT_EQ(std::string(panel.Lines().back().GetNarrow()), "6");
  EXPECT_EQ(TheBattleMessageLog().Count(), 0);
}

TEST(ChatLines, ShowFifteenSecondsThenFadeDuringTheSixteenth) {
  const int32_t now = 100000;
  EXPECT_EQ(ChatPanel::LineAlpha(now, now), 255);
  EXPECT_EQ(ChatPanel::LineAlpha(now - 14999, now), 255);
  EXPECT_EQ(ChatPanel::LineAlpha(now - 15500, now), 127);
  EXPECT_EQ(ChatPanel::LineAlpha(now - 16000, now), -1);
  EXPECT_EQ(ChatPanel::LineAlpha(now - 30000, now), -1);
}

}  // namespace
