/*
 * Tracks which unit stands on each cell and which side is heading there, for path planning and
 * movement. Build lays out the cells and their lasting blocked bits from the terrain cell grid.
 * After that, marks and stamps are written here and mirrored into the terrain words, so both
 * copies have to change together. Each marking or stamping call resolves its footprint through
 * UnitCells and then updates those cells one by one. Refresh discards all of this occupancy and
 * derives it again from soldier_table, while Build places no units itself.
 */
#include "behaviour/OccupancyGrid.h"

#include <cstddef>

#include "battle/UnitTables.h"
#include "battle/soldier.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"

OccupancyGrid* TheOccupancyGrid = nullptr;

namespace {

// CellCount leaves these out, so the lookups treat them as outside the grid.
constexpr int32_t kOccupancySpareCells = 2;
constexpr int32_t kMoveAction = 21;

const soldier* OccupantOfIndex(int32_t unit) { return IsUnitIndex(unit) ? soldier_table[unit] : nullptr; }

// The bounds are the terrain grid's own, checked apart from this grid's. On null the callers skip
// the mirrored bit but still update the occupancy cell.
uint32_t* TerrainWord(int32_t cell) {
  TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || cell < 0 || cell >= grid->CellCount()) return nullptr;
  return grid->Words() + cell;
}

// The mask to two bits stops a side from spilling into the infantry bit: side 1 gives 0x20, and
// side 2 (none) gives 0x40.
uint8_t MarkSideBits(int32_t side) {
  return static_cast<uint8_t>((static_cast<uint32_t>(side) & 3u) << kOccupancyMarkSideShift);
}

// Moving: action 21 running, or first or second in the queue.
bool IsMoving(const soldier& unit) {
  return unit.current_action == kMoveAction || unit.action_queue[0].kind == kMoveAction ||
         unit.action_queue[1].kind == kMoveAction;
}

}  // namespace

bool OccupancyGrid::Build() {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) {
    Free();
    return false;
  }
  width = grid->width;
  height = grid->height;
  cells_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + kOccupancySpareCells, OccupancyCell{});
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t z = 0; z < height; ++z) {
      OccupancyCell& cell = cells_[static_cast<std::size_t>(x * height + z)];
      cell.terrain = static_cast<uint8_t>(CellTerrainType(grid->CellWord(x, z)));
      for (int32_t m = 0; m < kMobilityClasses; ++m) {
        if (!grid->VehicleFree(x, z, m)) cell.flags |= static_cast<uint8_t>(1u << m);
      }
      // A zeroed flag byte would read as a mark of side 0, so an unmarked cell has to carry side 2
      // explicitly.
      cell.flags = static_cast<uint8_t>((cell.flags & kOccupancyBlockedMask) | MarkSideBits(kOccupancyNoSide));
    }
  }
  planning_unit = -1;
  return true;
}

void OccupancyGrid::Free() {
  cells_.clear();
  // With the size at zero, CellCount is 0 and every lookup answers as for a cell outside the grid.
  width = height = 0;
  planning_unit = -1;
}

OccupancyCell* OccupancyGrid::Cell(int32_t cell) {
  if (cell < 0 || cell >= CellCount()) return nullptr;
  return &cells_[static_cast<std::size_t>(cell)];
}

const OccupancyCell* OccupancyGrid::Cell(int32_t cell) const {
  if (cell < 0 || cell >= CellCount()) return nullptr;
  return &cells_[static_cast<std::size_t>(cell)];
}

bool OccupancyGrid::BlockedFor(int32_t cell, int32_t m) const {
  const OccupancyCell* c = Cell(cell);
  if (!c || m < 0 || m >= kMobilityClasses) return true;
  return (c->flags & (1u << m)) != 0;
}

int32_t OccupancyGrid::MarkSide(int32_t cell) const {
  const OccupancyCell* c = Cell(cell);
  return c ? (c->flags & kOccupancyMarkSideMask) >> kOccupancyMarkSideShift : kOccupancyNoSide;
}

bool OccupancyGrid::InfantryMark(int32_t cell) const {
  const OccupancyCell* c = Cell(cell);
  return c && (c->flags & kOccupancyInfantryMark) != 0;
}

int32_t OccupancyGrid::NeighbourCell(int32_t cell, int32_t direction) const {
  if (height <= 0 || cell < 0 || cell >= CellCount()) return -1;
  if (direction < 0 || direction > 7) return cell;
  static constexpr int32_t kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  static constexpr int32_t kStepZ[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  // Splitting into x and z catches steps over a column's end. With height 100, cell 199 is (1,
  // 99); adding 1 to the index would land on (2, 0), whereas here z = 100 gives -1.
  const int32_t x = cell / height + kStepX[direction];
  const int32_t z = cell % height + kStepZ[direction];
  if (x < 0 || z < 0 || x >= width || z >= height) return -1;
  return x * height + z;
}

int32_t OccupancyGrid::UnitCells(int32_t cell, bool vehicle, int32_t out[9]) const {
  if (cell < 0 || cell >= CellCount()) return 0;
  // The centre goes first; ClearUnitId relies on index 0 being the unit's own cell.
  out[0] = cell;
  if (!vehicle) return 1;
  int32_t count = 1;
  for (int32_t direction = 0; direction < 8; ++direction) {
    const int32_t n = NeighbourCell(cell, direction);
    if (n >= 0) out[count++] = n;
  }
  return count;
}

void OccupancyGrid::MarkUnit(int32_t cell, int32_t unit) {
  const soldier* s = OccupantOfIndex(unit);
  if (!s || s->crew_role == 1) return;
  const bool infantry = !s->is_vehicle_unit();
  int32_t cells[9];
  const int32_t count = UnitCells(cell, !infantry, cells);
  for (int32_t i = 0; i < count; ++i) {
    if (uint32_t* word = TerrainWord(cells[i])) *word |= kCellMarkedBit;
    OccupancyCell& c = cells_[static_cast<std::size_t>(cells[i])];
    // A new mark replaces the old one, but the blocked bits from Build must survive. Infantry of
    // side 1 on a cell blocked for class 0 gives 0x01 | 0x20 | 0x80 = 0xA1.
    c.flags = static_cast<uint8_t>((c.flags & kOccupancyBlockedMask) | MarkSideBits(s->side) |
                                   (infantry ? kOccupancyInfantryMark : 0));
  }
}

// The mark does not record which unit set it, so it is removed whoever marked the cell last.
void OccupancyGrid::UnmarkUnit(int32_t cell, int32_t unit) {
  const soldier* s = OccupantOfIndex(unit);
  if (!s || s->crew_role == 1) return;
  int32_t cells[9];
  const int32_t count = UnitCells(cell, s->is_vehicle_unit(), cells);
  for (int32_t i = 0; i < count; ++i) {
    if (uint32_t* word = TerrainWord(cells[i])) *word &= ~kCellMarkedBit;
    OccupancyCell& c = cells_[static_cast<std::size_t>(cells[i])];
    c.flags = static_cast<uint8_t>((c.flags & kOccupancyBlockedMask) | MarkSideBits(kOccupancyNoSide));
  }
}

void OccupancyGrid::StampUnitId(int32_t cell, int32_t unit) {
  const soldier* s = OccupantOfIndex(unit);
  if (!s || s->crew_role == 1) return;
  int32_t cells[9];
  const int32_t count = UnitCells(cell, s->is_vehicle_unit(), cells);
  for (int32_t i = 0; i < count; ++i) {
    if (uint32_t* word = TerrainWord(cells[i])) *word |= kCellStampedBit;
    // The last stamp wins: a vehicle's 3 x 3 overwrites units already stamped around it.
    cells_[static_cast<std::size_t>(cells[i])].unit = static_cast<int16_t>(unit);
  }
}

void OccupancyGrid::ClearUnitId(int32_t cell, int32_t unit) {
  const soldier* s = OccupantOfIndex(unit);
  if (!s || s->crew_role == 1) return;
  int32_t cells[9];
  const int32_t count = UnitCells(cell, s->is_vehicle_unit(), cells);
  for (int32_t i = 0; i < count; ++i) {
    OccupancyCell& c = cells_[static_cast<std::size_t>(cells[i])];
    // Around a vehicle only its own stamps go; the centre goes in any case.
    if (i > 0 && c.unit != unit) continue;
    if (uint32_t* word = TerrainWord(cells[i])) *word &= ~kCellStampedBit;
    c.unit = -1;
  }
}

bool OccupancyGrid::Refresh() {
  // Everything is cleared before the first unit is placed, because the free test below takes any
  // stamp it finds for a unit placed in this pass.
  for (OccupancyCell& c : cells_) {
    c.unit = -1;
    c.flags = static_cast<uint8_t>((c.flags & kOccupancyBlockedMask) | MarkSideBits(kOccupancyNoSide));
  }
  if (TerrainCellGrid* grid = TheTerrainCellGrid) {
    uint32_t* words = grid->Words();
    for (int32_t i = 0; i < grid->CellCount(); ++i) words[i] &= ~(kCellMarkedBit | kCellStampedBit);
  }
  for (int32_t i = 0; i < kUnitTableSize; ++i) {
    soldier* s = soldier_table[i];
    if (!s || (!s->is_able() && !s->is_vehicle_unit()) || s->captured || s->crew_role == 1) continue;
    const int32_t here = s->terrain_cell;
    // Of two units on one cell, the lower table index gets the stamp. A cell inside an earlier
    // vehicle's 3 x 3 is taken as well. Off the grid this is false.
    const bool free = Cell(here) && UnitAt(here) == -1;
    if (IsMoving(*s)) {
      // A moving unit marks its destination even when the cell under it is held by another; it
      // then goes unstamped, without the occupied flag.
      MarkUnit(s->occupancy_cell, i);
      if (free) StampUnitId(here, i);
    } else if (free) {
      StampUnitId(here, i);
    } else if (Cell(here)) {
      s->occupied_flag = true;
    }
  }
  return true;
}

int32_t OccupancyGrid::CellOfPoint(const RwV3d& point) const {
  const float cx = (point.x - GridFrame.origin.x) * GridFrameRecord::kInverseCellSize;
  const float cz = (point.z - GridFrame.origin.z) * GridFrameRecord::kInverseCellSize;
  // Tested before the cast, since truncation would turn -0.4 into cell 0. The negated form also
  // sends NaN to -1. A point 6 by 11 units from the origin gives 2.4 and 4.4, so with height 100
  // cell 204.
  if (!(cx >= 0.0f && cz >= 0.0f && cx < static_cast<float>(width) && cz < static_cast<float>(height))) return -1;
  return static_cast<int32_t>(cx) * height + static_cast<int32_t>(cz);
}
