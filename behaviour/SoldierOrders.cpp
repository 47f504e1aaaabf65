/*
 * Answers read-only questions about soldiers and groups: which order applies, how far a soldier
 * can fire, how a group rates, and what a table index refers to. The order queries all rest on
 * CurrentOrder, and the two that return a kind fall back to kOrderDefend when there is no order.
 * The group ratings go through one checked row look-up. Nothing here changes a soldier or a group.
 */
#include "behaviour/SoldierOrders.h"

#include <algorithm>

#include "battle/GroupTable.h"
#include "battle/SessionTurnHooks.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "core/Geometry.h"

namespace soldier_orders {

namespace {
constexpr float kDegreesPerRadian = 57.295776f;
constexpr int32_t kReachGrenadeSlot = 3;
constexpr int32_t kReachSmokeType = 3;
// The quality of a group type: its class of 0-3.
constexpr int32_t kGroupTypeQuality = kGroupTeamValue;
}  // namespace

// The executing slot wins only while its index is in range and it is valid; otherwise the standing
// order applies, or null. The pointer leads into the soldier's own list, so later changes to that
// entry show through it.
const AIGroupOrder* CurrentOrder(const soldier& s) {
  const AIGroupOrderList& list = s.orders;
  if (list.executing && list.current >= 0 && list.current < kOrderListCapacity && list.slots[list.current].valid)
    return &list.slots[list.current];
  return list.standing_order.valid ? &list.standing_order : nullptr;
}

int32_t CurrentOrderKind(const soldier& s) {
  const AIGroupOrder* order = CurrentOrder(s);
  return order ? order->kind : kOrderDefend;
}

int32_t MoveStance(int32_t kind) { return kind >= 0 && kind <= 2 ? kind : 1; }

// While a fire order is current, the standing order is used in its place, and null results if that
// is not valid.
const AIGroupOrder* SearchOrder(const soldier& s) {
  const AIGroupOrder* order = CurrentOrder(s);
  if (order && order->kind >= kOrderFireSmoke && order->kind <= kOrderFireAtPoint)
    return s.orders.standing_order.valid ? &s.orders.standing_order : nullptr;
  return order;
}

int32_t SearchOrderKind(const soldier& s) {
  const AIGroupOrder* order = SearchOrder(s);
  return order ? order->kind : kOrderDefend;
}

// A vehicle unit reaches as far as its best able crew member whose role is not 0, found by calling
// this again for each of them. Without such a member the reach is 0.
int32_t Reach(const soldier& s) {
  int32_t reach = 0;
  if (s.is_vehicle_unit()) {
    const team* crew = IsUnitIndex(s.team) ? team_table[s.team] : nullptr;
    for (const soldier* m = crew ? crew->first_member : nullptr; m; m = m->next_in_team) {
      if (m != &s && m->is_able() && m->crew_role != 0) reach = std::max(reach, Reach(*m));
    }
    return reach;
  }
  // A crewman fires his post's weapon; a man on foot his weapons and his
  // grenades.
  const int32_t lastSlot = s.crew_role != 0 ? 0 : kReachGrenadeSlot;
  for (int32_t slot = 0; slot <= lastSlot; ++slot) {
    const weapon_facts* row = WeaponRowAt(s.weapon_index(slot));
    if (!row) continue;
    for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
      // Only types with rounds left count: a range of 400 with none and 150 with some gives 150.
      if (type != kReachSmokeType && s.count_rounds(slot, type) > 0)
        reach = std::max(reach, row->words[kWeaponRange0 + type]);
    }
  }
  return reach;
}

full_group* GroupAt(int32_t index) { return IsUnitIndex(index) ? group_table[index] : nullptr; }

soldier* SoldierAt(int32_t index) { return IsUnitIndex(index) ? soldier_table[index] : nullptr; }

// The candidate is only compared, never dereferenced, so a pointer to a soldier already gone may
// be passed.
soldier* LiveSoldier(soldier* candidate) {
  if (!candidate) return nullptr;
  for (soldier* s : soldier_table) {
    if (s == candidate) return candidate;
  }
  return nullptr;
}

namespace {
const group_facts* TypeRow(const full_group& g) {
  const int32_t row = g.name_record.id;
  if (!Group_data_base || row < 0 || row >= Group_data_base->count || row >= kGroupTableCapacity) return nullptr;
  return &Group_data_base->rows[row];
}
}  // namespace

// Returns -1 for a missing row, otherwise 0 to 3. Callers must test for the negative value before
// using it as an index.
int32_t GroupQuality(const full_group& g) {
  const group_facts* row = TypeRow(g);
  if (!row) return -1;
  const int32_t q = row->words[kGroupTypeQuality];
  return q < 0 ? 0 : (q > 3 ? 3 : q);
}

// Unlike the quality, the class is returned as stored, without clamping.
int32_t GroupCategory(const full_group& g) {
  const group_facts* row = TypeRow(g);
  return row ? row->words[kGroupTypeClass] : -1;
}

int32_t GroupMorale(const full_group& g) { return g.orders.morale.level; }

int64_t CurrentTurn() { return GetSessionTurnHooks().currentTurn(); }

// The fraction is cut off, not rounded: 9.9 becomes 9.
int32_t WholeLength(const RwV3d& a, const RwV3d& b) {
  RwV3d v{b.x - a.x, b.y - a.y, b.z - a.z};
  return static_cast<int32_t>(RwV3dLength(&v));
}

// Height is left out, so only the direction on the ground counts.
int32_t WholeDegreesToward(const RwV3d& from, const RwV3d& to) {
  const RwV3d v{to.x - from.x, 0.0f, to.z - from.z};
  return static_cast<int32_t>(VectorHeading(v) * kDegreesPerRadian);
}

}  // namespace soldier_orders
