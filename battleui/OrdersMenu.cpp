/*
 * Runs the pop-up column of order buttons from one table, whose rows give each button its
 * pictures, mode, key and requirement. MoveTo only stores a corner; Layout applies it together
 * with the enabled states, when the menu is shown and again in each Update until a close is
 * requested. Clicks come in through HandleInput and keys through HandleText, and both end in
 * ChooseOrder, which hands the mode to order entry and asks for the close. The static methods all
 * work on the one TheOrdersMenu object.
 */
#include "battleui/OrdersMenu.h"

#include "battle/SelectList.h"
#include "battle/full_group.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/InGamePanel.h"
#include "battleui/OrderEntryController.h"
#include "interface/Audio.h"
#include "interface/Button.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"

OrdersMenu TheOrdersMenu;

namespace {

// What a button's order needs of the current group.
enum class MenuNeeds { kNothing, kMove, kSmoke, kFire, kDeployment };

// In the table a null disabled picture goes together with kNothing, for which ButtonEnabled
// returns true.
struct ButtonSpec {
  const char* picture;   // pressed and hover
  const char* disabled;  // null: the button is never disabled
  int32_t mode;
  // The codes 44 to 52 used below are neighbouring keys of the bottom row, Z to full stop on a US
  // layout, so the keys run in button order.
  int32_t key;  // DirectInput code
  MenuNeeds needs;
};

// The row number is also the gadget slot and the place in the column, so the rows must keep the
// order of OrdersMenu::Button. The modes do not follow it: row 3 is Defend, whose mode is 5, which
// is why ButtonMode translates.
constexpr ButtonSpec kButtons[OrdersMenu::kButtonCount] = {
    {"OrdersMenu\\OM_Assault_1.bmp", "OrdersMenu\\OM_Assault_No.bmp", kOrderModeAssault, 44, MenuNeeds::kMove},
    {"OrdersMenu\\OM_March_1.bmp", "OrdersMenu\\OM_March_No.bmp", kOrderModeMarch, 45, MenuNeeds::kMove},
    {"OrdersMenu\\OM_Caution_1.bmp", "OrdersMenu\\OM_Caution_No.bmp", kOrderModeCaution, 46, MenuNeeds::kMove},
    {"OrdersMenu\\OM_Defend_1.bmp", nullptr, kOrderModeDefend, 47, MenuNeeds::kNothing},
    {"OrdersMenu\\OM_Ambush_1.bmp", nullptr, kOrderModeAmbush, 48, MenuNeeds::kNothing},
    {"OrdersMenu\\OM_Hide_1.bmp", nullptr, kOrderModeHide, 49, MenuNeeds::kNothing},
    {"OrdersMenu\\OM_Smoke_1.bmp", "OrdersMenu\\OM_Smoke_No.bmp", kOrderModeSmoke, 50, MenuNeeds::kSmoke},
    {"OrdersMenu\\OM_Fire_1.bmp", "OrdersMenu\\OM_Fire_No.bmp", kOrderModeFire, 51, MenuNeeds::kFire},
    {"OrdersMenu\\OM_deploy_1.bmp", "OrdersMenu\\OM_deploy_No.bmp", kOrderModeDeploy, 52, MenuNeeds::kDeployment},
};

constexpr const char* kBackground = "OrdersMenu\\OrdersMenu.bmp";
constexpr const char* kClickSound = "ClickF.wav";
constexpr int32_t kMenuMouseRight = 1;
// The corner the buttons are built at before the menu is first placed.
constexpr int32_t kBuildCorner = 50;
// Clamping: off the left and top edges, the right edge, the panel's top
// and the bottom edge.
constexpr int32_t kMinCorner = 3;
// The limit and its replacement differ: a corner at 2 jumps to 10, while one at 3 stays.
constexpr int32_t kEdgeCorner = 10;
constexpr int32_t kRightEdge = 1023;
// This corner and the two below are the limits less the menu's size: 1023 - 65 = 958, 618 - 141 =
// 477 and 767 - 141 = 626. A change of kWidth or kHeight has to be carried over to them.
constexpr int32_t kRightCorner = 958;
constexpr int32_t kPanelTop = 618;
constexpr int32_t kAbovePanel = 477;
constexpr int32_t kBottomEdge = 767;
constexpr int32_t kAboveBottom = 626;

bool MenuDeploying() { return Net_Session && Net_Session->phase == TQ_Net::kPhaseDeployment; }

// The drawn rectangle of a button at the corner; the hit rectangle is four
// pixels wider and one shorter.
RECT ButtonRect(int32_t button, int32_t x, int32_t y) {
  // One pixel taller than the other buttons: the formula below would end this one at y + 137.
  if (button == OrdersMenu::kDeploy) return RECT{x, y + 122, x + 61, y + 138};
  return RECT{x, y + 2 + 15 * button, x + 61, y + 17 + 15 * button};
}

RECT ButtonHitRect(int32_t button, int32_t x, int32_t y) {
  // Button 0 at the corner (100, 200) is drawn from (100, 202) to (161, 217) and hit from (100,
  // 202) to (165, 216).
  const RECT drawn = ButtonRect(button, x, y);
  return RECT{drawn.left, drawn.top, x + OrdersMenu::kWidth, drawn.bottom - 1};
}

}  // namespace

OrdersMenu::OrdersMenu() : GameWindowClass(true) { style = StyleShowsCursor; }

bool OrdersMenu::IsShown() { return battleui::IsShown(TheOrdersMenu); }

void OrdersMenu::Close() {
  if (IsShown()) TheOrdersMenu.RequestClose();
}

void OrdersMenu::Toggle() {
  const BattleScreenOptionHooks& options = GetBattleScreenOptionHooks();
  const bool on = !options.ordersMenuPopUp();
  options.setOrdersMenuPopUp(on);
  if (!on) Close();
}

bool OrdersMenu::IsMouseOver() {
  const int32_t x = battleui::MouseX();
  const int32_t y = battleui::MouseY();
  const OrdersMenu& menu = TheOrdersMenu;
  // For a corner at (100, 200) this accepts x from 101 to 164 and y from 203 to 340; the two
  // pixels at the top are the gap above the first button.
  return menu.menuX < x && x < menu.menuX + kWidth && menu.menuY + 2 < y && y < menu.menuY + kHeight;
}

void OrdersMenu::PlaceBeside(int32_t mouseX, int32_t mouseY, bool panelShown, int32_t* x, int32_t* y) {
  // With the panel shown and the mouse at (960, 500), the first choice is (970, 490). Its right
  // side, 1035, passes 1023 and its bottom, 631, passes 618, so the corner becomes (958, 477) and
  // the menu covers the mouse.
  int32_t left = mouseX + 10;
  int32_t top = mouseY - 10;
  if (left < kMinCorner) left = kEdgeCorner;
  if (top < kMinCorner) top = kEdgeCorner;
  if (left + kWidth > kRightEdge) left = kRightCorner;
  if (panelShown) {
    if (top + kHeight > kPanelTop) top = kAbovePanel;
  } else if (top + kHeight > kBottomEdge) {
    top = kAboveBottom;
  }
  *x = left;
  *y = top;
}

void OrdersMenu::MoveTo(int32_t mouseX, int32_t mouseY) {
  // The pictures and buttons stay where they are until the next Layout.
  PlaceBeside(mouseX, mouseY, InGamePanel::IsShown(), &TheOrdersMenu.menuX, &TheOrdersMenu.menuY);
}

int32_t OrdersMenu::ButtonMode(int32_t button) {
  return button >= 0 && button < kButtonCount ? kButtons[button].mode : kOrderModeNone;
}

bool OrdersMenu::ButtonEnabled(int32_t button, const full_group* group, bool deploying) {
  if (button < 0 || button >= kButtonCount) return false;
  // A null group fails the move, smoke and fire needs but leaves the kNothing buttons offered;
  // deploy looks at the phase alone.
  switch (kButtons[button].needs) {
    case MenuNeeds::kMove:
      return group && group->can_move;
    case MenuNeeds::kSmoke:
      return group && group->can_fire_smoke;
    case MenuNeeds::kFire:
      return group && group->can_attack;
    case MenuNeeds::kDeployment:
      return deploying;
    default:
      return true;
  }
}

void OrdersMenu::Layout() {
  OrdersMenu& menu = TheOrdersMenu;
  const int32_t x = menu.menuX;
  const int32_t y = menu.menuY;
  if (TQ_Util::Bitmap* background = menu.GetBitmap(0)) background->SetPositionRect(RECT{x, y, x + kWidth, y + kHeight});
  const full_group* group = PlayerSelection.GetCurrentGroup();
  const bool deploying = MenuDeploying();
  for (int32_t i = 0; i < kButtonCount; ++i) {
    TQ_UI::Gadget* button = menu.GetGadget(i);
    if (!button) continue;
    button->SetRect(ButtonRect(i, x, y));
    button->SetHitRect(ButtonHitRect(i, x, y));
    const bool enabled = ButtonEnabled(i, group, deploying);
    // Layout runs every frame, so Enable and Disable are called only when the state really
    // changes.
    if (enabled && !button->enabled) button->Enable();
    if (!enabled && button->enabled) button->Disable();
  }
}

void OrdersMenu::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  SetBitmap(0, kBackground, 0);
  for (int32_t i = 0; i < kButtonCount; ++i) {
    auto* button = new TQ_UI::Button;
    button->SetImage(TQ_UI::Button::kImagePressed, String(kButtons[i].picture), 0);
    button->SetImage(TQ_UI::Button::kImageHover, String(kButtons[i].picture), 0);
    if (kButtons[i].disabled) button->SetImage(TQ_UI::Button::kImageDisabled, String(kButtons[i].disabled), 0);
    button->SetClickSound(String(kClickSound));
    // A provisional place; ResetForShow runs Layout, which moves the buttons to the menu's corner.
    button->SetRect(ButtonRect(i, kBuildCorner, kBuildCorner));
    button->SetHitRect(ButtonHitRect(i, kBuildCorner, kBuildCorner));
    SetGadget(i, button);
  }
  loaded = 1;
}

void OrdersMenu::ResetForShow() {
  GameWindowClass::ResetForShow();
  Layout();
  // Nothing of the last showing (hover, press, click) is carried over.
  for (int32_t i = 0; i < kButtonCount; ++i) {
    if (TQ_UI::Gadget* button = GetGadget(i)) button->ResetState();
  }
}

void OrdersMenu::Update(float seconds) {
  GameWindowClass::Update(seconds);
  // The buttons follow the current group every frame.
  if (!closeRequested) Layout();
}

bool OrdersMenu::OrdersAllowed() {
  // Without a session nothing counts as paused, so orders are allowed.
  return GetBattleScreenOptionHooks().pauseControl() || !(Net_Session && Net_Session->paused);
}

void OrdersMenu::ChooseOrder(int32_t button) {
  // Without order entry the choice is dropped, yet the menu still closes. Both callers first check
  // that a soldier is current, since a null anchor would leave the old one in place.
  if (TheOrderEntryController)
    TheOrderEntryController->SetMode(ButtonMode(button), PlayerSelection.GetCurrentSoldier());
  RequestClose();
}

bool OrdersMenu::HandleInput(float seconds) {
  const int32_t x = battleui::MouseX();
  const int32_t y = battleui::MouseY();
  // The answer says only whether the mouse is on the menu, edges included, not whether a button
  // was chosen.
  const bool result = menuX <= x && x <= menuX + kWidth && menuY <= y && y <= menuY + kHeight;
  // A right click closes the menu wherever the mouse is. It is tested before the recorded clicks,
  // so a button released in the last frame then gives no order.
  if (battleui::MousePressed(kMenuMouseRight)) {
    RequestClose();
    return true;
  }
  // The clicks the buttons recorded in the last frame's base step: a chosen
  // order takes effect one frame after the button is released.
  if (OrdersAllowed() && PlayerSelection.GetCurrentSoldier()) {
    for (int32_t i = 0; i < kButtonCount; ++i) {
      const TQ_UI::Gadget* button = GetGadget(i);
      if (button && button->clicked) ChooseOrder(i);
    }
  }
  // Has to stay behind the loop above, which relies on reading the previous frame's clicks.
  GameWindowClass::HandleInput(seconds);
  return result;
}

bool OrdersMenu::HandleText(float seconds) {
  bool handled = GameWindowClass::HandleText(seconds);
  // This stands before the Esc test too, so with orders barred, no current soldier or the console
  // shown, Esc does not close the menu here.
  if (!OrdersAllowed() || !PlayerSelection.GetCurrentSoldier() || GetBattleScreenOptionHooks().consoleShown()) {
    return handled;
  }
  if (battleui::KeyPressed(battleui::kKeyEsc)) {
    RequestClose();
    return true;
  }
  const full_group* group = PlayerSelection.GetCurrentGroup();
  const bool deploying = MenuDeploying();
  for (int32_t i = 0; i < kButtonCount; ++i) {
    // A key whose order is not offered is passed over.
    if (!battleui::KeyPressed(kButtons[i].key) || !ButtonEnabled(i, group, deploying)) continue;
    // The button itself is not pressed by its key, so its click sound is played by hand.
    play_sound_2d(kClickSound);
    ChooseOrder(i);
    return true;
  }
  return handled;
}
