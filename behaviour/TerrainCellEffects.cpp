// The smoke and fire marks the effects leave on the terrain cell grid.
#include <algorithm>

#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"

// The square's half size in cells comes first, cut to a whole number and at least 1. With cells
// 2.5 units wide, radius 10 gives r = 4, so up to 9 x 9 cells rise one level, and core = 4 / 3 = 1
// lifts the middle 3 x 3 a second time. Sight tops stay valid, because no height or type bit
// changes.
void TerrainCellGrid::AddSmoke(const RwV3d& point, int32_t radius) {
  if (width <= 0) return;
  int32_t x = 0;
  int32_t z = 0;
  PointCell(point, &x, &z);
  const int32_t r = std::max(static_cast<int32_t>(static_cast<float>(radius) * GridFrameRecord::kInverseCellSize), 1);
  const auto raise = [this](int32_t i, int32_t j) {
    uint32_t& word = words_[static_cast<std::size_t>(CellIndex(i, j))];
    // At level 3 the cell is left alone: another step would carry out of the two smoke bits into
    // bit 14, the occupancy mark.
    if (CellSmokeLevel(word) < kMaxSmokeLevel) word += 1u << kCellSmokeShift;
  };
  const CellRect rect = ClampRect(x, z, r);
  for (int32_t i = rect.x0; i <= rect.x1; ++i) {
    for (int32_t j = rect.z0; j <= rect.z1; ++j) raise(i, j);
  }
  const int32_t core = r / 3;
  // Below r = 3 the core comes to 0, so the centre cell alone gets the second level.
  if (core == 0) {
    raise(x, z);
    return;
  }
  const CellRect inner = ClampRect(x, z, core);
  for (int32_t i = inner.x0; i <= inner.x1; ++i) {
    for (int32_t j = inner.z0; j <= inner.z1; ++j) raise(i, j);
  }
}

void TerrainCellGrid::ClearSmoke(const RwV3d& point, int32_t radius) {
  if (width <= 0) return;
  int32_t x = 0;
  int32_t z = 0;
  PointCell(point, &x, &z);
  const int32_t r = std::max(static_cast<int32_t>(static_cast<float>(radius) * GridFrameRecord::kInverseCellSize), 1);
  const CellRect rect = ClampRect(x, z, r);
  for (int32_t i = rect.x0; i <= rect.x1; ++i) {
    // Drops the whole level at once, including smoke that another overlapping cloud added.
    for (int32_t j = rect.z0; j <= rect.z1; ++j) words_[static_cast<std::size_t>(CellIndex(i, j))] &= ~kCellSmokeMask;
  }
}

void TerrainCellGrid::SetBurning(const RwV3d& point, int32_t radius, bool on) {
  if (width <= 0) return;
  int32_t x = 0;
  int32_t z = 0;
  PointCell(point, &x, &z);
  // Whole-number division without a minimum: radius 10 gives 4, radius 2 gives 0 and marks the
  // centre cell alone.
  const CellRect rect = ClampRect(x, z, radius * 10 / 25);
  for (int32_t i = rect.x0; i <= rect.x1; ++i) {
    for (int32_t j = rect.z0; j <= rect.z1; ++j) {
      uint32_t& word = words_[static_cast<std::size_t>(CellIndex(i, j))];
      word = on ? (word | kCellBurningBit) : (word & ~kCellBurningBit);
    }
  }
}
