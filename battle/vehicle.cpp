#include "battle/vehicle.h"

vehicle::vehicle() {
  for (auto& mount : mount_weapon) {
    for (int32_t& weapon : mount) weapon = -1;
  }
  for (int32_t& post : crew_post) post = -1;
}

bool vehicle::has_position_ammo(int32_t mountIndex, int32_t position) const {
  if (mountIndex < 0 || mountIndex >= kVehicleMounts || position < 0 || position >= kMountPositions) return false;
  for (int32_t rounds : ammo[mountIndex][position]) {
    if (rounds > 0) return true;
  }
  return false;
}
