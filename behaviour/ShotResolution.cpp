// Shot resolution and wounds: one shot of a live engagement - the hit chance
// from range and accuracy, one hit roll, the scatter of a miss, the
// bookkeeping after the shot - and for a hit, where the round strikes a
// soldier, whether protection stops it, how badly the soldier is hurt and
// what follows. Hits on vehicles go to the vehicle's damage. Every draw
// comes from the run-time generator in the order written.
#include "behaviour/ShotResolution.h"

#include <cmath>

#include "battle/AnimationDatabase.h"
#include "battle/BattleMessageHooks.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/DangerMap.h"
#include "behaviour/RoundWatch.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/TerrainCellGrid.h"
#include "behaviour/VehicleShotWatch.h"
#include "platform/crt/Random.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

namespace {

constexpr int32_t kShotGrenadeSlot = 3;
constexpr int32_t kShotCloseCombatSlot = 4;
constexpr int32_t kShotSmokeType = 3;
constexpr int32_t kFlameBurstType = 4;
constexpr int32_t kMarksmanshipWord = 10;
constexpr int32_t kLeaderRank = 5;
constexpr int32_t kFactsInfantryKills = 30;
constexpr int32_t kFactsOtherKills = 31;
constexpr int32_t kStressBroken = 6;
constexpr int32_t kGroupBerserk = 2;
// The wound reaction the animation plays, and the insert that starts it.
constexpr int32_t kWoundReaction = 204;
constexpr int32_t kInsertAction = 206;
constexpr int32_t kWoundInsertMs = -10;
constexpr int32_t kUnitKindTank = 2;
constexpr int32_t kBigMuzzleFlash = 20;

// Thresholds by row, zone column, severity.
constexpr int32_t kSeverityTable[3][3][4] = {
    {{500, 700, 900, 1000}, {500, 800, 950, 1000}, {500, 900, 975, 1000}},
    {{0, 100, 400, 1000}, {0, 400, 700, 1000}, {0, 600, 900, 1000}},
    {{0, 50, 200, 1000}, {0, 100, 500, 1000}, {0, 200, 700, 1000}},
};

float DrawOdds() { return static_cast<float>(platform::Rand() % 1000) * 0.001f; }

// A shot's hit roll, told to the watch when one is set.
float DrawHitRoll(const soldier& shooter) {
  // Only the hit rolls of fire_at_unit and fire_at_point pass here; armour, wounds and scatter
  // draw untold.
  if (const RoundWatch& watch = GetRoundWatch(); watch.hitRolled) watch.hitRolled(shooter.index);
  return DrawOdds();
}

const int32_t* ShotWeaponWords(int32_t row) {
  const weapon_facts* facts = WeaponRowAt(row);
  return facts ? facts->words : nullptr;
}

soldier* ShotSoldierAt(int32_t index) { return IsUnitIndex(index) ? soldier_table[index] : nullptr; }

const element_record* ShotElementOfType(int32_t type) {
  if (!elements_data_base || type < 0 || type >= kElementTableCapacity) return nullptr;
  return &elements_data_base[type];
}

bool ShotVehicleWorking(const vehicle* record) { return record && !record->knocked_out && !record->destroyed; }

// The slot's weapon instance, null for the grenade, close combat and an
// empty slot.
weapon_instance* SlotInstance(const soldier& s, int32_t slot) {
  if (slot < 0 || slot > 2 || !IsWeaponInstanceIndex(s.weapon_slot[slot])) return nullptr;
  return weapon_instance_table[s.weapon_slot[slot]];
}

// The animation playing the shot shows the weapon's own model: such a fire
// animation spends no round at its fire frame.
bool ShotShowsWeaponModel(const soldier& s) {
  const anim_record* r = AnimRecordAt(s.current_anim_record);
  return r && r->words[kAnimModelValue] == kAnimModelWeaponShown;
}

// The ammunition type of the shot: the forced type, else the engagement's,
// else 0.
int32_t ShotAmmo(const soldier& s) {
  if (s.active_ammo_type >= 0) return s.active_ammo_type;
  if (s.fire.ammo >= 0) return s.fire.ammo;
  return 0;
}

// A judged shot at a vehicle, told to the watch when one is set.
void TellVehicleShot(const soldier& shooter, int32_t vehicle, bool hit, bool putOutOfAction) {
  const VehicleShotWatch watch = GetVehicleShotWatch();
  if (!watch) return;
  VehicleShotSeen seen;
  seen.shooter = shooter.index;
  seen.weapon = shooter.weapon_index(shooter.get_active_weapon_slot());
  seen.vehicle = vehicle;
  seen.hit = hit;
  seen.putOutOfAction = putOutOfAction;
  watch(seen);
}

// The vehicle's main weapon: position 0 of its main mount.
bool IsMainWeapon(const vehicle& record, int32_t instance) {
  const int32_t mainMount = record.main_mount == 1 ? 1 : 0;
  return instance >= 0 && instance == record.mount_weapon[mainMount][0];
}

}  // namespace

// ---------------------------------------------------------------- rolls

// The chance that this shot hits: e^x x accuracy, x shrinking with distance
// over the weapon's reach; a burst of several rounds per shot counts nearer.
float ShotHitChance(const soldier& s, bool atUnit) {
  const int32_t slot = s.get_active_weapon_slot();
  const int32_t* w = ShotWeaponWords(s.weapon_index(slot));
  const int32_t t = ShotAmmo(s);
  // Reach is held at 100 or more, also for a weapon or type without a range, so the division below
  // is never by zero.
  float reach = w && t >= 0 && t <= 4 ? static_cast<float>(w[kWeaponRange0 + t]) : 100.0f;
  if (reach < 100.0f) reach = 100.0f;
  const float k = 0.05f * reach;
  int32_t g = 0;
  const weapon_instance* instance = SlotInstance(s, slot);
  // Each round of the burst beyond the first brings the target nearer by a twentieth of the reach.
  // Only rounds still in the magazine count, and shots at bare ground get none of this.
  if (atUnit && w && w[kWeaponRoundsPerShot] > 0 && instance) {
    const int32_t rounds =
        instance->magazine_rounds < w[kWeaponRoundsPerShot] ? instance->magazine_rounds : w[kWeaponRoundsPerShot];
    g = rounds - 1;
  }
  // Reach 1000, distance 500 and one round give x = -2.3 and e^x = 0.10; three rounds count as
  // distance 400, x = -1.84 and 0.16. At full reach 0.01 is left. Accuracy then multiplies this,
  // so at close range the result can pass 1, a sure hit.
  const float x = (s.fire.distance - static_cast<float>(g) * k) * -4.6f / reach;
  return std::exp(x) * s.accuracy();
}

int32_t RollHitZone() {
  const int32_t r = platform::Rand() % 1000;
  if (r < 100) return kZoneHead;
  if (r < 700) return kZoneBody;
  return kZoneLegs;
}

int32_t ZoneIndex(int32_t zone) {
  // Columns of the severity table and of body_protection; an unknown zone counts as body.
  if (zone == kZoneHead) return 0;
  if (zone == kZoneLegs) return 2;
  return 1;
}

bool ArmourStopsRound(int32_t protection, int32_t penetration) {
  const float h = DrawOdds();
  // No protection at all stops nothing (the draw is still made).
  if (protection <= 0) return false;
  const float a = static_cast<float>(protection);
  const float p = static_cast<float>(penetration);
  // q is the chance to get through. Protection 50 against penetration 50 gives 0.5; against 100 it
  // gives 1, which h never exceeds, so nothing is stopped; below 25 q is negative and every round
  // is stopped.
  const float q = penetration >= protection ? 0.5f * p / a : 0.5f * (2.0f * p / a - 1.0f);
  return h > q;
}

int32_t RollWoundSeverity(int32_t zone, int32_t row) {
  const int32_t r = platform::Rand() % 1000;
  // A row outside 0-2 is read as a direct hit. The draw picks the first threshold above it: with
  // 0, 100, 400, 1000 a draw of 250 gives severity 2, and severity 0, which does no harm in
  // apply_hit, cannot come up. The last threshold is 1000, so the loop finds one.
  const int32_t(&thresholds)[4] = kSeverityTable[row < 0 || row > 2 ? kSeverityRowDirect : row][ZoneIndex(zone)];
  for (int32_t k = 0; k < 4; ++k) {
    if (r < thresholds[k]) return k;
  }
  return kSeverityKilled;
}

int32_t BlastRing(int32_t d, int32_t r) {
  // Thirds in whole numbers: r = 20 gives inner up to 6, direct up to 13 and outer beyond.
  if (d <= r / 3) return kSeverityRowInner;
  if (d <= 2 * r / 3) return kSeverityRowDirect;
  return kSeverityRowOuter;
}

// The aim point scattered around the target point by `spread`: four draws.
void ScatterAimPoint(soldier& s, float spread) {
  // Drawn into names one by one, so their order does not hang on how an expression is evaluated.
  // The difference of two draws lies between -0.999 and 0.999 and tends to be small, so points
  // gather near the target.
  const float r1 = DrawOdds();
  const float r2 = DrawOdds();
  const float r3 = DrawOdds();
  const float r4 = DrawOdds();
  RwV3d p = s.fire.target_point;
  p.x += (r2 - r1) * spread;
  p.z += (r4 - r3) * spread;
  if (TheTerrainCellGrid) {
    RwV3d cell = GridFrame.WorldToGrid(p);
    TheTerrainCellGrid->ClampCell(&cell);
    p = GridFrame.GridToWorld(cell);
  }
  PlaceOnGround(&p);
  // Only aim_point moves; target_point stays as the true mark for the next shot's sight checks.
  s.fire.aim_point = p;
}

// ---------------------------------------------------------------- accuracy

float fire_record::target_posture_modifier() const {
  const soldier* t = ShotSoldierAt(target);
  if (!t) return 0.0f;
  // Added to the shooter's accuracy, so a negative value makes the target harder to hit; stance 0
  // is the hardest, stance 3 the easiest.
  if (!t->is_vehicle_unit()) {
    switch (t->anim.stance) {
      case 0:
        return -0.1f;
      case 2:
        return 0.1f;
      case 3:
        return 0.2f;
      default:
        return 0.0f;
    }
  }
  const element_record* ground = ShotElementOfType(t->terrain_type);
  return ground && ground->words[kElementOwnStanceValues] != 0 ? -0.1f : 0.1f;
}

float soldier::accuracy() const {
  // Each part is a step around the final 1.0. An obscuration of 500 costs 0.1; marksmanship 650
  // gives 0.1, morale level 2 nothing and stance 1 0.05, which with no other modifier makes 1.05.
  float a = static_cast<float>(fire.obscuration) * -0.0002f;
  a += static_cast<float>(fire.target_concealment) * -0.0002f;
  const int32_t marksmanship = facts.words[kMarksmanshipWord];
  if (marksmanship < 200) {
    a += -0.2f;
  } else if (marksmanship < 400) {
    a += -0.1f;
  } else if (marksmanship < 600) {
    a += 0.0f;
  } else if (marksmanship < 800) {
    a += 0.1f;
  } else {
    // The best marksmen, 1000 and above included.
    a += 0.2f;
  }
  switch (morale_level) {
    case 0:
    case 1:
      a += 0.15f;
      break;
    case 2:
      a += 0.0f;
      break;
    case 3:
    case 4:
      a += -0.1f;
      break;
    default:
      a += -0.2f;
      break;
  }
  if (anim.stance == 0) {
    a += 0.1f;
  } else if (anim.stance == 1) {
    a += 0.05f;
  } else {
    a += 0.0f;
  }
  a += fire.fire_bonus > 0 ? 0.1f : 0.0f;
  if (fire.target >= 0) a += fire.target_posture_modifier();
  return a + 1.0f;
}

// ---------------------------------------------------------------- shots

bool soldier::fire_at_unit() {
  // Target, sight and shooter are checked before the hit roll, so a refused shot is never told to
  // the round watch and never reaches after_shot. True means a shot was taken, hit or miss.
  if (!fire.firing) return false;
  soldier* t = ShotSoldierAt(fire.target);
  bool valid = t != nullptr;
  if (valid && fire.target_vehicle >= 0) {
    const struct vehicle* record = IsUnitIndex(fire.target_vehicle) ? vehicle_table[fire.target_vehicle] : nullptr;
    valid = ShotVehicleWorking(record) && !record->is_abandoned();
  } else if (valid) {
    valid = t->is_able() && !t->captured;
  }
  if (!valid) {
    fire.reset();
    return false;
  }
  const bool infantryTarget = fire.target_vehicle < 0;
  // Indirect fire needs no sight. For a vehicle the point alone must be seen; for a soldier, also
  // the man himself.
  if (!fire.indirect && (!can_see_point(fire.target_point) || (infantryTarget && !can_see_unit(*t)))) {
    clear_targeting();
    return false;
  }
  if (!is_able() || (crew_role != 0 && !ShotVehicleWorking(get_vehicle()))) {
    clear_targeting();
    return false;
  }
  face_point(fire.target_point, 0);
  const float p = ShotHitChance(*this, true);
  if (DrawHitRoll(*this) <= p) {
    const struct vehicle* record = crew_role != 0 ? get_vehicle() : nullptr;
    const int32_t slot = get_active_weapon_slot();
    // A hit from the vehicle's main weapon waits for its round when the ammunition is explosive:
    // ApplyRoundImpact finds crew_hit and settles it. Settling it here too would count the hit
    // twice.
    if (record && slot >= 0 && slot <= 2 && IsMainWeapon(*record, weapon_slot[slot])) {
      const int32_t* w = ShotWeaponWords(weapon_index(slot));
      const int32_t t = fire.ammo >= 0 && fire.ammo <= 4 ? fire.ammo : 1;
      if (w && w[kWeaponExplosive + t] >= 1) {
        // The hit lands with the round.
        crew_hit = true;
      } else if (infantryTarget) {
        // No round flies for this ammunition: the hit counts now.
        hit_target_soldier();
      } else {
        hit_target_vehicle();
      }
    } else if (infantryTarget) {
      hit_target_soldier();
    } else {
      hit_target_vehicle();
    }
  } else {
    // Sight is tested again after the turn towards the target; if it is gone the call ends without
    // scatter, after_shot or a missed-shot report.
    if (!fire.indirect && (!can_see_point(fire.target_point) || (infantryTarget && !can_see_unit(*t)))) {
      fire.reset();
      return false;
    }
    const float a = accuracy();
    // Accuracy 1.0 gives f = 0.1, so at distance 300 the point moves up to 30 on each axis; from
    // 1.5 up f is 0.02, which makes 6.
    const float f = a < 1.5f ? (1.5f - a) * 0.2f : 0.02f;
    ScatterAimPoint(*this, f * fire.distance);
    if (!infantryTarget) TellVehicleShot(*this, fire.target_vehicle, false, false);
  }
  // Must follow the scatter, since it launches rounds at aim_point and marks the danger map there.
  after_shot();
  if (is_vehicle_unit() || crew_role != 0) return true;
  // Only soldiers outside vehicles plan the next shot of the burst here; vehicles and crews have
  // returned above.
  if (fire.shots < burst) schedule_next_shot();
  return true;
}

bool soldier::fire_at_point() {
  if (!fire.firing) return false;
  if (fire.target >= 0) {
    clear_targeting();
    return false;
  }
  if (!is_able() || (crew_role != 0 && !ShotVehicleWorking(get_vehicle()))) {
    fire.reset();
    return false;
  }
  const float p = ShotHitChance(*this, false);
  const bool hit = DrawHitRoll(*this) <= p;
  const float a = accuracy();
  // At bare ground a hit only narrows the scatter: accuracy 1.0 at distance 200 gives 10 on a hit,
  // 25 on a miss. At accuracy 1.5 it reaches 0.
  ScatterAimPoint(*this, (1.5f - a) * (hit ? 0.1f : 0.25f) * fire.distance);
  after_shot();
  if (!is_vehicle_unit() && crew_role == 0 && fire.shots < burst) schedule_next_shot();
  return true;
}

void soldier::hit_target_soldier() {
  soldier* t = ShotSoldierAt(fire.target);
  if (!t) return;
  // Sight is tested here too: a main gun's explosive hit arrives later, when its round lands.
  if (!fire.indirect && !can_see_unit(*t)) {
    clear_targeting();
    return;
  }
  const int32_t zone = RollHitZone();
  if (t->armour_stops(zone, fire.effect_at_range, fire.target_protection)) return;
  t->apply_hit(zone, RollWoundSeverity(zone, kSeverityRowDirect), this);
}

void soldier::hit_target_vehicle() {
  if (!IsUnitIndex(fire.target_vehicle) || !vehicle_table[fire.target_vehicle]) return;
  struct vehicle& record = *vehicle_table[fire.target_vehicle];
  // Looks at where the vehicle stands now, not at target_point. A hit that loses sight is reported
  // as a miss.
  if (!fire.indirect && !can_see_point(record.position)) {
    TellVehicleShot(*this, record.vehicle_index, false, false);
    clear_targeting();
    return;
  }
  int32_t side = 0;
  int32_t location = 0;
  record.roll_hit(fire.to_target, fire.bearing, &side, &location);
  const int32_t t = ShotAmmo(*this);
  int32_t casualties = 0;
  int32_t code = 0;
  // Taken before the damage, so the watch hears of a vehicle put out of action only from the shot
  // that did it.
  const bool working = ShotVehicleWorking(&record);
  if (record.armour_stops(location, side, t, fire.effect_at_range, fire.target_protection)) {
    casualties = record.stopped_hit_casualties(location, side);
  } else {
    record.penetration_result(location, side, &casualties, &code);
  }
  record.apply_damage(location, side, casualties, code, this);
  TellVehicleShot(*this, record.vehicle_index, true, working && !ShotVehicleWorking(&record));
}

bool soldier::armour_stops(int32_t zone, int32_t penetration, int32_t extra) {
  const int32_t own = body_protection[ZoneIndex(zone)];
  // With neither the man's own protection nor the extra above 0, no draw is made, unlike in
  // ArmourStopsRound itself.
  if (own > 0 || extra > 0) return ArmourStopsRound(own + extra, penetration);
  return false;
}

// ---------------------------------------------------------------- wounds

void soldier::apply_hit(int32_t, int32_t severity, soldier* shooter) {
  // The dead take no further hits.
  if (condition == kConditionDead) return;
  int32_t outcome = 0;
  const bool wounded = condition == kConditionWounded;
  const bool incapacitated = condition == kConditionIncapacitated;
  // Wounds add up. Severity 1 wounds a fit man, incapacitates a wounded one and kills an
  // incapacitated one; severity 2 incapacitates a fit man and kills the others; severity 0 leaves
  // outcome 0, which changes nothing.
  if (severity == 1) {
    outcome = wounded ? 2 : (incapacitated ? 3 : 1);
  } else if (severity == 2) {
    outcome = wounded || incapacitated ? 3 : 2;
  } else if (severity >= 3) {
    outcome = 3;
  }
  // False with no shooter or one of the same side, so friendly fire earns no kill.
  const bool enemyShooter = shooter && shooter->side != side;
  const BattleMessageHooks& messages = GetBattleMessageHooks();
  if (outcome == 1) {
    ++hit_count;
    condition = kConditionWounded;
    anim.obstacle_code = kWoundReaction;
    queue_action(-1, kInsertAction, kWoundInsertMs, 0);
    messages.postSoldierEvent(kMessageWounded, index);
    const full_group* owner = IsUnitIndex(group) ? group_table[group] : nullptr;
    // Men of a group at morale level 2 keep their stress level through a wound; a man without a
    // group does not.
    if (!owner || owner->orders.morale.level != kGroupBerserk) {
      int32_t level = orders.morale.level - 2;
      if (level < 0 || level > 6) level = kStressBroken;
      set_stress_level(level);
    }
    request_team_action(4);
  } else if (outcome == 2) {
    if (enemyShooter) last_attacker = shooter->index;
    fall();
    condition = kConditionIncapacitated;
    fate = kConditionIncapacitated;
    messages.postSoldierEvent(kMessageIncapacitated, index);
    set_stress_level(kStressBroken);
    request_team_action(6);
  } else if (outcome == 3) {
    if (enemyShooter) {
      last_attacker = shooter->index;
      // The inner facts are the victim's: his rank chooses which of the shooter's counters grows,
      // word 30 below rank 5 and word 31 from 5 up.
      ++shooter->facts.words[facts.words[kUnitFactsRank] < kLeaderRank ? kFactsInfantryKills : kFactsOtherKills];
    }
    // Handed the soldier before fall() runs on him.
    if (TheDangerMap) TheDangerMap->AddSoldierCasualty(*this);
    fall();
    fate = kConditionDead;
    messages.postSoldierEvent(kMessageKilled, index);
    set_stress_level(kStressBroken);
    request_team_action(6);
  }
  if (outcome == 0 || is_vehicle_unit() || crew_role != 0) return;
  // A flame weapon hit may burst, once.
  for (int32_t slot = 0; slot <= 1; ++slot) {
    const int32_t* w = ShotWeaponWords(weapon_index(slot));
    if (!w || !IsFlameWeaponId(w[kWeaponId])) continue;
    // Drawn before the weapon is checked, so a weapon already unusable costs the same one draw.
    const int32_t r = platform::Rand() % 1000;
    weapon_instance* instance = SlotInstance(*this, slot);
    if (r < 500 && instance && !(instance->flags & kWeaponUnusable)) {
      // Launched from the man to himself: zero distance gives delay 0, so it lands at the next
      // countdown, and in the same pass if a landing round caused this. The flag set after it
      // keeps the weapon from bursting again.
      LaunchRound(weapon_index(slot), position, position, kFlameBurstType, false, shooter ? shooter->index : -1);
      instance->flags |= kWeaponUnusable;
    }
    break;
  }
}

// ---------------------------------------------------------------- after the shot

bool soldier::shot_shown_when_judged() const {
  const struct vehicle* record = crew_role != 0 ? get_vehicle() : nullptr;
  if (!record || !record->unit_soldier || record->unit_soldier->unit_kind != kUnitKindTank || fire.indirect)
    return false;
  const weapon_instance* instance = SlotInstance(*this, get_active_weapon_slot());
  if (!instance) return false;
  // Secondary weapons are shown at once. The main weapon is too only if its mount has a frame and
  // its flash size is at most 20.
  if (!IsMainWeapon(*record, instance->index)) return true;
  const int32_t position = instance->mount * kMountPositions + instance->mount_position;
  const bool framed = position >= 0 && position < kVehiclePositions && record->mount_positions[position].frame;
  const int32_t* w = ShotWeaponWords(instance->weapon);
  return framed && !(w && w[kWeaponMuzzleFlash] > kBigMuzzleFlash);
}

void soldier::after_shot() {
  const int32_t slot = get_active_weapon_slot();
  const int32_t weapon = weapon_index(slot);
  const int32_t* w = ShotWeaponWords(weapon);
  const struct vehicle* record = crew_role != 0 ? get_vehicle() : nullptr;
  if (record && record->unit_soldier && record->unit_soldier->unit_kind == kUnitKindTank) {
    weapon_instance* instance = SlotInstance(*this, slot);
    if (!fire.indirect && instance) {
      if (shot_shown_when_judged()) {
        // Shown and spent once, and only from a gun that holds the round.
        if (holds_round()) show_and_spend_round(false);
        ++fire.shots;
        if (fire.shots == burst) {
          fire.shots = 0;
          if (fire.target >= 0) {
            cease_fire();
          } else {
            stop_firing();
          }
        }
      }
    } else if (fire.indirect) {
      LaunchRound(weapon, position, fire.aim_point, kShotSmokeType, false, index);
      rounds_ready = expend_round(nullptr);
    }
  }
  const int32_t t = ShotAmmo(*this);
  // A missing weapon row or a type outside 0-4 counts as not explosive, so its words are never
  // read.
  const bool explosive = w && t >= 0 && t <= 4 && w[kWeaponExplosive + t] > 0;
  if (slot == kShotGrenadeSlot || slot == kShotCloseCombatSlot) {
    // Only a grenade held is thrown.
    const bool held = holds_round();
    // held was read first because spending changes what the weapon holds.
    rounds_ready = expend_round(nullptr);
    if (explosive && held) LaunchRound(weapon, position, fire.aim_point, t, !fire.indirect, index);
  } else if (crew_role == 0 && !is_vehicle_unit() && ShotShowsWeaponModel(*this)) {
    // A shoulder launcher fired nothing at its fire frame: the shot spends
    // its round, or the launcher would never run out. The reload it may ask
    // for follows once the animation has ended the burst.
    rounds_ready = expend_round(SlotInstance(*this, slot), true);
  }
  // An explosive round marks the danger map when it lands, so marking it here would count it
  // twice; the rest mark it now.
  if (explosive || !w || t < 0 || t > 4) return;
  if (TheDangerMap) TheDangerMap->AddBlast(fire.aim_point, w[kWeaponBlastStrength + t], BlastRadius(weapon, t));
}
