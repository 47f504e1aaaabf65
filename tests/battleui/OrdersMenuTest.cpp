// The orders menu on a live demo battle: where it opens beside the mouse,
// which buttons the current group's abilities and the phase enable, and
// what its keys, buttons and right click do to order entry and to the menu.
#include <gtest/gtest.h>

#include <memory>

#include "battle/DemoBattleSupport.h"
#include "battle/SelectList.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/KeyboardState.h"
#include "net/Session.h"
#include "visuals/MarkerElementController.h"

namespace {

using battle_testing::DemoBattle;

// The option hooks read and write these two in place of real settings. They outlive a test, so
// SetUp resets both.
bool g_menuPopUp = true;
bool g_pauseControl = false;

// DirectInput scan codes, which number keys by their place on the keyboard.
constexpr int32_t kKeyZ = 44;
constexpr int32_t kKeyV = 47;
constexpr int32_t kKeyPeriod = 52;

// Keys reach the menu through input_, while the cursor and the mouse buttons come from
// TheDirectInput; both are set by hand. The menu itself is the global TheOrdersMenu, which passes
// its choices on to the controller in entry_.
class OrdersMenuTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    own_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    Start();
    savedHooks_ = GetBattleScreenOptionHooks();
    g_menuPopUp = true;
    g_pauseControl = false;
    BattleScreenOptionHooks hooks;
    hooks.ordersMenuPopUp = [] { return g_menuPopUp; };
    hooks.setOrdersMenuPopUp = [](bool on) { g_menuPopUp = on; };
    hooks.pauseControl = [] { return g_pauseControl; };
    SetBattleScreenOptionHooks(hooks);
    session_ = std::make_unique<TQ_Net::Session>();
    session_->phase = TQ_Net::kPhaseBattle;
    Net_Session = session_.get();
    TheMarkerElementController = &markerElements_;
    entry_ = std::make_unique<OrderEntryController>();
    TheOrderEntryController = entry_.get();
    input_.Create();
    TheInput = &input_;
    TheDirectInput = new DirectInputClass(nullptr, nullptr);
    PlayerSelection.Clear();
    PlayerSelection.Add(own_->own_index);
    TheOrdersMenu.Load();
    // The coordinates checked and clicked in the tests below are counted from this corner, (100,
    // 200); moving it means changing them all.
    TheOrdersMenu.menuX = 100;
    TheOrdersMenu.menuY = 200;
    TheOrdersMenu.ResetForShow();
  }
  void TearDown() override {
    TheOrdersMenu.Unload();
    // The menu is a global that outlives the fixture, so its flags are cleared by hand to keep one
    // test's close request out of the next.
    TheOrdersMenu.loaded = 0;
    TheOrdersMenu.closeRequested = 0;
    delete TheDirectInput;
    TheDirectInput = nullptr;
    TheInput = nullptr;
    // Cleared before the controller is destroyed, so the global never points at a dead object.
    TheOrderEntryController = nullptr;
    entry_.reset();
    TheMarkerElementController = nullptr;
    Net_Session = nullptr;
    session_.reset();
    PlayerSelection.Clear();
    SetBattleScreenOptionHooks(savedHooks_);
    DemoBattle::TearDown();
  }

  void PressKey(int32_t key) {
    // The new frame has to begin before the press, so that the key belongs to the frame HandleText
    // looks at.
    input_.GetKeyboardState()->NewFrame();
    input_.GetKeyboardState()->Press(key);
  }
  // The enabled state of each button after a frame's layout.
  std::vector<bool> Enabled() {
    // The enabled flags are refreshed by Layout, so a change of group or phase shows only after it
    // has run.
    OrdersMenu::Layout();
    std::vector<bool> out;
    for (int32_t i = 0; i < OrdersMenu::kButtonCount; ++i) out.push_back(TheOrdersMenu.GetGadget(i)->enabled != 0);
    return out;
  }

  full_group* own_ = nullptr;
  BattleScreenOptionHooks savedHooks_;
  std::unique_ptr<TQ_Net::Session> session_;
  MarkerElementController markerElements_;
  std::unique_ptr<OrderEntryController> entry_;
  InputClass input_;
};

TEST(OrdersMenuPlace, TheMenuOpensBesideTheMouseClearOfTheEdgesAndThePanel) {
  struct Case {
    int32_t mouseX, mouseY;
    bool panel;
    int32_t x, y;
  };
  // The menu goes 10 right and 10 up of the mouse and is then pushed back inside. At (1020, 700)
  // that gives (1030, 690), moved to (958, 477), where the bottom edge is 477 + 141 = 618. At (0,
  // 0) the height of -10 is raised to 10. Without the panel the menu may reach down to 626 + 141 =
  // 767.
  const Case cases[] = {
      {1020, 700, true, 958, 477},  // right edge and the panel
      {0, 0, true, 10, 10},         // top left corner
      {500, 700, false, 510, 626},  // the bottom edge without the panel
      {500, 300, true, 510, 290},   // room enough: 10 right, 10 up
      {500, 470, true, 510, 460},   // 460 + 141 = 601 still clear of the panel
      {500, 488, true, 510, 477},   // 478 + 141 = 619: lifted above the panel
  };
  for (const Case& c : cases) {
    // No expected place is negative, so an output that PlaceBeside failed to write would show up.
    int32_t x = -1;
    int32_t y = -1;
    OrdersMenu::PlaceBeside(c.mouseX, c.mouseY, c.panel, &x, &y);
    EXPECT_EQ(x, c.x) << c.mouseX << "," << c.mouseY;
    EXPECT_EQ(y, c.y) << c.mouseX << "," << c.mouseY;
  }
}

TEST(OrdersMenuButtons, EachButtonSetsItsOwnOrderMode) {
  // The modes don't follow the button order throughout: smoke, button 6, has mode 8, and fire,
  // button 7, has mode 4.
  const int32_t modes[OrdersMenu::kButtonCount] = {1, 2, 3, 5, 6, 7, 8, 4, 9};
  for (int32_t i = 0; i < OrdersMenu::kButtonCount; ++i) EXPECT_EQ(OrdersMenu::ButtonMode(i), modes[i]) << i;
  // Index 9 is one past the last button and has to give no mode.
  EXPECT_EQ(OrdersMenu::ButtonMode(9), kOrderModeNone);
}

TEST_F(OrdersMenuTest, TheButtonsFollowTheCurrentGroupAndThePhase) {
  using V = std::vector<bool>;
  // The order is assault, march, caution, defend, ambush, hide, smoke, fire, deploy. Deploy is off
  // because the phase is battle.
  EXPECT_EQ(Enabled(), (V{true, true, true, true, true, true, true, true, false}));
  own_->can_move = false;
  own_->can_fire_smoke = false;
  // can_move governs the first three buttons and can_fire_smoke the seventh; the three defend
  // buttons need neither.
  EXPECT_EQ(Enabled(), (V{false, false, false, true, true, true, false, true, false}));
  own_->can_attack = false;
  session_->phase = TQ_Net::kPhaseDeployment;
  // can_attack turns off fire, and the deployment phase alone turns on deploy, although the group
  // can't move.
  EXPECT_EQ(Enabled(), (V{false, false, false, true, true, true, false, false, true}));
  // Without a current group only defend, ambush and hide are offered.
  PlayerSelection.Clear();
  EXPECT_EQ(Enabled(), (V{false, false, false, true, true, true, false, false, true}));
  session_->phase = TQ_Net::kPhaseBattle;
  EXPECT_EQ(Enabled(), (V{false, false, false, true, true, true, false, false, false}));
}

TEST_F(OrdersMenuTest, TheLayoutPlacesEveryButtonAtTheMenusCorner) {
  OrdersMenu::Layout();
  const TQ_UI::Gadget* assault = TheOrdersMenu.GetGadget(0);
  // The first button starts 2 below the corner and each further one 15 lower: fire, button 7, at
  // 200 + 2 + 105 = 307 and deploy, button 8, at 322. The hit area reaches 4 pixels further right
  // than the picture, 165 against 161.
  EXPECT_EQ(assault->rect.top, 202);
  EXPECT_EQ(assault->rect.right, 161);
  EXPECT_EQ(assault->hitRect.right, 165);
  EXPECT_EQ(assault->hitRect.bottom, 216);
  const TQ_UI::Gadget* fire = TheOrdersMenu.GetGadget(7);
  EXPECT_EQ(fire->rect.top, 307);
  EXPECT_EQ(fire->rect.bottom, 322);
  const TQ_UI::Gadget* deploy = TheOrdersMenu.GetGadget(8);
  EXPECT_EQ(deploy->rect.top, 322);
  EXPECT_EQ(deploy->rect.bottom, 338);
  EXPECT_EQ(deploy->hitRect.bottom, 337);
  // Strictly inside, below the top two pixels.
  TheDirectInput->cursorX = 101;
  // (101, 203) is the first point that counts as inside, since the left edge 100, the top bound
  // 202 and the right edge 165 are all outside.
  TheDirectInput->cursorY = 203;
  EXPECT_TRUE(OrdersMenu::IsMouseOver());
  TheDirectInput->cursorY = 202;
  EXPECT_FALSE(OrdersMenu::IsMouseOver());
  TheDirectInput->cursorX = 165;
  TheDirectInput->cursorY = 300;
  EXPECT_FALSE(OrdersMenu::IsMouseOver());
}

TEST_F(OrdersMenuTest, AnOrderKeySetsItsModeAtTheCurrentSoldierAndClosesTheMenu) {
  PressKey(kKeyV);
  EXPECT_TRUE(TheOrdersMenu.HandleText(0.1f));
  EXPECT_EQ(entry_->mode, kOrderModeDefend);
  EXPECT_EQ(entry_->anchorSoldier, PlayerSelection.GetCurrentSoldier());
  // Without this the comparison above would also pass if both soldiers were null.
  EXPECT_NE(entry_->anchorSoldier, nullptr);
  EXPECT_TRUE(TheOrdersMenu.closeRequested);
}

TEST_F(OrdersMenuTest, EachKeyOfTheMenuPicksItsOwnOrder) {
  // With every ability on, only the phase can withhold a button, so each key is tested for its
  // mode alone.
  own_->can_move = own_->can_fire_smoke = own_->can_attack = true;
  struct Case {
    int32_t phase;
    int32_t key;
    int32_t mode;
  };
  // The scan codes 44 to 52 run in the same order as buttons 0 to 8.
  const Case cases[] = {
      {TQ_Net::kPhaseBattle, 44, kOrderModeAssault},    {TQ_Net::kPhaseBattle, 45, kOrderModeMarch},
      {TQ_Net::kPhaseBattle, 46, kOrderModeCaution},    {TQ_Net::kPhaseBattle, 47, kOrderModeDefend},
      {TQ_Net::kPhaseBattle, 48, kOrderModeAmbush},     {TQ_Net::kPhaseBattle, 49, kOrderModeHide},
      {TQ_Net::kPhaseBattle, 50, kOrderModeSmoke},      {TQ_Net::kPhaseBattle, 51, kOrderModeFire},
      {TQ_Net::kPhaseDeployment, 52, kOrderModeDeploy},
  };
  for (const Case& c : cases) {
    // The mode and the close request outlast a row, so both are reset; otherwise a key that did
    // nothing could pass on the previous row's result.
    entry_->ClearMode();
    TheOrdersMenu.closeRequested = 0;
    session_->phase = c.phase;
    PressKey(c.key);
    EXPECT_TRUE(TheOrdersMenu.HandleText(0.1f)) << "key " << c.key;
    EXPECT_EQ(entry_->mode, c.mode) << "key " << c.key;
    EXPECT_TRUE(TheOrdersMenu.closeRequested) << "key " << c.key;
  }
}

TEST_F(OrdersMenuTest, KeysOfOrdersNotOfferedDoNothing) {
  own_->can_move = false;
  PressKey(kKeyZ);
  EXPECT_FALSE(TheOrdersMenu.HandleText(0.1f));
  // Outside the deployment the period key is passed over too.
  PressKey(kKeyPeriod);
  EXPECT_FALSE(TheOrdersMenu.HandleText(0.1f));
  EXPECT_EQ(entry_->mode, kOrderModeNone);
  EXPECT_FALSE(TheOrdersMenu.closeRequested);
  // While paused without orders in a pause, even offered keys do nothing.
  session_->paused = true;
  PressKey(kKeyV);
  EXPECT_FALSE(TheOrdersMenu.HandleText(0.1f));
  EXPECT_EQ(entry_->mode, kOrderModeNone);
  g_pauseControl = true;
  // No new key press is needed: the refused V is still down in this frame and is taken once orders
  // in a pause are allowed.
  EXPECT_TRUE(TheOrdersMenu.HandleText(0.1f));
  EXPECT_EQ(entry_->mode, kOrderModeDefend);
}

TEST_F(OrdersMenuTest, AButtonReleasedOverItSetsItsModeOnTheNextFrame) {
  // The march button's middle.
  TheDirectInput->cursorX = 130;
  TheDirectInput->cursorY = 225;
  EXPECT_TRUE(TheOrdersMenu.HandleInput(0.1f));
  // A click takes four calls: hover, press, release and one more. The release is only noted, so
  // the mode is still none after the third call, and the fourth sets the mode and asks the menu to
  // close.
  TheDirectInput->mouseState.rgbButtons[0] = 0x80;
  TheOrdersMenu.HandleInput(0.1f);
  TheDirectInput->mouseState.rgbButtons[0] = 0;
  TheOrdersMenu.HandleInput(0.1f);
  EXPECT_EQ(entry_->mode, kOrderModeNone);
  EXPECT_TRUE(TheOrdersMenu.HandleInput(0.1f));
  EXPECT_EQ(entry_->mode, kOrderModeMarch);
  EXPECT_TRUE(TheOrdersMenu.closeRequested);
}

TEST_F(OrdersMenuTest, TurningThePopUpOffClosesTheMenuAndOnLeavesItClosed) {
  OrdersMenu::Toggle();
  EXPECT_FALSE(g_menuPopUp);
  OrdersMenu::Toggle();
  EXPECT_TRUE(g_menuPopUp);
  // Switching the option back on only permits the menu again; it doesn't open it.
  EXPECT_FALSE(OrdersMenu::IsShown());
}

}  // namespace
