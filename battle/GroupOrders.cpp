// A group carries out its orders through its teams and soldiers: the group
// AI step, starting the current order, deciding when it is done, moving on
// or falling back to a standing order, the reactions to what its members
// report, and deployment. Lock-step simulation: battle state and the game
// clock only; the only draws are the morale evaluation's.
#include <cmath>

#include "battle/BattleMessageHooks.h"
#include "battle/ChebyshevDistance.h"
#include "battle/GameClock.h"
#include "battle/MapClamp.h"
#include "battle/PlayerHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "core/Geometry.h"
#include "world/PlaceOnGround.h"

namespace {

constexpr int32_t kUnderFireMs = 30000;
constexpr float kArrivalDistance = 3.0f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr int32_t kActionHalted = 12;
constexpr int32_t kTeamStartDelayMs = 2000;

// Aiming, firing or in close combat (actions 12, 13, 23), running or queued.
// The running action has left the queue for current_action, so both are
// looked at.
bool BusyInContact(const soldier& member) {
  for (int32_t action : {12, 13, 23}) {
    if (member.current_action == action || member.find_action(action) >= 0) return true;
  }
  return false;
}

// A member aims, fires or closes in: his engagement goes on, or a shot or
// a blow runs or waits in his queue.
bool MembersFighting(const full_group& g) {
  for (const soldier* member = g.first_member; member; member = member->next_in_group) {
    if (member->is_able() && (member->fire.firing || BusyInContact(*member))) return true;
  }
  return false;
}

}  // namespace

RwV3d DefendedPoint(const RwV3d& centre, int32_t facing, int32_t radius) {
  const float angle = static_cast<float>(facing) * kDegreesToRadians;
  const float r = static_cast<float>(radius);
  RwV3d point{centre.x + std::sin(angle) * r, centre.y, centre.z - std::cos(angle) * r};
  ClampPointIntoMap(point);
  return point;
}

bool full_group::run_ai() {
  for (team* member = first_team; member; member = member->next_in_group) member->refresh();
  update_centre();
  if (under_fire && GameClockMs() >= static_cast<int64_t>(last_attacked_time) + kUnderFireMs) under_fire = false;
  // The fight over (no man aiming, firing or closing, and the group no
  // longer under fire), the group is free to move again: a march that fire
  // halted goes on through its men's own restart of a stalled move.
  if (hold && !under_fire && !MembersFighting(*this)) hold = false;

  // The strongest enemy group among the attackers and targets of the able
  // members; the first found keeps a tie.
  full_group* strongest = nullptr;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (!member->is_able() || !IsUnitIndex(member->last_attacker) || !IsUnitIndex(member->fire.target)) continue;
    const soldier* attacker = soldier_table[member->last_attacker];
    const soldier* target = soldier_table[member->fire.target];
    if (!attacker || !target) continue;
    for (const soldier* enemy : {attacker, target}) {
      full_group* candidate = GroupInAction(enemy->group);
      if (candidate && (!strongest || candidate->effective_strength > strongest->effective_strength))
        strongest = candidate;
    }
  }
  threat_group = strongest;
  bool threatKnown = false;
  if (threat_group) {
    threat_point = threat_group->centre;
    threatKnown = true;
  } else if (attacking_team) {
    threat_point = attacking_team->centre;
    threatKnown = true;
  }
  if (threatKnown) {
    const RwV3d toward{threat_point.x - centre.x, threat_point.y - centre.y, threat_point.z - centre.z};
    threat_heading = VectorHeading(toward);
  }

  update_strength();
  if (orders.morale.timer.Elapsed() >= orders.morale.timer.period) evaluate_morale();
  if (state == kGroupInAction || state == kGroupSurrendered) step_orders();
  return true;
}

bool full_group::step_orders() {
  if (orders.morale_changed) {
    if (orders.morale.level != 0) {
      if (state != kGroupSurrendered && make_mode_standing_order()) hand_down_standing_order();
      set_executing(false);
    } else if (orders.count > 0 || orders.standing_order.valid) {
      if (make_default_standing_order()) hand_down_standing_order();
    }
    orders.morale_changed = false;
    return true;
  }
  if (is_order_done()) finish_order();
  return true;
}

bool full_group::is_order_done() {
  if (orders.at_objective) return true;
  AIGroupOrder attack;
  if (executing_order(attack)) {
    // An attack holds while its target group fights: the men pause between
    // bursts, and all of them pausing at once must not end the order.
    if (attack.kind == kOrderAttackGroup && GroupInAction(attack.target_group)) return false;
    // Fire or smoke at a point holds while one of the men still carries it
    // out: each lets it go once nothing he carries reaches the point (or his
    // smoke is fired), and the group's indirect fire ends it by setting
    // at-objective. A mounted crewman is spoken for by his vehicle.
    if (attack.kind == kOrderFireAtPoint || attack.kind == kOrderFireSmoke) {
      for (const soldier* member = first_member; member; member = member->next_in_group) {
        if (!member->is_able() || member->crew_role == 1) continue;
        const int32_t kind = member->current_order().kind;
        if (kind >= kOrderFireSmoke && kind <= kOrderFireAtPoint) return false;
      }
      orders.at_objective = true;
      return true;
    }
  }
  bool allArrived = true;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (member->is_able() && !member->orders.at_objective) allArrived = false;
  }
  if (allArrived) {
    orders.at_objective = true;
    return true;
  }
  AIGroupOrder current;
  if (get_current_order(current, true) && IsMoveOrderKind(current.kind) &&
      ChebyshevDistanceF(centre, current.arrival_point) < kArrivalDistance) {
    halt_members();
    orders.at_objective = true;
    return true;
  }
  // A fight over ends the order, but not an ordered march or move with
  // caution: fire halts those, and they go on to their point once it has
  // stopped.
  const bool haltingMove =
      orders.executing && current.valid && (current.kind == kOrderMove || current.kind == kOrderSneak);
  if (orders.contact && !under_fire && !haltingMove) {
    for (soldier* member = first_member; member; member = member->next_in_group) {
      if (member->is_able() && BusyInContact(*member)) return false;
    }
    orders.at_objective = true;
    return true;
  }
  return false;
}

bool full_group::finish_order() {
  if (orders.morale.level == 0) {
    GetPlayerHooks().onGroupOrdersDone(own_index);
    if (has_next_order() && advance_order()) return true;
  }
  orders.Clear();
  const bool made = orders.morale.level == 0 ? make_default_standing_order() : make_mode_standing_order();
  if (made) hand_down_standing_order();
  return made;
}

bool full_group::has_next_order() const { return orders.executing && orders.IsValidIndex(orders.current + 1); }

bool full_group::advance_order() {
  ++orders.current;
  if (!start_current_order(true)) return false;
  set_at_objective(false);
  return true;
}

bool full_group::start_current_order(bool keepArrivalPoints) {
  const AIGroupOrder order = orders.GetCurrentOrder();
  halt_members();
  if (!order.valid) return false;
  // Whatever held the group in place held it for the order before.
  hold = false;
  bool result = true;
  if (IsMoveOrderKind(order.kind)) {
    path[0] = Waypoint();
    path[0].point = order.ordered_point;
    path[0].stance = order.kind;
    waypoint_count = 1;
    send_path_to_teams();
    destination = order.ordered_point;
    send_teams_to_destination(order.kind);
    float sumX = 0.0f;
    float sumZ = 0.0f;
    int32_t count = 0;
    for (soldier* member = first_member; member; member = member->next_in_group) {
      if (!member->is_able() || member->crew_role == 1) continue;
      AIGroupOrderList& own = member->orders;
      if (own.current >= 0 && own.current < own.count)
        own.slots[own.current].arrival_point = member->personal_destination;
      sumX += member->personal_destination.x;
      sumZ += member->personal_destination.z;
      ++count;
    }
    if (!keepArrivalPoints && count > 0 && orders.current >= 0 && orders.current < orders.count) {
      RwV3d mean{sumX / static_cast<float>(count), 0.0f, sumZ / static_cast<float>(count)};
      ClampPointIntoMap(mean);
      orders.slots[orders.current].arrival_point = mean;
    }
  } else if (order.kind >= kOrderDefend && order.kind <= kOrderHide) {
    const RwV3d defended = DefendedPoint(centre, order.facing, order.radius);
    for (team* member = first_team; member; member = member->next_in_group) member->face_point(defended, order.radius);
  } else if (order.kind == kOrderFireSmoke) {
    for (team* member = first_team; member; member = member->next_in_group) member->fire_smoke_at(&order.arrival_point);
  } else if (order.kind == kOrderAttackGroup) {
    const full_group* target = GroupInAction(order.target_group);
    if (target && target->first_member) {
      for (team* member = first_team; member; member = member->next_in_group)
        member->engage_target(order.arrival_point, target->first_member);
    } else {
      result = false;
    }
  } else if (order.kind == kOrderFireAtPoint) {
    for (team* member = first_team; member; member = member->next_in_group)
      member->engage_target(order.arrival_point, nullptr);
  }
  if (order.kind >= kOrderFireSmoke && order.kind <= kOrderFireAtPoint) hand_down_attack_order(order);
  set_at_objective(false);
  return result;
}

void full_group::hand_down_attack_order(const AIGroupOrder& order) {
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (!member->is_able() || member->crew_role == 1) continue;
    AIGroupOrderList& own = member->orders;
    if (own.IsValidIndex(own.current)) {
      const AIGroupOrder& mine = own.slots[own.current];
      const bool same = mine.kind == order.kind && mine.turn == order.turn &&
                        (order.kind == kOrderAttackGroup ? mine.target_group == order.target_group
                                                         : mine.arrival_point.x == order.arrival_point.x &&
                                                               mine.arrival_point.z == order.arrival_point.z);
      if (same) continue;
    }
    if (order.kind == kOrderAttackGroup) {
      own.AddGroupOrder(false, order.kind, order.turn, order.target_group);
    } else {
      own.AddPointOrder(false, order.kind, order.turn, order.arrival_point);
    }
  }
}

int32_t full_group::get_order_kind(bool makeStanding) {
  AIGroupOrder order;
  if (!get_current_order(order, makeStanding)) return -1;
  return order.kind;
}

bool full_group::executing_order(AIGroupOrder& out) const {
  const int32_t current = orders.current;
  if (!orders.executing || current < 0 || current >= kOrderListCapacity || !orders.slots[current].valid) return false;
  out = orders.slots[current];
  // A slot past the count answers as defend.
  if (current >= orders.count) out.kind = kOrderDefend;
  return true;
}

bool full_group::peek_current_order(AIGroupOrder& out) const {
  if (state != kGroupInAction) return false;
  if (executing_order(out)) return true;
  if (!orders.standing_order.valid) return false;
  out = orders.standing_order;
  return true;
}

bool full_group::get_current_order(AIGroupOrder& out, bool makeStanding) {
  if (state != kGroupInAction) return false;
  if (executing_order(out)) return true;
  orders.executing = false;
  if (orders.standing_order.valid) {
    out = orders.standing_order;
    return true;
  }
  if (!makeStanding) return false;
  if (make_default_standing_order()) hand_down_standing_order();
  out = orders.standing_order;
  if (!out.valid) out.kind = kOrderDefend;
  return true;
}

void full_group::set_executing(bool executing) {
  orders.executing = executing;
  for (team* member = first_team; member; member = member->next_in_group) member->orders.executing = executing;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (member->is_able()) member->orders.executing = executing;
  }
}

void full_group::set_at_objective(bool atObjective) {
  orders.at_objective = atObjective;
  for (team* member = first_team; member; member = member->next_in_group) member->orders.at_objective = atObjective;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (member->is_able()) member->orders.at_objective = atObjective;
  }
}

void full_group::halt_members() {
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (member->crew_role != 1) member->halt();
  }
}

void full_group::update_centre() {
  if (!first_team) return;
  RwV3d sum{0.0f, 0.0f, 0.0f};
  int32_t count = 0;
  for (team* member = first_team; member; member = member->next_in_group) {
    if (!member->centre_of_able_members) continue;
    sum = RwV3d{sum.x + member->centre.x, sum.y + member->centre.y, sum.z + member->centre.z};
    ++count;
  }
  centre_from_flagged_teams = count > 0;
  if (count == 0) {
    for (team* member = first_team; member; member = member->next_in_group) {
      sum = RwV3d{sum.x + member->centre.x, sum.y + member->centre.y, sum.z + member->centre.z};
      ++count;
    }
  }
  const float n = static_cast<float>(count);
  centre = RwV3d{sum.x / n, sum.y / n, sum.z / n};
  PlaceOnGround(&centre);
}

void full_group::deploy() {
  for (team* member = first_team; member; member = member->next_in_group) {
    member->deployment_point = destination;
    member->deploy();
    member->update_centre();
  }
  update_centre();
  if (make_default_standing_order()) hand_down_standing_order();
}

void full_group::send_path_to_teams() {
  const int32_t count =
      waypoint_count < 0 ? 0 : (waypoint_count > kWaypointCapacity ? kWaypointCapacity : waypoint_count);
  for (team* member = first_team; member; member = member->next_in_group) {
    member->waypoint_count = count;
    for (int32_t i = 0; i < count; ++i) {
      member->waypoints[i] = path[i];
      member->pass_waypoints();
    }
  }
}

void full_group::send_teams_to_destination(int32_t stance) {
  int32_t k = 0;
  for (team* member = first_team; member; member = member->next_in_group, ++k) {
    member->deployment_point = destination;
    member->move_members(stance, k * kTeamStartDelayMs);
  }
}

int32_t full_group::on_team_event(team*, soldier* member, int32_t code) {
  auto underFire = [&] {
    if (!under_fire) GetBattleMessageHooks().postGroupEvent(kMessageUnderFire, own_index);
    under_fire = true;
    last_attacked_time = static_cast<int32_t>(GameClockMs());
    if (member && IsUnitIndex(member->last_attacker)) {
      const soldier* attacker = soldier_table[member->last_attacker];
      if (attacker && attacker->is_able() && IsUnitIndex(attacker->team) && team_table[attacker->team])
        attacking_team = team_table[attacker->team];
    }
  };
  switch (code) {
    case 0: {
      bool arrived = true;
      if (is_infantry_group()) {
        for (soldier* m = first_member; m; m = m->next_in_group) {
          if (m->is_able() && !m->orders.at_objective) arrived = false;
        }
      } else {
        arrived = member && member->is_vehicle_unit();
      }
      // Told once an order: a report that finds the group at its objective
      // already (another member's, or a man's whose own flag the think had
      // set) changes nothing.
      if (arrived && !orders.at_objective) {
        orders.at_objective = true;
        GetBattleMessageHooks().postGroupEvent(kMessageAtObjective, own_index);
      }
      return under_fire ? 2 : 1;
    }
    case 1: {
      underFire();
      const int32_t kind = get_order_kind(true);
      if (kind >= kOrderMove && kind <= kOrderAmbush) {
        halt_members();
        return kActionHalted;
      }
      return -1;
    }
    case 4:
      underFire();
      return -1;
    case 9: {
      bool arrived = true;
      for (soldier* m = first_member; m; m = m->next_in_group) {
        if (m->is_able() && !m->is_vehicle_unit() && !m->orders.at_objective) arrived = false;
      }
      if (arrived) {
        const bool attacking = orders.executing && orders.IsValidIndex(orders.current) &&
                               orders.slots[orders.current].kind == kOrderAttackGroup &&
                               GroupInAction(orders.morale.target);
        if (!attacking) orders.at_objective = true;
      }
      return under_fire ? 2 : 1;
    }
    default:
      return -1;
  }
}
