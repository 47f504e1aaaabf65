#pragma once
// InputControllerClass: decides where each frame's input goes. As an
// Updateable of priority -5000 it runs after the devices are read and before
// the records are reset. It offers the input to the screen stack first (top
// window down); when no window takes it, on the battle screen or the
// scenario map screen, it picks on the battlefield: a left click on one of
// the player's own units picks it, and a left drag over the ground drags a
// selection box whose groups become the selection. Each frame it picks there
// it also notes the soldier under the mouse. It owns the picked unit and the
// soldier under the mouse (plain pointers into the battle's soldier
// records), the drag state and the time since the last unit click. The one
// instance is TheInputController.
#include <cstdint>

#include "core/Updateable.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputClass.h"
#include "interface/InputHooks.h"
#include "platform/kit/Math.h"

class InputControllerClass : public Updateable {
 public:
  static constexpr int32_t kPriority = -5000;
  static constexpr int32_t kGroundMask = 1;
  static constexpr int32_t kUnitMask = 8;
  static constexpr int32_t kUnitType = 8;
  static constexpr float kPickLength = 1000.0f;

  // The router reads the records through the devices and the screens, not
  // through `input`; it is taken for the order of creation (after TheInput).
  explicit InputControllerClass(InputClass* input);

  void Update(float seconds) override;
  void PickInWorld(float seconds);
  // Acts only on a left press this frame on the battle screen: picks the
  // soldier whose collision body is `object` when he is on the local side;
  // in any case the time since the last unit click starts again.
  void ClickUnit(const void* object, float seconds, const RwV3d& point);
  // Null forgets the picked unit; the battle-world unload must do so, since
  // the soldier records go with the battle.
  void SetPickedUnit(soldier* unit);
  // The soldier whose model the cursor ray hits, as the last routing found
  // it: null when a window took the mouse, off the battlefield's screens,
  // while picking waits for a pause, or over anything but a soldier. The
  // battle-world unload sets null, like the picked unit.
  void SetSoldierUnderMouse(soldier* unit);
  // Ends a drag without selecting (an order mode starts, or the world goes).
  void FinishBoxSelect();

  soldier* GetPickedUnit() const { return pickedUnit_; }
  soldier* GetSoldierUnderMouse() const { return soldierUnderMouse_; }
  bool IsDragging() const { return dragging_; }
  float GetTimeSinceUnitClick() const { return timeSinceUnitClick_; }

 private:
  soldier* pickedUnit_ = nullptr;
  soldier* soldierUnderMouse_ = nullptr;
  bool dragging_ = false;
  float timeSinceUnitClick_ = 0.0f;
  // The selection rectangle's corners as set on it during the drag.
  RwV3d firstCorner_{0.0f, 0.0f, 0.0f};
  RwV3d secondCorner_{0.0f, 0.0f, 0.0f};
};

// Created at start-up after the screen stack, deleted at shutdown.
extern InputControllerClass* TheInputController;
