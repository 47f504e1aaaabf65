#pragma once
// CoverCaster: the cover-table build's line casting over one terrain cell
// grid. It takes per cell offset the octant and the distance once, then
// casts the lines of one cell at a time: the walk of soldier::line_reach
// with the build's weather (WalkCellsQuickly). A whole row of cells casts
// its lines side by side: the cells of a row reach the same offset along
// the same steps, so their lines toward it are walked together, each step
// comparing the lines of several cells with the sight tops under them at
// once. It only reads once made, so several threads may cast with one
// caster.
#include <cstdint>
#include <vector>

#include "behaviour/CoverMap.h"

class TerrainCellGrid;

class CoverCaster {
 public:
  explicit CoverCaster(const TerrainCellGrid& grid);

  // The lines from cell (x, z) to every cell of the grid not next to it.
  CoverCellCounts Cast(int32_t x, int32_t z) const;
  // Cast of every cell of row x, counts[z] for cell (x, z) (W entries).
  void CastRow(int32_t x, CoverCellCounts* counts) const;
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
  // For the rows' walks: whether the ground's heights allow them (else a
  // row casts cell by cell), the height the lines are measured from, and
  // per cell the 16.16 height above the base a line along x (table 0) or
  // along z (table 1) must reach to pass it untouched, with spare cells
  // past the end for the lanes beyond a row's end.
  bool rows_together_ = false;
  int32_t base_ = 0;
  std::vector<int32_t> raised_[2];
};
