// The weapon questions the battle model asks of a soldier.
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"

namespace {
constexpr int32_t kSmokeType = 3;

}  // namespace

int32_t soldier::weapon_index(int32_t slot) const {
  if (slot == 3) return kSharedGrenadeRow;
  if (slot == 4) return kSharedCloseCombatRow;
  if (slot < 0 || slot > 2) return -1;
  const int32_t instance = weapon_slot[slot];
  if (!IsWeaponInstanceIndex(instance) || !weapon_instance_table[instance]) return -1;
  return weapon_instance_table[instance]->weapon;
}

bool soldier::has_weapon_in_range(int32_t distance) const {
  for (int32_t slot = 0; slot < kSoldierAmmoSlots; ++slot) {
    if (magazines[slot][kSmokeType] <= 0) continue;
    const weapon_facts* row = WeaponRowAt(weapon_index(slot));
    if (row && row->words[kWeaponMinRange] <= distance && distance <= row->words[kWeaponSmokeRange]) return true;
  }
  return false;
}

int32_t soldier::best_weapon_rating() const {
  int32_t best = 0;
  for (int32_t slot = 0; slot < kSoldierAmmoSlots; ++slot) {
    if (magazines[slot][kSmokeType] <= 0) continue;
    const weapon_facts* row = WeaponRowAt(weapon_index(slot));
    if (row && row->words[kWeaponSmokeRange] > best) best = row->words[kWeaponSmokeRange];
  }
  return best;
}

vehicle* soldier::get_vehicle() const {
  if (!IsUnitIndex(vehicle)) return nullptr;
  return vehicle_table[vehicle];
}
