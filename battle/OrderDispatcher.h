#pragma once
// The order dispatcher: when an order event comes due, both machines hand it
// here in the same order. A move, defend, attack-location or attack-group
// order becomes an AIGroupOrder in the list of every selected group and,
// through each group, of its teams and able soldiers; a support order
// becomes a support-fire request. Deterministic: no draws, battle state and
// the order only.
//
// The order events live with the session above this layer; they hand over
// what the dispatcher reads as a DispatchedOrder.
#include <cstdint>
#include <string>

#include "battle/SelectList.h"
#include "platform/kit/Math.h"

struct DispatchedOrder {
  // The order event's class, told apart by its class record.
  enum class Class : int32_t { Move, Defend, AttackLocation, AttackGroup, Support, Other };

  Class order_class = Class::Other;
  // The due turn; its low 32 bits become the order's turn.
  int64_t turn = 0;
  // The groups the order is for; the current group is the reference group.
  TQ_AI::SelectList selection;
  // Chain after the groups' last move instead of replacing their lists.
  bool append = false;
  // The order's sub-kind (move 0-3, defend 0-2, attacks 0-1, support 0-2).
  int32_t kind = -1;
  // Target point (move, defend, attack location, support).
  RwV3d point{0.0f, 0.0f, 0.0f};
  // Target group (attack group).
  int32_t target_group = -1;
  // The player slot that sent it (0 host or the only player, 1 client).
  int32_t sender_slot = 0;
};

// True when the order was applied to every group it concerns. Nothing is
// applied once the battle has ended, to a point that is not a number, or
// without a live reference group; a support order before the start is
// accepted and ignored.
bool apply_net_order(const DispatchedOrder& order);
// The same; when the order changes nothing, `refusal` says why (the field
// or the group that refused it), else it is left empty.
bool apply_net_order(const DispatchedOrder& order, std::string* refusal);
bool apply_move_order(const DispatchedOrder& order);
bool apply_defend_order(const DispatchedOrder& order);
bool apply_attack_location_order(const DispatchedOrder& order);
bool apply_attack_group_order(const DispatchedOrder& order);
