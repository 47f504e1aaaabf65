/*
 * Allocates the keyboard and mouse records in Create and starts a new frame in both at each
 * Update, doing nothing before Create.
 */
#include "interface/InputClass.h"

InputClass* TheInput = nullptr;

InputClass::InputClass() : Updateable(kPriority, "InputController") {}

InputClass::~InputClass() = default;

bool InputClass::Create() {
  keyboard_ = std::make_unique<KeyboardState>();
  mouse_ = std::make_unique<MouseButtonState>();
  return true;
}

void InputClass::Update(float /*seconds*/) {
  if (keyboard_) keyboard_->NewFrame();
  if (mouse_) mouse_->NewFrame();
}
