#pragma once
// TQ_UI::Button: the push button. It adds no state to the control: it only
// chooses, every frame, which of its five pictures to show (normal, pressed,
// hover, disabled, disabled with the mouse over it) unless the screen fixed
// the picture itself. A disabled button whose normal look and disabled look
// are both the screen's page under it (no picture in either slot) is drawn
// veiled, so that it does not look as if it could be pressed.
#include "interface/Gadget.h"

namespace TQ_UI {

class Button : public Gadget {
 public:
  static constexpr int32_t kImageNormal = 0;
  static constexpr int32_t kImagePressed = 1;
  static constexpr int32_t kImageHover = 2;
  static constexpr int32_t kImageDisabled = 3;
  static constexpr int32_t kImageDisabledHover = 4;

  Button();
  ~Button() override;
  const ClassInfo* GetClassInfo() const override;
  static const ClassInfo* StaticClassInfo();

  void Update(float seconds) override;
  void Draw() override;
};

}  // namespace TQ_UI
