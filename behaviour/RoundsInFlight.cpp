/*
 * Keeps launched rounds on one linked list and settles each when its delay runs out. LaunchRound
 * appends at the tail, UpdateRoundsInFlight counts the delays down, and a round that is due first
 * hurts units, then may light and crater the ground, and last starts its sound, explosion,
 * building damage and danger. A landing can launch further rounds, so the list may grow while it
 * is walked. Chance here comes from platform::Rand, so changing the order of units, cells or rolls
 * changes the results that follow.
 */
#include "behaviour/RoundsInFlight.h"

#include <cmath>

#include "battle/ChebyshevDistance.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/DangerMap.h"
#include "behaviour/MovementReads.h"
#include "behaviour/ShotEffects.h"
#include "behaviour/ShotResolution.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/AppStep.h"
#include "core/Geometry.h"
#include "interface/SoundPlayer.h"
#include "platform/crt/Random.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

namespace {

round_in_flight* g_head = nullptr;
round_in_flight* g_tail = nullptr;

constexpr uint32_t kRoundAttackedWatchMs = 180000;
constexpr int32_t kRoundSmokeType = 3;
constexpr int32_t kImpactSoundWord = 14;
constexpr int32_t kExplosionSizeWord = 40;  // + ammunition type
constexpr int32_t kSmokeFlagWord = 36;
constexpr int32_t kElementBurnable = 0x20000;
constexpr int32_t kElementCraterable = 0x800;
constexpr int32_t kBlastProtectionCovered = 13;
constexpr int32_t kBlastProtectionOpen = 15;
constexpr int32_t kSupportProtection = 16;
constexpr float kGrenadeApex = 8.0f;
constexpr float kGrenadeRaise = 1.5f;

const int32_t* RoundWeaponWords(int32_t row) {
  const weapon_facts* facts = WeaponRowAt(row);
  return facts ? facts->words : nullptr;
}

int32_t ExplosiveValue(int32_t weapon, int32_t ammo) {
  const int32_t* w = RoundWeaponWords(weapon);
  if (!w || ammo < 0 || ammo > 4) return 0;
  return w[kWeaponExplosive + ammo];
}

// Flight speed by weapon class, units per second.
float ClassSpeed(int32_t weaponClass) {
  if (weaponClass == 5) return 20.0f;
  if (weaponClass == 4) return 30.0f;
  return 75.0f;
}

soldier* RoundSoldierAt(int32_t index) { return IsUnitIndex(index) ? soldier_table[index] : nullptr; }

using movement::ElementWord;

// Crewmen are left out because the vehicle's own unit takes the blast for them; an incapacitated
// man can still be hit, and killed.
bool InBlastReach(const soldier& s) {
  return s.crew_role == 0 && (s.is_able() || s.condition == kConditionIncapacitated);
}

// The point's cell on the grid, clamped into it.
bool TerrainCellOf(const RwV3d& point, int32_t* x, int32_t* z) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0 || grid->height <= 0) return false;
  RwV3d cell = GridFrame.WorldToGrid(point);
  grid->ClampCell(&cell);
  *x = static_cast<int32_t>(cell.x);
  *z = static_cast<int32_t>(cell.z);
  return true;
}

int32_t CellType(int32_t x, int32_t z) {
  return static_cast<int32_t>(TheTerrainCellGrid->CellWord(x, z) & kCellTerrainTypeMask);
}

// The burn and crater radius of an explosive value, in cells.
int32_t CellRadius(int32_t explosive) { return (explosive / 3) * 10 / 25; }

// The ids of weapons that set the ground burning most readily.
bool IsIncendiaryId(int32_t id) {
  switch (id) {
    case 1002:
    case 1021:
    case 1052:
    case 1076:
    case 1092:
    case 1108:
    case 1139:
    case 12002:
    case 12034:
    case 12035:
    case 12036:
    case 12103:
      return true;
    default:
      return false;
  }
}

// A blast's hit on a vehicle: side and location, armour, then the damage.
void BlastOnVehicle(vehicle& record, const RwV3d& incoming, float bearing, int32_t type, int32_t penetration,
                    int32_t protection, soldier* shooter) {
  int32_t side = 0;
  int32_t location = 0;
  record.roll_hit(incoming, bearing, &side, &location);
  int32_t casualties = 0;
  int32_t code = 0;
  // A hit the armour stops can still cost casualties; only a penetration fills in the code, which
  // otherwise stays 0.
  if (record.armour_stops(location, side, type, penetration, protection)) {
    casualties = record.stopped_hit_casualties(location, side);
  } else {
    record.penetration_result(location, side, &casualties, &code);
  }
  record.apply_damage(location, side, casualties, code, shooter);
}

void Land(const round_in_flight& round) {
  // Comes before the facts check, so a hit held back in crew_hit is settled even for a weapon row
  // without facts. It works around the launched target point; the effects below use a copy set on
  // the ground.
  ApplyRoundImpact(round.to, round.shooter, round.weapon, round.ammo);
  RwV3d impact = round.to;
  PlaceOnGround(&impact);
  const int32_t* w = RoundWeaponWords(round.weapon);
  if (!w) return;
  const int32_t ammo = round.ammo >= 0 && round.ammo <= 4 ? round.ammo : 0;
  if (TheSoundPlayer) TheSoundPlayer->PlaySound(w[kImpactSoundWord], impact, false, false, -1);
  const float size = static_cast<float>(w[kExplosionSizeWord + ammo]);
  const int32_t weaponClass = w[kWeaponEffectClass];
  int32_t kind = ammo == 0 ? 0 : (ammo == kRoundSmokeType ? 3 : 1);
  if (weaponClass == 5 || weaponClass == 14) kind = 2;
  const float heading =
      VectorHeading(RwV3d{round.to.x - round.from.x, round.to.y - round.from.y, round.to.z - round.from.z});
  shot_effects::AddExplosion(round.weapon, impact, size, kind, heading, true, 0.0666667f);
  shot_effects::DamageNearestBuilding(impact, static_cast<float>(BlastRadius(round.weapon, ammo)),
                                      w[kWeaponBlastStrength + ammo]);
  if (ammo == kRoundSmokeType) {
    shot_effects::AddSmoke(static_cast<int32_t>(4.0f * size), impact, 6.0f * size, static_cast<int32_t>(4.0f * size),
                           size, 2.0f * size, 1);
  }
  if (TheDangerMap) TheDangerMap->AddBlast(impact, w[kWeaponBlastStrength + ammo], BlastRadius(round.weapon, ammo));
}

}  // namespace

int32_t LaunchRound(int32_t weapon, const RwV3d& from, const RwV3d& to, int32_t ammo, bool direct, int32_t shooter) {
  auto* round = new round_in_flight;
  round->from = from;
  round->to = to;
  round->direct = direct ? 1 : 0;
  round->weapon = weapon;
  round->ammo = ammo;
  round->shooter = shooter;
  // Appending keeps rounds due in the same step landing in the order they were launched, and so
  // their draws in order.
  if (g_tail) {
    g_tail->next = round;
  } else {
    g_head = round;
  }
  g_tail = round;
  if (weapon == kHandGrenadeRow) {
    const soldier* thrower = RoundSoldierAt(shooter);
    const RwV3d raised{from.x, from.y + kGrenadeRaise, from.z};
    const float flight = shot_effects::ThrowGrenade(thrower ? thrower->side : 0, kGrenadeApex, raised, to);
    round->delay_ms = static_cast<int32_t>(flight * 1000.0f);
  } else {
    const RwV3d d{to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Time at 700 units a second in whole milliseconds, then stretched to the class speed. 150
    // units give 214, and 700 / 75 x 214 gives 1997 ms; the cut to whole numbers loses the last 3.
    const int32_t base = static_cast<int32_t>(length * 0.0014285714f * 1000.0f);
    const int32_t* w = RoundWeaponWords(weapon);
    const float speed = ClassSpeed(w ? w[kWeaponEffectClass] : 0);
    round->delay_ms = static_cast<int32_t>(700.0f / speed * static_cast<float>(base));
  }
  return round->delay_ms;
}

void UpdateRoundsInFlight() {
  round_in_flight* previous = nullptr;
  round_in_flight* round = g_head;
  while (round) {
    round->delay_ms -= App_StepMs;
    // A round lands only once its delay is below zero: with 100 ms left and steps of 50 it goes
    // 50, 0, -50 and lands on the third.
    if (round->delay_ms >= 0) {
      previous = round;
      round = round->next;
      continue;
    }
    // The round must stay linked while it lands: a flame weapon bursting in apply_hit calls
    // LaunchRound, which writes to the tail, and that may be this round.
    Land(*round);
    // Rounds the landing launched hang on behind it; they fly in this pass too.
    round_in_flight* next = round->next;
    if (previous) {
      previous->next = next;
    } else {
      g_head = next;
    }
    // True only if the landing appended nothing and this was the last round; with no previous one
    // the list is now empty.
    if (g_tail == round) g_tail = previous;
    delete round;
    round = next;
  }
}

void FreeRoundsInFlight() {
  while (g_head) {
    round_in_flight* next = g_head->next;
    delete g_head;
    g_head = next;
  }
  g_tail = nullptr;
}

const round_in_flight* FirstRoundInFlight() { return g_head; }

void ApplyRoundImpact(const RwV3d& point, int32_t shooter, int32_t weapon, int32_t ammo) {
  soldier* firer = RoundSoldierAt(shooter);
  // A main gun's hit was decided when it fired and waits in crew_hit for this landing. The flag is
  // cleared even if no target is left, so it counts once.
  if (firer && firer->crew_hit) {
    if (firer->fire.target >= 0 && firer->fire.target_vehicle < 0) {
      firer->hit_target_soldier();
    } else if (IsUnitIndex(firer->fire.target_vehicle) && vehicle_table[firer->fire.target_vehicle]) {
      firer->hit_target_vehicle();
    }
    firer->crew_hit = false;
  }
  const int32_t r = ExplosiveValue(weapon, ammo);
  // Table order fixes the order of draws. With r = 10, units at 0 to 9 are hit and those at 10 to
  // 19 only get the team action; r = 0 reaches nobody.
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    soldier* s = soldier_table[i];
    if (!s || !InBlastReach(*s)) continue;
    const int32_t d = ChebyshevDistance(point, s->position);
    if (d < 2 * r) s->request_team_action(1);
    if (d >= r) continue;
    if (IsUnitIndex(s->group) && group_table[s->group]) {
      full_group& g = *group_table[s->group];
      // Only a 0 is raised to 2, so another value set elsewhere is kept, while each blast starts
      // the three-minute timer again.
      if (g.attacked == 0) g.attacked = 2;
      g.combat_timer.Start();
      g.combat_timer.period = kRoundAttackedWatchMs;
    }
    if (s->is_vehicle_unit()) {
      vehicle* record = s->get_vehicle();
      if (!record || record->destroyed) continue;
      const RwV3d incoming{record->position.x - point.x, record->position.y - point.y, record->position.z - point.z};
      const int32_t penetration = BlastEffect(weapon, ammo, d);
      const int32_t type = s->terrain_type;
      const int32_t protection = ElementWord(type, kElementOwnStanceValues) != 0
                                     ? ElementWord(type, kBlastProtectionCovered)
                                     : ElementWord(type, kBlastProtectionOpen);
      BlastOnVehicle(*record, incoming, VectorHeading(incoming), 1, penetration, protection, firer);
    } else {
      const int32_t row = BlastRing(d, r);
      const int32_t zone = RollHitZone();
      const int32_t penetration = BlastEffect(weapon, ammo, d);
      if (s->armour_stops(zone, penetration, s->stance_protection)) continue;
      s->apply_hit(zone, RollWoundSeverity(zone, row), firer);
    }
  }
  IgniteAround(point, weapon, ammo);
  CraterAround(point, weapon, ammo);
}

void IgniteAround(const RwV3d& point, int32_t weapon, int32_t ammo) {
  const int32_t* w = RoundWeaponWords(weapon);
  if (!w) return;
  const int32_t b = ExplosiveValue(weapon, ammo);
  // Chances are per thousand for each cell and the first match wins. Incendiary ids and flagged
  // smoke pass even with no explosive value, then trying only the centre cell.
  int32_t chance = 200;
  if (IsIncendiaryId(w[kWeaponId])) {
    chance = 800;
  } else if (ammo == kRoundSmokeType && w[kSmokeFlagWord] != 0) {
    chance = 400;
  } else if (b < 1) {
    return;
  }
  int32_t cx = 0;
  int32_t cz = 0;
  if (!TerrainCellOf(point, &cx, &cz)) return;
  const int32_t r = CellRadius(b);
  int32_t x0 = cx - r, z0 = cz - r, x1 = cx + r, z1 = cz + r;
  TheTerrainCellGrid->ClampCell(&x0, &z0);
  TheTerrainCellGrid->ClampCell(&x1, &z1);
  int32_t drawn = 0;
  int32_t caught = 0;
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t z = z0; z <= z1; ++z) {
      // Drawn for every cell before the ground is looked at, so the number of draws depends on the
      // clamped area alone.
      const int32_t draw = platform::Rand();
      ++drawn;
      const uint32_t word = TheTerrainCellGrid->CellWord(x, z);
      const bool burnable = (ElementWord(CellType(x, z), kElementFlags) & kElementBurnable) != 0;
      if (burnable && !(word & 0x80u) && draw % 1000 < chance) ++caught;
    }
  }
  // At least a third of the cells must catch: of 25, 9 are enough (27) and 8 are not (24).
  if (caught * 3 < drawn) return;
  const float q = static_cast<float>(b / 3);
  shot_effects::AddSmoke(40, point, 60.0f, 40, 0.5f * q + 1.5f, q + 5.0f, 0);
  shot_effects::AddSmoke(15, point, 60.0f, 15, 0.5f * q + 1.5f, q + 5.0f, 3);
}

void CraterAround(const RwV3d& point, int32_t weapon, int32_t ammo) {
  int32_t cx = 0;
  int32_t cz = 0;
  if (!RoundWeaponWords(weapon) || !TerrainCellOf(point, &cx, &cz)) return;
  const int32_t r = CellRadius(ExplosiveValue(weapon, ammo));
  int32_t x0 = cx - r, z0 = cz - r, x1 = cx + r, z1 = cz + r;
  TheTerrainCellGrid->ClampCell(&x0, &z0);
  TheTerrainCellGrid->ClampCell(&x1, &z1);
  for (int32_t x = x0; x <= x1; ++x) {
    for (int32_t z = z0; z <= z1; ++z) {
      // Ground that cannot crater is passed over before the draw, so unlike IgniteAround the
      // number of draws depends on the terrain.
      if (!(ElementWord(CellType(x, z), kElementFlags) & kElementCraterable)) continue;
      if (platform::Rand() % 1000 >= 750) continue;
      // Aims at the middle of the cell, clear of the borders where rounding could pick a
      // neighbour.
      const RwV3d cell{static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(z) + 0.5f};
      RwV3d at = GridFrame.GridToWorld(cell);
      at.y = point.y;
      TheTerrainCellGrid->BlastCrater(at);
    }
  }
}

void ApplyBlastToUnit(int32_t weapon, int32_t ammo, const RwV3d& point, soldier* unit) {
  const int32_t* w = RoundWeaponWords(weapon);
  if (!w || ammo < 0 || ammo > 4) return;
  if (unit) {
    // Strength is taken at a fixed range of 500, not from a flight. No shooter is passed on, so
    // nobody is credited.
    const int32_t penetration = WeaponEffectAtRange(weapon, ammo, 500);
    const int32_t protection = ElementWord(unit->terrain_type, kSupportProtection);
    vehicle* record = unit->get_vehicle();
    // A crewman is not hit himself: his vehicle takes the round.
    if (!unit->is_vehicle_unit() && unit->crew_role == 0) {
      const int32_t zone = RollHitZone();
      if (!unit->armour_stops(zone, penetration, protection))
        unit->apply_hit(zone, RollWoundSeverity(zone, kSeverityRowDirect), nullptr);
    } else if (record) {
      // Always a top hit: the round falls from above.
      BlastOnVehicle(*record, RwV3d{0.0f, -50.0f, 0.0f}, 0.0f, ammo, penetration, protection, nullptr);
    }
  }
  // Without explosive value only the danger map is told. Otherwise a round with no shooter is
  // launched from 1.0 above the point, and the area damage follows when UpdateRoundsInFlight lands
  // it, about 9 ms on at speed 75.
  if (w[kWeaponExplosive + ammo] < 1) {
    if (TheDangerMap) TheDangerMap->AddBlast(point, w[kWeaponBlastStrength + ammo], BlastRadius(weapon, ammo));
  } else {
    LaunchRound(weapon, RwV3d{point.x, point.y + 1.0f, point.z}, point, ammo, false, -1);
  }
}

void ApplyFireDamageInRadius(const RwV3d& point, float radius) {
  const scenario* battle = GetCurrentScenario();
  if (!battle) return;
  for (soldier* s = battle->soldier_list; s; s = s->next_in_battle) {
    if (!InBlastReach(*s)) continue;
    const int32_t d = ChebyshevDistance(point, s->position);
    // Infantry die outright with no armour or severity roll: radius 5 kills at distances 0 to 4.
    if (s->unit_kind == kUnitKindInfantry) {
      if (d < static_cast<int32_t>(radius + 0.5f)) s->apply_hit(0, kSeverityKilled, nullptr);
      continue;
    }
    // Kind 1 burns from 3.0 further out, so radius 5 reaches distances below 8 for it and below 5
    // for the rest; kind 3 is passed over.
    const int32_t reach = s->unit_kind == 1 ? static_cast<int32_t>(radius + 3.0f) : static_cast<int32_t>(radius + 0.5f);
    if (s->unit_kind == 3 || d >= reach) continue;
    vehicle* record = s->get_vehicle();
    if (record && !record->destroyed) record->apply_damage(5, 3, 4, 10, nullptr);
  }
}
