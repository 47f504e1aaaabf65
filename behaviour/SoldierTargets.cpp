// A soldier's choice of target: which enemies its order allows, how each
// scores, the best of a group or of all, and the suppressive area fire a
// group in contact lays down. Lock-step: one draw per candidate scored, in
// the enemy side's list order, and one per suppressive-fire roll.
#include <cmath>
#include <cstdlib>

#include "battle/ChebyshevDistance.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/SoldierOrders.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "platform/crt/Random.h"
#include "world/GridFrame.h"

using namespace soldier_orders;

namespace {

constexpr int32_t kTargetValueWord = 16;
constexpr int32_t kWeaponMaxRange = 32;
constexpr int32_t kAlwaysAllowed = 10;
constexpr int32_t kOpenHalfArc = 90;
constexpr int32_t kOrderRange[3] = {5, 50, 25};
constexpr int32_t kOtherOrderRange = 15;
// Bonus by own and target group quality.
constexpr int32_t kMatchBonus[4][4] = {{5, 7, 5, 3}, {3, 5, 7, 10}, {3, 7, 7, 7}, {5, 8, 5, 7}};
// Staying on the last target, by own group quality.
constexpr int32_t kPreviousTargetBonus[4] = {5, 45, 35, 55};
constexpr float kTargetDegreesPerRadian = 57.295776f;

constexpr uint32_t kAreaFirePeriodMs = 90000;
constexpr float kAreaFireMinDistance = 15.0f;
constexpr float kAreaFireShare = 0.33f;
constexpr float kAreaFireReach = 30.0f;
constexpr int32_t kTargetSmokeType = 3;
constexpr int32_t kInfantryAreaChance = 200;
constexpr int32_t kCarrierAreaChance = 800;
constexpr int32_t kTankAreaChance = 500;

// The enemy side's list: its first soldier, null for none.
soldier* EnemyList(const soldier& s) {
  if (s.side < 0 || s.side >= kSideCount) return nullptr;
  const int32_t enemy = 1 - s.side;
  return side_lists[enemy].side == enemy ? side_lists[enemy].first : nullptr;
}

soldier* NextOfList(const soldier& s, int32_t listSide) { return s.next_in_side[listSide]; }

bool Candidate(const soldier& t) { return t.is_able() && !t.surrendered && t.spotted && t.crew_role != 1; }

// A mount position of the vehicle with smoke to fire: rounds of the smoke
// type, or a loaded smoke magazine. Mount 0's positions first.
bool MountHasSmoke(const vehicle& v) {
  for (int32_t mount = 0; mount < kVehicleMounts; ++mount) {
    for (int32_t position = 0; position < kMountPositions; ++position) {
      if (!v.has_mount_weapon(mount, position) || v.is_mount_weapon_flagged(mount, position) ||
          v.weapon_out[mount * kMountPositions + position])
        continue;
      if (v.holds_rounds(mount, position, kTargetSmokeType)) return true;
    }
  }
  return false;
}

// The chance per mille that the soldier lays area fire; 0 when it cannot.
int32_t AreaFireChance(const soldier& s) {
  if (s.unit_kind == kUnitKindInfantry) return s.crew_role != 1 && s.carries_smoke() ? kInfantryAreaChance : 0;
  const vehicle* v = s.get_vehicle();
  if ((s.unit_kind != 1 && s.unit_kind != 2) || !v || !MountHasSmoke(*v)) return 0;
  return s.unit_kind == 1 ? kCarrierAreaChance : kTankAreaChance;
}

}  // namespace

namespace {

// The best-scoring candidate of the enemy list that `allowed` lets through
// and the soldier sees; the first of equal scores. One draw per candidate
// scored.
template <typename Allowed>
soldier* BestTarget(soldier& s, Allowed allowed) {
  soldier* best = nullptr;
  int32_t bestScore = 0;
  const int32_t listSide = s.side >= 0 && s.side < kSideCount ? 1 - s.side : 0;
  for (soldier* t = EnemyList(s); t; t = NextOfList(*t, listSide)) {
    if (!Candidate(*t) || !allowed(*t) || !s.can_see(*t)) continue;
    const int32_t score = s.target_score(t->index);
    if (!best || score > bestScore) {
      best = t;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

int32_t soldier::pick_target_in_group(int32_t g) {
  target_ptr = BestTarget(*this, [g](const soldier& t) { return !IsUnitIndex(g) || t.group == g; });
  return target_ptr ? target_ptr->index : -1;
}

int32_t soldier::pick_target_in_reach(int32_t g) {
  const int32_t reach = Reach(*this);
  target_ptr = BestTarget(*this, [this, g, reach](const soldier& t) {
    return t.group == g && WholeLength(position, t.position) <= reach;
  });
  return target_ptr ? target_ptr->index : -1;
}

int32_t soldier::pick_target_for_order(int32_t kind) {
  target_ptr = BestTarget(*this, [this, kind](const soldier& t) { return target_allowed(t.index, kind); });
  return target_ptr ? target_ptr->index : -1;
}

bool soldier::target_allowed(int32_t target, int32_t kind) const {
  const soldier* t = SoldierAt(target);
  if (!t || !t->is_able() || t->crew_role == 1) return false;
  const int32_t ownKind = SearchOrderKind(*this);
  if (unit_kind == 2 && ownKind == kOrderMoveAssault && !t->is_vehicle_unit()) return false;
  const int32_t d = WholeLength(position, t->position);
  if (d <= kAlwaysAllowed) return true;
  int32_t range = kOtherOrderRange;
  int32_t halfArc = kOpenHalfArc;
  if (ownKind >= kOrderDefend && ownKind <= kOrderHide) {
    const AIGroupOrder* order = SearchOrder(*this);
    range = order ? order->radius : 0;
    halfArc = order ? order->arc : 0;
  } else if (kind >= 0 && kind <= 2) {
    range = kOrderRange[kind];
  }
  if (d > range) return false;
  const int32_t b = WholeDegreesToward(position, t->position);
  const int32_t f = static_cast<int32_t>(facing * kTargetDegreesPerRadian);
  int32_t diff = b - f;
  if (diff < -180) diff += 360;
  if (diff > 180) diff -= 360;
  return diff > -halfArc && diff < halfArc;
}

int32_t soldier::target_score(int32_t target) const {
  const soldier* t = SoldierAt(target);
  if (!t || !t->is_able() || t->crew_role == 1) return -1;
  int32_t s = t->facts.words[kTargetValueWord];
  const int32_t d = ChebyshevDistance(position, t->position);
  if (d <= 10) {
    s += (11 - d) * 10;
  } else if (d <= 25) {
    s += 5;
  }
  // Without a weapon the soldier reaches nothing.
  const weapon_facts* weapon = WeaponRowAt(weapon_index(get_active_weapon_slot()));
  const int32_t r = weapon ? weapon->words[kWeaponMaxRange] : 0;
  const int32_t q = static_cast<int32_t>(static_cast<float>(r) * 0.05f);
  if (d > r || q < 1) {
    s -= 10;
  } else {
    s += 10 - d / q;
  }
  const full_group* own = GroupAt(group);
  const full_group* theirs = GroupAt(t->group);
  const int32_t ownQuality = own ? GroupQuality(*own) : -1;
  const int32_t theirQuality = theirs ? GroupQuality(*theirs) : -1;
  if (ownQuality >= 0 && theirQuality >= 0) s += kMatchBonus[ownQuality][theirQuality];
  if (t->index == fire.previous_target) {
    if (ownQuality >= 0) s += kPreviousTargetBonus[ownQuality];
  } else if (t->under_fire_count > 0) {
    s -= 5;
  }
  if (t->fire.target == index) {
    s += 15;
  } else if (group >= 0 && t->fire.target_group == group) {
    s += 5;
  }
  s += platform::Rand() % 5;
  return s;
}

bool soldier::suppressive_fire() {
  if (second_timer.Elapsed() < second_timer.period) return false;
  const full_group* g = GroupAt(group);
  const bool contact = g && g->orders.contact;
  const RwV3d* threat = nullptr;
  if (soldier* target = LiveSoldier(target_ptr); target && target->is_able()) {
    threat = &target->position;
  } else if (contact && g->threat_group) {
    threat = &g->threat_group->centre;
  } else if (contact && g->objective) {
    threat = g->objective;
  }
  bool result = false;
  float length = 0.0f;
  RwV3d aim{0.0f, 0.0f, 0.0f};
  if (threat) {
    const RwV3d v{threat->x - position.x, threat->y - position.y, threat->z - position.z};
    length = RwV3dLength(&v);
    // The aim point exists only beyond the shortest distance: no division by
    // a zero length.
    if (length > kAreaFireMinDistance) {
      const float reach = std::fmin(kAreaFireShare * length, kAreaFireReach) / length;
      aim = RwV3d{position.x + v.x * reach, position.y + v.y * reach, position.z + v.z * reach};
      RwV3d cell = GridFrame.WorldToGrid(aim);
      if (TheTerrainCellGrid) TheTerrainCellGrid->ClampCell(&cell);
      aim = GridFrame.GridToWorld(cell);
    }
  }
  const bool free = contact && current_action != kActionFire && current_action != kActionCloseCombat &&
                    current_action != kActionAim && find_action(kActionAim) == -1 && find_action(kActionFire) == -1 &&
                    find_action(kActionCloseCombat) == -1;
  const int32_t chance = free ? AreaFireChance(*this) : 0;
  if (chance > 0 && threat && length > kAreaFireMinDistance && next_shot_ms < 0) {
    if (platform::Rand() % 1000 < chance) result = engage_point(aim, true, false);
  }
  second_timer.period = kAreaFirePeriodMs;
  second_timer.Start();
  return result;
}
