#include "battle/OrderDispatcher.h"

#include <cmath>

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

bool IsFinite(const RwV3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Everything the four handlers share: the reference group, the chaining,
// the walk over the selection and the tail that sets executing and starts
// the order.
class GroupOrderRun {
 public:
  explicit GroupOrderRun(const DispatchedOrder& order) : order_(order), selection_(order.selection) {}

  // The reference group, or null (the order fails) for an empty selection
  // or one whose current group is absent.
  full_group* Reference() {
    if (selection_.GetCount() == 0) return nullptr;
    return BattleGroup(selection_.GetCurrentGroupIndex());
  }

  // Chained when asked and the reference group's last order is a move.
  bool Chained(const full_group& reference, bool mayChain) const {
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
    for (int32_t n = 0;; ++n) {
      const int32_t index = selection_.GetNth(n);
      if (index < 0) break;
      full_group* group = BattleGroup(index);
      if (!group || group->state != kGroupInAction) continue;
      // Over the link each player orders only its own groups.
      if (network && group->owner_player != order_.sender_slot) continue;
      if (!step(*group)) result = false;
    }
    return result;
  }

  // Executing on the group, its teams and able members when the order was
  // stored and the group is in good order; then a replacing order starts at
  // once where the handler allows it.
  static bool Tail(full_group& group, bool added, bool replaced, bool mayStart) {
    group.set_executing(added && group.orders.morale.level == 0);
    if (replaced && group.orders.executing && mayStart) return group.start_current_order(true) && added;
    return added;
  }

 private:
  const DispatchedOrder& order_;
  TQ_AI::SelectList selection_;
};

bool BattleStarted() {
  const scenario* battle = GetCurrentScenario();
  return battle && battle->started;
}

}  // namespace

bool apply_net_order(const DispatchedOrder& order) {
  scenario* battle = GetCurrentScenario();
  if (!battle || battle->ended) return false;
  // Points arrive from the other machine: one that is not a number is refused.
  if (!IsFinite(order.point)) return false;
  if (order.order_class == DispatchedOrder::Class::Support) {
    if (!battle->started) return true;
    switch (order.kind) {
      case 0:
        return battle->request_artillery(order);
      case 1:
        return battle->request_air_support(order);
      case 2:
        return battle->request_naval_support(order);
      default:
        return false;
    }
  }
  if (!BattleGroup(order.selection.GetCurrentGroupIndex())) return false;
  switch (order.order_class) {
    case DispatchedOrder::Class::Move:
      return apply_move_order(order);
    case DispatchedOrder::Class::Defend:
      return apply_defend_order(order);
    case DispatchedOrder::Class::AttackLocation:
      return apply_attack_location_order(order);
    case DispatchedOrder::Class::AttackGroup:
      return apply_attack_group_order(order);
    default:
      return false;
  }
}

bool apply_move_order(const DispatchedOrder& order) {
  GroupOrderRun run(order);
  full_group* reference = run.Reference();
  if (!reference) return false;
  const int32_t kind = order.kind;
  if (kind < 0 || kind > kDeployKind) return false;
  const bool chained = run.Chained(*reference, kind != kDeployKind);
  const RwV3d origin = chained ? reference->orders.slots[reference->orders.count - 1].arrival_point : reference->centre;
  const RwV3d offset = Sub(order.point, origin);
  if (kind == kDeployKind) {
    return run.ForEachGroup([&](full_group& group) {
      if (BattleStarted()) return false;
      RwV3d point = Add(group.centre, offset);
      ClampPointIntoMap(point);
      group.destination = point;
      group.deploy();
      return true;
    });
  }
  return run.ForEachGroup([&](full_group& group) {
    if (!group.can_move) return false;
    group.update_centre();
    const bool groupChained = GroupOrderRun::GroupChains(chained, group);
    const RwV3d groupOrigin = groupChained ? group.orders.slots[group.orders.count - 1].arrival_point : group.centre;
    RwV3d destination = Add(groupOrigin, offset);
    ClampPointIntoMap(destination);
    const bool added = group.orders.AddMoveOrder(groupChained, kind, run.Turn(), destination);
    const RwV3d displacement = Sub(destination, groupOrigin);
    for (team* member = group.first_team; member; member = member->next_in_group)
      member->add_move_order(groupChained, kind, run.Turn(), displacement);
    for (soldier* member = group.first_member; member; member = member->next_in_group) {
      if (member->is_able()) member->queue_relative_move(groupChained, kind, run.Turn(), displacement);
    }
    return GroupOrderRun::Tail(group, added, !groupChained, BattleStarted());
  });
}

bool apply_defend_order(const DispatchedOrder& order) {
  GroupOrderRun run(order);
  full_group* reference = run.Reference();
  if (!reference) return false;
  const bool chained = run.Chained(*reference, true);
  const RwV3d origin = chained ? reference->orders.slots[reference->orders.count - 1].arrival_point : reference->centre;
  RwV3d offset = Sub(order.point, origin);
  const int32_t facing = static_cast<int32_t>(VectorHeading(offset) * kDispatchRadiansToDegrees);
  int32_t kind = kOrderDefend;
  int32_t radius = static_cast<int32_t>(RwV3dLength(&offset));
  int32_t message = kMessageDefending;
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
      if (!member->is_able()) continue;
      member->queue_defend_order(groupChained, kind, run.Turn(), facing + kMemberFacingOffset[varied], radius,
                                 kDefendArc);
      varied = (varied + 1) % kMemberFacingOffsets;
    }
    const bool ok = GroupOrderRun::Tail(group, added, !groupChained, true);
    if (ok) GetBattleMessageHooks().postGroupEvent(message, group.own_index);
    return ok;
  });
}

namespace {

// The point orders' shared group step: capability, centre, the list add and
// the copies for the teams and able members.
bool ApplyPointOrder(GroupOrderRun& run, full_group& group, bool chained, int32_t kind, const RwV3d& point) {
  if (kind == kOrderFireAtPoint && !group.can_attack) return false;
  if (kind == kOrderFireSmoke && !group.can_fire_smoke) return false;
  group.update_centre();
  const bool groupChained = GroupOrderRun::GroupChains(chained, group);
  const bool added = group.orders.AddPointOrder(groupChained, kind, run.Turn(), point);
  for (team* member = group.first_team; member; member = member->next_in_group)
    member->add_point_order(groupChained, kind, run.Turn(), point);
  for (soldier* member = group.first_member; member; member = member->next_in_group) {
    if (member->is_able()) member->queue_point_order(groupChained, kind, run.Turn(), point);
  }
  return GroupOrderRun::Tail(group, added, !groupChained, BattleStarted());
}

}  // namespace

bool apply_attack_location_order(const DispatchedOrder& order) {
  GroupOrderRun run(order);
  full_group* reference = run.Reference();
  if (!reference) return false;
  int32_t kind;
  if (order.kind == 0) {
    kind = kOrderFireAtPoint;
  } else if (order.kind == 1) {
    kind = kOrderFireSmoke;
  } else {
    return false;
  }
  RwV3d point = order.point;
  ClampPointIntoMapFlat(point);
  const bool chained = run.Chained(*reference, true);
  return run.ForEachGroup([&](full_group& group) { return ApplyPointOrder(run, group, chained, kind, point); });
}

bool apply_attack_group_order(const DispatchedOrder& order) {
  GroupOrderRun run(order);
  full_group* reference = run.Reference();
  if (!reference) return false;
  int32_t kind;
  if (order.kind == 0) {
    kind = kOrderAttackGroup;
  } else if (order.kind == 1) {
    kind = kOrderFireSmoke;
  } else {
    return false;
  }
  const full_group* target = BattleGroup(order.target_group);
  if (!target || target->side == reference->side) return false;
  const bool chained = run.Chained(*reference, true);
  if (kind == kOrderFireSmoke) {
    RwV3d point = target->centre;
    ClampPointIntoMapFlat(point);
    return run.ForEachGroup([&](full_group& group) { return ApplyPointOrder(run, group, chained, kind, point); });
  }
  const int32_t targetIndex = order.target_group;
  return run.ForEachGroup([&](full_group& group) {
    if (!group.can_attack) return false;
    group.update_centre();
    const bool groupChained = GroupOrderRun::GroupChains(chained, group);
    const bool added = group.orders.AddGroupOrder(groupChained, kind, run.Turn(), targetIndex);
    for (team* member = group.first_team; member; member = member->next_in_group)
      member->add_group_order(groupChained, kind, run.Turn(), targetIndex);
    for (soldier* member = group.first_member; member; member = member->next_in_group) {
      if (member->is_able()) member->queue_group_order(groupChained, kind, run.Turn(), targetIndex);
    }
    return GroupOrderRun::Tail(group, added, !groupChained, BattleStarted());
  });
}
