// A soldier's sight lines and its sight checks for fire: the line walks
// eye to eye, the automatic spotting distance of the two groups, seeing a
// soldier and seeing a ground point. Nothing here draws a random number;
// a successful line leaves its obscuration in the soldier's fire record.
#include <algorithm>
#include <cmath>

#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/SoldierOrders.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

namespace {

// Distance within which a target is noticed without a sight line, by the
// observer's group quality (rows) and the target's (columns).
constexpr float kAutoSpotRange[4][4] = {
    {10.0f, 20.0f, 40.0f, 40.0f},
    {10.0f, 20.0f, 40.0f, 40.0f},
    {5.0f, 10.0f, 20.0f, 20.0f},
    {5.0f, 10.0f, 20.0f, 20.0f},
};
// A point is judged this far above the ground, and seen from within this
// distance whatever lies between.
constexpr float kPointRaise = 3.0f;
constexpr float kPointNear = 5.0f;

// The quality 0-3 of a group index's type (the quality target scores and
// morale read); the group table's qualities run to 5, the table above to 3,
// and a group without a type row counts as 0. -1 for no group.
int32_t GroupQuality(int32_t group) {
  const scenario* battle = GetCurrentScenario();
  if (!battle || group < 0 || group >= battle->num_groups || !IsUnitIndex(group) || !group_table[group]) return -1;
  return std::max(soldier_orders::GroupQuality(*group_table[group]), 0);
}

float Distance3(const RwV3d& a, const RwV3d& b) {
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float dz = b.z - a.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

float EyeHeight(const soldier& s) {
  const int32_t stance = std::clamp(s.anim.stance, 0, 3);
  return s.soldier_factors[stance];
}

RwV3d EyePoint(const soldier& s) { return RwV3d{s.position.x, s.position.y + EyeHeight(s), s.position.z}; }

bool soldier::line_clear(const RwV3d& from, const RwV3d& to) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0) {
    fire.obscuration = 0;
    return true;
  }
  const LineWalk walk = WalkLine(*grid, from, to, true, kLineBlockingTotal, nullptr);
  if (walk.clear) fire.obscuration = walk.total;
  return walk.clear;
}

bool soldier::line_reach(const RwV3d& from, const RwV3d& to, float* distance) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0) {
    fire.obscuration = 0;
    return true;
  }
  const LineWalk walk = WalkLine(*grid, from, to, false, kLineBlockingTotal, nullptr);
  if (walk.clear) {
    fire.obscuration = walk.total;
  } else if (distance) {
    *distance = walk.blocked_distance;
  }
  return walk.clear;
}

bool soldier::within_auto_spot_range(const soldier* target, float distance) const {
  if (!target) return false;
  const int32_t own = GroupQuality(group);
  const int32_t other = GroupQuality(target->group);
  if (own < 0 || other < 0) return false;
  return distance <= kAutoSpotRange[own][other];
}

bool soldier::can_see_unit(const soldier& target) {
  const scenario* battle = GetCurrentScenario();
  if (battle && battle->training) return false;
  if (within_auto_spot_range(&target, Distance3(position, target.position))) return true;
  return line_clear(EyePoint(*this), EyePoint(target));
}

namespace {

// Where a ground point is looked at: its cell kept on the grid, raised
// above the ground.
RwV3d RaisedPoint(const RwV3d& point) {
  RwV3d cell = GridFrame.WorldToGrid(point);
  if (TheTerrainCellGrid) TheTerrainCellGrid->ClampCell(&cell);
  RwV3d raised = GridFrame.GridToWorld(cell);
  raised.y = 0.0f;
  PlaceOnGround(&raised);
  raised.y += kPointRaise;
  return raised;
}

}  // namespace

bool soldier::can_see_point(const RwV3d& point) {
  const RwV3d raised = RaisedPoint(point);
  if (Distance3(position, raised) <= kPointNear) return true;
  return line_clear(EyePoint(*this), raised);
}

bool soldier::ground_shows_point(const RwV3d& point) const {
  const RwV3d raised = RaisedPoint(point);
  if (Distance3(position, raised) <= kPointNear) return true;
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0) return true;
  return WalkLine(*grid, EyePoint(*this), raised, false, kLineBlockingTotal, nullptr).clear;
}
