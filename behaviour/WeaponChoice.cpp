// Weapon choice and target cover: which slot and ammunition type a soldier
// fires at this target and range, whether the weapon then fires directly or
// indirectly, how well the target's ground hides and protects it, and the
// smoke questions the orders ask. Nothing here draws from the generator.
#include <climits>

#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/WeaponTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "world/ElementTable.h"

namespace {

constexpr int32_t kChoiceGrenadeSlot = 3;
constexpr int32_t kChoiceCloseCombatSlot = 4;
constexpr int32_t kChoiceSmokeType = 3;
constexpr int32_t kTypes = 5;
constexpr int32_t kCloseRange = 10;
constexpr int32_t kChoiceWeaponKind = 34;
// Element words: concealment and protection by stance, and the vehicle-cover flag.
constexpr int32_t kConcealmentFirst = 9;
constexpr int32_t kProtectionFirst = 13;

const int32_t* ChoiceWeaponWords(int32_t row) {
  const weapon_facts* facts = WeaponRowAt(row);
  return facts ? facts->words : nullptr;
}

bool InRange(const int32_t* w, int32_t t, int32_t range) {
  return w && t >= 0 && t < kTypes && w[kWeaponMinRange] <= range && range <= w[kWeaponRange0 + t];
}

// Weapons weapon choice never scores against infantry.
bool NeverAgainstInfantry(int32_t weapon) { return IsWeaponGroup4(weapon) || IsWeaponGroup5(weapon); }

const element_record* ChoiceElementOfType(int32_t type) {
  if (!elements_data_base || type < 0 || type >= kElementTableCapacity) return nullptr;
  return &elements_data_base[type];
}

weapon_instance* ChoiceSlotInstance(const soldier& s, int32_t slot) {
  if (slot < 0 || slot > 2 || !IsWeaponInstanceIndex(s.weapon_slot[slot])) return nullptr;
  return weapon_instance_table[s.weapon_slot[slot]];
}

bool IsSmokeLauncherId(int32_t id) { return id >= 12027 && id <= 12029; }

// A magazine of another type than `type` is loaded and partly spent: it
// stays in the weapon until it is spent, so the weapon cannot change to
// `type` now.
bool HoldsPartlySpentMagazine(const weapon_instance* instance, int32_t type) {
  if (!instance || !(instance->flags & kWeaponLoaded) || instance->loaded_type == type) return false;
  const int32_t* w = ChoiceWeaponWords(instance->weapon);
  return w && instance->magazine_rounds > 0 && instance->magazine_rounds < w[kWeaponMagazineSize];
}

// The loaded magazine does for a shot of `type` at `range`: the weapon is
// set to that type, or holds a magazine of another that reaches (and is
// fired out first); a loaded smoke round never stands in for another type.
bool LoadedMagazineServes(const weapon_instance& instance, int32_t type, int32_t range) {
  const int32_t loaded = instance.loaded_type;
  if (loaded == type) return true;
  const int32_t* w = ChoiceWeaponWords(instance.weapon);
  return w && (instance.flags & kWeaponLoaded) && loaded >= 0 && loaded < kTypes && loaded != kChoiceSmokeType &&
         range <= w[kWeaponRange0 + loaded];
}

// The weapon of the slot cannot fire `type` at `range` now: it holds a
// partly spent magazine of another type that will not do for the shot, and
// a partly spent magazine is never put back among the whole ones.
bool TypeBlocked(const soldier& s, int32_t slot, int32_t type, int32_t range) {
  const weapon_instance* instance = ChoiceSlotInstance(s, slot);
  if (!HoldsPartlySpentMagazine(instance, type)) return false;
  return type == kChoiceSmokeType || !LoadedMagazineServes(*instance, type, range);
}

// The slot's weapon can fire `type` at `range` now: it has rounds of it,
// the type reaches, and no partly spent magazine of another type stands
// in the way.
bool TypeServes(const soldier& s, int32_t slot, int32_t type, int32_t range) {
  return s.count_rounds(slot, type) > 0 && InRange(ChoiceWeaponWords(s.weapon_index(slot)), type, range) &&
         !TypeBlocked(s, slot, type, range);
}

// Whether he sees what he aims at, asked at most once and only of a weapon
// that must see it: by his sight now (the walk leaves its obscuration in
// the fire record) or by the ground alone.
class AimSeen {
 public:
  AimSeen(soldier& s, const RwV3d& aim, AimSight sight) : s_(s), aim_(aim), sight_(sight) {}
  bool operator()() {
    if (answer_ < 0) answer_ = (sight_ == AimSight::Now ? s_.can_see_point(aim_) : s_.ground_shows_point(aim_)) ? 1 : 0;
    return answer_ == 1;
  }

 private:
  soldier& s_;
  RwV3d aim_;
  AimSight sight_;
  int32_t answer_ = -1;
};

// The best-scoring slot and type of slots 0-2 (3, the grenade, only when
// allowed) against a target of the kind; a weapon that must see its aim
// wins only when he sees it, and only a score of 0 or more wins (the lower
// slot, then the lower type, on ties).
WeaponPick PickBestWeapon(const soldier& s, int32_t kind, bool allowGrenade, int32_t range, AimSeen& seen) {
  WeaponPick pick;
  int32_t best = -1;
  const int32_t lastSlot = allowGrenade ? kChoiceGrenadeSlot : 2;
  for (int32_t slot = 0; slot <= lastSlot; ++slot) {
    const int32_t weapon = s.weapon_index(slot);
    const int32_t* w = ChoiceWeaponWords(weapon);
    if (!w) continue;
    for (int32_t t = 0; t < kTypes; ++t) {
      if (t == kChoiceSmokeType || !TypeServes(s, slot, t, range)) continue;
      int32_t score =
          kind == kTargetInfantry && NeverAgainstInfantry(weapon) ? -1 : WeaponTargetScore(weapon, range, kind, t);
      if (score > best && !FiresIndirectly(w) && !seen()) score = -1;
      if (score > best) {
        best = score;
        pick = WeaponPick{slot, t};
      }
    }
  }
  return pick;
}

// A crewman's type for his mount weapon (slot 0), scored the same way.
WeaponPick PickMountAmmo(const soldier& s, int32_t kind, int32_t range, AimSeen& seen) {
  const int32_t weapon = s.weapon_index(0);
  const int32_t* w = ChoiceWeaponWords(weapon);
  WeaponPick pick;
  if (!w) return pick;
  int32_t best = -1;
  for (int32_t t = 0; t < kTypes; ++t) {
    if (t == kChoiceSmokeType || !TypeServes(s, 0, t, range)) continue;
    int32_t score = WeaponTargetScore(weapon, range, kind, t);
    if (score > best && !FiresIndirectly(w) && !seen()) score = -1;
    if (score > best) {
      best = score;
      pick = WeaponPick{0, t};
    }
  }
  return pick;
}

// The first slot that fires smoke at the range: a crewman's slot 0, else
// slots 0-2 (3 only when the grenade is allowed).
WeaponPick PickSmokeWeapon(const soldier& s, bool allowGrenade, int32_t range, AimSeen& seen) {
  const int32_t lastSlot = s.crew_role != 0 ? 0 : (allowGrenade ? kChoiceGrenadeSlot : 2);
  for (int32_t slot = 0; slot <= lastSlot; ++slot) {
    const int32_t* w = ChoiceWeaponWords(s.weapon_index(slot));
    if (!w || s.count_rounds(slot, kChoiceSmokeType) <= 0 || !InRange(w, kChoiceSmokeType, range)) continue;
    if (!FiresIndirectly(w) && !seen()) continue;
    if (TypeBlocked(s, slot, kChoiceSmokeType, range)) continue;
    return WeaponPick{slot, kChoiceSmokeType};
  }
  return WeaponPick{};
}

// The pick becomes the engagement's slot (with `slotInUse`, the slot in
// use too) and its type is taken in; false for no pick. Smoke is taken in
// so that the shot spends it and nothing else (a grenade is counted as it
// is thrown).
bool TakePick(soldier& s, const WeaponPick& pick, bool slotInUse) {
  if (pick.slot < 0) return false;
  s.fire.slot = pick.slot;
  if (slotInUse) s.active_weapon_slot = pick.slot;
  s.fire.ammo = s.active_ammo_type = s.select_ammo(pick.slot, pick.type);
  return true;
}

}  // namespace

int32_t soldier::weapon_index(int32_t slot) const {
  if (slot == kChoiceGrenadeSlot) return kSharedGrenadeRow;
  if (slot == kChoiceCloseCombatSlot) return kSharedCloseCombatRow;
  if (slot < 0 || slot > 2) return -1;
  const int32_t instance = weapon_slot[slot];
  if (!IsWeaponInstanceIndex(instance) || !weapon_instance_table[instance]) return -1;
  return weapon_instance_table[instance]->weapon;
}

vehicle* soldier::get_vehicle() const {
  if (!IsUnitIndex(vehicle)) return nullptr;
  return vehicle_table[vehicle];
}

// ---------------------------------------------------------------- choice

bool soldier::choose_weapon(bool vsPoint, bool vsVehicle, bool smoke, bool allowGrenade) {
  if (is_vehicle_unit()) return false;
  bool chosen = false;
  // At a point the choosers pick as the orders at a point ask of him
  // (pick_point_weapon, from the same picks), by his sight now.
  if (smoke) {
    chosen = choose_smoke_weapon(allowGrenade);
  } else if (crew_role != 0) {
    chosen = choose_mount_ammo();
  } else {
    bool grenades = allowGrenade;
    bool settled = false;
    if (!vsPoint && !vsVehicle && is_close_range()) {
      choose_close_weapon();
      settled = fire.slot == kChoiceCloseCombatSlot;
      grenades = false;
    }
    chosen = settled || choose_best_weapon(vsPoint, vsVehicle, grenades);
  }
  if (!chosen) return false;
  set_fire_mode(weapon_index(get_active_weapon_slot()));
  const int32_t* w = ChoiceWeaponWords(weapon_index(fire.slot));
  fire.weapon_class = w ? w[kWeaponEffectClass] : 0;
  return true;
}

WeaponPick soldier::pick_point_weapon(bool smoke, bool allowGrenade, int32_t range, const RwV3d& point,
                                      AimSight sight) {
  if (is_vehicle_unit()) return WeaponPick{};
  AimSeen seen(*this, point, sight);
  if (smoke) return PickSmokeWeapon(*this, allowGrenade, range, seen);
  if (crew_role != 0) return PickMountAmmo(*this, kTargetPoint, range, seen);
  return PickBestWeapon(*this, kTargetPoint, allowGrenade, range, seen);
}

bool soldier::is_close_range() const {
  return crew_role == 0 && fire.target >= 0 && fire.target_vehicle < 0 && fire.range <= kCloseRange;
}

void soldier::choose_close_weapon() {
  fire.slot = active_weapon_slot = kChoiceCloseCombatSlot;
  fire.ammo = active_ammo_type = 0;
  int32_t bestSlot = -1;
  int32_t bestType = -1;
  int32_t best = INT_MIN;
  for (int32_t slot = 1; slot <= 2; ++slot) {
    const int32_t weapon = weapon_index(slot);
    const int32_t* w = ChoiceWeaponWords(weapon);
    if (!w || (w[kChoiceWeaponKind] != 2 && w[kChoiceWeaponKind] != 3)) continue;
    for (int32_t t = 0; t < kTypes; ++t) {
      if (t == kChoiceSmokeType || !TypeServes(*this, slot, t, fire.range)) continue;
      const int32_t score = WeaponTargetScore(weapon, fire.range, kTargetInfantry, t);
      if (score > best) {
        best = score;
        bestSlot = slot;
        bestType = t;
      }
    }
  }
  if (bestSlot < 0) return;
  if (!FiresIndirectly(ChoiceWeaponWords(weapon_index(bestSlot))) && !can_see_point(fire.target_point)) return;
  fire.slot = active_weapon_slot = bestSlot;
  fire.ammo = active_ammo_type = select_ammo(bestSlot, bestType);
}

bool soldier::choose_best_weapon(bool vsPoint, bool vsVehicle, bool allowGrenade) {
  const int32_t kind = vsPoint ? kTargetPoint : (vsVehicle ? kTargetVehicle : kTargetInfantry);
  AimSeen seen(*this, fire.target_point, AimSight::Now);
  return TakePick(*this, PickBestWeapon(*this, kind, allowGrenade, fire.range, seen), true);
}

bool soldier::choose_mount_ammo() {
  const int32_t kind = fire.target < 0 ? kTargetPoint : (fire.target_vehicle >= 0 ? kTargetVehicle : kTargetInfantry);
  AimSeen seen(*this, fire.target_point, AimSight::Now);
  return TakePick(*this, PickMountAmmo(*this, kind, fire.range, seen), false);
}

bool soldier::choose_smoke_weapon(bool allowGrenade) {
  AimSeen seen(*this, fire.target_point, AimSight::Now);
  return TakePick(*this, PickSmokeWeapon(*this, allowGrenade, fire.range, seen), true);
}

int32_t soldier::select_ammo(int32_t slot, int32_t type) {
  weapon_instance* instance = ChoiceSlotInstance(*this, slot);
  if (!instance) return type;
  const int32_t loaded = instance->loaded_type;
  if (type == kChoiceSmokeType) {
    // The round of another type in the weapon goes back among the spares,
    // whole, and smoke is taken in below (weapon choice takes no smoke
    // into a weapon whose magazine is partly spent).
    if (loaded != kChoiceSmokeType && unload_magazine(*instance, slot)) {
      instance->previous_type = loaded;
      instance->loaded_type = kChoiceSmokeType;
    }
  } else if (!LoadedMagazineServes(*instance, type, fire.range) && unload_magazine(*instance, slot)) {
    // The loaded magazine will not do: it goes back among the spares whole
    // and the type asked for is taken in below. A partly spent one stays
    // in (weapon choice passes the weapon over for this shot).
    instance->previous_type = loaded;
    instance->loaded_type = type;
  }
  instance->requested_type = type;
  // A weapon whose loaded type ran out holds no magazine: the type it goes
  // on with is taken in now, before its first shot, so that the shot is
  // fired from a full magazine and the magazine counts among its rounds.
  if (!(instance->flags & kWeaponLoaded)) load_magazine(*instance, slot, instance->loaded_type, false);
  return instance->loaded_type;
}

bool soldier::set_fire_mode(int32_t weapon) {
  const int32_t* w = ChoiceWeaponWords(weapon);
  if (!w) return false;
  switch (w[kWeaponFireMode]) {
    case 1:
      fire.indirect = 1;
      return true;
    case 2:
      fire.indirect = 0;
      return true;
    case 3:
      fire.indirect = can_see_point(fire.target_point) ? 0 : 1;
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- cover

void soldier::update_target_cover() {
  const soldier* t = IsUnitIndex(fire.target) ? soldier_table[fire.target] : nullptr;
  if (!t) {
    fire.target_concealment = fire.target_protection = -1;
    return;
  }
  const element_record* ground = ChoiceElementOfType(t->terrain_type);
  if (fire.indirect) {
    fire.target_concealment = ground ? ground->words[kConcealmentFirst + 3] : 0;
    fire.target_protection = ground ? ground->words[kProtectionFirst + 3] : 0;
  } else if (!t->is_vehicle_unit()) {
    fire.target_concealment = t->stance_concealment;
    fire.target_protection = t->stance_protection;
  } else {
    const bool covered = ground && ground->words[kElementOwnStanceValues] != 0;
    fire.target_concealment = ground ? ground->words[kConcealmentFirst + (covered ? 0 : 2)] : 0;
    fire.target_protection = ground ? ground->words[kProtectionFirst + (covered ? 0 : 2)] : 0;
  }
}

// ---------------------------------------------------------------- smoke

bool soldier::has_smoke_round() const {
  for (int32_t slot = 1; slot <= 2; ++slot) {
    const int32_t* w = ChoiceWeaponWords(weapon_index(slot));
    const weapon_instance* instance =
        IsWeaponInstanceIndex(weapon_slot[slot]) ? weapon_instance_table[weapon_slot[slot]] : nullptr;
    if (!w || !instance || !IsSmokeLauncherId(w[kWeaponId])) continue;
    if (count_rounds(slot, 2) > 0 || (instance->flags & kWeaponLoaded)) return true;
  }
  return false;
}

int32_t soldier::max_smoke_range() const {
  int32_t best = 0;
  for (int32_t slot = 0; slot <= kChoiceGrenadeSlot; ++slot) {
    const int32_t* w = ChoiceWeaponWords(weapon_index(slot));
    if (!w || count_rounds(slot, kChoiceSmokeType) <= 0) continue;
    if (w[kWeaponRange0 + kChoiceSmokeType] > best) best = w[kWeaponRange0 + kChoiceSmokeType];
  }
  return best;
}

bool soldier::carries_smoke() const {
  for (int32_t slot = 0; slot <= kChoiceGrenadeSlot; ++slot) {
    if (count_rounds(slot, kChoiceSmokeType) > 0) return true;
  }
  return false;
}

bool soldier::can_smoke_at(int32_t range) const {
  for (int32_t slot = 0; slot <= kChoiceGrenadeSlot; ++slot) {
    const int32_t* w = ChoiceWeaponWords(weapon_index(slot));
    if (w && count_rounds(slot, kChoiceSmokeType) > 0 && InRange(w, kChoiceSmokeType, range)) return true;
  }
  return false;
}
