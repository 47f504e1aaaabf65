#include "behaviour/PathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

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
// Open-list runs hold this many entries after a split, twice as many at most.
constexpr std::size_t kRunLength = 16;
// A cell's cached cost when it cannot be entered.
constexpr int32_t kNoEntry = std::numeric_limits<int32_t>::min();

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
  return cells_[cell].node_stamp == generation_ ? cells_[cell].node : -1;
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
  cells_[cell].node = index;
  cells_[cell].node_stamp = generation_;
  // The closest node to the goal; among equals the one met last.
  const int32_t distance = Manhattan(x, z, goal_x_, goal_z_);
  if (closest_ < 0 || distance <= closest_distance_) {
    closest_ = index;
    closest_distance_ = distance;
  }
  return index;
}

int32_t PathFinder::NewRun() {
  if (!free_runs_.empty()) {
    const int32_t id = free_runs_.back();
    free_runs_.pop_back();
    return id;
  }
  runs_.emplace_back();
  runs_.back().entries.reserve(2 * kRunLength + 1);
  return static_cast<int32_t>(runs_.size()) - 1;
}

void PathFinder::InsertOpen(int32_t index) {
  const int32_t f = nodes_[static_cast<std::size_t>(index)].f;
  // Before the first node whose f is not smaller; at the end when none is.
  std::size_t order = run_order_.size();
  std::size_t at = 0;
  for (std::size_t r = 0; r < run_order_.size() && order == run_order_.size(); ++r) {
    const OpenRun& run = runs_[static_cast<std::size_t>(run_order_[r])];
    if (run.max_f < f) continue;
    for (std::size_t k = 0; k < run.entries.size(); ++k) {
      if (run.entries[k].f >= f) {
        order = r;
        at = k;
        break;
      }
    }
  }
  if (order == run_order_.size()) {
    if (run_order_.empty()) run_order_.push_back(NewRun());
    order = run_order_.size() - 1;
    at = runs_[static_cast<std::size_t>(run_order_.back())].entries.size();
  }
  const int32_t id = run_order_[order];
  OpenRun& run = runs_[static_cast<std::size_t>(id)];
  run.entries.insert(run.entries.begin() + static_cast<std::ptrdiff_t>(at), OpenEntry{f, index});
  nodes_[static_cast<std::size_t>(index)].run = id;
  if (run.entries.size() == 1 || f > run.max_f) run.max_f = f;
  if (run.entries.size() <= 2 * kRunLength) return;
  // Split in two halves, each with its own bound.
  const int32_t tailId = NewRun();
  OpenRun& head = runs_[static_cast<std::size_t>(id)];
  OpenRun& tail = runs_[static_cast<std::size_t>(tailId)];
  tail.entries.assign(head.entries.begin() + kRunLength, head.entries.end());
  head.entries.resize(kRunLength);
  head.max_f = tail.max_f = std::numeric_limits<int32_t>::min();
  for (const OpenEntry& e : head.entries) head.max_f = std::max(head.max_f, e.f);
  for (const OpenEntry& e : tail.entries) {
    tail.max_f = std::max(tail.max_f, e.f);
    nodes_[static_cast<std::size_t>(e.node)].run = tailId;
  }
  run_order_.insert(run_order_.begin() + static_cast<std::ptrdiff_t>(order) + 1, tailId);
}

int32_t PathFinder::PopOpen() {
  const int32_t id = run_order_.front();
  OpenRun& run = runs_[static_cast<std::size_t>(id)];
  const int32_t index = run.entries.front().node;
  run.entries.erase(run.entries.begin());
  if (run.entries.empty()) {
    run_order_.erase(run_order_.begin());
    free_runs_.push_back(id);
  }
  Node& node = nodes_[static_cast<std::size_t>(index)];
  node.run = -1;
  node.closed = true;
  return index;
}

void PathFinder::ChangeF(int32_t index, int32_t delta) {
  Node& node = nodes_[static_cast<std::size_t>(index)];
  node.f += delta;
  if (node.closed || node.run < 0) return;
  // It keeps its place; only its entry's f follows (the run's bound stays).
  for (OpenEntry& e : runs_[static_cast<std::size_t>(node.run)].entries) {
    if (e.node == index) {
      e.f = node.f;
      return;
    }
  }
}

bool PathFinder::CachedStepCost(int32_t x, int32_t z, int32_t* cost) {
  const std::size_t cell =
      static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(z);
  CellSlot& slot = cells_[cell];
  if (slot.cost_stamp != generation_) {
    int32_t c = 0;
    slot.cost = StepCost(x, z, &c) ? c : kNoEntry;
    slot.cost_stamp = generation_;
  }
  *cost = slot.cost;
  return *cost != kNoEntry;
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
  // same. That holds for a cost of exactly -1 too: a cell that cannot be
  // entered is answered false above, so no cost value has to stand for a
  // wall, and -1 (only reachable with element speeds above 100) is as
  // passable as -2.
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
        const int32_t child = p.children[i];
        ChangeF(child, g - kid.g);
        kid.g = g;
        kid.parent = parent;
        stack_.push_back(child);
      }
    }
  }
}

void PathFinder::Link(int32_t current, int32_t x, int32_t z) {
  int32_t cost = 0;
  if (!CachedStepCost(x, z, &cost)) return;
  const int32_t g = nodes_[static_cast<std::size_t>(current)].g + 1;
  int32_t child = NodeAt(x, z);
  if (child < 0) {
    const int32_t h = Heuristic(x, z);
    child = NewNode(x, z, g, g + cost + h, h, current);
    InsertOpen(child);
  }
  // A new node is a child of the node that made it, as a node met again is:
  // an improvement that later reaches this node is passed down to both.
  Node& cur = nodes_[static_cast<std::size_t>(current)];
  if (cur.child_count < 8) cur.children[cur.child_count++] = child;
  Node& node = nodes_[static_cast<std::size_t>(child)];
  if (node.g > g) {
    ChangeF(child, g - node.g);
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
  for (int32_t id : run_order_) {
    runs_[static_cast<std::size_t>(id)].entries.clear();
    free_runs_.push_back(id);
  }
  run_order_.clear();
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
  if (cells_.size() != cells) {
    cells_.assign(cells, CellSlot());
    generation_ = 0;
  }
  if (++generation_ == 0) {
    cells_.assign(cells, CellSlot());
    generation_ = 1;
  }
  nodes_.reserve(kNodeLimit + 9);

  const int32_t h = Manhattan(startX, startZ, goalX, goalZ);
  InsertOpen(NewNode(startX, startZ, 0, h, h, -1));
  while (expansions_ < iterations) {
    ++expansions_;
    if (run_order_.empty()) {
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
