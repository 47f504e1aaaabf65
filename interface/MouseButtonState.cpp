/*
 * Keeps a button's held state apart from its press in this frame, checking the index before
 * touching the array; unlike the keyboard records, it leaves KeyEventFlag alone.
 */
#include "interface/MouseButtonState.h"

namespace {
bool ValidButton(int32_t button) { return button >= 0 && button < MouseButtonState::kButtonCount; }
}  // namespace

void MouseButtonState::Press(int32_t button) {
  if (!ValidButton(button)) return;
  buttons_[button].down = true;
  buttons_[button].pressed = true;
}

void MouseButtonState::Release(int32_t button) {
  if (!ValidButton(button)) return;
  buttons_[button].down = false;
}

bool MouseButtonState::IsDown(int32_t button) const { return ValidButton(button) && buttons_[button].down; }

bool MouseButtonState::WasPressed(int32_t button) const { return ValidButton(button) && buttons_[button].pressed; }

void MouseButtonState::NewFrame() {
  // `down` is kept, so a button held over several frames still reads as down.
  for (InputButton& button : buttons_) button.pressed = false;
}
