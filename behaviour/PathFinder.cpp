#include "behaviour/PathFinder.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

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
static_assert(PathFinder::kTerrainTypes == kCellTerrainTypeMask + 1, "a type cost for every terrain type");

// Neighbours in the order they are tried.
constexpr int32_t kNeighbourX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int32_t kNeighbourZ[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

int32_t Manhattan(int32_t x, int32_t z, int32_t gx, int32_t gz) { return std::abs(x - gx) + std::abs(z - gz); }

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Of the eight neighbours of a cell inside the grid's border, bit i for
// direction i, those whose g is above `g`: the three columns of the
// neighbourhood read from three rows of the cell array, the bits gathered
// from direction 7 down to 0.
template <class Cell>
uint32_t AboveAround(const Cell* centre, int32_t height, int32_t g) {
  const Cell* const left = centre - height;
  const Cell* const right = centre + height;
  const auto bit = [g](const Cell& c) { return static_cast<uint32_t>(c.g > g); };
  uint32_t above = bit(left[0]);
  above = above * 2 + bit(left[1]);
  above = above * 2 + bit(centre[1]);
  above = above * 2 + bit(right[1]);
  above = above * 2 + bit(right[0]);
  above = above * 2 + bit(right[-1]);
  above = above * 2 + bit(centre[-1]);
  above = above * 2 + bit(left[-1]);
  return above;
}

}  // namespace

void PathFinder::Release() { path_.clear(); }

void PathFinder::NewNode(int32_t cell, int32_t x, int32_t z, int32_t g, int32_t f, int32_t parent) {
  const int32_t id = nodes_created_++;
  CellState& slot = cells_[static_cast<std::size_t>(cell)];
  slot.g = static_cast<int16_t>(g);
  slot.node = static_cast<int16_t>(id);
  Node& node = nodes_[static_cast<std::size_t>(id)];
  node.f = f;
  node.cell = cell;
  node.x = x;
  node.z = z;
  node.parent = static_cast<int16_t>(parent);
  node.closed = false;
  node.children = 0;
  // The closest node to the goal; among equals the one met last.
  const int32_t distance = Manhattan(x, z, goal_x_, goal_z_);
  if (closest_ < 0 || distance <= closest_distance_) {
    closest_ = id;
    closest_distance_ = distance;
  }
  InsertOpen(id, f);
}

std::size_t PathFinder::FindRun(int32_t key) const {
  // Most keys sought lie among the first few runs: the keys below it are
  // counted sixteen at a time, without a branch per key, up to the first
  // block that holds one not below it. The spare keys past the end are
  // never below any key.
  using Lanes = int32_t __attribute__((vector_size(16)));
  constexpr int32_t kLanes = static_cast<int32_t>(sizeof(Lanes) / sizeof(int32_t));
  const Lanes sought = Lanes{} + key;
  const int32_t* block = run_keys_.data() + runs_head_;
  std::size_t at = runs_head_;
  for (;;) {
    // A true comparison is -1 in its lane.
    Lanes counts{};
    for (int32_t i = 0; i < kKeyBlock; i += kLanes) {
      Lanes keys;
      std::memcpy(&keys, block + i, sizeof keys);
      counts += keys < sought;
    }
    const int32_t below = -(counts[0] + counts[1] + counts[2] + counts[3]);
    at += static_cast<std::size_t>(below);
    if (below < kKeyBlock) return at;
    block += kKeyBlock;
  }
}

void PathFinder::SpareKeysAfterEnd() {
  std::fill_n(run_keys_.begin() + static_cast<std::ptrdiff_t>(runs_end_), kKeyBlock, INT32_MAX);
}

void PathFinder::CentreRuns(std::size_t room) {
  const std::size_t live = runs_end_ - runs_head_;
  // Every run has a node of its own, so the table, three times the nodes
  // long, has room enough; it grows all the same should it not.
  const std::size_t needed = live + 2 * room + kKeyBlock;
  if (run_keys_.size() < needed) {
    run_keys_.resize(2 * needed, INT32_MAX);
    run_ids_.resize(2 * needed, -1);
  }
  const std::size_t head = (run_keys_.size() - kKeyBlock - live) / 2;
  std::memmove(run_keys_.data() + head, run_keys_.data() + runs_head_, live * sizeof(int32_t));
  std::memmove(run_ids_.data() + head, run_ids_.data() + runs_head_, live * sizeof(int32_t));
  runs_head_ = head;
  runs_end_ = head + live;
  SpareKeysAfterEnd();
}

void PathFinder::InsertRuns(std::size_t at, const KeyRun* runs, std::size_t count) {
  if (count == 0) return;
  // The side that moves fewer runs makes room, the table centred first
  // when that side has none left.
  const bool front = at - runs_head_ <= runs_end_ - at;
  if (front ? runs_head_ < count : runs_end_ + count + kKeyBlock > run_keys_.size()) {
    const std::size_t from = at - runs_head_;
    CentreRuns(count);
    at = runs_head_ + from;
  }
  int32_t* const keys = run_keys_.data();
  int32_t* const ids = run_ids_.data();
  if (front) {
    std::copy(keys + runs_head_, keys + at, keys + runs_head_ - count);
    std::copy(ids + runs_head_, ids + at, ids + runs_head_ - count);
    runs_head_ -= count;
    at -= count;
  } else {
    std::copy_backward(keys + at, keys + runs_end_, keys + runs_end_ + count);
    std::copy_backward(ids + at, ids + runs_end_, ids + runs_end_ + count);
    runs_end_ += count;
    SpareKeysAfterEnd();
  }
  for (std::size_t i = 0; i < count; ++i) {
    keys[at + i] = runs[i].key;
    ids[at + i] = runs[i].run;
  }
}

void PathFinder::EraseRun(std::size_t at) {
  int32_t* const keys = run_keys_.data();
  int32_t* const ids = run_ids_.data();
  if (at - runs_head_ < runs_end_ - 1 - at) {
    std::copy_backward(keys + runs_head_, keys + at, keys + at + 1);
    std::copy_backward(ids + runs_head_, ids + at, ids + at + 1);
    ++runs_head_;
    return;
  }
  std::copy(keys + at + 1, keys + runs_end_, keys + at);
  std::copy(ids + at + 1, ids + runs_end_, ids + at);
  --runs_end_;
  keys[runs_end_] = INT32_MAX;
}

int32_t PathFinder::NewRun(int32_t key, int32_t first) {
  const int32_t run = static_cast<int32_t>(run_records_.size());
  run_records_.push_back(RunRecord{key, first});
  run_cache_[static_cast<uint32_t>(key) & kRunCacheMask] = run;
  return run;
}

void PathFinder::InsertOpen(int32_t id, int32_t f) {
  // Before the first node whose key is not smaller; at the end when none
  // is. A node that goes before a run of its own key starts that run.
  const int32_t cached = run_cache_[static_cast<uint32_t>(f) & kRunCacheMask];
  int32_t before = -1;
  if (static_cast<std::size_t>(cached) < run_records_.size() &&
      run_records_[static_cast<std::size_t>(cached)].key == f &&
      run_records_[static_cast<std::size_t>(cached)].first >= 0) {
    RunRecord& run = run_records_[static_cast<std::size_t>(cached)];
    before = run.first;
    run.first = id;
  } else {
    before = InsertSearchingRuns(id, f);
  }
  Node& node = nodes_[static_cast<std::size_t>(id)];
  node.key = f;
  node.next = static_cast<int16_t>(before);
  if (before >= 0) {
    Node& after = nodes_[static_cast<std::size_t>(before)];
    node.previous = after.previous;
    after.previous = static_cast<int16_t>(id);
  } else {
    node.previous = static_cast<int16_t>(open_tail_);
    open_tail_ = id;
  }
  if (node.previous >= 0) {
    nodes_[static_cast<std::size_t>(node.previous)].next = static_cast<int16_t>(id);
  } else {
    open_head_ = id;
  }
}

int32_t PathFinder::InsertSearchingRuns(int32_t id, int32_t f) {
  const std::size_t at = FindRun(f);
  if (at < runs_end_ && run_keys_[at] == f) {
    RunRecord& run = run_records_[static_cast<std::size_t>(run_ids_[at])];
    run_cache_[static_cast<uint32_t>(f) & kRunCacheMask] = run_ids_[at];
    const int32_t before = run.first;
    run.first = id;
    return before;
  }
  const KeyRun start{f, NewRun(f, id)};
  if (at == runs_end_) {
    InsertRuns(at, &start, 1);
    return -1;
  }
  const int32_t before = run_records_[static_cast<std::size_t>(run_ids_[at])].first;
  InsertRuns(at, &start, 1);
  return before;
}

void PathFinder::Rekey(int32_t from, std::size_t at, int32_t key, bool hasBefore, int32_t before) {
  new_runs_.clear();
  bool known = hasBefore;
  int32_t largest = before;
  int32_t n = from;
  while (n >= 0) {
    Node& node = nodes_[static_cast<std::size_t>(n)];
    // A node with the run's f holds the key up for the rest of the run.
    if (node.key != key || node.f >= key) break;
    if (!known || node.f > largest) {
      known = true;
      largest = node.f;
      new_runs_.push_back(KeyRun{largest, NewRun(largest, n)});
    }
    node.key = largest;
    n = node.next;
  }
  RunRecord& run = run_records_[static_cast<std::size_t>(run_ids_[at])];
  if (n >= 0 && nodes_[static_cast<std::size_t>(n)].key == key) {
    run.first = n;
    InsertRuns(at, new_runs_.data(), new_runs_.size());
    return;
  }
  run.first = -1;
  if (new_runs_.empty()) {
    EraseRun(at);
  } else {
    run_keys_[at] = new_runs_.back().key;
    run_ids_[at] = new_runs_.back().run;
    InsertRuns(at, new_runs_.data(), new_runs_.size() - 1);
  }
}

int32_t PathFinder::PopOpen() {
  const std::size_t at = runs_head_;
  const int32_t key = run_keys_[at];
  const int32_t id = open_head_;
  Node& node = nodes_[static_cast<std::size_t>(id)];
  node.closed = true;
  const int32_t next = node.next;
  open_head_ = next;
  RunRecord& run = run_records_[static_cast<std::size_t>(run_ids_[at])];
  if (next < 0) {
    open_tail_ = -1;
    run.first = -1;
    ++runs_head_;
    return id;
  }
  Node& after = nodes_[static_cast<std::size_t>(next)];
  after.previous = -1;
  if (after.key != key) {
    run.first = -1;
    ++runs_head_;
  } else if (after.f >= key) {
    // The next node holds the key up itself.
    run.first = next;
  } else {
    // The nodes behind it in its run lose the f that held their key up.
    Rekey(next, at, key, false, 0);
  }
  return id;
}

void PathFinder::ChangeF(int32_t id, int32_t delta) {
  Node& node = nodes_[static_cast<std::size_t>(id)];
  // A closed node's f is read no more.
  if (node.closed) return;
  node.f += delta;
  // It keeps its place. Only the first node of a run held its key up; the
  // others' keys stay as they are.
  const int32_t previous = node.previous;
  if (previous >= 0 && nodes_[static_cast<std::size_t>(previous)].key == node.key) return;
  RekeyLoweredFirst(id);
}

void PathFinder::RekeyLoweredFirst(int32_t id) {
  Node& node = nodes_[static_cast<std::size_t>(id)];
  const int32_t previous = node.previous;
  const int32_t key = node.key;
  if (previous < 0) {
    Rekey(id, runs_head_, key, false, 0);
    return;
  }
  const int32_t before = nodes_[static_cast<std::size_t>(previous)].key;
  // Most often it falls into the run before it, and the node behind it
  // holds its run's key up: the run, found through the run cache, only
  // starts one node later.
  const int32_t next = node.next;
  if (node.f <= before && next >= 0) {
    const Node& after = nodes_[static_cast<std::size_t>(next)];
    const int32_t cached = run_cache_[static_cast<uint32_t>(key) & kRunCacheMask];
    if (after.key == key && after.f >= key && static_cast<std::size_t>(cached) < run_records_.size()) {
      RunRecord& run = run_records_[static_cast<std::size_t>(cached)];
      if (run.key == key && run.first == id) {
        node.key = before;
        run.first = next;
        return;
      }
    }
  }
  Rekey(id, FindRun(key), key, true, before);
}

int32_t PathFinder::Heuristic(int32_t x, int32_t z) const {
  const int32_t dx = x - goal_x_;
  const int32_t dz = z - goal_z_;
  if (estimate_ == Estimate::kSquared) return dx * dx + dz * dz;
  // The distance times 8.5, 2.5 or 5, cut to a whole number: exact in
  // integers, as the distance is never negative.
  const int64_t manhattan = std::abs(dx) + std::abs(dz);
  if (estimate_ == Estimate::kEightAndAHalf) return static_cast<int32_t>((manhattan * 17) / 2);
  if (estimate_ == Estimate::kTwoAndAHalf) return static_cast<int32_t>((manhattan * 5) / 2);
  return static_cast<int32_t>(manhattan * 5);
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

int32_t PathFinder::TypeCost(int32_t type) const {
  const element_record* e = ElementOf(type);
  if (!e) return kNoEntry;
  const int32_t* w = e->words;
  int32_t c = 0;
  if (unit_.kind == kUnitKindInfantry) {
    if (w[kElementInfantrySpeed + ClampInt(unit_.stance, 0, 2)] == 0) return kNoEntry;
    c = 100 - w[kElementInfantrySpeed + 2];
    if (w[kElementFlags] & kElementObstacle) {
      // Obstacles higher than a man climbs are not crossed at all.
      if (w[kElementHeight] > kLowObstacleHeight) return kNoEntry;
      c = kLowObstacleCost;
    }
  } else {
    c = 100 - w[kElementVehicleSpeed + unit_.mobility];
  }
  int32_t cover = w[kElementConcealment + ClampInt(unit_.stance, 0, 3)];
  if (unit_.kind != 2) cover = 100 - cover;
  c += cover / 10;
  // A cost below zero skips the rough-ground rule; it is entered all the
  // same. That holds for a cost of exactly -1 too: a cell that cannot be
  // entered is answered apart, so no cost value has to stand for a wall,
  // and -1 (only reachable with element speeds above 100) is as passable
  // as -2.
  if (c < 0) return c;
  if ((type == movement::kTerrainShellHole || type == movement::kTerrainRough) && unit_.good_order) {
    if (unit_.kind == kUnitKindInfantry) {
      if (!unit_.mounted) c *= 2;
    } else {
      c *= 3;
    }
  }
  return c;
}

bool PathFinder::CellOpen(uint32_t word, int32_t cell, int32_t x, int32_t z) const {
  if (unit_.kind == kUnitKindInfantry)
    return (word & kPassableBit) ||
           !((word & (kMarkedBit | kBurningBit)) || movement::IsStamped(word, occupancy_, cell));
  return VehicleCellOpen(x, z);
}

bool PathFinder::VehicleCellOpen(int32_t x, int32_t z) const {
  if (movement::BlockedForClass(*TheTerrainCellGrid, x, z, unit_.mobility)) return false;
  return !((unit_.kind == 1 || unit_.kind == 2) && Blocked3x3(x, z));
}

bool PathFinder::StepCost(int32_t x, int32_t z, int32_t* cost) const {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || x < 0 || z < 0 || x >= grid->width || z >= grid->height) return false;
  const int32_t cell = grid->CellIndex(x, z);
  const uint32_t word = grid->Words()[cell];
  const int32_t c = TypeCost(static_cast<int32_t>(word & kCellTerrainTypeMask));
  if (c == kNoEntry || !CellOpen(word, cell, x, z)) return false;
  *cost = c;
  return true;
}

uint32_t PathFinder::Above(int32_t base, uint32_t neighbours, int32_t g) const {
  const CellState* const cells = cells_.data();
  if (neighbours == 0xFF) return AboveAround(cells + base, height_, g);
  uint32_t above = 0;
  for (; neighbours; neighbours &= neighbours - 1) {
    const int32_t i = std::countr_zero(neighbours);
    above |= static_cast<uint32_t>(cells[base + neighbour_offset_[i]].g > g) << i;
  }
  return above;
}

void PathFinder::PassDownImprovement(int32_t start) {
  stack_.clear();
  stack_.push_back(start);
  while (!stack_.empty()) {
    const int32_t parent = stack_.back();
    stack_.pop_back();
    const Node& p = nodes_[static_cast<std::size_t>(parent)];
    const int32_t g = cells_[static_cast<std::size_t>(p.cell)].g + 1;
    // Its children in direction order that the new g improves: every
    // neighbour was met when it was expanded, so one with a g above has a
    // node. What is done for one changes no other's g.
    uint32_t better =
        p.children == 0xFF ? AboveAround(cells_.data() + p.cell, height_, g) : Above(p.cell, p.children, g);
    for (; better; better &= better - 1) {
      const int32_t i = std::countr_zero(better);
      CellState& kid = cells_[static_cast<std::size_t>(p.cell + neighbour_offset_[i])];
      ChangeF(kid.node, g - kid.g);
      kid.g = static_cast<int16_t>(g);
      nodes_[static_cast<std::size_t>(kid.node)].parent = static_cast<int16_t>(parent);
      stack_.push_back(kid.node);
    }
  }
}

void PathFinder::Improve(CellState& slot, int32_t current, int32_t g) {
  const int32_t id = slot.node;
  ChangeF(id, g - slot.g);
  slot.g = static_cast<int16_t>(g);
  Node& node = nodes_[static_cast<std::size_t>(id)];
  node.parent = static_cast<int16_t>(current);
  if (node.closed) PassDownImprovement(id);
}

int32_t PathFinder::WorkOutCost(int32_t cell, int32_t x, int32_t z) {
  const uint32_t word = words_[cell];
  const uint32_t type = word & kCellTerrainTypeMask;
  int32_t cost = type_costs_[type];
  if (cost == kNotWorkedOut) cost = type_costs_[type] = TypeCost(static_cast<int32_t>(type));
  if (cost != kNoEntry && !CellOpen(word, cell, x, z)) cost = kNoEntry;
  touched_[touched_count_++] = cell;
  return cost;
}

void PathFinder::BuildPath(int32_t end) {
  path_.clear();
  for (int32_t n = end; n >= 0; n = nodes_[static_cast<std::size_t>(n)].parent)
    path_.emplace_back(nodes_[static_cast<std::size_t>(n)].x, nodes_[static_cast<std::size_t>(n)].z);
  std::reverse(path_.begin(), path_.end());
}

template <bool kInside>
void PathFinder::Expand(int32_t current, int32_t g) {
  Node& node = nodes_[static_cast<std::size_t>(current)];
  const int32_t x = node.x;
  const int32_t z = node.z;
  const int32_t base = node.cell;
  CellState* const cells = cells_.data();
  // The neighbours inside the grid; of them those not met yet or reached
  // by a shorter way now, picked out without a branch per neighbour. What
  // is done for one of them below changes no other's pick: a new node
  // touches only its own cell, and an improvement passed down gives g
  // above this step's.
  uint32_t inside = 0xFF;
  if (!kInside) {
    for (int32_t i = 0; i < 8; ++i) {
      const int32_t nx = x + kNeighbourX[i];
      const int32_t nz = z + kNeighbourZ[i];
      if (nx < 0 || nz < 0 || nx >= width_ || nz >= height_) inside &= ~(1u << i);
    }
  }
  uint32_t picked = kInside ? AboveAround(cells + base, height_, g) : Above(base, inside, g);
  for (; picked; picked &= picked - 1) {
    const int32_t i = std::countr_zero(picked);
    const int32_t cell = base + neighbour_offset_[i];
    CellState& slot = cells[cell];
    if (slot.node >= 0) {
      Improve(slot, current, g);
      continue;
    }
    const int32_t nx = x + kNeighbourX[i];
    const int32_t nz = z + kNeighbourZ[i];
    const int32_t cost = WorkOutCost(cell, nx, nz);
    if (cost == kNoEntry) {
      slot.g = kWallG;
      continue;
    }
    NewNode(cell, nx, nz, g, g + cost + Heuristic(nx, nz), current);
  }
  // Nothing below reads a node's neighbours before it is expanded (an
  // improvement passed down never reaches it, its g being below every g it
  // passes on).
  node.children = static_cast<uint8_t>(inside);
}

bool PathFinder::Search(const soldier& s, const OccupancyGrid* occupancy, int32_t startX, int32_t startZ, int32_t goalX,
                        int32_t goalZ, int32_t iterations) {
  Release();
  nodes_created_ = 0;
  run_records_.clear();
  open_head_ = open_tail_ = -1;
  closest_ = -1;
  expansions_ = 0;
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0 || grid->height <= 0) return false;
  width_ = grid->width;
  height_ = grid->height;
  words_ = grid->Words();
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
  if (unit_.attacked || unit_.stance == 0) {
    estimate_ = Estimate::kSquared;
  } else if (unit_.stance == 1) {
    estimate_ = Estimate::kEightAndAHalf;
  } else if (unit_.stance == 2) {
    estimate_ = Estimate::kTwoAndAHalf;
  } else {
    estimate_ = Estimate::kFive;
  }

  grid->ClampCell(&startX, &startZ);
  grid->ClampCell(&goalX, &goalZ);
  goal_x_ = goalX;
  goal_z_ = goalZ;
  if (startX == goalX && startZ == goalZ) return true;

  const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (cells_.size() != cells) {
    cells_.assign(cells, CellState());
    // Each cell once its cost is worked out, and the start besides.
    touched_.assign(cells + 1, 0);
    touched_count_ = 0;
  }
  nodes_.resize(kMostNodes);
  // The open list's runs, never more than its nodes, start in the middle
  // of their table, so that either end has room.
  if (run_keys_.empty()) {
    run_keys_.assign(3 * kMostNodes + kKeyBlock, INT32_MAX);
    run_ids_.assign(3 * kMostNodes + kKeyBlock, -1);
  }
  runs_head_ = runs_end_ = kMostNodes;
  SpareKeysAfterEnd();
  // What the last search learnt is forgotten: the cells it touched are
  // fresh again, and so are the terrain types' costs.
  for (std::size_t i = 0; i < touched_count_; ++i) cells_[static_cast<std::size_t>(touched_[i])] = CellState();
  touched_count_ = 0;
  std::fill(std::begin(type_costs_), std::end(type_costs_), kNotWorkedOut);
  for (int32_t i = 0; i < 8; ++i) neighbour_offset_[i] = kNeighbourX[i] * height_ + kNeighbourZ[i];

  const int32_t startCell = static_cast<int32_t>(CellOf(startX, startZ));
  touched_[touched_count_++] = startCell;
  // The start's f is its plain distance to the goal, whatever the unit.
  NewNode(startCell, startX, startZ, 0, Manhattan(startX, startZ, goalX, goalZ), -1);
  while (expansions_ < iterations) {
    ++expansions_;
    if (runs_head_ == runs_end_) {
      BuildPath(closest_);
      return true;
    }
    const int32_t current = PopOpen();
    Node& node = nodes_[static_cast<std::size_t>(current)];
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
    // Every step counts 1 in g.
    const int32_t g = cells_[static_cast<std::size_t>(node.cell)].g + 1;
    if (x > 0 && z > 0 && x < width_ - 1 && z < height_ - 1) {
      Expand<true>(current, g);
    } else {
      Expand<false>(current, g);
    }
  }
  return false;
}
