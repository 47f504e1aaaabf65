#pragma once
// The battle's per-terrain-cell occupancy grid: for every terrain cell the
// id of the unit standing there (-1 none), in the terrain cell grid's order.
#include <cstdint>
#include <vector>

class OccupancyGrid {
 public:
  // One entry per cell of the terrain cell grid, every id -1.
  void Build();
  // Registers or unregisters a unit in a cell (its destination cell).
  void MarkUnit(int32_t cell, int32_t soldierIndex);
  void UnmarkUnit(int32_t cell, int32_t soldierIndex);
  // Writes or clears the unit id of a cell.
  void StampUnitId(int32_t cell, int32_t soldierIndex);
  void ClearUnitId(int32_t cell, int32_t soldierIndex);
  // The unit id stamped on a cell, -1 none (also outside the grid).
  int32_t UnitAt(int32_t cell) const;
  // Neighbour i of a cell: -1 the cell itself, 0-7 around it; -1 outside.
  int32_t NeighbourCell(int32_t cell, int32_t i) const;
  // Re-marks the cell of every able unit.
  bool Refresh();

 private:
  std::vector<int16_t> ids_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

// The battle's occupancy grid; null outside a battle.
extern OccupancyGrid* TheOccupancyGrid;
