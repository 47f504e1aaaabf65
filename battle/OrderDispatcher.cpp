/*
 * Checks a due order, picks a handler by its class and stores the order with the selected groups
 * that take it, their teams and their able soldiers. Each handler makes a GroupOrderRun, gets the
 * reference group from it, works out chaining and the shared values once, then gives ForEachGroup
 * a step to run per group. A step that stores an order ends in Tail, which sets executing and may
 * start it; a deployment sets a destination and calls deploy() instead. Support orders bypass the
 * handlers and go to the scenario.
 */
#include "battle/OrderDispatcher.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "battle/BattleMessageHooks.h"
#include "battle/MapClamp.h"
#include "battle/PlayerHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "core/Geometry.h"

namespace {

constexpr float kDispatchRadiansToDegrees = 57.295776f;
constexpr int32_t kAmbushRadius = 50;
constexpr int32_t kDispatchHideRadius = 25;
constexpr int32_t kDeployKind = 3;

RwV3d Add(const RwV3d& a, const RwV3d& b) { return RwV3d{a.x + b.x, a.y + b.y, a.z + b.z}; }
RwV3d Sub(const RwV3d& a, const RwV3d& b) { return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Infinity fails as well as NaN, since either would pass through the offset arithmetic into every
// group's destination.
bool IsFinite(const RwV3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Everything the four handlers share: the reference group, the chaining,
// the walk over the selection and the tail that sets executing and starts
// the order.
class GroupOrderRun {
 public:
  // `refusal`, when given, learns why an order changed nothing.
  GroupOrderRun(const DispatchedOrder& order, std::string* refusal)
      : order_(order), selection_(order.selection), refusal_(refusal) {}

  // The reference group, or null (the order fails) for an empty selection
  // or one whose current group is absent.
  full_group* Reference() {
    // Refuse returns a null pointer, so one statement records the reason and gives the handler the
    // null it stops on.
    if (selection_.GetCount() == 0) return Refuse("its selection is empty");
    full_group* reference = BattleGroup(selection_.GetCurrentGroupIndex());
    if (!reference)
      Refuse("its current group " + std::to_string(selection_.GetCurrentGroupIndex()) + " is not in the battle");
    return reference;
  }

  // The whole order is refused, before any group took it: null.
  std::nullptr_t Refuse(const std::string& why) {
    if (refusal_) *refusal_ = why;
    return nullptr;
  }
  // A step refused its group before changing anything: false. An order
  // that every group refused so changed nothing; the first reason is kept.
  bool Refuse(const full_group& group, const char* why) {
    // ForEachGroup compares this count with the groups it stepped; when they are equal, no group
    // took the order.
    ++refusedGroups_;
    if (groupRefusal_.empty()) groupRefusal_ = "group " + std::to_string(group.own_index) + " " + why;
    return false;
  }

  // Chained when asked and the reference group's last order is a move.
  bool Chained(const full_group& reference, bool mayChain) const {
    // A true answer is also what allows the handlers to read slots[count - 1] of the reference
    // group as a move with an arrival point.
    return mayChain && order_.append && reference.orders.LastIsMove();
  }

  // A group chains only when its own last order is a move, so a group
  // without one takes the order from its own centre.
  static bool GroupChains(bool chained, const full_group& group) { return chained && group.orders.LastIsMove(); }

  int32_t Turn() const { return static_cast<int32_t>(order_.turn); }

  // Calls `step(group)` for every selected group in action, ascending;
  // false when any step fails.
  template <typename Step>
  bool ForEachGroup(Step step) {
    const bool network = GetPlayerHooks().isNetworkGame();
    bool result = true;
    int32_t stepped = 0;
    std::string skipped;
    for (int32_t n = 0;; ++n) {
      // GetNth takes a position in the selection, not a group index, and a negative result ends
      // the walk.
      const int32_t index = selection_.GetNth(n);
      if (index < 0) break;
      full_group* group = BattleGroup(index);
      // A group may have left the action between the sending and the due turn. It is passed over
      // without making the result false: with groups 2 and 5 selected and 5 out of action, the
      // order still succeeds if 2 takes it.
      if (!group || group->state != kGroupInAction) {
        if (skipped.empty()) skipped = "group " + std::to_string(index) + " is not in action";
        continue;
      }
      // Over the link each player orders only its own groups.
      if (network && group->owner_player != order_.sender_slot) {
        if (skipped.empty()) {
          skipped = "group " + std::to_string(index) + " is player " + std::to_string(group->owner_player) +
                    "'s, not the sender's";
        }
        continue;
      }
      ++stepped;
      // A failed step does not end the walk, so the remaining groups still get the order.
      if (!step(*group)) result = false;
    }
    // The reason is filled in only when no group took the order. With three groups selected, one
    // out of action and two unable to move, stepped and refusedGroups_ are both 2 and the first
    // "cannot move" is reported. Had one of the two moved, the result would still be false but the
    // reason would stay empty. When no group is stepped at all, the result is true and only the
    // reason tells that nothing happened.
    if (stepped == 0) {
      Refuse("none of its groups takes it: " + (skipped.empty() ? std::string("it selects none") : skipped));
    } else if (refusedGroups_ == stepped) {
      Refuse("none of its groups takes it: " + groupRefusal_);
    }
    return result;
  }

  // Executing on the group, its teams and able members when the order was
  // stored and the group is in good order; then a replacing order starts at
  // once where the handler allows it.
  static bool Tail(full_group& group, bool added, bool replaced, bool mayStart) {
    // This has to come before the next line, which reads the executing flag to decide on the
    // start.
    group.set_executing(added && group.orders.morale.level == 0);
    // A chained order is not started here, because it waits behind the move it was added to. A
    // start that fails makes the step fail even though the order was stored.
    if (replaced && group.orders.executing && mayStart) return group.start_current_order(true) && added;
    return added;
  }

 private:
  // Held by reference, so the order must outlive the run; the selection is copied.
  const DispatchedOrder& order_;
  TQ_AI::SelectList selection_;
  std::string* refusal_;
  int32_t refusedGroups_ = 0;
  std::string groupRefusal_;
};

// Move and attack orders given before the start are stored but not started, because their handlers
// pass this answer to Tail.
bool BattleStarted() {
  const scenario* battle = GetCurrentScenario();
  return battle && battle->started;
}

// The four handlers; `refusal`, when given, learns why an order changed
// nothing.
bool ApplyMove(const DispatchedOrder& order, std::string* refusal);
bool ApplyDefend(const DispatchedOrder& order, std::string* refusal);
bool ApplyAttackLocation(const DispatchedOrder& order, std::string* refusal);
bool ApplyAttackGroup(const DispatchedOrder& order, std::string* refusal);

}  // namespace

bool apply_net_order(const DispatchedOrder& order) { return apply_net_order(order, nullptr); }

bool apply_net_order(const DispatchedOrder& order, std::string* refusal) {
  // Cleared at once, so that a caller reusing the string does not read the reason of an earlier
  // order.
  if (refusal) refusal->clear();
  // The result is a parameter because a reason can go with true, as it does for support called
  // before the start.
  auto refuse = [refusal](const std::string& why, bool result) {
    if (refusal) *refusal = why;
    return result;
  };
  scenario* battle = GetCurrentScenario();
  if (!battle) return refuse("no battle is loaded", false);
  if (battle->ended) return refuse("the battle has ended", false);
  // Points arrive from the other machine: one that is not a number is refused.
  if (!IsFinite(order.point)) return refuse("its point is not a number", false);
  // Support is settled before the reference group is looked up, so it needs no selection.
  if (order.order_class == DispatchedOrder::Class::Support) {
    if (!battle->started) return refuse("the battle has not begun: no support fires before it", true);
    const int32_t player = order.sender_slot;
    const std::string whose = "player " + std::to_string(player);
    switch (order.kind) {
      case 0:
        // A kind of -1 means the player has none of that support. Testing it here gives the caller
        // a reason; otherwise the answer is the scenario's own.
        if (battle->get_artillery_kind(player) == -1) return refuse(whose + " has no artillery to call", false);
        return battle->request_artillery(order);
      case 1:
        if (battle->get_air_support_kind(player) == -1) return refuse(whose + " has no air support to call", false);
        return battle->request_air_support(order);
      case 2:
        if (battle->get_naval_support_kind(player) == -1) return refuse(whose + " has no naval support to call", false);
        return battle->request_naval_support(order);
      default:
        return refuse("its support kind " + std::to_string(order.kind) + " is not 0-2", false);
    }
  }
  // The handlers look the reference group up again, because the apply_*_order functions reach them
  // without passing through here.
  const int32_t current = order.selection.GetCurrentGroupIndex();
  if (!BattleGroup(current))
    return refuse("its current group " + std::to_string(current) + " is not in the battle", false);
  switch (order.order_class) {
    case DispatchedOrder::Class::Move:
      return ApplyMove(order, refusal);
    case DispatchedOrder::Class::Defend:
      return ApplyDefend(order, refusal);
    case DispatchedOrder::Class::AttackLocation:
      return ApplyAttackLocation(order, refusal);
    case DispatchedOrder::Class::AttackGroup:
      return ApplyAttackGroup(order, refusal);
    default:
      return refuse("it is of no order class the battle knows", false);
  }
}

namespace {

bool ApplyMove(const DispatchedOrder& order, std::string* refusal) {
  GroupOrderRun run(order, refusal);
  full_group* reference = run.Reference();
  if (!reference) return false;
  const int32_t kind = order.kind;
  if (kind < 0 || kind > kDeployKind) {
    run.Refuse("its move kind " + std::to_string(kind) + " is not 0-" + std::to_string(kDeployKind));
    return false;
  }
  const bool chained = run.Chained(*reference, kind != kDeployKind);
  // The offset runs from where the reference group will be when the order begins. With its centre
  // at x 100, its last move ending at x 300 and a target at x 350, a chained order has an offset
  // of 50 and a replacing one 250.
  const RwV3d origin = chained ? reference->orders.slots[reference->orders.count - 1].arrival_point : reference->centre;
  const RwV3d offset = Sub(order.point, origin);
  if (kind == kDeployKind) {
    return run.ForEachGroup([&](full_group& group) {
      if (BattleStarted()) return run.Refuse(group, "is not deployed: the battle has begun");
      // Each group is shifted by the same offset from its own centre, so the groups keep their
      // places relative to each other unless the clamp moves one.
      RwV3d point = Add(group.centre, offset);
      ClampPointIntoMap(point);
      group.destination = point;
      group.deploy();
      return true;
    });
  }
  return run.ForEachGroup([&](full_group& group) {
    if (!group.can_move) return run.Refuse(group, "cannot move");
    // The centre must be brought up to date before it serves as the group's origin below.
    group.update_centre();
    // Decided before AddMoveOrder changes the list: afterwards the last order could be the new
    // move itself, and the members would be told to chain when the group did not.
    const bool groupChained = GroupOrderRun::GroupChains(chained, group);
    const RwV3d groupOrigin = groupChained ? group.orders.slots[group.orders.count - 1].arrival_point : group.centre;
    // With an offset of 50, groups centred at x 100 and x 140 go to 150 and 190, so a selection
    // moves as a formation instead of gathering on one point.
    RwV3d destination = Add(groupOrigin, offset);
    ClampPointIntoMap(destination);
    const bool added = group.orders.AddMoveOrder(groupChained, kind, run.Turn(), destination);
    // Taken again after the clamp, so that teams and soldiers shift by what the group really
    // moves. If the map edge cuts an offset of 50 down to 30, the members also move 30.
    const RwV3d displacement = Sub(destination, groupOrigin);
    for (team* member = group.first_team; member; member = member->next_in_group)
      member->add_move_order(groupChained, kind, run.Turn(), displacement);
    for (soldier* member = group.first_member; member; member = member->next_in_group) {
      if (member->is_able()) member->queue_relative_move(groupChained, kind, run.Turn(), displacement);
    }
    return GroupOrderRun::Tail(group, added, !groupChained, BattleStarted());
  });
}

bool ApplyDefend(const DispatchedOrder& order, std::string* refusal) {
  GroupOrderRun run(order, refusal);
  full_group* reference = run.Reference();
  if (!reference) return false;
  const bool chained = run.Chained(*reference, true);
  const RwV3d origin = chained ? reference->orders.slots[reference->orders.count - 1].arrival_point : reference->centre;
  RwV3d offset = Sub(order.point, origin);
  // The heading is turned from radians into whole degrees, dropping the fraction: 1.5 becomes
  // 85.94 and then 85. The reference group's direction to the point serves as the facing of all
  // the groups.
  const int32_t facing = static_cast<int32_t>(VectorHeading(offset) * kDispatchRadiansToDegrees);
  int32_t kind = kOrderDefend;
  // For a plain defence the distance to the point sets the radius: an offset of (30, 0, 40) gives
  // 50. Ambush and hide replace it with fixed values and use the point only for the facing.
  int32_t radius = static_cast<int32_t>(RwV3dLength(&offset));
  int32_t message = kMessageDefending;
  // Kinds other than 1 and 2 remain a plain defence; none is refused here.
  if (order.kind == 1) {
    kind = kOrderAmbush;
    radius = kAmbushRadius;
    message = kMessageAmbushing;
  } else if (order.kind == 2) {
    kind = kOrderHide;
    radius = kDispatchHideRadius;
    message = kMessageHiding;
  }
  return run.ForEachGroup([&](full_group& group) {
    group.update_centre();
    const bool groupChained = GroupOrderRun::GroupChains(chained, group);
    const bool added = group.orders.AddDefendOrder(groupChained, kind, run.Turn(), facing, radius, kDefendArc);
    for (team* member = group.first_team; member; member = member->next_in_group)
      member->add_defend_order(groupChained, kind, run.Turn(), facing, radius, kDefendArc);
    int32_t varied = 0;
    for (soldier* member = group.first_member; member; member = member->next_in_group) {
      // Skipped members do not advance `varied`, so the able ones take successive facing offsets
      // without gaps. The modulo starts the table again when the group has more able members than
      // entries.
      if (!member->is_able()) continue;
      member->queue_defend_order(groupChained, kind, run.Turn(), facing + kMemberFacingOffset[varied], radius,
                                 kDefendArc);
      varied = (varied + 1) % kMemberFacingOffsets;
    }
    // Unlike the other orders, a replacing defence may start before the battle has begun.
    const bool ok = GroupOrderRun::Tail(group, added, !groupChained, true);
    // Posted only when the step succeeded, so a group that could not store or start the order
    // announces nothing.
    if (ok) GetBattleMessageHooks().postGroupEvent(message, group.own_index);
    return ok;
  });
}

// The point orders' shared group step: capability, centre, the list add and
// the copies for the teams and able members.
bool ApplyPointOrder(GroupOrderRun& run, full_group& group, bool chained, int32_t kind, const RwV3d& point) {
  // Both capability tests stand before the first change, as Refuse requires: a refused group keeps
  // its list and its members' orders.
  if (kind == kOrderFireAtPoint && !group.can_attack) return run.Refuse(group, "cannot attack");
  if (kind == kOrderFireSmoke && !group.can_fire_smoke) return run.Refuse(group, "cannot fire smoke");
  group.update_centre();
  const bool groupChained = GroupOrderRun::GroupChains(chained, group);
  // The group, its teams and its soldiers all get the same point, not a shifted copy as in a move,
  // so their fire converges on it.
  const bool added = group.orders.AddPointOrder(groupChained, kind, run.Turn(), point);
  for (team* member = group.first_team; member; member = member->next_in_group)
    member->add_point_order(groupChained, kind, run.Turn(), point);
  for (soldier* member = group.first_member; member; member = member->next_in_group) {
    if (member->is_able()) member->queue_point_order(groupChained, kind, run.Turn(), point);
  }
  return GroupOrderRun::Tail(group, added, !groupChained, BattleStarted());
}

bool ApplyAttackLocation(const DispatchedOrder& order, std::string* refusal) {
  GroupOrderRun run(order, refusal);
  full_group* reference = run.Reference();
  if (!reference) return false;
  int32_t kind;
  if (order.kind == 0) {
    kind = kOrderFireAtPoint;
  } else if (order.kind == 1) {
    kind = kOrderFireSmoke;
  } else {
    run.Refuse("its attack kind " + std::to_string(order.kind) + " is not 0 or 1");
    return false;
  }
  RwV3d point = order.point;
  // Clamped once before the walk, so each group receives the identical target.
  ClampPointIntoMapFlat(point);
  const bool chained = run.Chained(*reference, true);
  return run.ForEachGroup([&](full_group& group) { return ApplyPointOrder(run, group, chained, kind, point); });
}

bool ApplyAttackGroup(const DispatchedOrder& order, std::string* refusal) {
  GroupOrderRun run(order, refusal);
  full_group* reference = run.Reference();
  if (!reference) return false;
  int32_t kind;
  if (order.kind == 0) {
    kind = kOrderAttackGroup;
  } else if (order.kind == 1) {
    kind = kOrderFireSmoke;
  } else {
    run.Refuse("its attack kind " + std::to_string(order.kind) + " is not 0 or 1");
    return false;
  }
  const full_group* target = BattleGroup(order.target_group);
  if (!target) {
    run.Refuse("its target group " + std::to_string(order.target_group) + " is not in the battle");
    return false;
  }
  // The side is compared with the reference group only, before any group is stepped.
  if (target->side == reference->side) {
    run.Refuse("its target group " + std::to_string(order.target_group) + " is on its own side");
    return false;
  }
  const bool chained = run.Chained(*reference, true);
  // Smoke against a group becomes a point order at the centre the target has now, so it does not
  // follow the target if it moves later.
  if (kind == kOrderFireSmoke) {
    RwV3d point = target->centre;
    ClampPointIntoMapFlat(point);
    return run.ForEachGroup([&](full_group& group) { return ApplyPointOrder(run, group, chained, kind, point); });
  }
  // The order stores the target's index and no pointer or position.
  const int32_t targetIndex = order.target_group;
  return run.ForEachGroup([&](full_group& group) {
    if (!group.can_attack) return run.Refuse(group, "cannot attack");
    group.update_centre();
    const bool groupChained = GroupOrderRun::GroupChains(chained, group);
    // As in the other steps, groupChained was fixed before this add, so that the teams and
    // soldiers chain or replace exactly as their group does.
    const bool added = group.orders.AddGroupOrder(groupChained, kind, run.Turn(), targetIndex);
    for (team* member = group.first_team; member; member = member->next_in_group)
      member->add_group_order(groupChained, kind, run.Turn(), targetIndex);
    for (soldier* member = group.first_member; member; member = member->next_in_group) {
      if (member->is_able()) member->queue_group_order(groupChained, kind, run.Turn(), targetIndex);
    }
    return GroupOrderRun::Tail(group, added, !groupChained, BattleStarted());
  });
}

}  // namespace

// These four go straight to a handler: order_class is not read, and the checks in apply_net_order
// for a loaded battle, its end and a finite point are not made. A caller has to settle those
// first, and receives only the result, without a reason.
bool apply_move_order(const DispatchedOrder& order) { return ApplyMove(order, nullptr); }
bool apply_defend_order(const DispatchedOrder& order) { return ApplyDefend(order, nullptr); }
bool apply_attack_location_order(const DispatchedOrder& order) { return ApplyAttackLocation(order, nullptr); }
bool apply_attack_group_order(const DispatchedOrder& order) { return ApplyAttackGroup(order, nullptr); }
