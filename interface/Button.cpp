/*
 * Chooses a button's picture from its state on each Update, and veils a disabled button for which
 * Draw finds no picture to show.
 */
#include "interface/Button.h"

#include "interface/Bitmap.h"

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
    // A press shows only while hover is also set; without it the button returns to its normal
    // picture.
    imageIndex = kImagePressed;
  } else if (hover) {
    imageIndex = GetImage(kImageHover) ? kImageHover : kImageNormal;
  } else {
    imageIndex = kImageNormal;
  }
}

void Button::Draw() {
  Gadget::Draw();
  if (hidden || enabled || fixedImage || GetImage(kImageNormal) || GetImage(imageIndex)) return;
  TQ_Util::DrawVeil(rect, kDisabledVeil);
}

}  // namespace TQ_UI
