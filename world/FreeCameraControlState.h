#pragma once
// FreeCameraControlState: the camera flown by the player. Q and E turn it,
// T and G pitch it, W/S (or the arrow keys) move it forward and back, A/D
// strafe, R/F (or Page Up/Down) raise and lower it; Shift is fast, Ctrl
// slow. The cursor at a screen edge scrolls the view that way; with the
// right button held, dragging turns and pitches it, and the cursor at the
// left or right edge keeps turning. The wheel lowers and raises it, or with
// the middle button held moves it forward and back.
#include "world/CameraControlState.h"

class FreeCameraControlState : public CameraControlState {
 public:
  static constexpr int32_t kType = 0;
  // Turning at the left or right screen edge while dragging, radians a second.
  static constexpr float kEdgeTurnRate = 0.78f;
  // Pixels from the screen's edges that scroll; the right edge turns within
  // a wider band while dragging (the cursor is kept 4 pixels inside then).
  static constexpr int32_t kEdgeBand = 2;
  static constexpr int32_t kDragTurnEdgeBand = 5;
  // Wheel deltas: with the middle button, 48 a step forward; without it,
  // 0.025 of a unit per delta down.
  static constexpr int32_t kMiddleWheelStep = 48;
  static constexpr float kWheelVerticalScale = 0.025f;

  int32_t GetType() const override { return kType; }
  void HandleInput(float seconds, CameraControllerClass& controller) override;

  // Adds x to the yaw (kept in [0, 2pi]); nothing when x is 0.
  static void ApplyYaw(float x, CameraControllerClass& controller);
  // Adds x to the pitch (kept in [0, 2pi]), then stops it at straight down
  // (pi/2) or straight up (3pi/2); nothing when x is 0.
  static void ApplyPitch(float x, CameraControllerClass& controller);
  // Sideways movement this frame: the right edge or D/Right right, the left
  // edge or A/Left left (left wins).
  static float GetStrafeInput(float seconds);
  // Forward movement: the wheel with the middle button held (its deltas are
  // used up), else the top edge or W/Up forward, the bottom edge or S/Down
  // back (back wins).
  static float GetForwardInput(float seconds);
  // Upward movement: the wheel without the middle button (its deltas are
  // used up), else R/Page Up up, F/Page Down down (up wins).
  static float GetVerticalInput(float seconds);
};
