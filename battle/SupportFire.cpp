// Support fire: artillery, naval and air missions called onto a point. A
// request uses up one mission of the ordering player's first available kind
// of the family and turns it into a timed plan - a coloured smoke at the
// target at once, a radio message when the support is on its way, an engine
// sound for aircraft and a series of impacts - queued in the scenario's
// support queue; the scheduler carries out the events as they come due.
// Every point and time is drawn from the run-time generator inside the
// lock-step frame, so both machines plan the same impacts.
#include <cmath>

#include "battle/BattleMessageHooks.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/ChebyshevDistance.h"
#include "battle/OrderDispatcher.h"
#include "battle/PlayerHooks.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/ShotEffects.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "interface/SoundPlayer.h"
#include "platform/crt/Random.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

namespace {

constexpr int32_t kPlayers = 2;
// Kinds index support_counts: 0 to 3 are artillery, 4 is naval and 5 to 8 are air.
constexpr int32_t kNavalKind = 4;
// Message and sound numbers share the event's message field; the event's side tells them apart, -1
// meaning a sound.
constexpr int32_t kMessageArtillery = 37;
constexpr int32_t kMessageAir = 39;
constexpr int32_t kMessageNaval = 41;
constexpr int32_t kSoundFighters = 602;
constexpr int32_t kSoundBombers = 601;
constexpr uint32_t kSoundLeadMs = 3000;
constexpr int32_t kAlertDistance = 50;

constexpr float kSupportHalfPi = 1.5707964f;

// The requests test this before anything else, so a bad target costs no mission and leaves no
// smoke.
bool IsFinitePoint(const RwV3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The point lies on the terrain cell grid: each cell coordinate at least 0
// and below the grid's extent (a point that is not a number does not).
bool OnGrid(const RwV3d& point) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) return false;
  const RwV3d c = GridFrame.WorldToGrid(point);
  return c.x >= 0.0f && c.x < static_cast<float>(grid->width) && c.y >= 0.0f &&
         c.y < static_cast<float>(GridFrameRecord::kHeightLevels) && c.z >= 0.0f &&
         c.z < static_cast<float>(grid->height);
}

// Gives 0 to 0.999 in steps of 0.001; 1 is not reached.
float DrawFraction() { return static_cast<float>(platform::Rand() % 1000) * 0.001f; }

int32_t SideOf(int32_t player) { return GetPlayerHooks().sideOfPlayer(player); }

// The weapon row of the family's id for the side (side 0 the first).
int32_t SupportWeapon(int32_t side, int32_t idSide0, int32_t idOther) {
  // Any side but 0 takes the second id. The result is a table row, negative when the id is not
  // found.
  return FindWeaponIndex(side == 0 ? idSide0 : idOther);
}

// The coloured smoke that marks the target.
void MarkTarget(const RwV3d& target) { shot_effects::AddSmoke(20, target, 15.0f, 20, 5.0f, 10.0f, 4); }

// What sets one kind of bombardment apart from another. The ids are weapon ids still to be looked
// up, the spreads are radii for random_point_near, and the times are in milliseconds.
struct Barrage {
  int32_t id_side0;
  int32_t id_other;
  uint32_t delay;
  int32_t message;
  float salvo_spread;
  float shell_spread;
  uint32_t after_shell;
  uint32_t after_salvo;
};

// Salvos of four shells around the target; false when the weapon is
// missing or an impact could not be queued.
bool PlanBarrage(scenario& battle, const RwV3d& target, int32_t side, const Barrage& b) {
  const int32_t weapon = SupportWeapon(side, b.id_side0, b.id_other);
  if (weapon < 0) return false;
  // Gives 3 to 5 salvos, so 12 to 20 shells.
  const int32_t salvos = 3 + platform::Rand() % 3;
  // The first shell falls up to 5 s after the message, which is due at b.delay itself, so the
  // message is not late.
  uint32_t t = b.delay + static_cast<uint32_t>(platform::Rand() % 5000);
  bool result = battle.schedule_support_event(target, b.delay, -1, -1, side, b.message);
  for (int32_t salvo = 0; salvo < salvos; ++salvo) {
    RwV3d centre;
    battle.random_point_near(&centre, target, b.salvo_spread);
    for (int32_t shell = 0; shell < 4; ++shell) {
      RwV3d point;
      // The six draws for a point are taken even if it then falls off the map, so the draws used
      // depend on the number of salvos alone.
      battle.random_point_near(&point, centre, b.shell_spread);
      if (OnGrid(point)) {
        PlaceOnGround(&point);
        if (!battle.schedule_support_event(point, t, weapon, 1, -1, -1)) result = false;
      }
      // Time moves on for a dropped shell too, which keeps the rhythm of the rest. With 500 and
      // 2000 the shells of a salvo fall at 0, 500, 1000 and 1500 ms, and the next salvo starts at
      // 4000.
      t += b.after_shell;
    }
    t += b.after_salvo;
  }
  return result;
}

// One air pattern's impacts along u, offset along v; each point kept only
// on the map.
struct AirPattern {
  RwV3d origin;
  // The x and z parts of the direction, of length 1, so that d in Strike is a distance.
  float u[2];
  float v[2];
  uint32_t t;
};

// Plans one impact at distance d along the pattern and e to its side. A point off the map is
// skipped and counts as success; false means the queue call refused it.
bool Strike(scenario& battle, const AirPattern& p, float d, float e, int32_t c, int32_t weapon, int32_t ammo) {
  RwV3d point{p.origin.x + d * p.u[0] + e * p.v[0], 0.0f, p.origin.z + d * p.u[1] + e * p.v[1]};
  if (!OnGrid(point)) return true;
  PlaceOnGround(&point);
  // Works out as t + c + 125 * d, so the impacts sweep along the line at 8 units a second. With c
  // = 2000, d = -15 falls at t + 125 and d = 15 at t + 3875. c must be at least 125 times the
  // farthest negative d, or the time could fall below 0 before the unsigned cast.
  const int64_t due = static_cast<int64_t>(p.t) + c - static_cast<int64_t>(std::trunc(d * -125.0f));
  return battle.schedule_support_event(point, static_cast<uint32_t>(due), weapon, ammo, -1, -1);
}

bool PatternLines(scenario& battle, const AirPattern& p, int32_t side) {
  const int32_t weapon = side == 0 ? FindWeaponIndex(1038) : (side == 1 ? FindWeaponIndex(12065) : -1);
  if (weapon < 0) return false;
  bool result = true;
  // Sixteen steps of two impacts each, 32 in all, in two rows 3 units apart. A refused impact does
  // not stop the others.
  for (int32_t d = -15; d <= 15; d += 2) {
    for (float e : {1.5f, -1.5f}) {
      if (!Strike(battle, p, static_cast<float>(d), e, 2000, weapon, 0)) result = false;
    }
  }
  return result;
}

bool PatternZigzag(scenario& battle, const AirPattern& p, int32_t side) {
  const int32_t weapon = side == 0 ? FindWeaponIndex(1039) : (side == 1 ? FindWeaponIndex(12066) : -1);
  if (weapon < 0) return false;
  const int32_t ammo = side == 0 ? 2 : 0;
  bool result = true;
  float sign = -1.0f;
  // Four impacts, offset by -2.5, 2.5, -2.5 and 2.5, fall at t + 3250, 3750, 4250 and 4750.
  for (int32_t d : {-6, -2, 2, 6}) {
    if (!Strike(battle, p, static_cast<float>(d), 2.5f * sign, 4000, weapon, ammo)) result = false;
    sign = -sign;
  }
  return result;
}

bool PatternSingle(scenario& battle, const AirPattern& p) {
  const int32_t weapon = FindWeaponIndex(1004);
  if (weapon < 0) return false;
  if (!OnGrid(p.origin)) return true;
  // One impact at the centre of the pattern, about 2 s after the last impact of PatternLines at t
  // + 3875.
  return battle.schedule_support_event(p.origin, p.t + 6000, weapon, 1, -1, -1);
}

bool PatternLong(scenario& battle, const AirPattern& p) {
  const int32_t weapon = FindWeaponIndex(1004);
  if (weapon < 0) return false;
  bool result = true;
  float sign = -1.0f;
  // Eleven impacts on alternating sides, 1250 ms apart, from t + 375 to t + 12875.
  for (int32_t d = -45; d <= 55; d += 10) {
    if (!Strike(battle, p, static_cast<float>(d), 5.0f * sign, 6000, weapon, 1)) result = false;
    sign = -sign;
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------- counts

int32_t scenario::get_support_count(int32_t player, int32_t kind) const {
  if (player < 0 || player >= kPlayers || kind < 0 || kind >= kSupportKinds) return -1;
  return support_counts[player][kind];
}

// Takes one off without looking at the count, so the callers first find a kind that is available.
void scenario::use_support(int32_t player, int32_t kind) {
  if (player < 0 || player >= kPlayers || kind < 0 || kind >= kSupportKinds) return;
  --support_counts[player][kind];
}

// The lowest available kind wins: counts of {0, 0, 2, 1} give 2. Kind 0 needs a count above 0,
// while kinds 1 to 3 pass with any count but 0.
int32_t scenario::get_artillery_kind(int32_t player) const {
  if (player < 0 || player >= kPlayers) return -1;
  const int32_t* c = support_counts[player];
  if (c[0] > 0) return 0;
  for (int32_t kind = 1; kind <= 3; ++kind) {
    if (c[kind] != 0) return kind;
  }
  return -1;
}

// The same choice as for artillery, over kinds 5 to 8, with the stricter test on kind 5.
int32_t scenario::get_air_support_kind(int32_t player) const {
  if (player < 0 || player >= kPlayers) return -1;
  const int32_t* c = support_counts[player];
  if (c[5] > 0) return 5;
  for (int32_t kind = 6; kind <= 8; ++kind) {
    if (c[kind] != 0) return kind;
  }
  return -1;
}

int32_t scenario::get_naval_support_kind(int32_t player) const {
  if (player < 0 || player >= kPlayers) return -1;
  return support_counts[player][kNavalKind] > 0 ? kNavalKind : -1;
}

bool scenario::has_artillery(int32_t player) const { return get_artillery_kind(player) != -1; }
bool scenario::has_air_support(int32_t player) const { return get_air_support_kind(player) != -1; }
bool scenario::has_naval_support(int32_t player) const { return get_naval_support_kind(player) != -1; }

// Looks the kind up again, so the counts must not change between a request's choice of kind and
// this call, or another kind would pay.
void scenario::use_artillery(int32_t player) {
  const int32_t kind = get_artillery_kind(player);
  if (kind != -1) use_support(player, kind);
}

void scenario::use_air_support(int32_t player) {
  const int32_t kind = get_air_support_kind(player);
  if (kind != -1) use_support(player, kind);
}

void scenario::use_naval_support(int32_t player) {
  const int32_t kind = get_naval_support_kind(player);
  if (kind != -1) use_support(player, kind);
}

// ---------------------------------------------------------------- planning

bool scenario::schedule_support_event(const RwV3d& point, uint32_t delay, int32_t weapon, int32_t ammo, int32_t side,
                                      int32_t message) {
  // A message or sound needs no place on the map and is stored without weapon or ammunition. Side
  // -1 is allowed because it marks a sound.
  if (message > -1) {
    if (side < -1 || side > 1) return false;
    support_queue.Push(-1, -1, side, message, point, delay);
    return true;
  }
  // An impact: on the map, of a weapon the table holds, of a type it has.
  if (!OnGrid(point) || !WeaponRowAt(weapon) || ammo < -1 || ammo > 4) return false;
  // The message of -1 is what makes run_support_fire treat the event as an impact.
  support_queue.Push(weapon, ammo, -1, -1, point, delay);
  return true;
}

// Refuses without cost when the target is not finite or no mission is left. Past that point the
// mission is spent even if part of the plan could not be queued, so false does not mean that
// nothing happened.
bool scenario::request_artillery(const DispatchedOrder& order) {
  const int32_t player = order.sender_slot;
  const RwV3d target = order.point;
  if (!IsFinitePoint(target) || get_artillery_kind(player) == -1) return false;
  const int32_t kind = get_artillery_kind(player);
  MarkTarget(target);
  // One row per artillery kind, with side 0's weapon id first: kind 2 gives 1042 or 12077.
  static constexpr int32_t kIds[4][2] = {{1040, 12075}, {1041, 12076}, {1042, 12077}, {1043, 12078}};
  const Barrage barrage{
      kIds[kind][0], kIds[kind][1], GetBattleOptionsHooks().artilleryDelay(), kMessageArtillery, 40.0f, 10.0f,
      500,           2000};
  const bool result = PlanBarrage(*this, target, SideOf(player), barrage);
  use_artillery(player);
  return result;
}

bool scenario::request_naval_support(const DispatchedOrder& order) {
  const int32_t player = order.sender_slot;
  const RwV3d target = order.point;
  if (!IsFinitePoint(target) || get_naval_support_kind(player) == -1) return false;
  MarkTarget(target);
  // Compared with artillery, the salvos scatter wider (60 against 40), while the shells of a salvo
  // land closer together and faster, 200 ms apart.
  const Barrage barrage{1044, 12079, GetBattleOptionsHooks().navalDelay(), kMessageNaval, 60.0f, 6.0f, 200, 2500};
  const bool result = PlanBarrage(*this, target, SideOf(player), barrage);
  use_naval_support(player);
  return result;
}

bool scenario::request_air_support(const DispatchedOrder& order) {
  const int32_t player = order.sender_slot;
  const RwV3d target = order.point;
  if (!IsFinitePoint(target)) return false;
  const int32_t kind = get_air_support_kind(player);
  if (kind == -1) return false;
  MarkTarget(target);
  const int32_t side = SideOf(player);
  AirPattern pattern{};
  // The whole pattern is built around this scattered point, while the smoke marks the exact
  // target.
  random_point_near(&pattern.origin, target, 15.0f);
  float h = DrawFraction() * kPi;
  // The tangent has no finite value at a quarter turn, so a heading that lands on it is nudged
  // aside.
  if (h == kSupportHalfPi) h += 0.01f;
  const uint32_t d0 = GetBattleOptionsHooks().airDelay();
  pattern.t = d0 + static_cast<uint32_t>(platform::Rand() % 5000);
  bool result = schedule_support_event(pattern.origin, d0, -1, -1, side, kMessageAir);
  // The aircraft are heard 3 s before the earliest impact; never before now.
  const uint32_t soundDue = pattern.t > kSoundLeadMs ? pattern.t - kSoundLeadMs : 0;
  // Side -1 makes run_support_fire play the number as a sound instead of posting a message.
  if (!schedule_support_event(pattern.origin, soundDue, -1, -1, -1, kind == 8 ? kSoundBombers : kSoundFighters))
    result = false;
  // Along the heading, and across it (k = -1 / h as the plan has it; a
  // heading of 0 leaves the offset undefined and its impacts fall off the map).
  const float tan2 = std::tan(h) * std::tan(h);
  // These are the sizes of the cosine and sine of h, found from its tangent: h = pi / 4 gives
  // 0.707 for both.
  pattern.u[0] = std::sqrt(1.0f / (1.0f + tan2));
  pattern.u[1] = std::sqrt(tan2 / (1.0f + tan2));
  const float k = -1.0f / h;
  pattern.v[0] = std::sqrt(1.0f / (1.0f + k * k));
  pattern.v[1] = std::sqrt(k * k / (1.0f + k * k));
  // Kind is 5 to 8 here, so the default branch is kind 8.
  switch (kind) {
    case 5:
      if (!PatternLines(*this, pattern, side)) result = false;
      break;
    case 6:
      if (!PatternLines(*this, pattern, side)) result = false;
      if (!PatternSingle(*this, pattern)) result = false;
      break;
    case 7:
      if (!PatternLines(*this, pattern, side)) result = false;
      if (!PatternZigzag(*this, pattern, side)) result = false;
      break;
    default:
      if (!PatternLong(*this, pattern)) result = false;
      break;
  }
  use_air_support(player);
  return result;
}

// ---------------------------------------------------------------- delivery

void scenario::run_support_fire() {
  // Carries out all events that are due, in queue order, and stops at the first that is not, so
  // the queue must hand out the earliest first.
  while (!support_queue.empty()) {
    const AISupportFireC& top = support_queue.top();
    if (!top.valid || !top.is_due()) return;
    // Copied because top refers into the queue and is no longer valid after the pop.
    const AISupportFireC event = top;
    support_queue.pop();
    if (event.message > -1) {
      if (event.side != -1) {
        int32_t code = kMessageArtilleryComing;
        if (event.message == kMessageAir) code = kMessageAirComing;
        if (event.message == kMessageNaval) code = kMessageNavalComing;
        GetBattleMessageHooks().postBattleEvent(code, event.side);
      } else if (TheSoundPlayer) {
        TheSoundPlayer->PlaySound(event.message, event.point, false, true, -1);
      }
      // Messages and sounds both alert able soldiers of either side closer than 50 to the point;
      // impacts do not pass through here.
      for (int32_t i = 0; i < num_soldiers && i < kUnitTableSize; ++i) {
        soldier* s = soldier_table[i];
        if (!s || s->crew_role == 1 || !s->is_able()) continue;
        if (ChebyshevDistance(event.point, s->position) >= kAlertDistance) continue;
        s->request_team_action(1);
        s->posture_timer.Start();
        // Replaces the period of up to 5 s drawn at set-up, so no wait is left on the timer.
        s->posture_timer.period = 0;
      }
    } else {
      // The unit may be null when nobody is near enough; a vehicle is found up to 2.5 away,
      // infantry up to 1.25.
      ApplyBlastToUnit(event.weapon, event.ammo, event.point, find_unit_near(event.point, 1.25f));
    }
  }
}

// ---------------------------------------------------------------- geometry

bool scenario::random_point_near(RwV3d* out, const RwV3d& centre, float radius) const {
  RwV3d p = centre;
  for (float* axis : {&p.x, &p.z}) {
    // Three statements fix the order of the draws. The spread is densest near the centre and can
    // pass the radius by almost a quarter: radius 40 reaches just under 50 on each axis.
    const float a = DrawFraction();
    const float b = DrawFraction();
    const float c = DrawFraction();
    *axis += (c - b) * radius + (a - 0.5f) * radius * 0.5f;
  }
  // A point off the map keeps height 0 and still counts as a result, so callers that need the map
  // test it themselves.
  p.y = 0.0f;
  if (OnGrid(p)) PlaceOnGround(&p);
  if (out) *out = p;
  return true;
}

// Keeps the nearest infantryman and the nearest vehicle apart in one pass, then chooses between
// them. The comparisons are strict, so a unit exactly at its limit is not found and the earlier in
// the list wins a tie.
soldier* scenario::find_unit_near(const RwV3d& point, float radius) const {
  soldier* infantry = nullptr;
  soldier* vehicleUnit = nullptr;
  float bestInfantry = radius;
  float bestVehicle = 2.0f * radius;
  for (soldier* s = soldier_list; s; s = s->next_in_battle) {
    if (s->condition < kConditionFit || s->condition > kConditionIncapacitated || s->crew_role == 1) continue;
    const float d = ChebyshevDistanceF(point, s->position);
    if (s->is_vehicle_unit()) {
      if (d < bestVehicle) {
        bestVehicle = d;
        vehicleUnit = s;
      }
    } else if (s->unit_kind == kUnitKindInfantry && d < bestInfantry) {
      bestInfantry = d;
      infantry = s;
    }
  }
  // The vehicle wins when it is no farther than the infantryman: at 0.8 against 1.0 it is taken,
  // at 2.0 against 1.0 it is not.
  if (vehicleUnit && (!infantry || bestInfantry >= bestVehicle)) return vehicleUnit;
  return infantry;
}
