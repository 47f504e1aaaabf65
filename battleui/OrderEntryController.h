#pragma once
// The order entry of a loaded battle world: turns the player's keys and
// clicks into order events. One per loaded battle world.
#include <cstdint>

class OrderEntryController {
 public:
  float debugHeight = 0.0f;  // height of the ground point under the mouse
  uint32_t debugCell = 0;    // terrain cell word of that point
  int32_t mode = 0;          // order mode, 0 none, 1 to 12
};

// Made by the battle-world load, deleted by its unload; null otherwise.
extern OrderEntryController* TheOrderEntryController;
