/*
 * Fills and empties a single order record. Each setter hands the result of its kind test to Start,
 * which wipes the record before looking at that result, then writes only the fields its own kinds
 * use, so the other fields keep the -1 of the reset. The value returned is the record's own valid
 * flag.
 */
#include "battle/AIGroupOrder.h"

void AIGroupOrder::Reset() {
  valid = false;
  kind = kOrderNone;
  turn = -1;
  spare_words[0] = spare_words[1] = -1;
  arrival_point = {-1.0f, -1.0f, -1.0f};
  ordered_point = {-1.0f, -1.0f, -1.0f};
  facing = -1;
  radius = -1;
  arc = -1;
  target_group = -1;
}

bool AIGroupOrder::Start(bool kindInRange, int32_t orderKind, int32_t orderTurn) {
  Reset();
  if (kindInRange) {
    kind = orderKind;
    turn = orderTurn;
    valid = true;
  }
  return valid;
}

bool AIGroupOrder::SetMoveOrder(int32_t orderKind, int32_t orderTurn, const RwV3d& point) {
  if (Start(IsMoveOrderKind(orderKind), orderKind, orderTurn)) arrival_point = ordered_point = point;
  return valid;
}

bool AIGroupOrder::SetPointOrder(int32_t orderKind, int32_t orderTurn, const RwV3d& point) {
  // Smoke (kind 6) is accepted here and in SetGroupOrder. Made here it leaves target_group at -1;
  // made there it leaves both points at -1.0.
  if (Start(orderKind == kOrderFireSmoke || orderKind == kOrderFireAtPoint, orderKind, orderTurn)) {
    arrival_point = ordered_point = point;
  }
  return valid;
}

bool AIGroupOrder::SetGroupOrder(int32_t orderKind, int32_t orderTurn, int32_t group) {
  if (Start(orderKind == kOrderFireSmoke || orderKind == kOrderAttackGroup, orderKind, orderTurn)) {
    target_group = group;
  }
  return valid;
}

bool AIGroupOrder::SetDefendOrder(int32_t orderKind, int32_t orderTurn, int32_t orderFacing, int32_t orderRadius,
                                  int32_t orderArc) {
  if (Start(orderKind >= kOrderDefend && orderKind <= kOrderHide, orderKind, orderTurn)) {
    facing = orderFacing;
    radius = orderRadius;
    arc = orderArc;
  }
  return valid;
}
