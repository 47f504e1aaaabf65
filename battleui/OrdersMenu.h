#pragma once
// The orders menu: a small column of nine order buttons that pops up beside
// the mouse when the player selects a unit (when the options allow it).
// A button, or its key while the menu is open, puts order entry into that
// order's mode anchored at the current soldier and closes the menu. The
// buttons follow the current group: the move orders need a group that can
// move, smoke needs smoke rounds, fire a group that can fire, and deploy is
// offered only during the deployment.
#include <cstdint>

#include "interface/GameWindowClass.h"

class full_group;

class OrdersMenu : public GameWindowClass {
 public:
  static constexpr int32_t kWidth = 65;
  static constexpr int32_t kHeight = 141;
  static constexpr int32_t kButtonCount = 9;
  // The button indices.
  enum Button : int32_t {
    kAssault = 0,
    kMarch = 1,
    kCaution = 2,
    kDefend = 3,
    kAmbush = 4,
    kHide = 5,
    kSmoke = 6,
    kFire = 7,
    kDeploy = 8,
  };

  OrdersMenu();

  bool HandleInput(float seconds) override;
  bool HandleText(float seconds) override;
  void Update(float seconds) override;
  void Load() override;
  void ResetForShow() override;

  // The menu is on the screen stack.
  static bool IsShown();
  // Closes the shown menu.
  static void Close();
  // Flips the options' OrdersMenuPopUp; switching it off closes the menu,
  // switching it on does not open it.
  static void Toggle();
  // The mouse lies strictly inside the menu.
  static bool IsMouseOver();
  // Places the menu beside the mouse (below it), clear of the screen's
  // edges and of the battle panel when that is shown.
  static void MoveTo(int32_t mouseX, int32_t mouseY);
  // Places the background and the buttons at the menu's corner and enables
  // each button by the current group.
  static void Layout();

  // The corner MoveTo chooses for the mouse position.
  static void PlaceBeside(int32_t mouseX, int32_t mouseY, bool panelShown, int32_t* x, int32_t* y);
  // The order mode of a button; 0 for an index outside the buttons.
  static int32_t ButtonMode(int32_t button);
  // The button's order is offered for the group (null: none is current),
  // in the deployment or not.
  static bool ButtonEnabled(int32_t button, const full_group* group, bool deploying);

  int32_t menuX = 0;
  int32_t menuY = 0;

 private:
  // Orders may be given now: the options allow orders in a pause or the
  // game is not paused.
  static bool OrdersAllowed();
  // Sets the button's order mode anchored at the current soldier, when
  // order entry exists, and closes the menu.
  void ChooseOrder(int32_t button);
};

extern OrdersMenu TheOrdersMenu;
