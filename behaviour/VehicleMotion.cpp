// A vehicle's moving parts as it drives and turns: the gear factor of its
// speed, the wheels and tracks, the mount positions and the turret. Run by
// the path following of its representative every tick; nothing is drawn.
#include <cmath>

#include "battle/VehicleTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "core/AppStep.h"
#include "core/Geometry.h"
#include "platform/kit/Frame.h"
#include "world/ClumpWrapperClass.h"

namespace {

constexpr int32_t kVehicleTrackSpan = 25;
constexpr int32_t kVehicleHullTurnRate = 29;
constexpr int32_t kVehicleTurretRate = 31;
constexpr int32_t kTurretPosition = 4;
constexpr int32_t kFreeTraverse = 360;
constexpr float kMotionRadiansToDegrees = 57.295776f;
constexpr float kMotionDegreesToRadians = 0.017453292f;
// Below this the mount has reached its wanted heading; the turret below the
// second.
constexpr float kMountReached = 0.03f;
constexpr float kTurretReached = 0.01f;
constexpr float kWheelWrap = 359.0f;

constexpr RwV3d kVerticalAxis{0.0f, 1.0f, 0.0f};
constexpr RwV3d kWheelAxis{0.0f, 0.0f, 1.0f};

// Replaces the frame's rotation by `degrees` about `axis`; its place stays.
void ReplaceRotation(RwFrame* frame, const RwV3d& axis, float degrees) {
  const RwV3d pos = RwFrameGetMatrix(frame)->pos;
  RwFrameRotate(frame, &axis, degrees, rwCOMBINEREPLACE);
  RwFrameGetMatrix(frame)->pos = pos;
  RwFrameUpdateObjects(frame);
}

// The hull heading as its model shows it; the soldier's heading without one.
float ModelHeading(const soldier& unit) {
  const int32_t slot = unit.current_model >= 0 && unit.current_model < kSoldierModels ? unit.current_model : 0;
  const ClumpWrapperClass* model = unit.models[slot];
  return model ? model->GetHeading() : unit.facing;
}

float DegreesAtLeastZero(float degrees) {
  while (degrees < 0.0f) degrees += 360.0f;
  return degrees;
}

}  // namespace

float vehicle::gear_factor(float& value) const {
  float factor = 1.0f;
  switch (gear) {
    case 3:
      factor = 0.1f;
      break;
    case 4:
      factor = 0.4f;
      break;
    case 5:
      factor = 0.95f;
      break;
    default:
      // Gear 6 runs at full speed, and so does any gear no move order sets.
      factor = 1.0f;
      break;
  }
  value *= factor;
  return factor;
}

void vehicle::spin_wheels(float distance) {
  const soldier* unit = unit_soldier;
  for (VehicleWheel& wheel : wheels) {
    if (wheel.frame) ReplaceRotation(wheel.frame, kWheelAxis, wheel.angle);
  }
  if (!unit) return;
  const float seconds = App_StepSeconds;
  const bool turnLeft = unit->anim.turn_left;
  if (unit->current_action == kActionTurn && hull_turn_step != 0.0f) {
    const bool withPath = unit->path_buffer != nullptr;
    float rate = VehicleFloat(facts, kVehicleHullTurnRate);
    gear_factor(rate);
    const float arc = rate / 360.0f * seconds * VehicleFloat(facts, kVehicleTrackSpan) * kPi;
    const float noPathScale = unit->unit_kind == 1 ? 20.0f : 100.0f;
    const int32_t turningSide = turnLeft ? 2 : 1;
    for (VehicleWheel& wheel : wheels) {
      // A wheel without a size cannot turn.
      if (!wheel.frame || !(wheel.radius > 0.0f)) continue;
      const float a = withPath ? arc / wheel.radius * 360.0f : unit->anim.tick_factor / wheel.radius * noPathScale;
      if (wheel.side == turningSide) {
        wheel.angle += a;
      } else if (unit->unit_kind == 1 && (wheel.side == 1 || wheel.side == 2)) {
        // A carrier's other side runs backwards.
        wheel.angle -= a;
      } else {
        continue;
      }
      if (wheel.angle > kWheelWrap || wheel.angle < -kWheelWrap) wheel.angle = 0.0f;
    }
    return;
  }
  if (distance == 0.0f) return;
  for (VehicleWheel& wheel : wheels) {
    if (!wheel.frame || !(wheel.radius > 0.0f)) continue;
    wheel.angle += distance / wheel.radius * 360.0f;
    // Past a turn either way it goes on from the same place of the turn.
    if (wheel.angle > kWheelWrap) wheel.angle -= kWheelWrap;
    if (wheel.angle < -kWheelWrap) wheel.angle += kWheelWrap;
  }
}

void vehicle::traverse_mounts() {
  const soldier* unit = unit_soldier;
  if (!unit) return;
  const float seconds = App_StepSeconds;
  const float h = ModelHeading(*unit);
  for (int32_t position = 0; position < kVehiclePositions; ++position) {
    if (position == kTurretPosition) continue;
    MountPosition& m = mount_positions[position];
    if (!m.frame) continue;
    ReplaceRotation(m.frame, kVerticalAxis, -m.mount_angle);
    if (m.mount_wanted == 0.0f) continue;
    m.mount_world_heading = mount_heading(position);
    float diff = std::fabs(m.mount_world_heading - m.mount_wanted);
    if (diff < kMountReached) {
      m.mount_wanted = 0.0f;
      continue;
    }
    bool negative = m.mount_world_heading > m.mount_wanted;
    if (diff > kPi) negative = !negative;
    float step = static_cast<float>(m.traverse_rate) * seconds + hull_turn_step;
    if (position > kTurretPosition) step += turret_step;
    if (m.arc_left == kFreeTraverse) {
      m.mount_angle += negative ? -step : step;
      if (m.mount_angle > 360.0f) m.mount_angle -= 360.0f;
      if (m.mount_angle < 0.0f) m.mount_angle += 360.0f;
      continue;
    }
    const float ref = position < kTurretPosition ? h : turret_heading;
    const float refDegrees = ref * kMotionRadiansToDegrees;
    int32_t lo = static_cast<int32_t>(static_cast<float>(m.base_bearing - m.arc_left) + refDegrees);
    const int32_t hi = static_cast<int32_t>(static_cast<float>(m.base_bearing + m.arc_right) + refDegrees);
    while (lo < 0) lo += 360;
    const float w = DegreesAtLeastZero((m.mount_wanted + h) * kMotionRadiansToDegrees);
    const float flo = static_cast<float>(lo);
    const float fhi = static_cast<float>(hi);
    // A wanted heading outside the arc: the position holds this tick.
    if ((lo < hi && flo < w && w < fhi) || (lo >= hi && fhi < w && w < flo)) continue;
    if (diff > kPi) diff = kTwoPi - diff;
    if (m.arc_left + m.arc_right >= 180) {
      const float world = m.mount_world_heading * kMotionRadiansToDegrees;
      const float turn = diff * kMotionRadiansToDegrees;
      if (negative) {
        float x = world - turn;
        if (x < 0.0f) x += 360.0f;
        if ((lo < hi && x >= fhi) || (lo >= hi && x <= fhi)) negative = false;
      } else {
        float x = world + turn;
        if (x > 360.0f) x -= 360.0f;
        if ((hi >= lo && x >= flo) || (hi < lo && x <= flo)) negative = true;
      }
    }
    m.mount_angle += negative ? -step : step;
    const float left = -static_cast<float>(m.arc_left);
    const float right = static_cast<float>(m.arc_right);
    if (m.mount_angle < left) m.mount_angle = left;
    if (m.mount_angle > right) m.mount_angle = right;
  }
}

void vehicle::turn_turret() {
  if (!turret_frame) return;
  ReplaceRotation(turret_frame, kVerticalAxis, -turret_angle);
  const soldier* unit = unit_soldier;
  if (!unit || unit->shown_condition >= 3) return;
  if (turret_wanted == 0.0f) {
    turret_step = 0.0f;
    return;
  }
  turret_heading = turret_angle * kMotionDegreesToRadians + unit->facing;
  if (turret_heading > kTwoPi) turret_heading -= kTwoPi;
  if (turret_heading < 0.0f) turret_heading += kTwoPi;
  const float diff = std::fabs(turret_heading - turret_wanted);
  if (diff < kTurretReached) {
    turret_step = 0.0f;
    return;
  }
  bool negative = turret_wanted < turret_heading;
  if (diff > kPi) negative = turret_heading <= turret_wanted;
  // The hull's step in radians is added as it stands.
  turret_step = App_StepSeconds * VehicleFloat(facts, kVehicleTurretRate) + hull_turn_step;
  if (negative) turret_step = -turret_step;
  turret_angle += turret_step;
  if (turret_angle > 360.0f) turret_angle -= 360.0f;
  if (turret_angle < 0.0f) turret_angle += 360.0f;
}
