// The thinking half of a soldier's life, called by the battle's think
// scheduler for able soldiers: its danger and morale, its group's orders
// carried out by itself (taking over the group's move, walking its own move,
// firing on attack orders), a standing defence when it has no order, the
// search for targets its order allows, and its posture. Lock-step: the draws
// are those of the target scores, the suppressive-fire roll and the morale
// check, in the order the steps make them.
#include <cmath>

#include "battle/ChebyshevDistance.h"
#include "battle/GameClock.h"
#include "battle/PlayerHomePoint.h"
#include "battle/UnitTables.h"
#include "battle/WeaponPerformance.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/SoldierOrders.h"
#include "core/Geometry.h"

using namespace soldier_orders;

namespace {

constexpr float kTakeOverDistance = 5.0f;
constexpr float kSoldierArrivalDistance = 2.5f;
constexpr int64_t kStallTurns = 150;
constexpr int64_t kThinkContactSettleMs = 30000;
constexpr int32_t kFacingRangeFloor = 150;
constexpr int32_t kDefendRangeFloor = 15;
constexpr int32_t kHomeRange = 150;
constexpr int32_t kHideRange = 25;
constexpr int32_t kAmbushRange = 50;
constexpr uint32_t kVehicleSearchPeriodMs = 5000;
constexpr int32_t kThinkGrenadeSlot = 3;
// The arc a watching man faces: a group within it needs no turn (as a man
// turns at once through less than this).
constexpr float kWatchedHalfArc = 0.31415927f;

bool Busy(const soldier& s, std::initializer_list<int32_t> actions, std::initializer_list<int32_t> queued) {
  for (int32_t a : actions) {
    if (s.current_action == a) return true;
  }
  for (int32_t a : queued) {
    if (s.find_action(a) != -1) return true;
  }
  return false;
}

bool HoldFire() {
  const scenario* battle = GetCurrentScenario();
  return battle && battle->training;
}

// A vehicle or its crew is worth a grenade.
bool GrenadeTarget(const soldier& t) { return t.is_vehicle_unit() || t.crew_role == 1; }

// Engages a soldier; a grenade slot's engagement uses up one of the team's
// special rounds.
bool Engage(soldier& s, int32_t target, bool allowGrenade) {
  if (!s.engage_unit(target, allowGrenade)) return false;
  if (s.fire.slot == kThinkGrenadeSlot && IsUnitIndex(s.team) && team_table[s.team])
    team_table[s.team]->count_smoke_round();
  return true;
}

// The list of a soldier's own orders emptied, when it has any.
void ClearOwnList(soldier& s) {
  if (s.orders.count > 0) s.orders.ClearUsed();
}

// Indirect fire of the mortars' kind makes a group's fire order its own end.
bool IndirectAreaWeapon(const soldier& s) {
  return s.fire.indirect != 0 && IsWeaponGroup6(s.weapon_index(s.fire.slot));
}

// The group's fire mission is over: its men are done with the order, and so
// is the group.
void EveryMemberDone(full_group* g) {
  if (!g) return;
  for (soldier* m = g->first_member; m; m = m->next_in_group) m->orders.at_objective = true;
  g->orders.at_objective = true;
}

bool IsAttackOrderKind(int32_t kind) { return kind >= kOrderFireSmoke && kind <= kOrderFireAtPoint; }

// His walk is over at a spot his move could have chosen for him: he stands
// where it was taking him (his destination, which a halt puts where he
// stands), and that lies within the square the move's cover search looks
// over around his point. A path ends at its last cell's centre, short of a
// destination on the cell's corner; and while his group is in contact the
// path's end does not tell him he is there, so without this he walked
// between cover spots near his point and never arrived.
bool AtHisSpot(const soldier& s, const AIGroupOrder& order) {
  if (ChebyshevDistanceF(s.position, s.personal_destination) >= kSoldierArrivalDistance) return false;
  return ChebyshevDistanceF(s.personal_destination, order.arrival_point) <=
         s.cover_search_reach(MoveStance(order.kind));
}

// A vehicle that can go nowhere (immobilised or destroyed) is done with its
// move where it stands: its move gives way at once, and a restart would only
// choose it a new spot every time he thinks, the march of its group never
// ending.
bool CannotMove(const soldier& s) {
  const vehicle* record = s.is_vehicle_unit() ? s.get_vehicle() : nullptr;
  return record && (record->immobilised || record->destroyed);
}

// Still at an engagement: his burst goes on, or a shot or a blow waits in his
// queue; a vehicle is while one of its crew fires.
bool StillEngaged(const soldier& s) {
  if (s.fire.firing || Busy(s, {kActionFire, kActionCloseCombat}, {kActionFire, kActionCloseCombat})) return true;
  if (!s.is_vehicle_unit() || !IsUnitIndex(s.team) || !team_table[s.team]) return false;
  for (const soldier* m = team_table[s.team]->first_member; m; m = m->next_in_team) {
    if (m != &s && m->is_able() && m->fire.firing) return true;
  }
  return false;
}

// Turns to watch a point: the engagement range becomes its distance (at
// least 150) and the soldier aims.
void Watch(soldier& s, const RwV3d& point) {
  int32_t r = WholeLength(s.position, point);
  if (r < kFacingRangeFloor) r = kFacingRangeFloor;
  s.face_point(point, 0);
  s.engage_range = r;
  s.queue_action(kActionRestAim, -1, 0, 0);
}

// A man under an attack with nothing to engage watches the ordered group
// and keeps still until he can engage: he lets go of his last target, so
// that nothing turns him back to it, and turns (and rests again) only when
// the group lies outside the arc he already faces. Facing it anew at every
// think, against a last target pulling the other way, had him turn or
// flick back and forth about once a second.
void WatchOrderedGroup(soldier& s, const RwV3d& centre) {
  if (s.fire.target >= 0) s.fire.reset();
  if (s.current_action == kActionTurn || s.find_action(kActionTurn) != -1) return;
  const RwV3d toward{centre.x - s.position.x, centre.y - s.position.y, centre.z - s.position.z};
  float off = std::fmod(std::fabs(VectorHeading(toward) - s.facing), kTwoPi);
  if (off > kPi) off = kTwoPi - off;
  if (off < kWatchedHalfArc) return;
  Watch(s, centre);
}

// His own search for a target the order he searches by allows, and the
// contact it makes for his group: true when he engages. A vehicle searches
// every five seconds; `unpaced` when its attack's try, paced so, has just
// found none of the group to engage.
bool SearchForTarget(soldier& s, full_group* g, bool unpaced) {
  const int32_t k = SearchOrderKind(s);
  if (k >= kOrderHide) return false;
  const bool moving = IsMoveOrderKind(k);
  const bool vehicle = s.is_vehicle_unit();
  if (vehicle && !unpaced && !RunOut(s.vehicle_search_watch)) return false;
  if (s.fire.firing || s.next_shot_ms >= 0 || HoldFire()) return false;
  if (moving && g && GroupMorale(*g) != 0) return false;

  const bool contact = g && g->orders.contact;
  int32_t t = -1;
  bool engaged = false;
  if (contact && (!moving || k != kOrderMoveAssault)) {
    if (s.suppressive_fire()) {
      engaged = true;
    } else {
      full_group* attacker = g->threat_group;
      if (attacker && attacker->state != kGroupInAction) attacker = nullptr;
      t = s.pick_target_in_group(attacker ? attacker->own_index : -1);
      soldier* target = SoldierAt(t);
      if (target && Engage(s, t, GrenadeTarget(*target))) {
        engaged = true;
      } else {
        t = -1;
      }
    }
  }
  if (!engaged) {
    t = s.pick_target_for_order(k);
    soldier* target = SoldierAt(t);
    if (target && Engage(s, t, GrenadeTarget(*target))) {
      engaged = true;
    } else {
      t = -1;
    }
  }
  if (engaged || (contact && k != kOrderMoveAssault)) {
    if (g) {
      // A man on the move who engages holds his group where it is: it
      // takes up no stalled move while it fights (the group lets go once
      // the fight is over). Being in contact alone does not: it lasts for
      // the whole order, and would hold a march for good.
      if (moving) {
        if (engaged) g->hold = true;
      } else {
        const int32_t groupKind = g->get_order_kind(true);
        if (groupKind == kOrderDefend || groupKind == kOrderAmbush) g->hold = true;
      }
      if (!g->orders.contact) {
        g->orders.contact = true;
        g->contact_time = static_cast<int32_t>(GameClockMs());
      }
    }
  }
  if (vehicle && t >= 0) {
    s.vehicle_search_watch.period = kVehicleSearchPeriodMs;
    s.vehicle_search_watch.Start();
  }
  return engaged;
}

}  // namespace

bool soldier::think() {
  bool result = danger_upkeep();
  if (is_able() && !surrendered && !captured) {
    if (RunOut(orders.morale.timer)) result = morale_check() && result;
    result = execute_group_order() && result;
    result = choose_posture() && result;
  }
  if (occupied_flag) {
    if (is_able() && crew_role != 1) result = leave_occupied_cell() && result;
    occupied_flag = false;
  }
  return result;
}

bool soldier::execute_group_order() {
  if (crew_role == 1) return true;
  full_group* g = GroupAt(group);

  // Taking over the group's move.
  if (!IsMoveOrderKind(CurrentOrderKind(*this)) && !orders.at_objective && g &&
      IsMoveOrderKind(g->get_order_kind(true))) {
    AIGroupOrder groupOrder;
    const bool has = g->get_current_order(groupOrder, true);
    if (!orders.executing || !has) {
      orders.at_objective = true;
    } else if (ChebyshevDistanceF(position, groupOrder.arrival_point) < kTakeOverDistance) {
      orders.at_objective = true;
    } else {
      const RwV3d& p = groupOrder.arrival_point;
      queue_relative_move(false, groupOrder.kind, static_cast<int32_t>(CurrentTurn()),
                          RwV3d{p.x - position.x, p.y - position.y, p.z - position.z});
      if (const AIGroupOrder* own = CurrentOrder(*this)) move_to(own->arrival_point, MoveStance(own->kind), 1, 0);
    }
  }

  // Walking its own move order.
  if (IsMoveOrderKind(CurrentOrderKind(*this)) && !orders.at_objective) {
    const AIGroupOrder order = *CurrentOrder(*this);
    const bool walkOver = !path_buffer && !IsTurnOrMoveAction(current_action) && find_action(kActionMove) == -1;
    if (ChebyshevDistanceF(position, order.arrival_point) < kSoldierArrivalDistance) {
      orders.at_objective = true;
    } else if (walkOver && (AtHisSpot(*this, order) || CannotMove(*this))) {
      orders.at_objective = true;
    } else if (walkOver && !fire.firing && CurrentTurn() > static_cast<int64_t>(order.turn) + kStallTurns &&
               (!g || GameClockMs() >= static_cast<int64_t>(g->contact_time) + kThinkContactSettleMs) &&
               !(g && (g->hold || g->under_fire))) {
      // A stalled move is taken up again only once his group has stopped
      // fighting and is no longer under fire: a restart under fire was
      // halted again by the next report, over and over.
      move_to(order.arrival_point, MoveStance(order.kind), 1, 0);
    }
  }

  // A man under an attack order is done with it for the moment once his
  // engagement has ended (the burst closed, the target lost) or his try was
  // refused: the order below engages him again once his fire pause is over,
  // for as long as it stands.
  if (!orders.at_objective && IsAttackOrderKind(CurrentOrderKind(*this)) && !StillEngaged(*this))
    orders.at_objective = true;

  // Finished orders, and the attack orders.
  // Set when an attack gives him none of its group to engage: he searches
  // as his standing order lets him, and watches the group if that finds
  // nobody either.
  bool attackIdle = false;
  RwV3d watchedCentre{0.0f, 0.0f, 0.0f};
  while (orders.at_objective) {
    if (!orders.executing) {
      orders.standing_order.Reset();
      break;
    }
    const int32_t current = orders.current;
    if (!orders.IsValidIndex(current) || orders.slots[current].kind < kOrderFireSmoke ||
        orders.slots[current].kind > kOrderFireAtPoint) {
      ClearOwnList(*this);
      break;
    }
    if (next_shot_ms >= 0) break;
    const AIGroupOrder order = orders.slots[current];
    if (order.kind == kOrderFireSmoke) {
      // The team fired the smoke when the order began. A shot it owes him
      // (he, or his vehicle's gunner, was in his pause then) goes once the
      // pause is over. Owed none, or refused it for what lasts, he lets the
      // order go and fights on by his standing order; a vehicle at once,
      // without waiting for its next try.
      struct team* own = IsUnitIndex(team) ? team_table[team] : nullptr;
      const team::OwedSmoke shot = own ? own->fire_owed_smoke(*this, order.arrival_point) : team::OwedSmoke::None;
      if (shot == team::OwedSmoke::Fired) orders.at_objective = false;
      if (shot == team::OwedSmoke::None) {
        if (IndirectAreaWeapon(*this)) EveryMemberDone(g);
        ClearOwnList(*this);
      }
      break;
    }
    // A vehicle has no fire pause of its own: its tries are paced as its
    // own target search is.
    if (is_vehicle_unit()) {
      if (!RunOut(vehicle_search_watch)) break;
      vehicle_search_watch.period = kVehicleSearchPeriodMs;
      vehicle_search_watch.Start();
    }
    if (order.kind == kOrderAttackGroup) {
      // Only the men of the group he sees and reaches are his to engage,
      // his last target first. A man who has given himself up is no
      // longer a target.
      const int32_t reach = Reach(*this);
      soldier* target = SoldierAt(fire.target);
      if (target && target->group == order.target_group && target->is_able() && !target->surrendered &&
          !target->captured && WholeLength(position, target->position) <= reach && can_see(*target) &&
          Engage(*this, target->index, GrenadeTarget(*target))) {
        orders.at_objective = false;
        break;
      }
      full_group* targetGroup = GroupAt(order.target_group);
      if (targetGroup && targetGroup->state == kGroupInAction) {
        const int32_t t = pick_target_in_reach(order.target_group);
        const int32_t category = GroupCategory(*targetGroup);
        if (t >= 0 && Engage(*this, t, category >= 8 && category != 17)) {
          orders.at_objective = false;
          break;
        }
      }
      // The attack is over once its target group is out of action: the man
      // goes back to his standing order and fights as it lets him.
      if (!targetGroup || targetGroup->state != kGroupInAction) {
        ClearOwnList(*this);
        break;
      }
      attackIdle = true;
      watchedCentre = targetGroup->centre;
    } else if (order.kind == kOrderFireAtPoint) {
      if (IndirectAreaWeapon(*this)) {
        EveryMemberDone(g);
        break;
      }
      // A vehicle hands the point to its crew: it goes on while one of
      // them fires.
      if (engage_point(order.arrival_point, false, false) || (is_vehicle_unit() && StillEngaged(*this))) {
        orders.at_objective = false;
      } else if (!could_engage_point(order.arrival_point, false, false)) {
        // Refused for what lasts - weapon choice finds nothing of his it
        // would fire at the point, the ground hides it from every weapon
        // that must see it, or he is held in a building: he is done with
        // the order and goes back to his standing order and his own
        // search, so that he answers whoever fires at him. A try refused
        // for what passes is tried again at his next think.
        ClearOwnList(*this);
      }
    }
    break;
  }

  // After the order.
  if (orders.at_objective && is_vehicle_unit() && g && GroupMorale(*g) == 0) g->vehicles_done = true;
  if (!orders.standing_order.valid) set_default_defend_order();

  // A pause without a shot ends the engagement (its shot was lost with his
  // queue, to a halt or a pause): his target is no longer counted as fired
  // on by him.
  if (fire.firing && next_shot_ms < 0 && !Busy(*this, {kActionAim, kActionFire, kActionCloseCombat, kActionMove}, {}) &&
      !Busy(*this, {}, {kActionAim, kActionFire, kActionCloseCombat, kActionMove, kActionTurn})) {
    release_target_count();
    fire.firing = false;
  }

  // The search for targets the order allows; under an attack, only while
  // he can engage none of its group, as his standing order allows.
  const int32_t own = CurrentOrderKind(*this);
  if (own > kOrderFireAtPoint) return false;
  if (IsAttackOrderKind(own) && !attackIdle) return true;
  const bool engaged = SearchForTarget(*this, g, attackIdle);
  if (attackIdle) {
    // At an engagement of his own he is at work again: the order is tried
    // once more when it is over. With nothing found he watches the group.
    if (engaged) {
      orders.at_objective = false;
    } else if (!StillEngaged(*this)) {
      WatchOrderedGroup(*this, watchedCentre);
    }
  }
  return true;
}

bool soldier::set_default_defend_order() {
  RwV3d aim{0.0f, 0.0f, 0.0f};
  bool found = false;
  if (soldier* target = LiveSoldier(target_ptr); target && target->is_able()) {
    aim = target->position;
    found = true;
  } else if (full_group* targetGroup = GroupAt(fire.target_group)) {
    aim = targetGroup->centre;
    found = true;
  } else if (full_group* own = GroupAt(group); own && own->threat_group && own->threat_group->state == kGroupInAction) {
    aim = own->threat_group->centre;
    found = true;
  }
  int32_t range = kHomeRange;
  if (found) {
    range = WholeLength(position, aim);
    if (range < kDefendRangeFloor + 1) range = kDefendRangeFloor;
  } else {
    const RwV3d home = GetPlayerHomePoint(side);
    aim = RwV3d{position.x + home.x, position.y + home.y, position.z + home.z};
  }
  const int32_t facingDegrees = WholeDegreesToward(position, aim);
  int32_t kind = kOrderDefend;
  if (const full_group* own = GroupAt(group); own && own->orders.standing_order.valid) {
    if (own->orders.standing_order.kind == kOrderHide) {
      kind = kOrderHide;
      range = kHideRange;
    } else if (own->orders.standing_order.kind == kOrderAmbush) {
      kind = kOrderAmbush;
      range = kAmbushRange;
    }
  }
  orders.standing_order.SetDefendOrder(kind, static_cast<int32_t>(CurrentTurn()), facingDegrees, range, kDefendArc);
  face_point(aim, 0);
  engage_range = range;
  if (crew_role != 1) queue_action(kActionRestAim, -1, 0, 0);
  return true;
}
