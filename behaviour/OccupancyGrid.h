#pragma once
// OccupancyGrid: the second layer over the terrain cell grid, same size and
// indexing, that keeps units from piling up on one spot and paths round
// vehicles. Per cell: which vehicle mobility classes cannot stand there,
// which unit stands on it (its stamp) and which unit is heading for it (its
// mark: the side, and whether infantry set it). Stamp and mark are mirrored
// into bits 15 and 14 of the terrain cell word. A vehicle's representative
// marks and stamps the 3 x 3 cells around its cell; cells past the grid's
// border are left out. Every 9,300 ms of battle time the grid is rebuilt from
// the soldiers' positions and destinations; between refreshes the movement
// code moves marks and stamps as soldiers set off and arrive. The battle's
// one grid is TheOccupancyGrid.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/kit/Math.h"

// Flag bits of an occupancy cell.
inline constexpr uint8_t kOccupancyBlockedMask = 0x1F;  // bit m: blocked for mobility class m (0-4)
inline constexpr int32_t kOccupancyMarkSideShift = 5;
inline constexpr uint8_t kOccupancyMarkSideMask = 0x60;  // bits 5-6: side of the mark, 2 = no side
inline constexpr uint8_t kOccupancyInfantryMark = 0x80;  // the mark was set by infantry
inline constexpr int32_t kOccupancyNoSide = 2;
inline constexpr int32_t kMobilityClasses = 5;

struct OccupancyCell {
  uint8_t flags = 0;
  uint8_t terrain = 0;  // copy of the cell word's terrain type
  int16_t unit = -1;    // index of the unit stamped on the cell, -1 none
};

class OccupancyGrid {
 public:
  // The occupancy is rebuilt once per this many milliseconds of battle time.
  static constexpr int32_t kRefreshPeriodMs = 9300;

  // One cell per terrain cell: terrain type copied, no unit, blocked bits
  // from the terrain (TerrainCellGrid::VehicleFree), no mark. False without
  // a terrain cell grid.
  bool Build();
  void Free();

  // The unit heads for the cell (a vehicle's representative: the 3 x 3
  // cells around it): terrain bit 14, the unit's side and whether it is
  // infantry. Nothing for a mounted crewman or a unit index without a
  // soldier.
  void MarkUnit(int32_t cell, int32_t unit);
  // The same cells lose the mark: bit 14 cleared, side 2, infantry bit 0.
  void UnmarkUnit(int32_t cell, int32_t unit);
  // The unit stands on the cell (a representative: the 3 x 3 cells): bit
  // 15 and the unit's index.
  void StampUnitId(int32_t cell, int32_t unit);
  // The unit leaves the cell: an infantryman's cell is cleared; of a
  // representative's 3 x 3 cells the centre is cleared and each of the
  // eight others only when this unit is stamped there.
  void ClearUnitId(int32_t cell, int32_t unit);
  // Every mark and stamp cleared, then every able soldier and vehicle
  // representative (not captured, not a mounted crewman), in table order,
  // marks its destination when moving and stamps its cell when it is still
  // free; a soldier standing on a cell someone else holds gets its
  // occupied flag. True.
  bool Refresh();

  // The terrain cell of a world point, row[trunc((x - origin x) x 0.4)] +
  // trunc((z - origin z) x 0.4); -1 when the point lies off the grid.
  int32_t CellOfPoint(const RwV3d& point) const;
  // Neighbour of a cell by direction: 0 = cell - W, 1 = - W + 1, 2 = + 1,
  // 3 = + W + 1, 4 = + W, 5 = + W - 1, 6 = - 1, 7 = - W - 1; any other
  // direction the cell itself. -1 for a neighbour outside the grid.
  int32_t NeighbourCell(int32_t cell, int32_t direction) const;

  // The unit stamped on a cell, -1 none (also outside the grid).
  int32_t UnitAt(int32_t cell) const {
    return cell >= 0 && cell < CellCount() ? cells_[static_cast<std::size_t>(cell)].unit : -1;
  }
  // Null outside the grid.
  OccupancyCell* Cell(int32_t cell);
  const OccupancyCell* Cell(int32_t cell) const;
  // The cell is blocked for vehicles of mobility class m (a class outside
  // 0-4 counts as blocked).
  bool BlockedFor(int32_t cell, int32_t m) const;
  // The side of the cell's mark, 2 for none.
  int32_t MarkSide(int32_t cell) const;
  // The cell's mark was set by infantry.
  bool InfantryMark(int32_t cell) const;
  int32_t CellCount() const { return width * height; }

  int32_t width = 0;   // W, the terrain cell grid's
  int32_t height = 0;  // H
  // The unit the path search is planning for, -1 none.
  int32_t planning_unit = -1;

 private:
  // The cells a unit marks or stamps around `cell`: the cell itself for
  // infantry, the 3 x 3 inside the grid for a vehicle's representative.
  int32_t UnitCells(int32_t cell, bool vehicle, int32_t out[9]) const;

  std::vector<OccupancyCell> cells_;  // W x H, and two spare
};

// The battle's occupancy grid; null outside a battle.
extern OccupancyGrid* TheOccupancyGrid;
