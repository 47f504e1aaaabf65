#pragma once
// ThirdPersonCameraControlState: the camera behind and above a followed
// group, looking the way the group is heading: the way its current order
// faces or leads, else its first able member's facing. The player turns and
// pitches the view around that heading (the yaw offset and the pitch); a
// click of the middle button returns to free flight. With `keep` false the
// camera is placed once and the controller returns to free flight.
#include "world/CameraControlState.h"

class ThirdPersonCameraControlState : public CameraControlState {
 public:
  static constexpr int32_t kType = 1;
  static constexpr float kResetPitch = 0.7853982f;  // pi/4: looking down at the group
  // The camera stands this far behind the group's centre and this far
  // above it, higher still over a vehicle.
  static constexpr float kDistanceBehind = 20.0f;
  static constexpr float kHeightAbove = 20.0f;
  static constexpr float kVehicleExtraHeight = 4.0f;

  ThirdPersonCameraControlState() { ThirdPersonCameraControlState::Reset(); }

  int32_t GetType() const override { return kType; }
  // Turns and pitches the view about the followed heading; the middle
  // button's release returns to free flight.
  void HandleInput(float seconds, CameraControllerClass& controller) override;
  void Update(CameraControllerClass& controller) override;

  // Yaw offset 0, pitch pi/4.
  virtual void Reset();
  void SetKeep(bool keep) { keep_ = keep; }
  bool GetKeep() const { return keep_; }
  float GetYawOffset() const { return yawOffset_; }
  float GetPitch() const { return pitch_; }

 protected:
  bool keep_ = false;
  float yawOffset_ = 0.0f;
  float pitch_ = kResetPitch;
};
