#pragma once
// CoverCaster: the cover-table build's line casting over one terrain cell
// grid. It takes per cell offset the octant and the distance once, then
// casts the lines of one cell at a time: the walk of soldier::line_reach
// with the build's weather (WalkCellsQuickly). It only reads once made, so
// several threads may cast with one caster.
#include <cstdint>
#include <vector>

#include "behaviour/CoverMap.h"

class TerrainCellGrid;

class CoverCaster {
 public:
  explicit CoverCaster(const TerrainCellGrid& grid);

  // The lines from cell (x, z) to every cell of the grid not next to it.
  CoverCellCounts Cast(int32_t x, int32_t z) const;
  // One line from cell (x0, z0) to (x1, z1), both ends 1.5 above the
  // ground: -1 when clear, else the step (0 the start cell) it stopped at,
  // with the stop cell.
  int32_t Walk(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t* stopX, int32_t* stopZ) const;
  // The octant of the heading from a cell to one dx, dz away.
  int32_t OctantOf(int32_t dx, int32_t dz) const { return octant_[Offset(dx, dz)]; }

 private:
  int32_t Offset(int32_t dx, int32_t dz) const { return (dx + side_ - 1) * (2 * side_ - 1) + dz + side_ - 1; }

  const TerrainCellGrid& grid_;
  int32_t side_;
  // Per cell offset (dx, dz): the octant of the heading, and the distance in
  // cells.
  std::vector<uint8_t> octant_;
  std::vector<float> distance_;
};
