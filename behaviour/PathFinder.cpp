#include "behaviour/PathFinder.h"

#include <algorithm>
#include <bit>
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
// A cell's cached cost when it cannot be entered.
constexpr int32_t kNoEntry = std::numeric_limits<int32_t>::min();

// Neighbours in the order they are tried.
constexpr int32_t kNeighbourX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int32_t kNeighbourZ[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

int32_t Manhattan(int32_t x, int32_t z, int32_t gx, int32_t gz) { return std::abs(x - gx) + std::abs(z - gz); }

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void PathFinder::Release() { path_.clear(); }

void PathFinder::NewNode(int32_t cell, int32_t x, int32_t z, int32_t g, int32_t f, int32_t parent) {
  CellState& slot = cells_[static_cast<std::size_t>(cell)];
  slot.state = kOpen;
  slot.children = 0;
  slot.g = static_cast<int16_t>(g);
  NodeRecord& record = records_[static_cast<std::size_t>(cell)];
  record.f = f;
  record.parent = parent;
  record.x = x;
  record.z = z;
  ++nodes_created_;
  // The closest node to the goal; among equals the one met last.
  const int32_t distance = Manhattan(x, z, goal_x_, goal_z_);
  if (closest_ < 0 || distance <= closest_distance_) {
    closest_ = cell;
    closest_distance_ = distance;
  }
  InsertOpen(cell, f);
}

uint32_t PathFinder::LiveSlots(const OpenBlock& b) { return ((1u << b.end) - 1u) & ~((1u << b.begin) - 1u); }

int32_t PathFinder::NewBlock() {
  if (!free_blocks_.empty()) {
    const int32_t id = free_blocks_.back();
    free_blocks_.pop_back();
    return id;
  }
  blocks_.emplace_back();
  return static_cast<int32_t>(blocks_.size()) - 1;
}

void PathFinder::InsertOpen(int32_t cell, int32_t f) {
  // Before the first node whose f is not smaller; at the end when none is.
  const std::size_t count = block_order_.size();
  std::size_t r = order_head_;
  int32_t at = -1;
  for (; r < count; ++r) {
    if (block_bound_[r] < f) continue;
    // Every entry is compared, without a branch, and the live ones kept.
    const OpenBlock& b = blocks_[static_cast<std::size_t>(block_order_[r])];
    uint32_t notSmaller = 0;
    for (int32_t k = 0; k < kBlockCapacity; ++k) notSmaller |= static_cast<uint32_t>(b.f[k] >= f) << k;
    notSmaller &= LiveSlots(b);
    if (notSmaller) {
      at = std::countr_zero(notSmaller);
      break;
    }
  }
  if (at < 0) {
    if (count == order_head_) {
      block_order_.push_back(NewBlock());
      block_bound_.push_back(f);
    }
    r = block_order_.size() - 1;
    at = blocks_[static_cast<std::size_t>(block_order_[r])].end;
  }
  int32_t id = block_order_[r];
  OpenBlock* b = &blocks_[static_cast<std::size_t>(id)];
  if (b->begin > 0 && (b->end == kBlockCapacity || at - b->begin <= b->end - at)) {
    // The entries before the place move one to the front, into the room
    // there.
    for (int32_t k = b->begin; k < at; ++k) {
      b->f[k - 1] = b->f[k];
      b->cell[k - 1] = b->cell[k];
    }
    --b->begin;
    --at;
  } else {
    if (b->end == kBlockCapacity) {
      // Split in two halves, each with its own bound.
      constexpr int32_t kHalf = kBlockCapacity / 2;
      const int32_t tailId = NewBlock();
      b = &blocks_[static_cast<std::size_t>(id)];
      OpenBlock& tail = blocks_[static_cast<std::size_t>(tailId)];
      int32_t headBound = b->f[0];
      int32_t tailBound = b->f[kHalf];
      for (int32_t k = 0; k < kHalf; ++k) {
        tail.f[k] = b->f[kHalf + k];
        tail.cell[k] = b->cell[kHalf + k];
        headBound = std::max(headBound, b->f[k]);
        tailBound = std::max(tailBound, tail.f[k]);
        records_[static_cast<std::size_t>(tail.cell[k])].block = tailId;
      }
      tail.begin = 0;
      tail.end = kHalf;
      b->end = kHalf;
      block_bound_[r] = headBound;
      block_order_.insert(block_order_.begin() + static_cast<std::ptrdiff_t>(r) + 1, tailId);
      block_bound_.insert(block_bound_.begin() + static_cast<std::ptrdiff_t>(r) + 1, tailBound);
      if (at > kHalf) {
        at -= kHalf;
        ++r;
        id = tailId;
        b = &tail;
      }
    }
    for (int32_t k = b->end; k > at; --k) {
      b->f[k] = b->f[k - 1];
      b->cell[k] = b->cell[k - 1];
    }
    ++b->end;
  }
  b->f[at] = f;
  b->cell[at] = cell;
  records_[static_cast<std::size_t>(cell)].block = id;
  if (f > block_bound_[r]) block_bound_[r] = f;
}

int32_t PathFinder::PopOpen() {
  const int32_t id = block_order_[order_head_];
  OpenBlock& b = blocks_[static_cast<std::size_t>(id)];
  const int32_t cell = b.cell[b.begin++];
  if (b.begin == b.end) {
    b.begin = b.end = 0;
    ++order_head_;
    free_blocks_.push_back(id);
  }
  cells_[static_cast<std::size_t>(cell)].state = kClosed;
  return cell;
}

void PathFinder::ChangeF(int32_t cell, int32_t delta) {
  NodeRecord& record = records_[static_cast<std::size_t>(cell)];
  record.f += delta;
  if (cells_[static_cast<std::size_t>(cell)].state != kOpen) return;
  // It keeps its place; only its entry's f follows (the block's bound
  // stays, still above every entry).
  OpenBlock& b = blocks_[static_cast<std::size_t>(record.block)];
  uint32_t same = 0;
  for (int32_t k = 0; k < kBlockCapacity; ++k) same |= static_cast<uint32_t>(b.cell[k] == cell) << k;
  same &= LiveSlots(b);
  if (same) b.f[std::countr_zero(same)] = record.f;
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
  const uint32_t word = grid->Words()[grid->CellIndex(x, z)];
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
    const CellState& p = cells_[static_cast<std::size_t>(parent)];
    const int32_t g = p.g + 1;
    for (int32_t i = 0; i < 8; ++i) {
      if (!(p.children & (1u << i))) continue;
      // A child was linked, so it has a node.
      const int32_t child = parent + neighbour_offset_[i];
      CellState& kid = cells_[static_cast<std::size_t>(child)];
      if (kid.g > g) {
        ChangeF(child, g - kid.g);
        kid.g = static_cast<int16_t>(g);
        records_[static_cast<std::size_t>(child)].parent = parent;
        stack_.push_back(child);
      }
    }
  }
}

void PathFinder::Improve(CellState& slot, int32_t cell, int32_t current, int32_t g) {
  ChangeF(cell, g - slot.g);
  slot.g = static_cast<int16_t>(g);
  records_[static_cast<std::size_t>(cell)].parent = current;
  if (slot.state == kClosed) PassDownImprovement(cell);
}

int32_t PathFinder::WorkOutCost(int32_t cell, int32_t x, int32_t z) {
  int32_t c = 0;
  const int32_t cost = StepCost(x, z, &c) ? c : kNoEntry;
  cells_[static_cast<std::size_t>(cell)].cost = cost;
  touched_.push_back(cell);
  return cost;
}

void PathFinder::BuildPath(int32_t end) {
  path_.clear();
  for (int32_t n = end; n >= 0; n = records_[static_cast<std::size_t>(n)].parent)
    path_.emplace_back(records_[static_cast<std::size_t>(n)].x, records_[static_cast<std::size_t>(n)].z);
  std::reverse(path_.begin(), path_.end());
}

bool PathFinder::Search(const soldier& s, const OccupancyGrid* occupancy, int32_t startX, int32_t startZ, int32_t goalX,
                        int32_t goalZ, int32_t iterations) {
  Release();
  nodes_created_ = 0;
  for (std::size_t r = order_head_; r < block_order_.size(); ++r) {
    OpenBlock& b = blocks_[static_cast<std::size_t>(block_order_[r])];
    b.begin = b.end = 0;
    free_blocks_.push_back(block_order_[r]);
  }
  block_order_.clear();
  block_bound_.clear();
  order_head_ = 0;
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
    cells_.assign(cells, CellState());
    records_.assign(cells, NodeRecord());
    touched_.clear();
  }
  // What the last search learnt is forgotten: the cells it touched are
  // fresh again.
  for (int32_t cell : touched_) cells_[static_cast<std::size_t>(cell)] = CellState();
  touched_.clear();
  for (int32_t i = 0; i < 8; ++i) neighbour_offset_[i] = kNeighbourX[i] * height_ + kNeighbourZ[i];

  const int32_t h = Manhattan(startX, startZ, goalX, goalZ);
  const int32_t startCell = static_cast<int32_t>(CellOf(startX, startZ));
  touched_.push_back(startCell);
  NewNode(startCell, startX, startZ, 0, h, -1);
  while (expansions_ < iterations) {
    ++expansions_;
    if (order_head_ == block_order_.size()) {
      BuildPath(closest_);
      return true;
    }
    const int32_t current = PopOpen();
    const NodeRecord& node = records_[static_cast<std::size_t>(current)];
    const int32_t x = node.x;
    const int32_t z = node.z;
    const int32_t nodeG = cells_[static_cast<std::size_t>(current)].g;
    if (expansion_trace) expansion_trace->emplace_back(x, z);
    if (NodesCreated() > kNodeLimit) {
      BuildPath(closest_);
      return true;
    }
    if (x == goalX && z == goalZ) {
      BuildPath(current);
      return true;
    }
    // Every step counts 1 in g.
    const int32_t g = nodeG + 1;
    const bool inside = x > 0 && z > 0 && x < width_ - 1 && z < height_ - 1;
    for (int32_t i = 0; i < 8; ++i) {
      const int32_t nx = x + kNeighbourX[i];
      const int32_t nz = z + kNeighbourZ[i];
      if (!inside && (nx < 0 || nz < 0 || nx >= width_ || nz >= height_)) continue;
      // The neighbour becomes a child of the node, and a node itself when
      // it has none yet; a known node reached by a shorter way improves.
      const int32_t cell = current + neighbour_offset_[i];
      CellState& slot = cells_[static_cast<std::size_t>(cell)];
      int32_t cost = slot.cost;
      if (cost == kNotWorkedOut) cost = WorkOutCost(cell, nx, nz);
      if (cost == kNoEntry) continue;
      cells_[static_cast<std::size_t>(current)].children |= static_cast<uint8_t>(1u << i);
      if (slot.state == kNoNode) {
        NewNode(cell, nx, nz, g, g + cost + Heuristic(nx, nz), current);
      } else if (slot.g > g) {
        Improve(slot, cell, current, g);
      }
    }
  }
  return false;
}
