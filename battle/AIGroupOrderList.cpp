/*
 * Keeps the orders of a unit in consecutive slots, with a standing order beside them. Every add
 * passes through PrepareAdd and then lets the slot's own setter judge the kind; count moves on
 * only when the setter accepts, so the next add reuses the slot of a refused order.
 */
#include "battle/AIGroupOrderList.h"

AIGroupOrderList::AIGroupOrderList()
    : count(0), current(-1), morale_changed(false), executing(true), at_objective(false), contact(false) {}

bool AIGroupOrderList::PrepareAdd(bool append) {
  // The list is emptied before the kind is tested, so a replacing add with a refused kind still
  // drops the old orders.
  if (!append) ClearUsed();
  if (append && count >= kOrderListCapacity) return false;
  current = 0;
  return true;
}

bool AIGroupOrderList::AddMoveOrder(bool append, int32_t kind, int32_t turn, const RwV3d& point) {
  if (!PrepareAdd(append)) return false;
  bool ok = slots[count].SetMoveOrder(kind, turn, point);
  if (ok) ++count;
  return ok;
}

bool AIGroupOrderList::AddPointOrder(bool append, int32_t kind, int32_t turn, const RwV3d& point) {
  if (!PrepareAdd(append)) return false;
  bool ok = slots[count].SetPointOrder(kind, turn, point);
  if (ok) ++count;
  return ok;
}

bool AIGroupOrderList::AddGroupOrder(bool append, int32_t kind, int32_t turn, int32_t group) {
  if (!PrepareAdd(append)) return false;
  bool ok = slots[count].SetGroupOrder(kind, turn, group);
  if (ok) ++count;
  return ok;
}

bool AIGroupOrderList::AddDefendOrder(bool append, int32_t kind, int32_t turn, int32_t facing, int32_t radius,
                                      int32_t arc) {
  if (!PrepareAdd(append)) return false;
  bool ok = slots[count].SetDefendOrder(kind, turn, facing, radius, arc);
  if (ok) ++count;
  return ok;
}

bool AIGroupOrderList::IsValidIndex(int32_t i) const { return i >= 0 && i < count && slots[i].valid; }

AIGroupOrder AIGroupOrderList::GetOrder(int32_t i) const { return (i >= 0 && i < count) ? slots[i] : slots[0]; }

int32_t AIGroupOrderList::GetOrderKind(int32_t i) const {
  if (i < 0 || i >= count || !slots[i].valid) return kOrderDefend;
  return slots[i].kind;
}

int32_t AIGroupOrderList::GetStandingOrderKind() const {
  return standing_order.valid ? standing_order.kind : kOrderDefend;
}

void AIGroupOrderList::ClearUsed() {
  // Walks all the slots, not just the first count; a slot that is not valid was already emptied by
  // its last Reset.
  for (AIGroupOrder& slot : slots) {
    if (slot.valid) slot.Reset();
  }
  count = 0;
  current = -1;
}

void AIGroupOrderList::Clear() {
  ClearUsed();
  standing_order.Reset();
  morale_changed = false;
  at_objective = false;
  contact = false;
  executing = true;
}

bool AIGroupOrderList::AddRelativeMove(bool relative, int32_t kind, int32_t turn, const RwV3d& unitOrigin,
                                       const RwV3d& offset) {
  // LastIsMove also guards the index count - 1 against an empty list. With a last move to (100, 0,
  // 50), an offset of (10, 0, -5) appends a move to (110, 0, 45).
  const bool fromLast = relative && LastIsMove();
  const RwV3d origin = fromLast ? slots[count - 1].arrival_point : unitOrigin;
  return AddMoveOrder(fromLast, kind, turn, RwV3d{origin.x + offset.x, origin.y + offset.y, origin.z + offset.z});
}
