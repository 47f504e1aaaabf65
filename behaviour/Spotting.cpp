// The spotting test of one soldier against one target: the field of view,
// the band at its edge where only still or fast targets are seen, the
// concealment the range allows, and the line eye to eye. The spotting pass
// (soldier::spot_enemies) runs it every 500 ms for every able soldier
// against every enemy not yet spotted; target choice calls it directly.
// Nothing here draws a random number; a clear line leaves its obscuration
// in the observer's fire record, so the passes keep their order.
#include <cmath>

#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/LineOfSight.h"
#include "core/Geometry.h"

namespace {

constexpr float kFieldOfView = 1.5707964f;  // half of it: 90 degrees either side
constexpr float kPeripheral = 0.7853982f;   // beyond 45 degrees moving targets are harder to see
// How far into the peripheral band a moving target is still seen, by stance.
constexpr float kPeripheralProne = 0.2617991f;
constexpr float kPeripheralCrouching = 0.5235988f;
constexpr float kPeripheralStanding = 0.6675885f;
// A standing target moving at this pace or faster is seen anywhere in the band.
constexpr float kFastPace = 3.0f;

// Concealment a target may have and still be seen, by range.
struct ConcealmentBand {
  float beyond;
  int32_t below;
};
constexpr ConcealmentBand kConcealmentBands[] = {{200.0f, 250}, {100.0f, 500}, {25.0f, 750}};

bool IsMovingAction(int32_t action) { return action >= 20 && action <= 22; }

}  // namespace

bool soldier::can_see(const soldier& target) {
  const scenario* battle = GetCurrentScenario();
  if (battle && battle->training) return false;
  if (unit_kind == kUnitKindInfantry) return view_test(target);
  // A vehicle sees through its crew: nothing once none is left in its team.
  if (!next_in_team) return false;
  return view_test_mounted(target, facing, EyeHeight(*this));
}

bool soldier::view_test(const soldier& target) { return view_test_mounted(target, facing, EyeHeight(*this)); }

bool soldier::view_test_mounted(const soldier& target, float heading, float eyeHeight) {
  const RwV3d toward{target.position.x - position.x, target.position.y - position.y, target.position.z - position.z};
  const float d = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
  if (within_auto_spot_range(&target, d)) return true;
  // The range's concealment first: it needs no heading, and most enemies
  // out of sight fail it.
  for (const ConcealmentBand& band : kConcealmentBands) {
    if (d > band.beyond) {
      if (target.stance_concealment >= band.below) return false;
      break;
    }
  }
  const float bearing = VectorHeading(toward);
  float a = std::fabs(heading - bearing);
  if (a > kPi) a = kTwoPi - a;
  if (a > kFieldOfView) return false;
  if (a > kPeripheral && IsMovingAction(target.current_action)) {
    const float e = a - kPeripheral;
    switch (target.anim.stance) {
      case 0:
        if (e > kPeripheralProne) return false;
        break;
      case 1:
        if (e > kPeripheralCrouching) return false;
        break;
      case 2:
        if (target.anim.pace < kFastPace && e > kPeripheralStanding) return false;
        break;
      default:
        break;
    }
  }
  const RwV3d eye{position.x, position.y + eyeHeight, position.z};
  return line_clear(eye, EyePoint(target));
}
