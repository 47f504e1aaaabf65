/*
 * Returns a weapon record to its blank state and fills it for a new holder; create leaves vehicle
 * and value at -1.
 */
#include "battle/weapon_instance.h"

void weapon_instance::reset(int32_t ownIndex) {
  index = ownIndex;
  weapon = owner = owner_team = reserved = -1;
  vehicle = mount_position = mount = value = -1;
  side = slot = -1;
  loaded_type = previous_type = requested_type = -1;
  // Keeps the high four bits, kWeaponCreated among them, and drops loaded and unusable: 0x1C
  // becomes 0x10.
  flags = static_cast<uint8_t>(flags & kWeaponOwnerBits);
  magazine_rounds = 0;
  reload_counter = 0;
  low_threshold = 0;
  low_ammo = false;
  out_of_ammo = false;
}

void weapon_instance::create(int32_t ownIndex, int32_t weaponRow, int32_t ownerSoldier, int32_t ownerTeam,
                             int32_t position, int32_t mountIndex) {
  reset(ownIndex);
  weapon = weaponRow;
  owner = ownerSoldier;
  owner_team = ownerTeam;
  mount_position = position;
  mount = mountIndex;
  flags |= kWeaponCreated;
}
