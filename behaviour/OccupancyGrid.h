#pragma once
// The battle's per-terrain-cell occupancy grid.
class OccupancyGrid {
 public:
  // Re-marks the cell of every able unit.
  bool Refresh();
};

// The battle's occupancy grid; null outside a battle.
extern OccupancyGrid* TheOccupancyGrid;
