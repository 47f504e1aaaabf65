// Fire control of a soldier as the battle model calls it. Target choice,
// aiming and the shots come with soldier behaviour.
#include "battle/soldier.h"

// Stand-in until fire control is built with soldier behaviour: the soldier
// takes the unit as its target and reports that it fires.
bool soldier::engage_unit(int32_t unit, bool vehicleTarget, bool) {
  if (unit < 0) return false;
  fire.target = vehicleTarget ? -1 : unit;
  fire.target_vehicle = vehicleTarget ? unit : -1;
  fire.firing = true;
  return true;
}

// Stand-in until fire control is built with soldier behaviour: the soldier
// takes the point as its target and reports that it fires.
bool soldier::engage_point(const RwV3d& point, bool, bool) {
  fire.target_point = point;
  fire.firing = true;
  return true;
}

// Stand-in until close combat is built with soldier behaviour.
bool soldier::close_on_target(int32_t) { return false; }

// Stand-in until target choice is built with soldier behaviour: no target.
int32_t soldier::pick_target_in_group(int32_t) const { return -1; }
