#include "behaviour/CoverCaster.h"

#include <algorithm>
#include <cmath>

#include "behaviour/LineOfSight.h"
#include "behaviour/LineWalkFast.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "world/GridFrame.h"

CoverCaster::CoverCaster(const TerrainCellGrid& grid) : grid_(grid), side_(grid.width) {
  const int32_t span = 2 * side_ - 1;
  octant_.resize(static_cast<std::size_t>(span) * static_cast<std::size_t>(span));
  distance_.resize(octant_.size());
  for (int32_t dx = -(side_ - 1); dx < side_; ++dx) {
    for (int32_t dz = -(side_ - 1); dz < side_; ++dz) {
      const std::size_t at = static_cast<std::size_t>(Offset(dx, dz));
      const RwV3d toward{static_cast<float>(dx) * GridFrameRecord::kCellSize, 0.0f,
                         static_cast<float>(dz) * GridFrameRecord::kCellSize};
      octant_[at] = static_cast<uint8_t>(HeadingOctant(VectorHeading(toward)));
      distance_[at] = std::sqrt(static_cast<float>(dx * dx + dz * dz));
    }
  }
}

int32_t CoverCaster::Walk(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t* stopX, int32_t* stopZ) const {
  const uint32_t* words = grid_.Words();
  const int32_t h0 = CellGroundHeight(words[grid_.CellIndex(x0, z0)]) + kCoverEyeEighths;
  const int32_t h1 = CellGroundHeight(words[grid_.CellIndex(x1, z1)]) + kCoverEyeEighths;
  const LineWalk walk = side_ < line_walk::kFastWalkSteps
                            ? line_walk::FastWalk<false, false, kCoverBuildWeather>(
                                  grid_, x0, z0, h0, x1, z1, h1, kCoverBuildWeather, kLineBlockingTotal)
                            : WalkCellsQuickly(grid_, x0, z0, h0, x1, z1, h1, kCoverBuildWeather);
  if (walk.clear) return -1;
  *stopX = walk.stop_x;
  *stopZ = walk.stop_z;
  return std::max(std::abs(walk.stop_x - x0), std::abs(walk.stop_z - z0));
}

CoverCellCounts CoverCaster::Cast(int32_t x, int32_t z) const {
  CoverCellCounts counts;
  if (x < 0 || z < 0 || x >= side_ || z >= side_) return counts;
  for (int32_t r = 0; r < side_; ++r) {
    for (int32_t h = 0; h < side_; ++h) {
      if (!IsNotAdjacent(x, z, r, h)) continue;
      const int32_t d = octant_[static_cast<std::size_t>(Offset(r - x, h - z))];
      ++counts.lines[d];
      int32_t sx = 0;
      int32_t sz = 0;
      if (Walk(x, z, r, h, &sx, &sz) >= 0) {
        ++counts.blocked[d];
        counts.distance[d] += distance_[static_cast<std::size_t>(Offset(sx - x, sz - z))];
      }
    }
  }
  return counts;
}
