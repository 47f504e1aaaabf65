#pragma once
// Wheel and middle-button state: written by the window procedure, read and
// cleared by the camera control states.
#include <cstdint>

struct MouseWheelStateRecord {
  int16_t wheelDelta = 0;        // last WM_MOUSEWHEEL delta, 120 per notch
  int16_t middleWheelDelta = 0;  // last delta received while the middle button was held
  bool middleHeld = false;
  bool middleReleased = false;  // set when the middle button comes up after being held
};
extern MouseWheelStateRecord MouseWheelState;
