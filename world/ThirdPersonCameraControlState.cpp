/*
 * Keeps the camera behind and above the followed group. HandleInput gathers the player's turning
 * into a yaw offset and a pitch, and Update adds them to a heading taken from the group's order
 * or, without one, from a member's facing.
 */
#include "world/ThirdPersonCameraControlState.h"

#include <cmath>

#include "core/Geometry.h"
#include "core/MouseWheelState.h"
#include "world/CameraControllerClass.h"
#include "world/CameraControllerHooks.h"
#include "world/GameWorldHandles.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// Order kinds whose orders carry a facing (defend, ambush, hide).
bool OrderCarriesFacing(int32_t kind) { return kind >= 3 && kind <= 5; }

}  // namespace

void ThirdPersonCameraControlState::Reset() {
  yawOffset_ = 0.0f;
  pitch_ = kResetPitch;
}

void ThirdPersonCameraControlState::HandleInput(float seconds, CameraControllerClass& controller) {
  const float pitch = GetPitchInput(seconds);
  const float yaw = GetYawInput(seconds);
  if (MouseWheelState.middleReleased) {
    controller.SetFreeMode();
    // Cleared here so that one release of the button is acted on once.
    MouseWheelState.middleReleased = false;
    return;
  }
  yawOffset_ += yaw;
  pitch_ += pitch;
}

void ThirdPersonCameraControlState::Update(CameraControllerClass& controller) {
  const int32_t followed = controller.GetFollowedGroup();
  if (followed == -1) return;
  CameraGroupView group;
  // A group the battle does not have, or one with no able member to take the
  // heading and the height from, leaves the camera where it is.
  if (!GetCameraFollowHooks().group(followed, &group) || !group.hasAbleMember) return;
  const RwV3d& centre = group.centre;

  float heading;
  if (group.orderKind != -1) {
    if (!GameLandSystem) return;
    if (OrderCarriesFacing(group.orderKind)) {
      heading = group.orderFacingDegrees * kRadiansPerDegree + yawOffset_;
    } else {
      const RwV3d toPoint{group.orderPoint.x - centre.x, group.orderPoint.y - centre.y, group.orderPoint.z - centre.z};
      // With no facing in the order, the camera looks from the group's centre towards the order's
      // point.
      heading = VectorHeading(toPoint) + yawOffset_;
    }
    heading = WrapAngle(heading);
  } else {
    heading = group.memberFacing + yawOffset_;
  }

  float height = centre.y + kHeightAbove;
  if (group.memberUnitKind != 0) height += kVehicleExtraHeight;
  // Forward is (sin, -cos) of the heading, so behind is the opposite: at heading 0 the camera
  // stands at centre.z + kDistanceBehind.
  controller.SetPosition(centre.x - kDistanceBehind * std::sin(heading), height,
                         centre.z + kDistanceBehind * std::cos(heading));
  RwV3d orientation{heading, pitch_, 0.0f};
  // Wraps a copy, leaving the accumulated pitch_ as it is.
  WrapAngles(&orientation);
  controller.SetOrientation(orientation.x, orientation.y, orientation.z);
  // Unless keep_ is set, the camera is placed once and then handed to free mode. The early returns
  // above skip this, so the state waits for a usable group.
  if (!keep_) controller.SetFreeMode();
}
