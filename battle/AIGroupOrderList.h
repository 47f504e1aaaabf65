#pragma once
// AIGroupOrderList: the order state every group, team and soldier owns: up to
// 20 orders carried out in turn from a current index, a standing order
// followed when the list is not executing, a few execution flags and the
// unit's morale state. A plain record kept by value in its unit.
//
// Slots 0..count-1 are the filled ones. Reading outside the list never
// fails: an empty order (or kind 3, defend) answers instead.
#include <cstdint>

#include "battle/AIGroupOrder.h"
#include "battle/MoraleState.h"

inline constexpr int32_t kOrderListCapacity = 20;

struct AIGroupOrderList {
  AIGroupOrderList();
  AIGroupOrderList(const AIGroupOrderList&) = default;
  AIGroupOrderList& operator=(const AIGroupOrderList&) = default;
  // Destruction clears the list as Clear does.
  virtual ~AIGroupOrderList() { Clear(); }

  // Each add: a replacing add (append false) first empties the list; an
  // append to a full list returns false and changes nothing; otherwise the
  // setter fills slot[count], count grows when it succeeded and current
  // becomes 0 (the list restarts at its first order). Returns the setter's
  // result.
  bool AddMoveOrder(bool append, int32_t kind, int32_t turn, const RwV3d& point);
  bool AddPointOrder(bool append, int32_t kind, int32_t turn, const RwV3d& point);
  bool AddGroupOrder(bool append, int32_t kind, int32_t turn, int32_t group);
  bool AddDefendOrder(bool append, int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc);
  // A move whose point is the offset from the last order's point when
  // `relative` is asked and the last order is a move (then appended), else
  // from `unitOrigin` (then replacing the list).
  bool AddRelativeMove(bool relative, int32_t kind, int32_t turn, const RwV3d& unitOrigin, const RwV3d& offset);

  // 0 <= i < count and slot i valid.
  bool IsValidIndex(int32_t i) const;
  // A copy of slot i; slot 0 for an index outside 0..count-1.
  AIGroupOrder GetOrder(int32_t i) const;
  AIGroupOrder GetCurrentOrder() const { return GetOrder(current); }
  // Kind of slot i; 3 (defend) outside 0..count-1 or for an empty slot.
  int32_t GetOrderKind(int32_t i) const;
  AIGroupOrder GetStandingOrder() const { return standing_order; }
  // The standing order's kind; 3 when there is none.
  int32_t GetStandingOrderKind() const;
  // The last filled slot holds a valid move (kinds 0-2): what an order may
  // be chained after.
  bool LastIsMove() const {
    return count > 0 && count <= kOrderListCapacity && slots[count - 1].valid && IsMoveOrderKind(slots[count - 1].kind);
  }

  // Empties every valid slot: count 0, current -1. The standing order, the
  // flags and the morale state stay.
  void ClearUsed();
  // ClearUsed, then the standing order emptied, morale changed, at objective
  // and contact false, executing true. The morale state stays.
  void Clear();

  AIGroupOrder slots[kOrderListCapacity];
  // Number of filled slots, 0..20.
  int32_t count;
  // Index of the order being carried out, -1 none. After an add refused on
  // an empty list it is 0 with count 0, which readers treat as empty.
  int32_t current;
  // Group use: the morale mode changed and the orders must be re-issued.
  bool morale_changed;
  // The list (not the standing order) is being carried out. Soldier
  // behaviour's `orders_in_use` is this flag of the soldier's own list.
  bool executing;
  // Followed when the list is not executing; its valid flag tells whether
  // there is one.
  AIGroupOrder standing_order;
  // The current order's objective is reached. Soldier behaviour's
  // `order_done` is this flag of the soldier's own list.
  bool at_objective;
  // Group use: a member engaged the enemy during the current order.
  bool contact;
  MoraleState morale;

 private:
  // Steps 1, 2 and 4 of every add; false when the append is refused.
  bool PrepareAdd(bool append);
};
