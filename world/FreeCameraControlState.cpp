/*
 * Turns one frame of keys, cursor position and wheel movement into a new orientation and position
 * for the camera controller. HandleInput turns the view first and moves it second, so movement
 * follows the heading just set. The Get functions return amounts already scaled by the frame's
 * seconds, and the Apply functions keep the angles in range. Forward and vertical movement share
 * MouseWheelState: the middle button decides which of them reads the wheel, and the reader clears
 * it.
 */
#include "world/FreeCameraControlState.h"

#include "core/AppWindow.h"
#include "core/Geometry.h"
#include "core/MouseWheelState.h"
#include "platform/input/DikCodes.h"
#include "world/CameraControllerClass.h"

namespace {

constexpr float kQuarterTurn = kPi / 2.0f;
constexpr float kThreeHalfPi = 4.712389f;

// Clears both deltas together, so that movement gathered in one wheel mode is not replayed on a
// later frame or in the other mode.
void ClearWheel() {
  MouseWheelState.wheelDelta = 0;
  MouseWheelState.middleWheelDelta = 0;
}

}  // namespace

void FreeCameraControlState::HandleInput(float seconds, CameraControllerClass& controller) {
  const float pitch = GetPitchInput(seconds);
  float yaw = GetYawInput(seconds);
  if (RightButtonDown()) {
    const int32_t x = CursorX();
    // On a screen 800 wide, x from 796 to 800 turns right and x of 0 or 1 turns left. A frame of
    // 0.02 seconds adds 0.0156 radians before the turn factor.
    if (x > App_ScreenWidth - kDragTurnEdgeBand && x <= App_ScreenWidth) {
      yaw += kEdgeTurnRate * seconds;
    } else if (x >= 0 && x < kEdgeBand) {
      yaw -= kEdgeTurnRate * seconds;
    }
  }
  const float turn = GetTurnFactor();
  if (pitch != 0.0f) ApplyPitch(turn * pitch, controller);
  if (yaw != 0.0f) ApplyYaw(turn * yaw, controller);

  const float strafe = GetStrafeInput(seconds);
  const float forward = GetForwardInput(seconds);
  const float vertical = GetVerticalInput(seconds);
  if (strafe == 0.0f && forward == 0.0f && vertical == 0.0f) return;

  // Forward along the view's heading on the ground; right is a quarter turn
  // clockwise from it.
  const float heading = controller.GetOrientation()->x;
  // Heading 0 looks along negative z, so a forward amount of 2 then lowers z by 2.
  RwV3d ahead{0.0f, 0.0f, -1.0f};
  RotateVectorHeading(&ahead, ahead, heading);
  ahead.y = 0.0f;
  RwV3d right;
  RotateVectorHeading(&right, ahead, kQuarterTurn);
  const RwV3d* p = controller.GetPosition();
  controller.SetPosition(p->x + forward * ahead.x + strafe * right.x, p->y + vertical,
                         p->z + forward * ahead.z + strafe * right.z);
}

void FreeCameraControlState::ApplyYaw(float x, CameraControllerClass& controller) {
  if (x == 0.0f) return;
  const RwV3d* o = controller.GetOrientation();
  controller.SetOrientation(WrapAngle(o->x + x), o->y, o->z);
}

void FreeCameraControlState::ApplyPitch(float x, CameraControllerClass& controller) {
  if (x == 0.0f) return;
  const RwV3d* o = controller.GetOrientation();
  // Wrapping puts upward pitches near the top of the range, so the two limits enclose a forbidden
  // middle, split at pi. For example, 1.5 + 0.2 = 1.7 stops at pi/2, and 4.8 - 0.2 = 4.6 stops at
  // 3pi/2, while 0.1 - 0.3 wraps to about 6.08 and stays.
  float pitch = WrapAngle(o->y + x);
  // Never past straight down or straight up.
  if (pitch > kQuarterTurn && pitch < kPi) {
    pitch = kQuarterTurn;
  } else if (pitch >= kPi && pitch < kThreeHalfPi) {
    pitch = kThreeHalfPi;
  }
  controller.SetOrientation(o->x, pitch, o->z);
}

float FreeCameraControlState::GetStrafeInput(float seconds) {
  const int32_t x = CursorX();
  const bool dragging = RightButtonDown();
  float input = 0.0f;
  if ((x > App_ScreenWidth - kEdgeBand && x <= App_ScreenWidth && !dragging) || KeyHeld(DIK_D) || KeyHeld(DIK_RIGHT)) {
    input = seconds;
  }
  // A separate test instead of an else, so left overwrites right when both are asked for.
  if ((x >= 0 && x < kEdgeBand && !dragging) || KeyHeld(DIK_A) || KeyHeld(DIK_LEFT)) input = -seconds;
  return input * GetMoveSpeed();
}

float FreeCameraControlState::GetForwardInput(float seconds) {
  if (MouseWheelState.middleHeld) {
    // Whole steps only: a delta of 100 gives 2, and the remainder is dropped by the clearing.
    // Returning here leaves edges and keys unread while the middle button is held.
    const int32_t steps = MouseWheelState.middleWheelDelta / kMiddleWheelStep;
    ClearWheel();
    return static_cast<float>(steps) * seconds * GetMoveSpeed();
  }
  const int32_t y = CursorY();
  float input = 0.0f;
  if ((y >= 0 && y < kEdgeBand) || KeyHeld(DIK_W) || KeyHeld(DIK_UP)) input = seconds;
  if ((y > App_ScreenHeight - kEdgeBand && y <= App_ScreenHeight) || KeyHeld(DIK_S) || KeyHeld(DIK_DOWN)) {
    input = -seconds;
  }
  return input * GetMoveSpeed();
}

float FreeCameraControlState::GetVerticalInput(float seconds) {
  if (!MouseWheelState.middleHeld && MouseWheelState.wheelDelta != 0) {
    const float delta = static_cast<float>(MouseWheelState.wheelDelta);
    ClearWheel();
    // A delta of 120 gives -3, times seconds and speed, so a positive delta lowers the camera.
    // Keys are ignored on such a frame.
    return -delta * kWheelVerticalScale * seconds * GetMoveSpeed();
  }
  float input = 0.0f;
  if (KeyHeld(DIK_R) || KeyHeld(DIK_PRIOR)) {
    input = seconds;
  } else if (KeyHeld(DIK_F) || KeyHeld(DIK_NEXT)) {
    input = -seconds;
  }
  return input * GetMoveSpeed();
}
