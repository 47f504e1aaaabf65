#include "behaviour/PathFinder.h"

#include <algorithm>
#include <cstdlib>

#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/MovementReads.h"

PathFinder ThePathFinder;

namespace {

using movement::ElementOf;
using movement::kBurningBit;
using movement::kMarkedBit;
using movement::kPassableBit;

// The cost of climbing over a low obstacle; higher ones are not crossed.
constexpr int32_t kLowObstacleCost = 45;
constexpr int32_t kLowObstacleHeight = 12;

// Neighbours in the order they are tried.
constexpr int32_t kNeighbourX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int32_t kNeighbourZ[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

int32_t Manhattan(int32_t x, int32_t z, int32_t gx, int32_t gz) { return std::abs(x - gx) + std::abs(z - gz); }

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void PathFinder::Release() { path_.clear(); }

int32_t PathFinder::NodeAt(int32_t x, int32_t z) const {
  const std::size_t cell =
      static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(z);
  return cell_stamp_[cell] == generation_ ? cell_node_[cell] : -1;
}

int32_t PathFinder::NewNode(int32_t x, int32_t z, int32_t g, int32_t f, int32_t h, int32_t parent) {
  Node node;
  node.f = f;
  node.h = h;
  node.g = g;
  node.x = x;
  node.z = z;
  node.parent = parent;
  const int32_t index = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(node);
  const std::size_t cell =
      static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(z);
  cell_node_[cell] = index;
  cell_stamp_[cell] = generation_;
  // The closest node to the goal; among equals the one met last.
  const int32_t distance = Manhattan(x, z, goal_x_, goal_z_);
  if (closest_ < 0 || distance <= closest_distance_) {
    closest_ = index;
    closest_distance_ = distance;
  }
  return index;
}

void PathFinder::InsertOpen(int32_t index) {
  Node& node = nodes_[static_cast<std::size_t>(index)];
  int32_t before = open_head_;
  int32_t after = -1;
  // Before the first node whose f is not smaller. Nodes improved in place
  // keep their places, so the list is walked as it stands.
  while (before >= 0 && nodes_[static_cast<std::size_t>(before)].f < node.f) {
    after = before;
    before = nodes_[static_cast<std::size_t>(before)].next;
  }
  node.prev = after;
  node.next = before;
  if (after >= 0) {
    nodes_[static_cast<std::size_t>(after)].next = index;
  } else {
    open_head_ = index;
  }
  if (before >= 0) nodes_[static_cast<std::size_t>(before)].prev = index;
}

int32_t PathFinder::PopOpen() {
  const int32_t index = open_head_;
  Node& node = nodes_[static_cast<std::size_t>(index)];
  open_head_ = node.next;
  if (open_head_ >= 0) nodes_[static_cast<std::size_t>(open_head_)].prev = -1;
  node.next = node.prev = -1;
  node.closed = true;
  return index;
}

int32_t PathFinder::Heuristic(int32_t x, int32_t z) const {
  const int32_t dx = x - goal_x_;
  const int32_t dz = z - goal_z_;
  if (unit_.attacked || unit_.stance == 0) return dx * dx + dz * dz;
  const double manhattan = static_cast<double>(std::abs(dx) + std::abs(dz));
  double scale = 5.0;
  if (unit_.stance == 1) scale = 8.5;
  if (unit_.stance == 2) scale = 2.5;
  return static_cast<int32_t>(manhattan * scale);
}

bool PathFinder::Blocked3x3(int32_t x, int32_t z) const {
  const TerrainCellGrid& grid = *TheTerrainCellGrid;
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dz = -1; dz <= 1; ++dz) {
      const int32_t cx = x + dx;
      const int32_t cz = z + dz;
      if (unit_.kind == 2) {
        // Only cells well inside the grid count for a tank.
        if (cx < 1 || cz < 1 || cx > width_ - 3 || cz > width_ - 3) continue;
      } else if (cx < 0 || cz < 0 || cx >= width_ || cz >= height_) {
        continue;
      }
      const uint32_t word = grid.CellWord(cx, cz);
      if (word & kPassableBit) continue;
      const int32_t cell = grid.CellIndex(cx, cz);
      if (unit_.kind != 2) {
        if ((word & kMarkedBit) || movement::IsStamped(word, occupancy_, cell)) return true;
        continue;
      }
      const int32_t unit = occupancy_ ? occupancy_->UnitAt(cell) : -1;
      if (IsUnitIndex(unit) && soldier_table[unit] &&
          (soldier_table[unit]->side == unit_.side || soldier_table[unit]->is_vehicle_unit()))
        return true;
      if (word & kMarkedBit) {
        if (movement::MarkSide(cell) == unit_.side || !movement::InfantryMark(cell)) return true;
      }
    }
  }
  return false;
}

bool PathFinder::StepCost(int32_t x, int32_t z, int32_t* cost) const {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || x < 0 || z < 0 || x >= grid->width || z >= grid->height) return false;
  const uint32_t word = grid->CellWord(x, z);
  const int32_t type = static_cast<int32_t>(word & kCellTerrainTypeMask);
  const element_record* e = ElementOf(type);
  if (!e) return false;
  const int32_t* w = e->words;
  const int32_t speedStance = ClampInt(unit_.stance, 0, 2);
  int32_t c = 0;
  if (unit_.kind == kUnitKindInfantry) {
    if (!(word & kPassableBit) &&
        ((word & (kMarkedBit | kBurningBit)) || movement::IsStamped(word, occupancy_, grid->CellIndex(x, z))))
      return false;
    if (w[kElementInfantrySpeed + speedStance] == 0) return false;
    c = 100 - w[kElementInfantrySpeed + 2];
    if (w[kElementFlags] & kElementObstacle) {
      // Obstacles higher than a man climbs are not crossed at all.
      if (w[kElementHeight] > kLowObstacleHeight) return false;
      c = kLowObstacleCost;
    }
  } else {
    c = 100 - w[kElementVehicleSpeed + unit_.mobility];
    if (movement::BlockedForClass(*grid, x, z, unit_.mobility)) return false;
    if ((unit_.kind == 1 || unit_.kind == 2) && Blocked3x3(x, z)) return false;
  }
  int32_t cover = w[kElementConcealment + ClampInt(unit_.stance, 0, 3)];
  if (unit_.kind != 2) cover = 100 - cover;
  c += cover / 10;
  // A cost below zero skips the rough-ground rule; it is entered all the
  // same.
  if (c < 0) {
    *cost = c;
    return true;
  }
  if ((type == movement::kTerrainShellHole || type == movement::kTerrainRough) && unit_.good_order) {
    if (unit_.kind == kUnitKindInfantry) {
      if (!unit_.mounted) c *= 2;
    } else {
      c *= 3;
    }
  }
  *cost = c;
  return true;
}

void PathFinder::PassDownImprovement(int32_t start) {
  stack_.clear();
  stack_.push_back(start);
  while (!stack_.empty()) {
    const int32_t parent = stack_.back();
    stack_.pop_back();
    const Node& p = nodes_[static_cast<std::size_t>(parent)];
    for (int32_t i = 0; i < p.child_count; ++i) {
      Node& kid = nodes_[static_cast<std::size_t>(p.children[i])];
      if (kid.g > p.g + 1) {
        const int32_t g = p.g + 1;
        kid.f += g - kid.g;
        kid.g = g;
        kid.parent = parent;
        stack_.push_back(p.children[i]);
      }
    }
  }
}

void PathFinder::Link(int32_t current, int32_t x, int32_t z) {
  int32_t cost = 0;
  if (!StepCost(x, z, &cost)) return;
  const int32_t g = nodes_[static_cast<std::size_t>(current)].g + 1;
  int32_t child = NodeAt(x, z);
  if (child < 0) {
    const int32_t h = Heuristic(x, z);
    child = NewNode(x, z, g, g + cost + h, h, current);
    InsertOpen(child);
  }
  Node& cur = nodes_[static_cast<std::size_t>(current)];
  if (cur.child_count < 8) cur.children[cur.child_count++] = child;
  Node& node = nodes_[static_cast<std::size_t>(child)];
  if (node.g > g) {
    node.f += g - node.g;
    node.g = g;
    node.parent = current;
    if (node.closed) PassDownImprovement(child);
  }
}

void PathFinder::BuildPath(int32_t end) {
  path_.clear();
  for (int32_t n = end; n >= 0; n = nodes_[static_cast<std::size_t>(n)].parent)
    path_.emplace_back(nodes_[static_cast<std::size_t>(n)].x, nodes_[static_cast<std::size_t>(n)].z);
  std::reverse(path_.begin(), path_.end());
}

bool PathFinder::Search(const soldier& s, const OccupancyGrid* occupancy, int32_t startX, int32_t startZ, int32_t goalX,
                        int32_t goalZ, int32_t iterations) {
  Release();
  nodes_.clear();
  open_head_ = -1;
  closest_ = -1;
  expansions_ = 0;
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0 || grid->height <= 0) return false;
  width_ = grid->width;
  height_ = grid->height;
  occupancy_ = occupancy;

  unit_ = Unit();
  unit_.index = s.index;
  unit_.kind = s.unit_kind;
  unit_.side = s.side;
  unit_.stance = s.anim.stance;
  unit_.mounted = s.crew_role == 1;
  unit_.mobility = movement::MobilityClass(s);
  if (const full_group* group = IsUnitIndex(s.group) ? group_table[s.group] : nullptr) {
    unit_.good_order = group->orders.morale.level == 0;
    unit_.attacked = group->attacked != 0;
  }

  grid->ClampCell(&startX, &startZ);
  grid->ClampCell(&goalX, &goalZ);
  goal_x_ = goalX;
  goal_z_ = goalZ;
  if (startX == goalX && startZ == goalZ) return true;

  const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (cell_node_.size() != cells) {
    cell_node_.assign(cells, -1);
    cell_stamp_.assign(cells, 0);
    generation_ = 0;
  }
  if (++generation_ == 0) {
    std::fill(cell_stamp_.begin(), cell_stamp_.end(), 0u);
    generation_ = 1;
  }
  nodes_.reserve(kNodeLimit + 9);

  const int32_t h = Manhattan(startX, startZ, goalX, goalZ);
  InsertOpen(NewNode(startX, startZ, 0, h, h, -1));
  while (expansions_ < iterations) {
    ++expansions_;
    if (open_head_ < 0) {
      BuildPath(closest_);
      return true;
    }
    const int32_t current = PopOpen();
    const Node& node = nodes_[static_cast<std::size_t>(current)];
    const int32_t x = node.x;
    const int32_t z = node.z;
    if (expansion_trace) expansion_trace->emplace_back(x, z);
    if (NodesCreated() > kNodeLimit) {
      BuildPath(closest_);
      return true;
    }
    if (x == goalX && z == goalZ) {
      BuildPath(current);
      return true;
    }
    for (int32_t i = 0; i < 8; ++i) {
      const int32_t nx = x + kNeighbourX[i];
      const int32_t nz = z + kNeighbourZ[i];
      if (nx < 0 || nz < 0 || nx >= width_ || nz >= height_) continue;
      Link(current, nx, nz);
    }
  }
  return false;
}
