// The battle screen on a demo battle, on a screen stack of its own: its order
// keys with the orders menu closed, its panel keys and the toolbar switches
// they flip, the chat line that keeps every key while it is open, and the
// way out when the other player leaves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battleui/BattlePopUps.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/ChatPanel.h"
#include "battleui/InGamePanel.h"
#include "battleui/InGameScreen.h"
#include "battleui/JumpMap.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/ScreenTestSupport.h"
#include "interface/Switch.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"
#include "visuals/MarkerElementController.h"
#include "visuals/MarkerFactory.h"
#include "world/CameraControllerClass.h"

namespace {

// DirectInput codes, as the player's keyboard gives them.
constexpr int32_t kEsc = 1;
constexpr int32_t kEnter = 28;
constexpr int32_t kKeyI = 23;
constexpr int32_t kKeyU = 22;
constexpr int32_t kKeyO = 24;
constexpr int32_t kKeyP = 25;
constexpr int32_t kKeyJ = 36;
constexpr int32_t kKeyH = 35;
constexpr int32_t kScreenKeyZ = 44;
constexpr int32_t kScreenKeyPeriod = 52;

bool g_keysJumpMap = true;
bool g_messages = true;
bool g_keysOverlay = false;
bool g_keysPopUp = false;
int32_t g_setUpScreens = 0;
int32_t g_stackWhenSetUp = -1;

class BattleScreenKeys : public battle_testing::DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    own_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 300.0f);
    Start();
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetPlayerSide(0, 0);
    ThePlayerManager->SetPlayerSide(1, 1);
    savedOptions_ = GetBattleScreenOptionHooks();
    savedExits_ = GetBattleScreenExitHooks();
    g_keysJumpMap = true;
    g_messages = true;
    g_keysOverlay = false;
    g_keysPopUp = false;
    g_setUpScreens = 0;
    g_stackWhenSetUp = -1;
    BattleScreenOptionHooks options;
    options.jumpMapShown = [] { return g_keysJumpMap; };
    options.setJumpMapShown = [](bool shown) { g_keysJumpMap = shown; };
    options.messageWindowShown = [] { return g_messages; };
    options.setMessageWindowShown = [](bool shown) { g_messages = shown; };
    options.overlayMapShown = [] { return g_keysOverlay; };
    options.setOverlayMapShown = [](bool shown) { g_keysOverlay = shown; };
    options.ordersMenuPopUp = [] { return g_keysPopUp; };
    options.setOrdersMenuPopUp = [](bool on) { g_keysPopUp = on; };
    SetBattleScreenOptionHooks(options);
    BattleScreenExitHooks exits;
    exits.showMultiplayerScreen = [] {
      ++g_setUpScreens;
      g_stackWhenSetUp = TheScreenStack ? TheScreenStack->Count() : -1;
    };
    SetBattleScreenExitHooks(exits);
    session_ = std::make_unique<TQ_Net::Session>();
    session_->phase = TQ_Net::kPhaseBattle;
    session_->battleEndTime = -1;  // no time limit
    Net_Session = session_.get();
    controller_ = std::make_unique<InputControllerClass>(TheInput);
    TheInputController = controller_.get();
    TheMarkerElementController = &markerElements_;
    TheMarkerFactory = &markerFactory_;
    entry_ = std::make_unique<OrderEntryController>();
    TheOrderEntryController = entry_.get();
    PlayerSelection.Clear();
    PlayerSelection.Add(own_->own_index);
    // The player has clicked one of his soldiers: the order keys work.
    controller_->SetPickedUnit(own_->first_member);
  }
  void TearDown() override {
    stack_.PopAll();
    TheScreenStack = nullptr;
    TheOrderEntryController = nullptr;
    entry_.reset();
    TheMarkerFactory = nullptr;
    TheMarkerElementController = nullptr;
    TheInputController = nullptr;
    controller_.reset();
    Net_Session = nullptr;
    session_.reset();
    PlayerSelection.Clear();
    ThePlayerManager->RemovePlayers();
    SetBattleScreenExitHooks(savedExits_);
    SetBattleScreenOptionHooks(savedOptions_);
    DemoBattle::TearDown();
  }

  // The battle screen pushed as the task force pushes it, past its first
  // frame (the panels on the stack) and without the briefing over it.
  void ShowBattleScreen() {
    TheScreenStack = &stack_;
    stack_.Push(&TheInGameScreen);
    stack_.Update(0.035f);
    stack_.Remove(&TheInGameBriefingScreen);
  }
  // One frame of the stack with these keys pressed.
  void PressKeys(const std::vector<int32_t>& keys) {
    rig_.KeyFrame(keys, u"");
    stack_.DispatchInput(0.035f);
    stack_.Update(0.035f);
  }
  int32_t SwitchImage(int32_t index) const { return TheInGameScreen.GetGadget(index)->imageIndex; }
  int32_t Queued(const ClassInfo* cls) const {
    int32_t n = 0;
    TQ_Net::EventQueue& queue = session_->Queue(TQ_Net::kPhaseBattle);
    for (int32_t i = 0; i < queue.Count(); ++i) n += queue.At(i)->GetClassInfo() == cls;
    return n;
  }

  full_group* own_ = nullptr;
  full_group* enemy_ = nullptr;
  BattleScreenOptionHooks savedOptions_;
  BattleScreenExitHooks savedExits_;
  screen_test::InputRig rig_;
  std::unique_ptr<TQ_Net::Session> session_;
  std::unique_ptr<InputControllerClass> controller_;
  MarkerElementController markerElements_;
  MarkerFactory markerFactory_;
  std::unique_ptr<OrderEntryController> entry_;
  InterfaceControllerClass stack_;
};

TEST_F(BattleScreenKeys, WithTheOrdersMenuClosedEachOrderKeyPicksItsOwnMode) {
  own_->can_move = own_->can_fire_smoke = own_->can_attack = true;
  struct Case {
    int32_t phase;
    int32_t key;
    int32_t mode;  // kOrderModeNone: the key does nothing
  };
  const Case cases[] = {
      {TQ_Net::kPhaseBattle, 44, kOrderModeAssault},    {TQ_Net::kPhaseBattle, 45, kOrderModeMarch},
      {TQ_Net::kPhaseBattle, 46, kOrderModeCaution},    {TQ_Net::kPhaseBattle, 47, kOrderModeDefend},
      {TQ_Net::kPhaseBattle, 48, kOrderModeAmbush},     {TQ_Net::kPhaseBattle, 49, kOrderModeHide},
      {TQ_Net::kPhaseBattle, 50, kOrderModeSmoke},      {TQ_Net::kPhaseBattle, 51, kOrderModeFire},
      {TQ_Net::kPhaseDeployment, 52, kOrderModeDeploy}, {TQ_Net::kPhaseBattle, 52, kOrderModeNone},
      {TQ_Net::kPhaseDeployment, 45, kOrderModeMarch},
  };
  InGameScreen screen;
  for (const Case& c : cases) {
    entry_->ClearMode();
    session_->phase = c.phase;
    // The screen goes by the phase its last frame found.
    screen.Update(0.035f);
    ASSERT_FALSE(OrdersMenu::IsShown());
    rig_.KeyFrame({c.key}, u"");
    EXPECT_EQ(screen.HandleText(0.035f), c.mode != kOrderModeNone) << "key " << c.key;
    EXPECT_EQ(entry_->mode, c.mode) << "key " << c.key << " in phase " << c.phase;
    if (c.mode != kOrderModeNone) {
      EXPECT_EQ(entry_->anchorSoldier, own_->first_member);
    }
  }
  // A group that cannot move takes no move key.
  entry_->ClearMode();
  own_->can_move = false;
  rig_.KeyFrame({44}, u"");
  EXPECT_FALSE(screen.HandleText(0.035f));
  EXPECT_EQ(entry_->mode, kOrderModeNone);
}

// The toolbar's four switches in their cells, each starting as its setting:
// the panel always on, the jump map, the message window and the orders menu's
// pop-up as the options have them.
TEST_F(BattleScreenKeys, TheToolbarSwitchesStandInTheirCellsAsTheSettingsAre) {
  g_keysJumpMap = false;
  g_messages = true;
  g_keysPopUp = true;
  ShowBattleScreen();
  const int32_t on = TQ_UI::Switch::kOn, off = TQ_UI::Switch::kOff;
  screen_test::ExpectControlTable(TheInGameScreen, {
                                                       {0, {{0, 0, 20, 20}}, RECT{0, 0, 19, 20}, true, on},
                                                       {1, {{20, 0, 40, 20}}, RECT{20, 0, 39, 20}, true, off},
                                                       {2, {{40, 0, 60, 20}}, RECT{40, 0, 59, 20}, true, on},
                                                       {3, {{60, 0, 80, 20}}, RECT{60, 0, 79, 20}, true, on},
                                                   });
}

// The mouse on the toolbar, its edges included, is the battle screen's; off
// it the mouse goes to order entry, which takes nothing here.
TEST_F(BattleScreenKeys, TheToolbarTakesTheMouseToItsEdges) {
  ShowBattleScreen();
  // Past the battle's fade-in, during which the screen holds the mouse.
  TheInGameScreen.StartBattleFade();
  for (int32_t i = 0; i < 200 && TheInGameScreen.IsFading(); ++i) stack_.Update(0.035f);
  ASSERT_FALSE(TheInGameScreen.IsFading());
  const struct {
    int32_t x, y;
    bool taken;
  } cases[] = {{0, 0, true}, {80, 20, true}, {40, 10, true}, {81, 10, false}, {40, 21, false}, {500, 400, false}};
  for (const auto& c : cases) {
    rig_.MoveMouse(c.x, c.y);
    EXPECT_EQ(TheInGameScreen.HandleInput(0.035f), c.taken) << c.x << "," << c.y;
  }
}

// H looks through the current soldier's eyes, also while the camera looks
// through another's; H again lets the camera fly free.
TEST_F(BattleScreenKeys, HLooksThroughTheCurrentSoldiersEyesAndAgainLetsGo) {
  ShowBattleScreen();
  const soldier* other = own_->first_member;
  const soldier* current = other->next_in_group;
  ASSERT_NE(current, nullptr);
  TheCamera.FollowSoldier(other->index, true);
  ASSERT_EQ(TheCamera.GetControlStateType(), 2);
  ASSERT_TRUE(PlayerSelection.SetCurrentSoldier(current->index));
  rig_.KeyFrame({kKeyH}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_EQ(TheCamera.GetControlStateType(), 2);
  EXPECT_EQ(TheCamera.GetFollowedSoldier(), current->index);
  rig_.KeyFrame({kKeyH}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_EQ(TheCamera.GetControlStateType(), 0);
  TheCamera.SetFreeMode();
}

TEST_F(BattleScreenKeys, ThePanelKeysActAndSayTheyDidAndJLeavesTheOverlayAlone) {
  ShowBattleScreen();
  ASSERT_TRUE(TheJumpMapScreen.onStack);
  ASSERT_TRUE(TheInGamePanel.onStack);
  const int32_t switches[4] = {SwitchImage(0), SwitchImage(1), SwitchImage(2), SwitchImage(3)};
  EXPECT_EQ(switches[1], TQ_UI::Switch::kOn);

  // J: the jump map goes, and its switch with it.
  rig_.KeyFrame({kKeyJ}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_FALSE(g_keysJumpMap);
  EXPECT_TRUE(TheJumpMapScreen.closeRequested);
  EXPECT_NE(SwitchImage(1), switches[1]);
  stack_.Update(0.035f);
  EXPECT_FALSE(TheJumpMapScreen.onStack);
  // I: the message window; U: the panel; O: the orders menu's pop-up.
  rig_.KeyFrame({kKeyI}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_FALSE(g_messages);
  EXPECT_NE(SwitchImage(2), switches[2]);
  rig_.KeyFrame({kKeyU}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_TRUE(TheInGamePanel.closeRequested);
  EXPECT_NE(SwitchImage(0), switches[0]);
  rig_.KeyFrame({kKeyO}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_TRUE(g_keysPopUp);
  EXPECT_NE(SwitchImage(3), switches[3]);
  // P: a pause asked of the session.
  rig_.KeyFrame({kKeyP}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_EQ(Queued(TQ_Net::EventPauseGame::StaticClassInfo()), 1);
  stack_.Update(0.035f);

  // J again brings the jump map back; while the overlay map is open J does
  // nothing, not even to its switch.
  rig_.KeyFrame({kKeyJ}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_TRUE(g_keysJumpMap);
  EXPECT_TRUE(TheJumpMapScreen.onStack);
  EXPECT_EQ(SwitchImage(1), switches[1]);
  g_keysOverlay = true;
  rig_.KeyFrame({kKeyJ}, u"");
  EXPECT_FALSE(TheInGameScreen.HandleText(0.035f));
  EXPECT_TRUE(g_keysJumpMap);
  EXPECT_EQ(SwitchImage(1), switches[1]);
  // Escape asks whether to surrender, and says so.
  g_keysOverlay = false;
  rig_.KeyFrame({kEsc}, u"");
  EXPECT_TRUE(TheInGameScreen.HandleText(0.035f));
  EXPECT_TRUE(TheSurrenderPopUpScreen.onStack);
}

TEST_F(BattleScreenKeys, WhileTheChatLineIsOpenNoKeyReachesTheWindowsBelowItsEscapeIncluded) {
  ShowBattleScreen();
  ASSERT_TRUE(TheChatPanel.onStack);
  // The orders menu open under the line.
  g_keysPopUp = true;
  ASSERT_TRUE(InGamePanel::OpenOrdersMenuAtMouse());
  stack_.Update(0.035f);
  ASSERT_TRUE(TheOrdersMenu.onStack);

  PressKeys({kEnter});
  ASSERT_TRUE(TheChatPanel.IsTyping());
  // A letter typed into the line is no order key, for the menu or the screen.
  PressKeys({kScreenKeyZ});
  EXPECT_EQ(entry_->mode, kOrderModeNone);
  EXPECT_TRUE(TheOrdersMenu.onStack);
  // Escape closes the line, and only the line.
  PressKeys({kEsc});
  EXPECT_FALSE(TheChatPanel.IsTyping());
  EXPECT_FALSE(TheSurrenderPopUpScreen.onStack);
  EXPECT_EQ(TheInGameScreen.endDelay, 1.0f);
  EXPECT_TRUE(TheOrdersMenu.onStack);
  // Enter that sends a line is the line's too: the menu below keeps it.
  PressKeys({kEnter});
  ASSERT_TRUE(TheChatPanel.IsTyping());
  PressKeys({kEnter});
  EXPECT_FALSE(TheChatPanel.IsTyping());
  EXPECT_TRUE(TheOrdersMenu.onStack);

  // With the line closed the keys are the windows' again.
  PressKeys({kScreenKeyZ});
  EXPECT_EQ(entry_->mode, kOrderModeAssault);
  EXPECT_FALSE(TheOrdersMenu.onStack);
  // Without the menu: the line's Escape asks nothing of the battle screen;
  // the next one asks whether to surrender.
  PressKeys({kEnter});
  ASSERT_TRUE(TheChatPanel.IsTyping());
  PressKeys({kEsc});
  EXPECT_FALSE(TheChatPanel.IsTyping());
  EXPECT_FALSE(TheSurrenderPopUpScreen.onStack);
  EXPECT_EQ(TheInGameScreen.endDelay, 1.0f);
  EXPECT_EQ(entry_->mode, kOrderModeAssault);
  PressKeys({kEsc});
  EXPECT_TRUE(TheSurrenderPopUpScreen.onStack);
  EXPECT_EQ(TheInGameScreen.endDelay, 0.0f);
}

TEST_F(BattleScreenKeys, TheOtherPlayerLeavingEmptiesTheStackForTheSetUpScreenAndStopsTheBattle) {
  ShowBattleScreen();
  session_->paused = true;
  session_->battleClockRunning = true;
  ASSERT_GT(stack_.Count(), 1);
  TheInGameScreen.OnOtherPlayerLeft();
  EXPECT_EQ(g_setUpScreens, 0) << "the next frame takes it";
  stack_.Update(0.035f);
  EXPECT_EQ(g_setUpScreens, 1);
  EXPECT_EQ(g_stackWhenSetUp, 0) << "the set-up screen comes onto an empty stack";
  EXPECT_FALSE(TheInGameScreen.loaded);
  EXPECT_FALSE(TheInGameScreen.peerLeft);
  EXPECT_FALSE(session_->paused);
  EXPECT_FALSE(session_->battleClockRunning);
}

}  // namespace
