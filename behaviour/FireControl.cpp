// Fire control: every shot starts here. A soldier engages a soldier, a
// vehicle (through its representative) or a ground point: the fire
// solution, the weapon and ammunition, the burst, a dispersed aim point, the
// target marked as under fire and the first fire action queued. The shots
// are resolved when the fire action plays (ShotResolution.cpp). Here too:
// the crew's binding to mount weapons, the shot as seen and heard, cease
// fire and close combat. Draws come from the run-time generator in the
// order written, the same on both machines.
#include <cmath>

#include "battle/AnimationDatabase.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/ShotEffects.h"
#include "behaviour/ShotResolution.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "interface/SoundPlayer.h"
#include "platform/crt/Random.h"
#include "platform/kit/Spline.h"
#include "world/PlaceOnGround.h"

namespace {

constexpr int32_t kGrenadeSlot = 3;
constexpr int32_t kCloseCombatSlot = 4;
constexpr int32_t kUnitKindTowed = 1;
constexpr int32_t kStanding = 2;
constexpr int32_t kStanceChangeMs = 1000;
constexpr int32_t kReadyAgainMs = 3000;
constexpr uint32_t kUnderFireWatchMs = 120000;
constexpr uint32_t kAttackedWatchMs = 180000;
// The counted-burst weapon class, and the single-shot classes.
constexpr int32_t kClassCountedBurst = 8;
// A building entrance tile.
constexpr int32_t kTerrainEntrance = 56;
constexpr float kFireRadiansToDegrees = 57.295776f;

// Words of a weapon's record.
constexpr int32_t kWeaponSoundAlternate = 14;
constexpr int32_t kWeaponSound = 15;
constexpr int32_t kWeaponKind = 34;
constexpr int32_t kSkillWord = 14;
constexpr int32_t kCloseCombatWord = 13;

bool IsSingleShotClass(int32_t c) { return c == 4 || c == 5 || c == 6 || c == 10 || c == 12; }

// The kinds that play their fire action as one animation.
bool PlaysFireAsOneAnimation(int32_t animSet) {
  return animSet == 5 || animSet == 7 || (animSet >= 11 && animSet <= 19);
}

const int32_t* WeaponWords(int32_t row) {
  const weapon_facts* facts = WeaponRowAt(row);
  return facts ? facts->words : nullptr;
}

float DrawChance() { return static_cast<float>(platform::Rand() % 1000) * 0.001f; }

soldier* FireSoldierAt(int32_t index) { return IsUnitIndex(index) ? soldier_table[index] : nullptr; }

bool VehicleWorking(const vehicle* record) { return record && !record->knocked_out && !record->destroyed; }

// The soldier stands up for close combat; the delay the change costs (none
// when it already stands or may not stand).
int32_t StandUp(soldier& s) {
  const int32_t before = s.anim.stance;
  StanceState::ChangeStance(s, kStanding);
  return s.anim.stance != before ? kStanceChangeMs : 0;
}

// Where he fires from: his own position, a crewman's vehicle's.
RwV3d FiringPoint(const soldier& s) {
  if (s.crew_role != 0) {
    if (const vehicle* record = s.get_vehicle()) return record->position;
  }
  return s.position;
}

// A counted-burst weapon does not fire from inside a building, but at its
// entrance or when the building's entry is open.
bool HeldInBuilding(const soldier& s, int32_t weaponClass) {
  if (weaponClass != kClassCountedBurst || !TheTerrainCellGrid) return false;
  const int32_t type = static_cast<int32_t>(TheTerrainCellGrid->CellWordAt(s.terrain_cell) & kCellTerrainTypeMask);
  const int32_t building = shot_effects::FindBuildingAtPoint(s.position);
  return type != kTerrainEntrance && building >= 0 && !shot_effects::BuildingEntryOpen(building);
}

}  // namespace

// ---------------------------------------------------------------- solution

bool fire_record::aim_at(const soldier& shooter, bool atPoint) {
  if (shooter.is_vehicle_unit()) return false;
  const RwV3d from = FiringPoint(shooter);
  if (!atPoint) {
    const soldier* t = FireSoldierAt(target);
    if (!t) return false;
    target_point = t->position;
    if (target_vehicle >= 0 && IsUnitIndex(t->team) && team_table[t->team]) target_point = team_table[t->team]->centre;
  }
  PlaceOnGround(&target_point);
  to_target = RwV3d{target_point.x - from.x, target_point.y - from.y, target_point.z - from.z};
  bearing = VectorHeading(to_target);
  bearing_degrees = static_cast<int32_t>(bearing * kFireRadiansToDegrees);
  target_cell_x = static_cast<int32_t>(target_point.x);
  target_cell_z = static_cast<int32_t>(target_point.z);
  distance = std::sqrt(to_target.x * to_target.x + to_target.y * to_target.y + to_target.z * to_target.z);
  range = static_cast<int32_t>(distance);
  aim_point = target_point;
  return true;
}

void soldier::clear_targeting() {
  if (fire.target >= 0) {
    fire.reset();
    return;
  }
  fire.target_vehicle = fire.target_team = fire.target_group = fire.target_side = -1;
  fire.target_cell_x = fire.target_cell_z = -1;
  fire.firing = false;
}

// ---------------------------------------------------------------- engaging

namespace {

// The checks every engagement makes of the shooter.
bool MayFire(const soldier& s) {
  if (s.next_shot_ms >= 0) return false;
  if (s.crew_role != 0 && s.weapon_index(0) < 0) return false;
  if (!s.is_able()) return false;
  if (s.crew_role != 0 && !VehicleWorking(s.get_vehicle())) return false;
  return true;
}

// The weapon's range for the engagement's ammunition, and the counted-burst
// class's rule inside buildings.
bool InRangeAndPlace(const soldier& s) {
  const int32_t* w = WeaponWords(s.weapon_index(s.get_active_weapon_slot()));
  const int32_t t = s.fire.ammo;
  if (!w || t < 0 || t > 4) return false;
  if (s.fire.range < w[kWeaponMinRange] || s.fire.range > w[kWeaponRange0 + t]) return false;
  return !HeldInBuilding(s, s.fire.weapon_class);
}

// The burst of an engagement, drawn once before the dispersion.
void ChooseBurst(soldier& s, bool atPoint, bool smoke) {
  const int32_t c = s.fire.weapon_class;
  const vehicle* record = s.get_vehicle();
  const bool smallCrew = s.crew_role != 0 && record && record->size_class == 1 && record->unit_soldier;
  if (smallCrew) {
    if (IsSingleShotClass(c) || (atPoint && smoke)) {
      s.burst = 1;
    } else {
      s.burst = platform::Rand() % 5 + 1;
    }
  } else if (IsSingleShotClass(c)) {
    s.burst = 1;
  } else if (c == kClassCountedBurst) {
    if (s.rounds_ready > 6) {
      s.burst = 6;
    } else if (s.rounds_ready >= 1) {
      s.burst = s.rounds_ready - 1;
    }
  } else if (!atPoint) {
    s.burst = platform::Rand() % 7 + 1;
  } else {
    s.burst = smoke ? 1 : (platform::Rand() & 3) + 1;
  }
  const int32_t* w = WeaponWords(s.weapon_index(s.get_active_weapon_slot()));
  const int32_t perShot = w ? w[kWeaponRoundsPerShot] : 1;
  if (s.rounds_ready < perShot * s.burst) s.burst = perShot < 1 ? s.rounds_ready : s.rounds_ready / perShot;
}

// A fire action (and, when asked, a close-combat action) running or queued:
// the running one has left the queue for current_action.
bool FiringOrClosing(const soldier& s, bool closeCombatToo) {
  if (s.current_action == kActionFire || s.find_action(kActionFire) >= 0) return true;
  return closeCombatToo && (s.current_action == kActionCloseCombat || s.find_action(kActionCloseCombat) >= 0);
}

// The aim point scattered around the target point by the soldier's
// accuracy: four draws.
void Disperse(soldier& s) { ScatterAimPoint(s, (1.5f - s.accuracy()) * 0.25f * s.fire.distance); }

}  // namespace

bool soldier::engage_unit(int32_t targetIndex, bool allowGrenade) {
  if (FiringOrClosing(*this, true)) return false;
  fire.reset();
  soldier* t = FireSoldierAt(targetIndex);
  if (!t) return false;
  if (is_vehicle_unit()) {
    halt();
    if (IsUnitIndex(team) && team_table[team]) team_table[team]->engage_target(t->position, t);
    return true;
  }
  if (!MayFire(*this)) return false;
  if (t->building >= 0) return engage_point(t->position, false, allowGrenade);
  if (t->crew_role != 0) return false;
  fire.obscuration = 0;
  if (!t->spotted || !can_see_unit(*t)) return engage_point(t->position, false, allowGrenade);

  const bool vehicleTarget = t->is_vehicle_unit();
  fire.target_vehicle = vehicleTarget ? t->vehicle : -1;
  fire.target = targetIndex;
  fire.target_side = t->side;
  fire.target_team = t->team;
  fire.target_group = t->group;
  fire.shots = 0;
  if (!fire.aim_at(*this, false) || !choose_weapon(false, vehicleTarget, false, allowGrenade)) {
    clear_targeting();
    return false;
  }
  fire.effect_at_range = WeaponEffectAtRange(weapon_index(get_active_weapon_slot()), fire.ammo, fire.range);
  update_target_cover();

  if (!fire.indirect) {
    ++t->under_fire_count;
    t->under_fire_watch.Start();
    t->under_fire_watch.period = kUnderFireWatchMs;
    if (IsUnitIndex(t->group) && group_table[t->group]) {
      full_group& g = *group_table[t->group];
      g.attacked = 1;
      g.combat_timer.Start();
      g.combat_timer.period = kAttackedWatchMs;
    }
    if (!vehicleTarget) {
      soldier* shooter = this;
      if (crew_role != 0) {
        const struct vehicle* record = get_vehicle();
        shooter = record ? record->unit_soldier : nullptr;
      }
      t->suppressor = shooter;
    }
  }
  if (crew_role != 0) {
    aim_mount();
  } else {
    face_point(fire.target_point, 0);
  }
  rounds_ready = count_rounds(get_active_weapon_slot(), fire.ammo);
  fire.firing = true;

  if (get_active_weapon_slot() == kCloseCombatSlot) {
    if (close_on_target(1)) {
      next_shot_ms = shot_delay();
      burst = 6;
      fire.shots = 0;
      return true;
    }
    clear_targeting();
    return false;
  }
  if (!InRangeAndPlace(*this)) {
    clear_targeting();
    return false;
  }
  schedule_next_shot();
  ChooseBurst(*this, false, false);
  Disperse(*this);
  return true;
}

bool soldier::engage_point(const RwV3d& point, bool smoke, bool allowGrenade) {
  if (FiringOrClosing(*this, false)) return false;
  if (is_vehicle_unit()) {
    halt();
    if (IsUnitIndex(team) && team_table[team]) {
      if (smoke) {
        team_table[team]->fire_smoke_at(&point);
      } else {
        team_table[team]->engage_target(point, nullptr);
      }
    }
    return false;
  }
  clear_targeting();
  if (!MayFire(*this)) return false;
  // A new engagement is a new burst, whatever the gun was firing: the
  // count of an earlier burst cut short would outrun this one's length.
  fire.shots = 0;
  fire.obscuration = 0;
  fire.target_concealment = fire.target_protection = -1;
  fire.target_point = point;
  if (!fire.aim_at(*this, true) || !choose_weapon(true, false, smoke, allowGrenade)) {
    clear_targeting();
    return false;
  }
  if (crew_role != 0) {
    aim_mount();
  } else {
    face_point(fire.target_point, 0);
  }
  rounds_ready = count_rounds(get_active_weapon_slot(), fire.ammo);
  fire.firing = true;
  if (!InRangeAndPlace(*this)) {
    clear_targeting();
    return false;
  }
  schedule_next_shot();
  ChooseBurst(*this, true, smoke);
  Disperse(*this);
  return true;
}

bool soldier::could_engage_point(const RwV3d& point, bool smoke, bool allowGrenade) {
  if (is_vehicle_unit()) {
    const struct team* crew = IsUnitIndex(team) ? team_table[team] : nullptr;
    if (!VehicleWorking(get_vehicle()) || !crew) return false;
    for (soldier* m = crew->first_member; m; m = m->next_in_team) {
      if (m != this && m->is_able() && m->crew_role != 0 && m->could_engage_point(point, smoke, allowGrenade))
        return true;
    }
    return false;
  }
  // What lasts of the checks of engage_point: his pause passes.
  if (!is_able() || (crew_role != 0 && (weapon_index(0) < 0 || !VehicleWorking(get_vehicle())))) return false;
  RwV3d mark = point;
  PlaceOnGround(&mark);
  const RwV3d from = FiringPoint(*this);
  const RwV3d to{mark.x - from.x, mark.y - from.y, mark.z - from.z};
  const int32_t range = static_cast<int32_t>(std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z));
  const WeaponPick pick = pick_point_weapon(smoke, allowGrenade, range, point, AimSight::Ground);
  if (pick.slot < 0) return false;
  const int32_t* w = WeaponWords(weapon_index(pick.slot));
  return !HeldInBuilding(*this, w ? w[kWeaponEffectClass] : 0);
}

bool soldier::fire_paused() const { return next_shot_ms >= 0 || FiringOrClosing(*this, false); }

// ---------------------------------------------------------------- aiming

void soldier::aim_mount() {
  struct vehicle* record = get_vehicle();
  if (!record || !record->unit_soldier) return;
  soldier& rep = *record->unit_soldier;
  const int32_t instance = weapon_slot[0];
  if (!IsWeaponInstanceIndex(instance) || !weapon_instance_table[instance]) return;
  const weapon_instance& w = *weapon_instance_table[instance];
  const int32_t c = w.mount_position + kMountPositions * w.mount;
  if (c < 0 || c >= kVehiclePositions) return;
  const MountPosition& mount = record->mount_positions[c];
  if (mount.frame) {
    rep.aim_turret(fire.target_point, c);
    if (c > 3) return;
  } else if (c > 3) {
    rep.aim_turret(fire.target_point, 4);
    return;
  }
  if (rep.unit_kind == kUnitKindTowed) {
    rep.face_point(fire.target_point, 0);
    return;
  }
  if (c != 0 || record->main_mount != 0) return;
  if (!mount.frame) {
    rep.face_point(fire.target_point, 0);
    return;
  }
  // A turret position turns the hull only when the target lies beyond its
  // traverse on that side.
  float diff = fire.bearing - rep.facing;
  while (diff > kPi) diff -= kTwoPi;
  while (diff <= -kPi) diff += kTwoPi;
  const float angle = std::fabs(diff);
  if (angle < 0.01f) return;
  const int32_t limit = diff < 0.0f ? mount.arc_left : mount.arc_right;
  if (angle * kFireRadiansToDegrees >= static_cast<float>(limit)) rep.face_point(fire.target_point, 0);
}

// ---------------------------------------------------------------- scheduling

bool soldier::schedule_next_shot() {
  const int32_t delay = shot_delay();
  next_shot_ms = delay;
  if (current_action != kActionRestAim && PlaysFireAsOneAnimation(anim_set)) {
    queue_action(kActionFire, -1, delay, 0);
    return true;
  }
  if (anim_set == 9 || crew_role == 0) {
    queue_action(kActionFire, -1, delay, 0);
    return true;
  }
  // The crewman of a towed gun's main weapon has his first shot paced as
  // any man's is: the gun's fire action waits out the shot delay, and the
  // shot is judged at its fire frame, as the round it shows goes (the crew
  // fire cycle). Every other crewman queues nothing: his mount fire makes
  // every shot, judged, and has it shown at the fire frame of his
  // vehicle's fire action.
  struct vehicle* record = get_vehicle();
  soldier* rep = record ? record->unit_soldier : nullptr;
  if (!rep || rep->unit_kind != kUnitKindTowed) return true;
  const int32_t slot = get_active_weapon_slot();
  const int32_t mainMount = record->main_mount == 1 ? 1 : 0;
  if (slot < 0 || slot > 2 || weapon_slot[slot] != record->mount_weapon[mainMount][0]) return true;
  if (!FiringOrClosing(*rep, false)) rep->queue_action(kActionFire, -1, delay, 0);
  crew_cycle_active = true;
  crew_shot_unjudged = true;
  return true;
}

int32_t soldier::shot_delay() {
  int32_t base = 500;
  if (current_action == kActionRestAim || vehicle >= 0) {
    base = 0;
  } else if (anim_set == 9) {
    base = 1500;
  }
  int64_t w = 0;
  if (!is_vehicle_unit() && crew_role == 0) {
    w = anim_set == 8 ? 9000 : 1000;
  } else if (const struct vehicle* record = get_vehicle()) {
    const int32_t mainMount = record->main_mount == 1 ? 1 : 0;
    const int32_t* words = WeaponWords(weapon_index(0));
    if (words && weapon_slot[0] >= 0 && weapon_slot[0] == record->mount_weapon[mainMount][0])
      w = static_cast<int64_t>(words[kWeaponMountInterval]) * 100;
  }
  const int64_t skill = facts.words[kSkillWord];
  const int64_t delay = base + ((1499 - skill) * w / 999) * stress_factor / 999;
  return static_cast<int32_t>(delay);
}

// ---------------------------------------------------------------- cease fire

void soldier::cease_fire() {
  release_target_count();
  stop_firing();
}

void soldier::drop_engagement() {
  release_target_count();
  next_shot_ms = kReadyAgainMs;
  fire.reset();
}

void soldier::release_target_count() {
  if (soldier* t = FireSoldierAt(fire.target)) {
    if (t->under_fire_count > 0 && !fire.indirect) --t->under_fire_count;
  }
}

void soldier::stop_firing() {
  request_team_action(1);
  next_shot_ms = kReadyAgainMs;
  fire.firing = false;
  if (crew_role != 0) {
    const struct vehicle* record = get_vehicle();
    if (record && record->unit_soldier) record->unit_soldier->queue_action(kActionRest, -1, 1000, 0);
  } else {
    queue_action(kActionRestAim, -1, 0, 0);
  }
}

// ---------------------------------------------------------------- close combat

bool soldier::close_on_target(int32_t forced) {
  soldier* t = FireSoldierAt(fire.target);
  if (!t || is_vehicle_unit() || crew_role != 0 || t->is_vehicle_unit() || t->crew_role != 0) return false;
  if (!t->is_able() && t->condition != kConditionIncapacitated) return false;
  const RwV3d to{t->position.x - position.x, t->position.y - position.y, t->position.z - position.z};
  const float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
  if (d <= 5.0f) {
    const int32_t delay = StandUp(*this);
    queue_action(kActionCloseCombat, -1, delay, 0);
    if (t->is_able() && !t->closing && t->fire.target != index) {
      t->next_shot_ms = -1;
      t->engage_unit(index, false);
    }
    closing = false;
    close_combat_flags[0] = close_combat_flags[1] = close_combat_flags[2] = false;
    return true;
  }
  if (d > 10.0f && forced == 0) return false;
  closing = true;
  const int32_t delay = StandUp(*this);
  if (path_buffer) RpSplineDestroy(path_buffer);
  path_buffer = nullptr;
  path_cells.clear();
  facing = VectorHeading(to);
  // Half-way to the target, on the best cell near it: the cover search
  // moves the point onto that cell itself (what it answers is the cell's
  // place in its square, no cell of the map).
  RwV3d destination{position.x + to.x * 0.5f, position.y, position.z + to.z * 0.5f};
  find_cover_cell(destination, 2, facing, 0, 0);
  ground_height(destination);
  personal_destination = destination;
  if (TheOccupancyGrid) TheOccupancyGrid->UnmarkUnit(occupancy_cell, index);
  queue_action(kActionMove, -1, delay, 0);
  return true;
}

bool soldier::close_combat_blow() {
  const struct vehicle* record = get_vehicle();
  if (!is_able() || (crew_role != 0 && !VehicleWorking(record))) {
    clear_targeting();
    return false;
  }
  face_point(fire.target_point, 0);
  float chance = static_cast<float>(facts.words[kCloseCombatWord]) * 0.001f;
  for (int32_t slot = 1; slot <= 2; ++slot) {
    const int32_t* w = WeaponWords(weapon_index(slot));
    if (w && (w[kWeaponKind] == 1 || w[kWeaponKind] == 3)) {
      chance += 0.1f;
      break;
    }
  }
  if (DrawChance() <= chance) hit_target_soldier();
  return true;
}

// ---------------------------------------------------------------- crew binding

void soldier::bind_crew_weapon(struct vehicle* record, int32_t mount, int32_t position) {
  if (!record || (mount != 0 && mount != 1) || position < 0 || position >= kMountPositions) return;
  const int32_t instance = record->mount_weapon[mount][position];
  weapon_slot[0] = instance;
  for (int32_t t = 0; t < kSoldierAmmoTypes; ++t) magazines[0][t] = record->ammo[mount][position][t];
  // The post this crewman mans.
  crew_position = mount * kMountPositions + position;
  active_weapon_slot = 0;
  active_ammo_type = IsWeaponInstanceIndex(instance) && weapon_instance_table[instance]
                         ? weapon_instance_table[instance]->loaded_type
                         : -1;
}

void soldier::unbind_crew_weapon() {
  weapon_slot[0] = -1;
  crew_position = -1;
  for (int32_t t = 0; t < kSoldierAmmoTypes; ++t) magazines[0][t] = 0;
  active_weapon_slot = active_ammo_type = -1;
}

// ---------------------------------------------------------------- the shot seen and heard

int32_t soldier::spawn_shot_effects() {
  // No weapon shows or launches a round it does not hold.
  if (is_vehicle_unit() || !holds_round()) return 0;
  if (fire.ammo < 0 || fire.ammo > 4) fire.ammo = 1;
  const int32_t slot = get_active_weapon_slot();
  const int32_t weapon = weapon_index(slot);
  const int32_t* w = WeaponWords(weapon);
  if (!w) return 0;
  weapon_instance* instance = nullptr;
  if (slot >= 0 && slot <= 2 && IsWeaponInstanceIndex(weapon_slot[slot]))
    instance = weapon_instance_table[weapon_slot[slot]];
  const struct vehicle* record = crew_role != 0 ? get_vehicle() : nullptr;
  const bool mountWeapon = record && instance && instance->vehicle == record->vehicle_index && instance->mount >= 0 &&
                           instance->mount_position >= 0;
  RwV3d muzzle;
  if (mountWeapon) {
    const int32_t position = instance->mount * kMountPositions + instance->mount_position;
    muzzle = shot_effects::MountMuzzlePoint(*record, position);
    if (!fire.indirect) shot_effects::AddTracer(muzzle, fire.aim_point, 100.0f, fire.weapon_class, instance, true);
    const int32_t mainMount = record->main_mount == 1 ? 1 : 0;
    const bool mainWeapon = instance->index == record->mount_weapon[mainMount][0];
    shot_effects::AddMuzzleFlash(*record, position, mainWeapon, static_cast<float>(w[kWeaponMuzzleFlash]));
  } else {
    muzzle = shot_effects::SoldierMuzzlePoint(*this);
    if (!fire.indirect) shot_effects::AddTracer(muzzle, fire.aim_point, 100.0f, fire.weapon_class, instance, true);
  }
  if (w[kWeaponExplosive + fire.ammo] >= 1)
    LaunchRound(weapon, muzzle, fire.aim_point, fire.ammo, !fire.indirect, index);
  return 0;
}

void soldier::play_fire_sound(bool alternate) {
  const int32_t slot = get_active_weapon_slot();
  if (slot == kGrenadeSlot) return;
  const int32_t* w = WeaponWords(weapon_index(slot));
  if (!w || !TheSoundPlayer) return;
  const int32_t sound = w[alternate ? kWeaponSoundAlternate : kWeaponSound];
  TheSoundPlayer->PlaySound(sound, position, false, sound > 400, -1);
}

void soldier::fire_frame() {
  if (is_vehicle_unit() || crew_role != 0 || !PlaysFireAsOneAnimation(anim_set)) return;
  spawn_shot_effects();
  play_fire_sound(false);
  rounds_ready = count_rounds(get_active_weapon_slot(), fire.ammo);
}

bool soldier::fire_round(bool oneAnimation) {
  // Only a man still engaged fires, and only a round his weapon holds.
  if (!fire.firing || !holds_round()) return false;
  // The shot is judged as the round goes: a shot refused (its target down
  // or out of sight) fires no round, and every round that goes is a shot.
  ++fire.shots;
  if (!(fire.target >= 0 ? fire_at_unit() : fire_at_point())) return false;
  if (oneAnimation) {
    fire_frame();
    return true;
  }
  // Should the round empty the magazine, the reload (or rest) it asks for
  // waits until the fire animation has ended.
  show_and_spend_round(true);
  return true;
}

void soldier::show_and_spend_round(bool holdFollowUp) {
  spawn_shot_effects();
  play_fire_sound(false);
  const int32_t slot = get_active_weapon_slot();
  weapon_instance* instance = nullptr;
  if (slot >= 0 && slot <= 2 && IsWeaponInstanceIndex(weapon_slot[slot]))
    instance = weapon_instance_table[weapon_slot[slot]];
  rounds_ready = expend_round(instance, holdFollowUp);
}

// ---------------------------------------------------------------- crew fire cycle

void soldier::crew_fire_cycle() {
  struct vehicle* record = get_vehicle();
  if (!record || !record->unit_soldier) return;
  soldier& rep = *record->unit_soldier;
  if (rep.anim.current_anim_number % 10 != 0) return;
  if (rep.anim.fired) {
    rep.queue_action(kActionRest, -1, 0, 0);
    return;
  }
  const int32_t n = static_cast<int32_t>(rep.anim.frame_number);
  if (n == rep.anim.last_fire_frame) return;
  rep.anim.last_fire_frame = n;
  int32_t fireFrame = 0;
  if (anim_data_base && rep.anim.current_anim_id >= 0 && rep.anim.current_anim_id < kAnimRecordCount) {
    const int32_t recordIndex = AnimIdIndex[rep.anim.current_anim_id];
    if (recordIndex >= 0 && recordIndex < kAnimRecordCount)
      fireFrame = anim_data_base[recordIndex].words[kAnimFireFrame];
  }
  if (n < fireFrame) return;
  crew_cycle_active = false;
  if (crew_shot_unjudged) {
    // The engagement's first shot is judged as its round goes. Refused
    // (the target down or out of sight), no round goes and the gun rests.
    crew_shot_unjudged = false;
    if (!holds_round() || !(fire.target >= 0 ? fire_at_unit() : fire_at_point())) {
      rep.queue_action(kActionRest, -1, 0, 0);
      rep.anim.fired = true;
      return;
    }
  }
  // The shot was judged when the crew fired it: it is shown and its round
  // spent here, once, and only while the gun holds the round.
  if (holds_round()) show_and_spend_round(false);
  ++fire.shots;
  if (fire.shots > burst) {
    fire.shots = 0;
    if (fire.target >= 0) {
      cease_fire();
    } else {
      stop_firing();
    }
    rep.queue_action(kActionRest, -1, 1000, 0);
    crew_cycle_active = false;
  }
  rep.anim.fired = true;
}
