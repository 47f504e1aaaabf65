#pragma once
// CameraControlState: one way of driving the battle camera. The camera
// (CameraControllerClass) hands the frame's input and its per-frame update
// to its current state: free flight, third person behind a group, or first
// person behind a soldier. A state moves the camera only through the
// controller's SetPosition, SetOrientation and SetFreeMode.
//
// The shared input functions below read the keyboard's key state, the
// cursor and the right-drag deltas of TheDirectInput and the right button
// of TheInput (nothing held, no drag and the cursor in the middle of the
// screen while those objects are missing). They take the frame's seconds,
// which the controller has already limited to one.
#include <cstdint>

#include "platform/kit/Math.h"

class CameraControllerClass;

class CameraControlState {
 public:
  static constexpr int32_t kNoType = -1;

  // Move speeds in units per second and turn factors: Shift fast, Ctrl
  // (without Shift) slow.
  static constexpr float kFastMoveSpeed = 126.0f;
  static constexpr float kSlowMoveSpeed = 10.5f;
  static constexpr float kMoveSpeed = 63.0f;
  static constexpr float kFastTurnFactor = 2.0f;
  static constexpr float kSlowTurnFactor = 0.25f;
  static constexpr float kTurnFactor = 1.0f;
  // Scales of the right-drag deltas into pitch and yaw.
  static constexpr float kDragPitchScale = -0.5f;
  static constexpr float kDragYawScale = -0.25f;

  virtual ~CameraControlState() = 0;

  // -1 here; 0 free, 1 third person, 2 first person.
  virtual int32_t GetType() const { return kNoType; }
  virtual void HandleInput(float seconds, CameraControllerClass& controller);
  virtual void Update(CameraControllerClass& controller);

  static float GetMoveSpeed();
  static float GetTurnFactor();
  // While the right button is down, from the drag's y; otherwise T (up,
  // negative) or G (down).
  static float GetPitchInput(float seconds);
  // While the right button is down, from the drag's x; otherwise Q (left,
  // negative) or E (right).
  static float GetYawInput(float seconds);
  // Brings yaw and pitch (the first two components) each into [0, 2pi].
  static void WrapAngles(RwV3d* angles);
  // While above 2pi subtract 2pi, while below 0 add 2pi. Angles too large
  // for that to end in reasonable time are reduced by whole turns first; a
  // value that is not a number comes back as it is.
  static float WrapAngle(float angle);

 protected:
  // The key's byte in the key state has its high bit set.
  static bool KeyHeld(uint8_t key);
  static bool RightButtonDown();
  // The cursor in window pixels.
  static int32_t CursorX();
  static int32_t CursorY();
  static float DragX();
  static float DragY();
};
