// The order a group follows when it is not carrying out its list: a default
// defend facing the enemy in good order, else the order of its morale mode
// (retreat, charge, flight, or a defend of the mode's kind), made and handed
// down to the teams and members. No random draws.
#include <cmath>

#include "battle/MapClamp.h"
#include "battle/PlayerHomePoint.h"
#include "battle/SessionTurnHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "behaviour/DangerMap.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "world/GridFrame.h"

namespace {

constexpr float kRadiansToDegrees = 57.295776f;
constexpr int32_t kDefaultRadius = 150;
constexpr int32_t kBrokenRadius = 50;
constexpr int32_t kHideRadius = 25;
constexpr float kRetreatDistance = 20.0f;

int32_t CurrentTurn() { return static_cast<int32_t>(GetSessionTurnHooks().currentTurn()); }

// The cast drops the fraction instead of rounding: 1.57 radians comes to 89.95 and gives 89.
int32_t Degrees(float radians) { return static_cast<int32_t>(radians * kRadiansToDegrees); }

// The group's centre lies in a danger cell on the outer border of the map.
bool OnMapBorder(const RwV3d& centre) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  const DangerMap* danger = TheDangerMap;
  // Without both maps the centre counts as inland, so the callers go on to make a move. The size
  // tests also keep row_length from being 0 in the divisions below.
  if (!grid || !danger || danger->row_length <= 0 || danger->rows <= 0) return false;
  RwV3d cell = GridFrame.WorldToGrid(centre);
  grid->ClampCell(&cell);
  const int32_t d =
      danger->CellOfTerrainCell(grid->CellIndex(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.z)));
  // Danger cells are numbered row by row. With 8 rows of 10, cell 37 is row 3, column 7 and lies
  // inside, while cell 39 is column 9 and lies on the border.
  const int32_t row = d / danger->row_length;
  const int32_t column = d % danger->row_length;
  return row < 1 || row >= danger->rows - 1 || column < 1 || column >= danger->row_length - 1;
}

// Unit vector of v on the ground plane's axes; false for a zero vector.
bool UnitVector(const RwV3d& v, RwV3d& out) {
  // Infinite or NaN components are refused before normalising, so callers may use the result as a
  // direction whenever the answer is true.
  if (!(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return false;
  return RwV3dNormalize(&out, &v) > 0.0f;
}

int32_t OtherSide(int32_t side) { return side == 0 ? 1 : (side == 1 ? 0 : side); }

// A standing order as a team or member takes it; false for a kind above 5.
bool CopyStanding(AIGroupOrder& to, const AIGroupOrder& from, int32_t facing, const RwV3d& point) {
  // A group order that is not valid still hands down a plain defend and counts as success. Facing
  // and point are separate parameters because each member gets its own, while kind, turn, radius
  // and arc come from the group.
  if (!from.valid) {
    to.SetDefendOrder(kOrderDefend, -1, -1, -1, -1);
    return true;
  }
  if (from.kind >= kOrderDefend && from.kind <= kOrderHide)
    return to.SetDefendOrder(from.kind, from.turn, facing, from.radius, from.arc);
  if (IsMoveOrderKind(from.kind)) return to.SetMoveOrder(from.kind, from.turn, point);
  to.Reset();
  return false;
}

}  // namespace

bool full_group::make_default_standing_order() {
  orders.standing_order.Reset();
  // A negative heading counts as not yet set. The value found here is stored in the group, so
  // later orders start from it.
  if (threat_heading < 0.0f) threat_heading = VectorHeading(GetPlayerHomePoint(side));
  return set_standing_defend(kOrderDefend, CurrentTurn(), Degrees(threat_heading), kDefaultRadius, kDefendArc);
}

bool full_group::set_standing_defend(int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc) {
  // The morale mode overrules the kind and radius the caller asked for: a default defend of radius
  // 150 becomes an ambush of 50 in mode 1 and a hide of 25 in modes 3 to 5. Turn, facing and arc
  // pass through unchanged.
  const int32_t mode = orders.morale.level;
  if (mode == 1) {
    kind = kOrderAmbush;
    radius = kBrokenRadius;
  } else if (mode >= 3 && mode <= 5) {
    kind = kOrderHide;
    radius = kHideRadius;
  }
  return orders.standing_order.SetDefendOrder(kind, turn, facing, radius, arc);
}

bool full_group::make_mode_standing_order() {
  orders.standing_order.Reset();
  const int32_t turn = CurrentTurn();
  const int32_t mode = orders.morale.level;
  switch (mode) {
    case 0:
      return make_default_standing_order();
    case 1:
    case 2: {
      // At the border there is no room left to retreat, so the group stands; set_standing_defend
      // makes that an ambush, as the mode is 1.
      if (mode == 1 && OnMapBorder(centre)) return make_default_standing_order();
      const full_group* target = GroupInAction(orders.morale.target);
      if (!target) return set_standing_defend(kOrderDefend, turn, Degrees(threat_heading), kDefaultRadius, kDefendArc);
      if (mode == 2) return orders.standing_order.SetMoveOrder(kOrderMoveAssault, turn, target->centre);
      RwV3d away;
      // Centres that coincide give no direction to retreat in.
      if (!UnitVector(RwV3d{centre.x - target->centre.x, centre.y - target->centre.y, centre.z - target->centre.z},
                      away))
        return make_default_standing_order();
      // The retreat point lies 20 units from the centre, directly away from the target. With the
      // centre at (100, 0, 100) and the target at (100, 0, 60), away is (0, 0, 1) and the point
      // (100, 0, 120).
      RwV3d point{centre.x + away.x * kRetreatDistance, centre.y + away.y * kRetreatDistance,
                  centre.z + away.z * kRetreatDistance};
      ClampPointIntoMap(point);
      return orders.standing_order.SetMoveOrder(kOrderMoveAssault, turn, point);
    }
    case 3: {
      if (OnMapBorder(centre)) return make_default_standing_order();
      const full_group* target = GroupInAction(orders.morale.target);
      // The home point serves as a direction from the origin, not as a destination. A home of (30,
      // 0, 40) gives (0.6, 0, 0.8), so a centre at (100, 0, 100) flees to (112, 0, 116).
      const RwV3d home = GetPlayerHomePoint(target ? target->side : OtherSide(side));
      RwV3d along;
      // A side without a home gives no direction to flee in.
      if (!UnitVector(home, along)) return make_default_standing_order();
      RwV3d point{centre.x + along.x * kRetreatDistance, centre.y + along.y * kRetreatDistance,
                  centre.z + along.z * kRetreatDistance};
      ClampPointIntoMap(point);
      return orders.standing_order.SetMoveOrder(kOrderMoveAssault, turn, point);
    }
    default:
      // Other modes keep the order just reset and still report success.
      return true;
  }
}

bool full_group::hand_down_standing_order() {
  halt_members();
  // This copy keeps the order as it was made; the group's own arrival point may be replaced at the
  // end of the move branch.
  const AIGroupOrder standing = orders.standing_order;
  const int32_t kind = standing.valid ? standing.kind : kOrderDefend;
  // One displacement serves all members, so a move keeps their places relative to each other. It
  // stays zero for a defend.
  RwV3d offset{0.0f, 0.0f, 0.0f};
  if (standing.valid && IsMoveOrderKind(kind))
    offset = RwV3d{standing.arrival_point.x - centre.x, standing.arrival_point.y - centre.y,
                   standing.arrival_point.z - centre.z};
  bool result = true;
  for (team* member = first_team; member; member = member->next_in_group) {
    // A failed copy only marks the result; the remaining teams and members still get their orders.
    if (!CopyStanding(member->orders.standing_order, standing, standing.facing, standing.arrival_point)) result = false;
  }
  int32_t facingIndex = 0;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    const int32_t facing = standing.facing + kMemberFacingOffset[facingIndex];
    // The index advances before the ability test, so a member out of action still uses up its
    // offset and the others' facings do not shift.
    facingIndex = (facingIndex + 1) % kMemberFacingOffsets;
    if (!member->is_able()) continue;
    RwV3d point{member->position.x + offset.x, member->position.y + offset.y, member->position.z + offset.z};
    ClampPointIntoMapFlat(point);
    if (!CopyStanding(member->orders.standing_order, standing, facing, point)) result = false;
  }
  if (kind >= kOrderDefend && kind <= kOrderHide) {
    // A morale target out of action is still the group the members face.
    const full_group* target = BattleGroup(orders.morale.target);
    // Ambush and hide, or a group with no target, face the point derived from the order's facing
    // and radius. A plain defend with a target faces the target's centre.
    if (!target || (standing.valid && kind != kOrderDefend)) {
      const RwV3d defended = DefendedPoint(centre, standing.facing, standing.radius);
      for (team* member = first_team; member; member = member->next_in_group)
        member->face_point(defended, standing.radius);
    } else {
      for (team* member = first_team; member; member = member->next_in_group)
        member->face_point(target->centre, standing.radius);
    }
  } else if (IsMoveOrderKind(kind)) {
    destination = RwV3d{centre.x + offset.x, centre.y + offset.y, centre.z + offset.z};
    ClampPointIntoMapFlat(destination);
    // The move becomes a path of a single waypoint, which the teams must have before they are sent
    // off.
    path[0] = Waypoint();
    path[0].point = destination;
    path[0].stance = kind;
    waypoint_count = 1;
    send_path_to_teams();
    send_teams_to_destination(kind);
    float sumX = 0.0f;
    float sumZ = 0.0f;
    int32_t count = 0;
    for (soldier* member = first_member; member; member = member->next_in_group) {
      // Members now swap the point shifted by the offset for their personal destination. Those
      // with crew_role 1 keep the shifted point and stay out of the mean.
      if (!member->is_able() || member->crew_role == 1) continue;
      member->orders.standing_order.arrival_point = member->personal_destination;
      sumX += member->personal_destination.x;
      sumZ += member->personal_destination.z;
      ++count;
    }
    // The group's arrival point becomes the mean of those destinations: (90, 110) and (100, 130)
    // in x and z give (95, 120). With nobody counted it stays as made, which also avoids dividing
    // by zero.
    if (count > 0) {
      RwV3d mean{sumX / static_cast<float>(count), 0.0f, sumZ / static_cast<float>(count)};
      ClampPointIntoMap(mean);
      orders.standing_order.arrival_point = mean;
    }
  } else {
    set_at_objective(false);
    return false;
  }
  set_at_objective(false);
  return result;
}
