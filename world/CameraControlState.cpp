/*
 * Gives control states empty default handlers and the shared arithmetic that turns keys and mouse
 * drags into speeds and angle steps. Pitch and yaw first take the turn factor from the modifier
 * keys, then prefer the right-drag over the keys, and scale by the frame's seconds. The results
 * are increments, which the caller adds and then wraps.
 */
#include "world/CameraControlState.h"

#include <cmath>

#include "core/AppWindow.h"
#include "core/Geometry.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "platform/input/DikCodes.h"

namespace {

// Beyond this many turns the angle is reduced with fmod rather than one
// turn at a time.
constexpr float kLargestStepwiseAngle = 64.0f * kTwoPi;

}  // namespace

// The destructor is pure virtual but still needs this body, because the destructors of derived
// states call it.
CameraControlState::~CameraControlState() = default;

void CameraControlState::HandleInput(float, CameraControllerClass&) {}

void CameraControlState::Update(CameraControllerClass&) {}

float CameraControlState::GetMoveSpeed() {
  if (KeyHeld(DIK_LSHIFT) || KeyHeld(DIK_RSHIFT)) return kFastMoveSpeed;
  if (KeyHeld(DIK_LCONTROL) || KeyHeld(DIK_RCONTROL)) return kSlowMoveSpeed;
  return kMoveSpeed;
}

float CameraControlState::GetTurnFactor() {
  if (KeyHeld(DIK_LSHIFT) || KeyHeld(DIK_RSHIFT)) return kFastTurnFactor;
  if (KeyHeld(DIK_LCONTROL) || KeyHeld(DIK_RCONTROL)) return kSlowTurnFactor;
  return kTurnFactor;
}

float CameraControlState::GetPitchInput(float seconds) {
  const float turn = GetTurnFactor();
  if (RightButtonDown()) {
    const float drag = DragY();
    // At factor 1, a drag of 10 over 0.02 seconds gives -0.1. Without the zero test a still mouse
    // would yield negative zero.
    return drag == 0.0f ? 0.0f : drag * turn * seconds * kDragPitchScale;
  }
  if (KeyHeld(DIK_T)) return -(turn * seconds);
  if (KeyHeld(DIK_G)) return turn * seconds;
  return 0.0f;
}

float CameraControlState::GetYawInput(float seconds) {
  const float turn = GetTurnFactor();
  // The factor counts twice for yaw, here and for the keys, so Shift turns four times as fast and
  // Ctrl one sixteenth as fast.
  if (RightButtonDown()) return turn * (turn * DragX() * seconds * kDragYawScale);
  if (KeyHeld(DIK_Q)) return -(turn * turn * seconds);
  if (KeyHeld(DIK_E)) return turn * turn * seconds;
  return 0.0f;
}

void CameraControlState::WrapAngles(RwV3d* angles) {
  if (!angles) return;
  angles->x = WrapAngle(angles->x);
  angles->y = WrapAngle(angles->y);
}

float CameraControlState::WrapAngle(float angle) {
  // Infinity must leave here too, since subtracting turns from it would never end the loop.
  if (!std::isfinite(angle)) return angle;
  // The remainder keeps its sign, so the loops below still finish the job: -1 becomes about 5.28,
  // while exactly one turn stays as it is.
  if (std::fabs(angle) > kLargestStepwiseAngle) angle = std::fmod(angle, kTwoPi);
  while (angle > kTwoPi) angle -= kTwoPi;
  while (angle < 0.0f) angle += kTwoPi;
  return angle;
}

bool CameraControlState::KeyHeld(uint8_t key) { return TheDirectInput && (TheDirectInput->keyState[key] & 0x80); }

bool CameraControlState::RightButtonDown() {
  const MouseButtonState* buttons = TheInput ? TheInput->GetMouseButtonState() : nullptr;
  return buttons && buttons->IsDown(1);
}

int32_t CameraControlState::CursorX() { return TheDirectInput ? TheDirectInput->cursorX : App_ScreenWidth / 2; }

int32_t CameraControlState::CursorY() { return TheDirectInput ? TheDirectInput->cursorY : App_ScreenHeight / 2; }

float CameraControlState::DragX() { return TheDirectInput ? TheDirectInput->dragDeltaX : 0.0f; }

float CameraControlState::DragY() { return TheDirectInput ? TheDirectInput->dragDeltaY : 0.0f; }
