#include "interface/Switch.h"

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

}  // namespace TQ_UI
