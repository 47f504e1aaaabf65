/*
 * Gives a new vehicle record its empty markers and answers read-only questions about what its
 * mounts hold. get_mount_weapon turns a mount or position out of range into -1, and the other
 * weapon queries build on that answer. Those that need the weapon's own state go on from the index
 * to the shared weapon_instance_table.
 */
#include "battle/vehicle.h"

#include "battle/UnitTables.h"
#include "battle/weapon_instance.h"

// mount_weapon and crew_post have no initialiser in the header, and a 0 left in mount_weapon would
// read as a held weapon.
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

namespace {
bool IsMountPosition(int32_t mountIndex, int32_t position) {
  return mountIndex >= 0 && mountIndex < kVehicleMounts && position >= 0 && position < kMountPositions;
}
}  // namespace

bool vehicle::has_mount_weapon(int32_t mountIndex, int32_t position) const {
  return get_mount_weapon(mountIndex, position) != -1;
}

int32_t vehicle::get_mount_weapon(int32_t mountIndex, int32_t position) const {
  if (!IsMountPosition(mountIndex, position)) return -1;
  return mount_weapon[mountIndex][position];
}

bool vehicle::has_mount_ammo(int32_t mountIndex, int32_t position, int32_t type) const {
  if (!IsMountPosition(mountIndex, position) || type < 0 || type >= kVehicleAmmoTypes) return false;
  return ammo[mountIndex][position][type] > 0;
}

bool vehicle::holds_rounds(int32_t mountIndex, int32_t position, int32_t type) const {
  if (has_mount_ammo(mountIndex, position, type)) return true;
  // With no spare rounds the loaded magazine can still answer: a type 2 counter at 0 gives true
  // when the weapon is flagged loaded with loaded_type 2.
  const int32_t index = get_mount_weapon(mountIndex, position);
  const weapon_instance* instance = IsWeaponInstanceIndex(index) ? weapon_instance_table[index] : nullptr;
  return instance && (instance->flags & kWeaponLoaded) && instance->loaded_type == type;
}

bool vehicle::is_mount_weapon_flagged(int32_t mountIndex, int32_t position) const {
  const int32_t instance = get_mount_weapon(mountIndex, position);
  if (!IsWeaponInstanceIndex(instance) || !weapon_instance_table[instance]) return false;
  return (weapon_instance_table[instance]->flags & kWeaponUnusable) != 0;
}
