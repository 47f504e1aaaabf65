#include "interface/Button.h"

namespace TQ_UI {

Button::Button() { SetImageCount(5); }
Button::~Button() = default;

const ClassInfo* Button::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Button::StaticClassInfo() {
  static const ClassInfo info(Gadget::StaticClassInfo(), "Button");
  return &info;
}

void Button::Update(float) {
  if (fixedImage) return;
  if (!enabled) {
    imageIndex = (hover && GetImage(kImageDisabledHover)) ? kImageDisabledHover : kImageDisabled;
  } else if (hover && pressed) {
    imageIndex = kImagePressed;
  } else if (hover) {
    imageIndex = GetImage(kImageHover) ? kImageHover : kImageNormal;
  } else {
    imageIndex = kImageNormal;
  }
}

}  // namespace TQ_UI
