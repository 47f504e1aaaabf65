#pragma once
// FirstPersonCameraControlState: the camera just behind a followed soldier,
// looking the way he faces; for a crewman riding in his vehicle, behind the
// vehicle. It shares the third-person state's fields and input; only its
// placement and its starting pitch differ.
#include "world/ThirdPersonCameraControlState.h"

class FirstPersonCameraControlState : public ThirdPersonCameraControlState {
 public:
  static constexpr int32_t kType = 2;
  static constexpr float kResetPitch = 0.5235988f;  // pi/6
  // The camera stands this far behind the model, and this far above the
  // soldier's position (higher over a vehicle).
  static constexpr float kDistanceBehind = 3.5f;
  static constexpr float kInfantryEyeHeight = 2.0f;
  static constexpr float kVehicleEyeHeight = 6.0f;

  FirstPersonCameraControlState() { FirstPersonCameraControlState::Reset(); }

  int32_t GetType() const override { return kType; }
  void Update(CameraControllerClass& controller) override;

  // Yaw offset 0, pitch pi/6.
  void Reset() override;
};
