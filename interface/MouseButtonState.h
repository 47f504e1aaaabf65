#pragma once
// MouseButtonState: this frame's records of the mouse buttons, 0 left,
// 1 right, 2 middle, 3 fourth. DirectInputClass presses and releases them
// from the mouse's buffered events (only the left and right buttons);
// InputClass starts a new frame after every reader has seen them. Button
// numbers outside 0..3 are ignored (and read as up).
#include <cstdint>

#include "interface/KeyboardState.h"

class MouseButtonState {
 public:
  static constexpr int32_t kButtonCount = 4;

  void Press(int32_t button);
  void Release(int32_t button);
  bool IsDown(int32_t button) const;
  bool WasPressed(int32_t button) const;
  // Clears the four pressed-this-frame flags.
  void NewFrame();

 private:
  InputButton buttons_[kButtonCount];
};
