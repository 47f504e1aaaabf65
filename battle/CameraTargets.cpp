/*
 * Copies what a following camera needs out of the group, team and soldier tables into plain view
 * structs. Each lookup checks the index and the table entry first, and a failed one leaves the
 * caller's view untouched.
 */
#include "battle/CameraTargets.h"

#include "battle/AIGroupOrder.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/team.h"

bool DescribeGroupForCamera(int32_t group, CameraGroupView* view) {
  if (!view || !IsUnitIndex(group) || !group_table[group]) return false;
  const full_group& g = *group_table[group];
  *view = CameraGroupView{};
  view->centre = g.centre;
  // Without an able member the view keeps its default facing and unit kind, with hasAbleMember
  // telling the caller so.
  if (const soldier* member = g.first_able_member()) {
    view->hasAbleMember = true;
    view->memberFacing = member->facing;
    view->memberUnitKind = member->unit_kind;
  }
  AIGroupOrder order;
  // An order of kind none is treated like no order, so the order fields stay at their defaults.
  if (g.peek_current_order(order) && order.kind != kOrderNone) {
    view->orderKind = order.kind;
    view->orderFacingDegrees = static_cast<float>(order.facing);
    view->orderPoint = order.arrival_point;
  }
  return true;
}

bool DescribeSoldierForCamera(int32_t soldierIndex, CameraSoldierView* view) {
  const soldier* unit = SoldierRecord(soldierIndex);
  if (!view || !unit) return false;
  *view = CameraSoldierView{};
  view->position = unit->position;
  view->facing = unit->facing;
  view->unitKind = unit->unit_kind;
  view->crewRole = unit->crew_role;
  view->team = unit->team;
  // The model number is checked before it indexes the array; outside the range the view keeps its
  // default model.
  if (unit->current_model >= 0 && unit->current_model < kSoldierModels) {
    view->model = unit->models[unit->current_model];
  }
  return true;
}

int32_t FindVehicleRepresentative(int32_t teamIndex) {
  if (!IsUnitIndex(teamIndex) || !team_table[teamIndex]) return -1;
  for (const soldier* member = team_table[teamIndex]->first_member; member; member = member->next_in_team) {
    if (member->is_vehicle_unit()) return member->index;
  }
  return -1;
}

soldier* SoldierRecord(int32_t soldierIndex) {
  return IsUnitIndex(soldierIndex) ? soldier_table[soldierIndex] : nullptr;
}
