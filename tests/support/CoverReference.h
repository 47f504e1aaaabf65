#pragma once
// The cover build's lines of one cell worked out the plain way, for the
// tests and the fuzz target to hold the cover build against: every line
// walked step by step as line_reach walks it, with the build's weather, its
// octant from the heading toward the other cell.
#include <cstdint>

#include "behaviour/CoverMap.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"

namespace testing_support {

inline CoverCellCounts ReferenceCast(const TerrainCellGrid& grid, int32_t x, int32_t z) {
  CoverCellCounts counts;
  const int32_t saved = WeatherObscuration;
  WeatherObscuration = kCoverBuildWeather;
  const int32_t h0 = CellGroundHeight(grid.CellWord(x, z)) + kCoverEyeEighths;
  for (int32_t r = 0; r < grid.height; ++r) {
    for (int32_t h = 0; h < grid.height; ++h) {
      if (!IsNotAdjacent(x, z, r, h)) continue;
      const RwV3d toward{static_cast<float>(r - x) * 2.5f, 0.0f, static_cast<float>(h - z) * 2.5f};
      const int32_t d = HeadingOctant(VectorHeading(toward));
      ++counts.lines[d];
      const LineWalk walk = WalkCells(grid, x, z, h0, r, h, CellGroundHeight(grid.CellWord(r, h)) + kCoverEyeEighths);
      if (!walk.clear) {
        ++counts.blocked[d];
        counts.distance[d] += walk.blocked_distance;
      }
    }
  }
  WeatherObscuration = saved;
  return counts;
}

}  // namespace testing_support
