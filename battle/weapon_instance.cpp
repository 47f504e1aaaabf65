#include "battle/weapon_instance.h"

void weapon_instance::reset(int32_t ownIndex) {
  index = ownIndex;
  weapon = owner = owner_team = reserved = -1;
  vehicle = mount_position = mount = value = -1;
  side = slot = -1;
  loaded_type = previous_type = requested_type = -1;
  flags = static_cast<uint8_t>(flags & kWeaponOwnerBits);
  magazine_rounds = 0;
  word = 0;
  low_threshold = 0;
  low_ammo = false;
  out_of_ammo = false;
}
