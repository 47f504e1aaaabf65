// Movement orders of a soldier: the move itself, the choice of the best cell
// near the point, the path request that lays a spline along the path found,
// and letting a path go.
#include <cmath>
#include <vector>

#include "battle/MapClamp.h"
#include "battle/PlaceUnitOnGround.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/CoverMap.h"
#include "behaviour/MovementReads.h"
#include "behaviour/PathFinder.h"
#include "platform/crt/Random.h"
#include "platform/kit/Spline.h"
#include "world/GridFrame.h"

namespace {

using movement::ElementWord;

// Gears of the move modes: run, walk, crawl.
constexpr int32_t kGearOfMode[3] = {5, 4, 3};
// Stance of the move modes.
constexpr int32_t kStanceOfMode[3] = {2, 1, 0};
constexpr int32_t kInfantryRadiusOfMode[3] = {5, 10, 15};
constexpr int32_t kVehicleRadius = 5;
constexpr int32_t kBuildingRadius = 5;
// The cover search widens its square up to this size, then gives up.
constexpr int32_t kLargestSquare = 20;
constexpr int32_t kSmallestSquare = 2;
// Weights of cover and exposure by stance.
constexpr int32_t kCoverWeight[3] = {2, 4, 10};
constexpr int32_t kExposureWeight[3] = {20, 10, 5};
// Paths of fewer steps are subdivided into thirds.
constexpr int32_t kSubdividedSteps = 4;
constexpr float kThird = 0.333f;
constexpr float kCellCentre = 1.25f;
constexpr float kPathStart = 0.001f;

bool IsHeavyCrew(int32_t animSet) { return animSet == 5 || animSet == 7 || (animSet >= 11 && animSet <= 19); }

bool Finite(const RwV3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float Distance(const RwV3d& a, const RwV3d& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The direction code of a step from the previous cell.
int32_t DirectionCode(int32_t dx, int32_t dz) {
  if (dx > 0) return dz > 0 ? 5 : (dz < 0 ? 3 : 4);
  if (dx < 0) return dz > 0 ? 7 : (dz < 0 ? 1 : 0);
  return dz > 0 ? 6 : (dz < 0 ? 2 : -1);
}

// A world coordinate's cell, rounded down.
int32_t CellOfCoordinate(float coordinate, float origin) {
  return static_cast<int32_t>(std::floor((coordinate - origin) * GridFrameRecord::kInverseCellSize));
}

// What the cover search weighs of a cell toward an octant: its cover (the
// cover map's mean distance of the blocked lines) and its exposure (the
// cover map's share of blocked lines); 0 without a cover map.
int32_t CoverTowards(int32_t cell, int32_t octant) {
  return TheCoverMap ? TheCoverMap->BlockDistance(cell, octant) : 0;
}
int32_t ExposureTowards(int32_t cell, int32_t octant) {
  return TheCoverMap ? TheCoverMap->BlockedShare(cell, octant) : 0;
}

}  // namespace

void soldier::move_to(const RwV3d& point, int32_t mode, int32_t spread, int32_t base) {
  // Orders reach here with points from the other machine.
  if (!Finite(point)) return;
  RwV3d p = point;
  ClampPointIntoMapFlat(p);
  anim.pace = anim.pace_limit = 1.0f;
  if (mode < 0 || mode > 2) mode = 1;
  if (mode == 2 && IsHeavyCrew(anim_set)) mode = 1;
  move_mode = mode;
  const int32_t stance = kStanceOfMode[mode];
  StanceState::ChangeStance(*this, stance);
  const int32_t radius = cover_search_radius(mode);
  if (is_vehicle_unit()) {
    if (struct vehicle* v = get_vehicle()) v->gear = kGearOfMode[mode];
  }
  search_radius = radius;
  find_cover_cell(p, radius, group_heading, stance, 0);
  drop_path();
  set_position(p, facing);
  move_end_due = true;
  // A new move ends the engagement under way, as a cease fire would, but
  // without asking the team for a next action (the move is it): its
  // target is no longer counted as fired on by a man who walks away from
  // the shot. His own walk going on after a shot does not come here.
  if (fire.firing && !is_vehicle_unit()) {
    drop_engagement();
  } else {
    fire.firing = false;
  }
  const full_group* owner = IsUnitIndex(group) ? group_table[group] : nullptr;
  queue_action(owner && owner->orders.contact ? kActionRestAim : kActionRest, -1, 0, 0);
  const int32_t r = platform::Rand();
  // A spread of nothing starts the move after the base alone.
  const int32_t delay = spread > 0 ? r % spread + base : base;
  queue_action(kActionMove, -1, delay, 0);
}

int32_t soldier::cover_search_radius(int32_t mode) const {
  if (is_vehicle_unit()) return kVehicleRadius;
  if (building >= 0) return kBuildingRadius;
  if (mode < 0 || mode > 2 || (mode == 2 && IsHeavyCrew(anim_set))) mode = 1;
  return kInfantryRadiusOfMode[mode];
}

float soldier::cover_search_reach(int32_t mode) const {
  // The square's cells run from n / 2 cells before the point's cell to
  // n - 1 - n / 2 after it, and a cell is taken at its corner.
  const int32_t n = cover_search_radius(mode);
  return static_cast<float>(n / 2 + 1) * GridFrameRecord::kCellSize;
}

int32_t soldier::find_cover_cell(RwV3d& point, int32_t radius, float heading, int32_t stance, int32_t) {
  if (crew_role == 1) return -1;
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0 || grid->height <= 0) return -1;
  const int32_t largestFit = grid->width < grid->height ? grid->width : grid->height;
  const int32_t octant = HeadingOctant(heading);
  const int32_t s = (stance < 0 || stance > 2) ? 1 : stance;
  const int32_t w1 = kCoverWeight[s];
  const int32_t w2 = kExposureWeight[s];
  const bool vehicleUnit = is_vehicle_unit();
  const int32_t mobility = movement::MobilityClass(*this);
  // A vehicle keeps off the outer two rows, where its 3 x 3 cells would
  // leave the grid.
  auto onOuterRows = [grid](int32_t cell) {
    const int32_t row = cell / grid->height;
    return row < 2 || row >= grid->width - 2;
  };
  auto stampAllowed = [this, grid](int32_t cell) {
    if (!movement::IsStamped(grid->CellWordAt(cell), TheOccupancyGrid, cell)) return true;
    if (unit_kind != 2) return false;
    const int32_t unit = TheOccupancyGrid ? TheOccupancyGrid->UnitAt(cell) : -1;
    const soldier* other = IsUnitIndex(unit) ? soldier_table[unit] : nullptr;
    return other && other->unit_kind == kUnitKindInfantry && other->side != side && other->crew_role != 1;
  };
  auto markAllowed = [this, grid](int32_t cell) {
    if (!(grid->CellWordAt(cell) & movement::kMarkedBit)) return true;
    return unit_kind == 2 && movement::MarkSide(cell) != side && movement::InfantryMark(cell);
  };

  int32_t n = radius < kSmallestSquare ? kSmallestSquare : radius;
  if (n > largestFit) n = largestFit;
  std::vector<int32_t> cells;
  int32_t chosen = -1;
  int32_t chosenCell = -1;
  while (chosen < 0) {
    cells = grid->Footprint(point, n, false, 0);
    const int32_t count = n * n;
    const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(platform::Rand()) % static_cast<uint32_t>(count));
    int32_t best = 0;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t position = (r + k) % count;
      const int32_t cell = cells[static_cast<std::size_t>(position)];
      const uint32_t word = grid->CellWordAt(cell);
      const int32_t type = static_cast<int32_t>(word & kCellTerrainTypeMask);
      const int32_t score = CoverTowards(cell, octant) * w1 + (255 - ExposureTowards(cell, octant) / w2) +
                            ElementWord(type, kElementConcealment + s) / 4 +
                            ElementWord(type, kElementProtection + s) * 10;
      int32_t passable = ElementWord(type, kElementInfantrySpeed + s);
      if (vehicleUnit) {
        passable = movement::BlockedForClass(*grid, cell / grid->height, cell % grid->height, mobility)
                       ? 0
                       : ElementWord(type, kElementVehicleSpeed + mobility);
      }
      if (score <= best || passable == 0 || (word & movement::kBurningBit)) continue;
      if (ElementWord(type, kElementFlags) & kElementObstacle) continue;
      if (!stampAllowed(cell) || !markAllowed(cell)) continue;
      best = score;
      chosen = position;
      chosenCell = cell;
    }
    if (chosen >= 0 && vehicleUnit && onOuterRows(chosenCell)) chosen = -1;
    if (chosen >= 0) break;
    if (++n > kLargestSquare || n > largestFit) {
      // Nothing qualified up to the largest square: its first cell, or for
      // a vehicle its first cell off the outer rows (else where it stands).
      chosen = 0;
      chosenCell = cells.front();
      if (vehicleUnit) {
        chosenCell = -1;
        for (std::size_t i = 0; i < cells.size() && chosenCell < 0; ++i) {
          if (!onOuterRows(cells[i])) {
            chosen = static_cast<int32_t>(i);
            chosenCell = cells[i];
          }
        }
        if (chosenCell < 0) {
          RwV3d own = GridFrame.WorldToGrid(position);
          grid->ClampCell(&own);
          chosenCell = grid->CellIndex(static_cast<int32_t>(own.x), static_cast<int32_t>(own.z));
        }
      }
    }
  }
  const int32_t row = chosenCell / grid->height;
  const int32_t column = chosenCell % grid->height;
  cover_point.x = static_cast<float>(row) * GridFrameRecord::kCellSize + GridFrame.origin.x;
  cover_point.z = static_cast<float>(column) * GridFrameRecord::kCellSize + GridFrame.origin.z;
  point.x = cover_point.x;
  point.z = cover_point.z;
  return chosen;
}

void soldier::request_path(const RwV3d& start, const RwV3d& destination) {
  smoothed = false;
  drop_path();
  set_position(destination, facing);
  OccupancyGrid* occupancy = TheOccupancyGrid;
  if (movement::WithinNoPathDistance(start, destination)) {
    // He is there: no path, and no mark for one, as a path's goes when it
    // is dropped. Left behind, the mark of a tank's destination closes the
    // cells round the tank to its next search, and it cannot leave.
    if (occupancy) occupancy->UnmarkUnit(occupancy_cell, index);
    return;
  }
  // The search must not stumble over the soldier itself.
  if (occupancy) {
    occupancy->UnmarkUnit(occupancy_cell, index);
    occupancy->ClearUnitId(terrain_cell, index);
  }
  const RwV3d& origin = GridFrame.origin;
  const int32_t startX = CellOfCoordinate(start.x, origin.x);
  const int32_t startZ = CellOfCoordinate(start.z, origin.z);
  const int32_t goalX = CellOfCoordinate(destination.x, origin.x);
  const int32_t goalZ = CellOfCoordinate(destination.z, origin.z);
  PathFinder& finder = ThePathFinder;
  const bool found = finder.Search(*this, occupancy, startX, startZ, goalX, goalZ, PathFinder::kExpansionLimit);
  const int32_t steps = found ? finder.Steps() : 0;
  path_length = static_cast<float>(steps) * GridFrameRecord::kCellSize;
  const float straight = Distance(start, destination);
  if (straight > path_length) path_length = straight;
  path_param = kPathStart;
  if (steps == 0) {
    if (occupancy) occupancy->StampUnitId(terrain_cell, index);
    finder.Release();
    return;
  }

  const std::vector<std::pair<int32_t, int32_t>>& found_cells = finder.PathCells();
  std::vector<RwV3d> points;
  points.reserve(found_cells.size() * 3);
  for (const auto& [x, z] : found_cells) {
    RwV3d centre{static_cast<float>(x) * GridFrameRecord::kCellSize + origin.x + kCellCentre, 0.0f,
                 static_cast<float>(z) * GridFrameRecord::kCellSize + origin.z + kCellCentre};
    PlaceUnitOnGround(&centre);
    points.push_back(centre);
  }
  if (steps < kSubdividedSteps) {
    // Short paths get two more points in every step, so that the spline
    // bends gently.
    std::vector<RwV3d> thirds;
    thirds.reserve(static_cast<std::size_t>(steps) * 3 + 1);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const RwV3d& a = points[i];
      const RwV3d& b = points[i + 1];
      const RwV3d step{(b.x - a.x) * kThird, (b.y - a.y) * kThird, (b.z - a.z) * kThird};
      thirds.push_back(a);
      RwV3d p{a.x + step.x, a.y + step.y, a.z + step.z};
      PlaceUnitOnGround(&p);
      thirds.push_back(p);
      p = RwV3d{p.x + step.x, p.y + step.y, p.z + step.z};
      PlaceUnitOnGround(&p);
      thirds.push_back(p);
    }
    thirds.push_back(points.back());
    points.swap(thirds);
    smoothed = true;
  } else {
    // Every second point to the middle of its neighbours: the corners of
    // the cell walk are cut.
    for (std::size_t i = 1; i + 1 < points.size(); i += 2) {
      const RwV3d& a = points[i - 1];
      const RwV3d& b = points[i + 1];
      points[i] = RwV3d{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
    }
  }

  if (occupancy) occupancy->MarkUnit(occupancy_cell, index);
  path_start = points.front();
  warp_to(personal_destination, -1.0f);
  path_buffer = RpSplineCreate(static_cast<RwInt32>(points.size()), rpSPLINETYPEOPENLOOP, points.data());
  path_cell_count = steps;
  path_step = 0;
  path_cells.clear();
  path_cells.reserve(found_cells.size());
  int32_t previousX = found_cells.front().first;
  int32_t previousZ = found_cells.front().second;
  for (const auto& [x, z] : found_cells) {
    path_cells.push_back(PathCell{x, z, DirectionCode(x - previousX, z - previousZ)});
    previousX = x;
    previousZ = z;
  }
  if (occupancy) occupancy->StampUnitId(terrain_cell, index);
  finder.Release();
  anim.play_override = is_destination_behind() ? -1 : 1;
}

void soldier::drop_path() {
  if (!path_buffer) return;
  if (TheOccupancyGrid) TheOccupancyGrid->UnmarkUnit(occupancy_cell, index);
  RpSplineDestroy(path_buffer);
  path_buffer = nullptr;
  path_cells.clear();
  path_cell_count = 0;
  moving = false;
  if (unit_kind == 2) {
    if (struct vehicle* v = get_vehicle()) v->speed = 0.0f;
  }
}
