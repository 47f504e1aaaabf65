/*
 * Turns key and character events into per-frame records; Press and AddTypedChar raise the shared
 * KeyEventFlag, and NewFrame lowers it along with the pressed marks and the text.
 */
#include "interface/KeyboardState.h"

uint8_t KeyEventFlag = 0;

namespace {
bool ValidKey(int32_t key) { return key >= 0 && key < KeyboardState::kKeyCount; }
const InputButton kUp;
}  // namespace

void KeyboardState::Press(int32_t key) {
  if (!ValidKey(key)) return;
  keys_[key].down = true;
  keys_[key].pressed = true;
  KeyEventFlag = 1;
}

void KeyboardState::Release(int32_t key) {
  if (!ValidKey(key)) return;
  // `pressed` stays set, so a key that goes down and up within one frame still counts as pressed
  // until NewFrame.
  keys_[key].down = false;
}

bool KeyboardState::WasPressed(int32_t key) const { return ValidKey(key) && keys_[key].pressed; }

void KeyboardState::AddTypedChar(WCHAR character) {
  if (typedText_.GetLength() >= kMaxTypedChars) return;
  typedText_ = typedText_ + String(static_cast<char16_t>(character));
  KeyEventFlag = 1;
}

void KeyboardState::NewFrame() {
  for (InputButton& key : keys_) key.pressed = false;
  if (!typedText_.IsEmpty()) typedText_ = String();
  KeyEventFlag = 0;
}

const InputButton& KeyboardState::GetKey(int32_t key) const { return ValidKey(key) ? keys_[key] : kUp; }
