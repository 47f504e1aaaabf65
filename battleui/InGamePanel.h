#pragma once
// The battle panel along the bottom of the battle screen, owner of the
// player's selection. Stand-in until the battle panel is built: it draws
// nothing; selecting a soldier makes his group the whole selection, so the
// battle can be played with the mouse.
#include <cstdint>

class InGamePanel {
 public:
  static void Toggle();
  static bool IsShown();
  // The soldier (index) and his group become the selection; -1 empties it.
  static void SelectSoldier(int32_t soldierIndex);
  // The order line's length in metres, shown while an order is placed.
  static void ShowDistance(float metres);
  static void HideDistance();
  // The panel ignores the mouse (the battle is over).
  static void SetInputLocked(bool locked);
  // A click on the monitor of group slot 0-19 (the player's groups in table
  // order); the overlay map's icons click through it.
  static void ClickGroupMonitor(int32_t slot);
  // Opens the orders menu at the mouse when the current soldier can take
  // orders and the options pop it up; false otherwise.
  static bool OpenOrdersMenuAtMouse();
};
