#include "interface/Switch.h"

#include "interface/Bitmap.h"

namespace TQ_UI {

Switch::Switch() {
  SetImageCount(4);
  imageIndex = kOff;
}

Switch::~Switch() = default;

const ClassInfo* Switch::GetClassInfo() const { return StaticClassInfo(); }

const ClassInfo* Switch::StaticClassInfo() {
  static const ClassInfo info(Gadget::StaticClassInfo(), "Switch");
  return &info;
}

void Switch::Update(float) {
  if (fixedImage) return;
  if (!enabled) {
    if (imageIndex == kOff) imageIndex = kOffDisabled;
    if (imageIndex == kOn) imageIndex = kOnDisabled;
    return;
  }
  if (imageIndex == kOffDisabled) imageIndex = kOff;
  if (imageIndex == kOnDisabled) imageIndex = kOn;
  if (clicked) {
    if (imageIndex == kOff) {
      imageIndex = kOn;
    } else if (imageIndex == kOn) {
      imageIndex = kOff;
    }
  }
}

void Switch::Draw() {
  Gadget::Draw();
  // Only a switch that is off: one that is on and cannot be used is, on the
  // screens, the choice already made.
  if (hidden || enabled || fixedImage || radioItem || imageIndex != kOffDisabled) return;
  if (!GetImage(kOff) && !GetImage(kOffDisabled)) TQ_Util::DrawVeil(rect, kDisabledVeil);
}

}  // namespace TQ_UI
