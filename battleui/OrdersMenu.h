#pragma once
// The orders menu: the pop-up of order buttons beside the mouse. Stand-in
// until the orders menu is built: it is never shown.
class OrdersMenu {
 public:
  static bool IsShown();
  static void Close();
  static void Toggle();
  // The mouse is over the shown menu.
  static bool IsMouseOver();
};
