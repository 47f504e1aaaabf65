// What fire and damage call in the parts of soldier behaviour that come with
// their own work: the forced changes, turret aim and target choice.
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "core/Geometry.h"

// Stand-in until the forced changes are built with the frame update: the
// soldier is dead and has fallen once more.
void soldier::fall() {
  condition = kConditionDead;
  ++hit_count;
}

// Stand-in until the forced changes are built with the frame update: the
// vehicle stops where it is.
void soldier::vehicle_destroyed() { personal_destination = position; }
// Stand-in until the forced changes are built with the frame update: the
// vehicle stops where it is.
void soldier::vehicle_immobilised() { personal_destination = position; }

// Stand-in until turret aim is built with turning: the mount position wants
// the heading toward the point.
void soldier::aim_turret(const RwV3d& point, int32_t position) {
  struct vehicle* record = get_vehicle();
  if (!record || position < 0 || position >= kVehiclePositions) return;
  const float bearing = VectorHeading(RwV3d{point.x - this->position.x, 0.0f, point.z - this->position.z});
  if (position == 4) record->turret_wanted = bearing;
  record->mount_positions[position].mount_wanted = bearing;
}

// Stand-in until target choice is built with soldier thinking: no target.
int32_t soldier::pick_target_in_group(int32_t) { return -1; }
