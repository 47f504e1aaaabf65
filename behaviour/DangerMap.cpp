/*
 * Keeps a coarse grid over the terrain, one danger cell per 4 x 4 terrain cells, holding an owner
 * and, per side, a current danger and a floor. Blasts and losses raise these values by taking a
 * share of the room left below the maximum, so repeated events add less and less. Decay lets
 * current danger sink back towards the floor at timed intervals and then refreshes the sector map.
 * Ownership is worked out separately, from the units the occupancy grid shows on a cell, weighed
 * by TieRule where sides mix. Build must run before the rest, as it sizes the grid.
 */
#include "behaviour/DangerMap.h"

#include <algorithm>
#include <cstdlib>

#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/OccupancyGrid.h"
#include "world/GridFrame.h"

DangerMap* TheDangerMap = nullptr;

namespace {

constexpr int32_t kSpareCells = 2;
// Terrain cells per danger cell along each axis.
constexpr int32_t kTerrainCellsPerDangerCell = 4;
// A leader (leadership 5 and up) falling weighs twice as much.
constexpr int32_t kLeaderLeadership = 5;
constexpr int32_t kCasualtyWeight = 50;
constexpr int32_t kLeaderCasualtyWeight = 100;
// What a lost vehicle leaves of the headroom above floor and danger.
constexpr int32_t kVehicleLossFloorKeep = 800;
constexpr int32_t kVehicleLossDangerKeep = 600;
// Scores of the tie rule.
constexpr int32_t kInfantryScore = 1;
constexpr int32_t kVehicleScore = 8;
// A current value sinks this share of the way to its floor per decay step.
constexpr int32_t kDecayDivisor = 4;

// Takes 64 bits so that a blast formula's result is clamped before it is narrowed.
int32_t ClampDanger(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, kDangerMax)); }

// An able unit for the owners: fit or wounded and not surrendered; a
// vehicle's representative by the first soldier of its crew.
bool CountsForOwner(const soldier& unit) {
  // The surrender test comes first and holds for both kinds. A vehicle without a crew head counts
  // for nobody.
  if (unit.surrendered) return false;
  if (unit.is_vehicle_unit()) return unit.crew_head && unit.crew_head->is_able();
  return unit.is_able();
}

const soldier* UnitOfIndex(int32_t unit) { return IsUnitIndex(unit) ? soldier_table[unit] : nullptr; }

bool IsSide(int32_t side) { return side >= 0 && side < kDangerSides; }

}  // namespace

bool DangerMap::Build() {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) {
    Free();
    return false;
  }
  row_length = grid->width >> 2;
  rows = grid->height >> 2;
  cells_.assign(static_cast<std::size_t>(row_length) * static_cast<std::size_t>(rows) + kSpareCells, DangerCell{});
  // The watch starts with the map, so the first decay comes a full period later.
  decay_watch_.Start();
  decay_watch_.period = kDecayPeriodMs;
  if (TheDangerSectorMap) TheDangerSectorMap->Build();
  return true;
}

void DangerMap::Free() {
  cells_.clear();
  row_length = rows = 0;
  if (TheDangerSectorMap) TheDangerSectorMap->Free();
}

DangerCell* DangerMap::Cell(int32_t cell) {
  if (cell < 0 || cell >= CellCount()) return nullptr;
  return &cells_[static_cast<std::size_t>(cell)];
}

const DangerCell* DangerMap::Cell(int32_t cell) const {
  if (cell < 0 || cell >= CellCount()) return nullptr;
  return &cells_[static_cast<std::size_t>(cell)];
}

// A bad index gives 0, which is also a real cell, so callers cannot tell the two apart. With a
// grid height of 128 and rows of 32, terrain cell 1290 is (10, 10), danger cell (2, 2), index 66.
// Terrain cells past the last whole group of 4 give 0 as well.
int32_t DangerMap::CellOfTerrainCell(int32_t terrainCell) const {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->height <= 0 || terrainCell < 0 || terrainCell >= grid->CellCount()) return 0;
  const int32_t x = terrainCell / grid->height / kTerrainCellsPerDangerCell;
  const int32_t z = terrainCell % grid->height / kTerrainCellsPerDangerCell;
  if (x >= rows || z >= row_length) return 0;
  return x * row_length + z;
}

int32_t DangerMap::Neighbour(int32_t cell, int32_t direction) const {
  if (cell < 0 || cell >= CellCount()) return -1;
  // An unknown direction stays on the cell, while a step off the map gives -1.
  if (direction < 0 || direction > 7) return cell;
  // The two tables are read as pairs and go round the cell, starting at x - 1. In rows of 32, cell
  // 33 is (1, 1): direction 2 leads to 34 and direction 7 to 0.
  static constexpr int32_t kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  static constexpr int32_t kStepZ[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int32_t x = cell / row_length + kStepX[direction];
  const int32_t z = cell % row_length + kStepZ[direction];
  if (x < 0 || z < 0 || x >= rows || z >= row_length) return -1;
  return x * row_length + z;
}

// Cuts the square of radius r around (x, z) to the map, so that loops over it need no bounds test
// of their own.
CellRect DangerMap::ClampRect(int32_t x, int32_t z, int32_t r) const {
  CellRect rect;
  if (row_length <= 0 || rows <= 0 || r < 0) return rect;
  rect.x0 = std::max(x - r, 0);
  rect.x1 = std::min(x + r, rows - 1);
  rect.z0 = std::max(z - r, 0);
  rect.z1 = std::min(z + r, row_length - 1);
  return rect;
}

bool DangerMap::AddBlast(const RwV3d& point, int32_t strength, int32_t radius) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0 || CellCount() <= 0) return false;
  RwV3d cell = GridFrame.WorldToGrid(point);
  grid->ClampCell(&cell);
  const int32_t d = CellOfTerrainCell(grid->CellIndex(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.z)));
  // Rounds the radius to danger cells in units of 10: up to 4 gives 0 and hits one cell, 5 to 14
  // gives 1.
  const int32_t r = (radius + 5) / 10;
  if (r == 0) {
    // The blast leaves (1000 - strength) / 1000 of the room up to the maximum: danger 200 with
    // strength 500 becomes 1000 - 800 * 500 / 1000 = 600. It applies to all four sides, whoever
    // fired.
    for (int32_t& v : cells_[static_cast<std::size_t>(d)].current)
      v = ClampDanger(kDangerMax - int64_t{kDangerMax - v} * (kDangerMax - int64_t{strength}) / kDangerMax);
    return true;
  }
  const int32_t dx = d / row_length;
  const int32_t dz = d % row_length;
  const CellRect rect = ClampRect(dx, dz, r);
  if (!rect.Valid()) return false;
  // The strength is spread over the radius and then counted back up towards the centre. Strength
  // 600 with radius 14 gives r = 1 and h = 40, so the centre is raised by 80 and the ring around
  // it by 40. The whole division truncates, so a strength below radius + 1 raises nothing.
  const int64_t h = int64_t{strength} / (int64_t{radius} + 1);
  for (int32_t x = rect.x0; x <= rect.x1; ++x) {
    for (int32_t z = rect.z0; z <= rect.z1; ++z) {
      // The larger of the two axis distances makes the rings square, matching the rectangle, so w
      // never exceeds r and the raise never falls below h.
      const int32_t w = std::max(std::abs(x - dx), std::abs(z - dz));
      const int64_t raise = int64_t{r - w + 1} * h;
      for (int32_t& v : cells_[static_cast<std::size_t>(x * row_length + z)].current)
        v = ClampDanger(kDangerMax - int64_t{kDangerMax - v} * (kDangerMax - raise) / kDangerMax);
    }
  }
  return true;
}

// Raises the danger of the fallen soldier's own side in his cell. An ordinary loss on a quiet cell
// lifts the floor from 0 to 50 and the current value to 100; a leader's gives 100 and 200.
bool DangerMap::AddSoldierCasualty(const soldier& fallen) {
  if (fallen.unit_kind != kUnitKindInfantry || fallen.crew_role == 1) return false;
  DangerCell* cell = Cell(fallen.danger_cell);
  if (!cell || !IsSide(fallen.side)) return false;
  const int32_t k = fallen.facts.words[kFactsClassFirst] >= kLeaderLeadership ? kLeaderCasualtyWeight : kCasualtyWeight;
  int32_t& floor = cell->floor[fallen.side];
  int32_t& current = cell->current[fallen.side];
  // A second ordinary loss moves the floor from 50 to 1000 - 950 * 950 / 1000 = 98. The cap at 500
  // leaves at least half the range for danger that can fade.
  floor = std::min(kDangerMax - (kDangerMax - k) * (kDangerMax - floor) / kDangerMax, kDangerFloorMax);
  // The factor 2 makes the current value close twice the share of its gap that the floor does, so
  // part of the shock decays and part remains.
  current = std::min((current - kDangerMax) * (kDangerFloorMax - k) * 2 / kDangerMax + kDangerMax, kDangerMax);
  return true;
}

bool DangerMap::AddCasualty(const vehicle& lost) {
  // The direct pointer is preferred and the unit index is the fallback; with neither there is no
  // cell to charge.
  const soldier* representative = lost.unit_soldier ? lost.unit_soldier : UnitOfIndex(lost.unit);
  if (!representative) return false;
  DangerCell* cell = Cell(representative->danger_cell);
  if (!cell || !IsSide(representative->side)) return false;
  int32_t& floor = cell->floor[representative->side];
  int32_t& current = cell->current[representative->side];
  // From 0 the floor goes to 200, then 360, then 488, and is then held at 500. The current value
  // goes from 0 to 400 on the first loss.
  floor = std::min((floor - kDangerMax) * kVehicleLossFloorKeep / kDangerMax + kDangerMax, kDangerFloorMax);
  current = std::min((current - kDangerMax) * kVehicleLossDangerKeep / kDangerMax + kDangerMax, kDangerMax);
  return true;
}

void DangerMap::Decay() {
  // At most one step is taken per call, however long the gap since the last, so danger sinks more
  // slowly if calls are rare.
  if (decay_watch_.Elapsed() < decay_watch_.period) return;
  decay_watch_.Start();
  for (int32_t i = 0; i < CellCount(); ++i) {
    DangerCell& cell = cells_[static_cast<std::size_t>(i)];
    for (int32_t side = 0; side < kDangerSides; ++side) {
      int32_t& current = cell.current[side];
      const int32_t floor = cell.floor[side];
      // A floor raised above the current value pulls it up here. Otherwise a quarter of the gap
      // goes: 100 over a floor of 50 loses (50 + 3) / 4 = 13 and becomes 87.
      if (current <= floor) {
        current = floor;
      } else {
        // Rounded up, so that a value just above its floor reaches it.
        current -= (current - floor + kDecayDivisor - 1) / kDecayDivisor;
      }
    }
  }
  // Comes after the loop so that the sectors are refreshed from values already lowered.
  if (TheDangerSectorMap) TheDangerSectorMap->Refresh();
}

namespace {

// The distinct units stamped on danger cell (dx, dz)'s terrain cells, in
// cell order, each once.
int32_t StampedUnits(const DangerMap& map, int32_t cell, int32_t out[kTerrainCellsPerDangerCell * 4]) {
  const OccupancyGrid* occupancy = TheOccupancyGrid;
  if (!occupancy || map.row_length <= 0 || occupancy->height <= 0) return 0;
  const int32_t x0 = cell / map.row_length * kTerrainCellsPerDangerCell;
  const int32_t z0 = cell % map.row_length * kTerrainCellsPerDangerCell;
  int32_t count = 0;
  for (int32_t x = x0; x < x0 + kTerrainCellsPerDangerCell; ++x) {
    for (int32_t z = z0; z < z0 + kTerrainCellsPerDangerCell; ++z) {
      // Danger cells may reach past the occupancy grid, and a z beyond its height would wrap into
      // the next row's index.
      if (x >= occupancy->width || z >= occupancy->height) continue;
      const int32_t unit = occupancy->UnitAt(x * occupancy->height + z);
      // A unit stamped on several of these cells must weigh once. The list cannot overflow, as 16
      // cells yield at most 16 units.
      if (unit < 0 || std::find(out, out + count, unit) != out + count) continue;
      out[count++] = unit;
    }
  }
  return count;
}

}  // namespace

int32_t DangerMap::ResolveOwner(int32_t cell) {
  DangerCell* target = Cell(cell);
  if (!target) return kDangerOwnerNone;
  int32_t units[16];
  // Empty ground keeps its last owner: with no able unit found, the stored value is returned
  // unchanged.
  const int32_t count = StampedUnits(*this, cell, units);
  int32_t onlySide = -1;
  bool several = false;
  for (int32_t i = 0; i < count; ++i) {
    const soldier* unit = UnitOfIndex(units[i]);
    if (!unit || !CountsForOwner(*unit)) continue;
    if (onlySide == -1) {
      onlySide = unit->side;
    } else if (unit->side != onlySide) {
      several = true;
    }
  }
  if (onlySide == -1) return target->owner;
  // TieRule also leaves out captured units and sides outside 0-3, so it can return -1 even though
  // units were counted above; the old owner then stands.
  const int32_t owner = several ? TieRule(cell) : onlySide;
  if (owner == -1) return target->owner;
  if (owner != 2) target->owner = static_cast<int8_t>(owner);
  return owner;
}

// A vehicle weighs as much as eight men: one vehicle against five men scores 8 to 5, and 13 <= 16
// gives the vehicle's side the cell. With two sides the stronger always has half, so contested
// needs three or more: 4, 3 and 3 total 10, which is above 8.
int32_t DangerMap::TieRule(int32_t cell) const {
  if (!Cell(cell)) return -1;
  int32_t units[16];
  const int32_t count = StampedUnits(*this, cell, units);
  int32_t score[kDangerSides] = {0, 0, 0, 0};
  int32_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const soldier* unit = UnitOfIndex(units[i]);
    if (!unit || unit->captured || !CountsForOwner(*unit) || !IsSide(unit->side)) continue;
    const int32_t s = unit->is_vehicle_unit() ? kVehicleScore : kInfantryScore;
    score[unit->side] += s;
    total += s;
  }
  if (total == 0) return -1;
  int32_t best = 0;
  for (int32_t side = 1; side < kDangerSides; ++side) {
    // The strict comparison is what gives equal scores to the lower side number.
    if (score[side] > score[best]) best = side;
  }
  // The strongest side (the lowest-numbered of equals) holds the cell while
  // it has at least half of the whole score; anything less is contested.
  return total <= 2 * score[best] ? best : kDangerOwnerContested;
}

// Works in two passes: the walk over the units claims unowned cells and notes disputed ones, then
// each noted cell is weighed once, however many units stand on it.
void DangerMap::RefreshOwners() {
  const scenario* battle = GetCurrentScenario();
  if (!battle || CellCount() <= 0) return;
  int32_t recheck[kRecheckCells];
  int32_t count = 0;
  for (const soldier* unit = battle->soldier_list; unit; unit = unit->next_in_battle) {
    // Vehicle units pass even when not able themselves, since TieRule judges them by their crew.
    if (!unit->is_able() && !unit->is_vehicle_unit()) continue;
    DangerCell* cell = Cell(unit->danger_cell);
    if (!cell) continue;
    // The first unit in list order takes an unowned cell. If a unit of another side follows in the
    // same walk, it finds that owner and puts the cell on the recheck list.
    if (cell->owner == kDangerOwnerNone) {
      if (IsSide(unit->side)) cell->owner = static_cast<int8_t>(unit->side);
      continue;
    }
    if (cell->owner != kDangerOwnerContested && cell->owner == unit->side) continue;
    // Once the list is full, further disputed cells keep their owner for this call.
    if (count < kRecheckCells && std::find(recheck, recheck + count, unit->danger_cell) == recheck + count)
      recheck[count++] = unit->danger_cell;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t owner = TieRule(recheck[i]);
    // The index needs no new check, because Cell accepted it in the first pass. A result of -1
    // means nobody was weighed, and the owner stays.
    if (owner != -1) cells_[static_cast<std::size_t>(recheck[i])].owner = static_cast<int8_t>(owner);
  }
}
