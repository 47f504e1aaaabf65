#include "world/FirstPersonCameraControlState.h"

#include <cmath>

#include "world/CameraControllerClass.h"
#include "world/CameraControllerHooks.h"
#include "world/ClumpWrapperClass.h"

void FirstPersonCameraControlState::Reset() {
  yawOffset_ = 0.0f;
  pitch_ = kResetPitch;
}

void FirstPersonCameraControlState::Update(CameraControllerClass& controller) {
  const CameraFollowHooks& follow = GetCameraFollowHooks();
  CameraSoldierView unit;
  // No soldier to follow leaves the camera where it is.
  if (!follow.soldier(controller.GetFollowedSoldier(), &unit)) return;
  if (unit.crewRole != 0) {
    // A crewman rides in his vehicle: follow the vehicle.
    const int32_t representative = follow.vehicleRepresentative(unit.team);
    if (representative == -1 || !follow.soldier(representative, &unit)) return;
  }

  // Behind the model; a soldier shown by no model is behind his facing.
  RwV3d forward{std::sin(unit.facing), 0.0f, -std::cos(unit.facing)};
  if (unit.model) unit.model->GetForward(&forward);
  RwV3d position{unit.position.x - kDistanceBehind * forward.x, unit.position.y - kDistanceBehind * forward.y,
                 unit.position.z - kDistanceBehind * forward.z};
  position.y += unit.unitKind != 0 ? kVehicleEyeHeight : kInfantryEyeHeight;

  // The pitch is the state's own: the model's forward direction lies on the
  // ground and adds nothing to it.
  RwV3d orientation{unit.facing + yawOffset_, pitch_, 0.0f};
  WrapAngles(&orientation);
  controller.SetOrientation(orientation.x, orientation.y, orientation.z);
  controller.SetPosition(position.x, position.y, position.z);
  if (!keep_) controller.SetFreeMode();
}
