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

bool AIGroupOrder::SetMoveOrder(int32_t orderKind, int32_t orderTurn, const RwV3d& point) {
  Reset();
  if (IsMoveOrderKind(orderKind)) {
    kind = orderKind;
    turn = orderTurn;
    arrival_point = point;
    ordered_point = point;
    valid = true;
  }
  return valid;
}

bool AIGroupOrder::SetPointOrder(int32_t orderKind, int32_t orderTurn, const RwV3d& point) {
  Reset();
  if (orderKind == kOrderFireSmoke || orderKind == kOrderFireAtPoint) {
    kind = orderKind;
    turn = orderTurn;
    arrival_point = point;
    ordered_point = point;
    valid = true;
  }
  return valid;
}

bool AIGroupOrder::SetGroupOrder(int32_t orderKind, int32_t orderTurn, int32_t group) {
  Reset();
  if (orderKind == kOrderFireSmoke || orderKind == kOrderAttackGroup) {
    kind = orderKind;
    turn = orderTurn;
    target_group = group;
    valid = true;
  }
  return valid;
}

bool AIGroupOrder::SetDefendOrder(int32_t orderKind, int32_t orderTurn, int32_t orderFacing, int32_t orderRadius,
                                  int32_t orderArc) {
  Reset();
  if (orderKind >= kOrderDefend && orderKind <= kOrderHide) {
    kind = orderKind;
    turn = orderTurn;
    facing = orderFacing;
    radius = orderRadius;
    arc = orderArc;
    valid = true;
  }
  return valid;
}
