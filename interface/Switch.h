#pragma once
// TQ_UI::Switch: an on/off toggle whose picture is its state. `imageIndex`
// holds the state: 0 off, 1 on, 2 off while disabled, 3 on while disabled,
// each shown by the picture slot of the same number. A click toggles it in
// the window update that follows the mouse dispatch.
#include "interface/Gadget.h"

namespace TQ_UI {

class Switch : public Gadget {
 public:
  static constexpr int32_t kOff = 0;
  static constexpr int32_t kOn = 1;
  static constexpr int32_t kOffDisabled = 2;
  static constexpr int32_t kOnDisabled = 3;

  Switch();
  ~Switch() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  void Update(float seconds) override;
  void Draw() override;
  // An item of a radio: the radio, not the item, shows whether it can be
  // used (the chosen item is always disabled, being chosen already).
  uint8_t radioItem = 0;
};

}  // namespace TQ_UI
