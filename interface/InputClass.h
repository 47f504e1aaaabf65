#pragma once
// InputClass: owner of the per-frame input records, the KeyboardState and
// the MouseButtonState. As an Updateable of priority -4000 it runs after the
// devices are read (DirectInputClass, -6000) and the input is routed
// (InputControllerClass, -5000), and starts the next frame's records, so
// everything that reads them in between sees exactly this frame's presses
// and characters. The one instance is TheInput.
#include <memory>

#include "core/Updateable.h"
#include "interface/KeyboardState.h"
#include "interface/MouseButtonState.h"

class InputClass : public Updateable {
 public:
  static constexpr int32_t kPriority = -4000;

  // No records until Create.
  InputClass();
  ~InputClass() override;

  // Allocates the two record sets; true.
  bool Create();
  // KeyboardState::NewFrame, then MouseButtonState::NewFrame.
  void Update(float seconds) override;

  // Null before Create.
  KeyboardState* GetKeyboardState() const { return keyboard_.get(); }
  MouseButtonState* GetMouseButtonState() const { return mouse_.get(); }

 private:
  std::unique_ptr<KeyboardState> keyboard_;
  std::unique_ptr<MouseButtonState> mouse_;
};

// Created at start-up after the DirectInput object, deleted at shutdown.
extern InputClass* TheInput;
