// The battle screen's end rules as one table and as its frame reads them
// from the battle, the automatic pause, the surrender and the end
// handshake; the message window's six lines and the chat lines' fading,
// their log's limit and their rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/ChatPanel.h"
#include "battleui/GameMessagePanel.h"
#include "battleui/InGameScreen.h"
#include "behaviour/DangerMap.h"
#include "core/UtilityLayer.h"
#include "interface/Font2.h"
#include "interface/TextureTestSupport.h"
#include "net/Chat.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CMapManager.h"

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
    TheMapManager->Shutdown();
    InGameScreen::VictoryHoldRunning = false;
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

// The end rules as the battle screen's frame reads them from the battle:
// the session's end time, the battle's side-eliminated flag, and the map's
// victory locations with the hold rule and the message it posts.
TEST_F(BattleScreenSession, EachFrameReadsTheEndTimeTheEliminationAndTheHoldFromTheBattle) {
  InGameScreen screen;
  session_->battleEndTime = 900000;
  session_->battleTime = 899999;
  screen.Update(0.035f);
  EXPECT_FALSE(screen.battleOver);
  session_->battleTime = 900000;
  screen.Update(0.035f);
  EXPECT_TRUE(screen.battleOver) << "the time limit";

  InGameScreen eliminated;
  session_->battleEndTime = -1;
  eliminated.Update(0.035f);
  EXPECT_FALSE(eliminated.battleOver);
  Battle().defeat_decided = true;
  eliminated.Update(0.035f);
  EXPECT_TRUE(eliminated.battleOver) << "a side eliminated";
  Battle().defeat_decided = false;

  // Side 1 holds the one victory location (its men own the ground there):
  // with the rule on, the hold is announced once and ends the battle two
  // minutes of battle clock later.
  ASSERT_TRUE(TheMapManager->Init());
  ASSERT_TRUE(TheMapManager->SetSize(4, 4));
  ASSERT_TRUE(TheMapManager->AddVictoryLocation(1, 1, 4, 1));
  ASSERT_NE(TheDangerMap, nullptr);
  TheDangerMap->Cell(1 * TheDangerMap->row_length + 1)->owner = 1;
  BattleScreenOptionHooks options;
  options.victoryLocationHold = [] { return true; };
  SetBattleScreenOptionHooks(options);
  InGameScreen held;
  InGameScreen::VictoryHoldRunning = false;
  session_->phase = TQ_Net::kPhaseDeployment;
  session_->battleTime = 1000;
  held.Update(0.035f);
  EXPECT_FALSE(InGameScreen::VictoryHoldRunning) << "no hold counts in the deployment";
  EXPECT_EQ(TheBattleMessageLog().Count(), 0);
  session_->phase = TQ_Net::kPhaseBattle;
  held.Update(0.035f);
  held.Update(0.035f);
  EXPECT_TRUE(InGameScreen::VictoryHoldRunning);
  ASSERT_EQ(TheBattleMessageLog().Count(), 1);
  String line;
  ASSERT_TRUE(TheBattleMessageLog().PopMessage(&line, nullptr, nullptr));
  EXPECT_EQ(std::string(line.GetNarrow()), "Axis forces captured all victory locations!");
  session_->battleTime = 1000 + InGameScreen::kVictoryHoldMs - 1;
  held.Update(0.035f);
  EXPECT_FALSE(held.battleOver);
  session_->battleTime = 1000 + InGameScreen::kVictoryHoldMs;
  held.Update(0.035f);
  EXPECT_TRUE(held.battleOver) << "the victory hold";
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

// The chat lines at the top of the battle screen on a recording device with
// the game's fonts.
class ChatLinesDrawn : public BattleScreenSession {
 protected:
  void SetUp() override {
    TQ_Util::SetFontManagerCalls({&SharedFont, &TQ_Util::Font2::ShutdownManager});
    TQ_Util::Initialize();
    BattleScreenSession::SetUp();
    TheChatPanel.ResetForShow();
  }
  void TearDown() override {
    ClearChatLog();
    SetChatLogLimit(0);
    BattleScreenSession::TearDown();
    TQ_Util::Shutdown();
  }
  static TQ_Util::Object* SharedFont(const String& face, int32_t size, int32_t styleFlags) {
    return TQ_Util::Font2::Get(face, size, styleFlags);
  }
  // A line from the system arriving at session time `ms`.
  void Arrives(const char* text, int32_t ms) {
    session_->sessionTime = ms;
    ObjectRef line(new TQ_Net::Chat(TQ_Net::kSystemSender, String(text), TQ_Net::kChatEveryone));
    static_cast<TQ_Net::Chat*>(line.Get())->Execute();
  }
  // The vertices of everything drawn since the last call.
  std::vector<uint8_t> Drawn() { return texture_test::TakeDrawnVertices(scope_.recorder()); }

  texture_test::RecordingScope scope_;
};

TEST_F(ChatLinesDrawn, TheLogKeepsFiveLinesAndEachKeepsItsFifteenPixelRowWhenFadedOut) {
  for (int32_t i = 0; i < 7; ++i) Arrives(("line " + std::to_string(i)).c_str(), 1000);
  ASSERT_EQ(GetChatLogCount(), 5);
  EXPECT_EQ(std::string(GetChatLogEntry(0)->GetText().GetNarrow()), "line 2");
  ClearChatLog();

  // The first line faded out long ago: the second and third take rows two
  // and three, in the system's yellow, fully opaque.
  Arrives("gone", 1000);
  Arrives("second", 30000);
  Arrives("third", 31000);
  session_->sessionTime = 32000;
  Drawn();
  TheChatPanel.DrawChatLines();
  const std::vector<uint8_t> lines = Drawn();
  TQ_Util::Font2* font = battleui::BattleFont();
  ASSERT_NE(font, nullptr);
  battleui::SetBattleFontColour(240, 249, 7, 255);
  font->DrawWrappedText(String("System: second"), 15, 36 + 15, 0.5f, 0.5f, 806, 2, 0, TQ_Util::Font2DrawLinear);
  font->DrawWrappedText(String("System: third"), 15, 36 + 30, 0.5f, 0.5f, 806, 2, 0, TQ_Util::Font2DrawLinear);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines, Drawn());
}

}  // namespace
