#include "behaviour/OccupancyGrid.h"

#include <cstddef>

#include "behaviour/TerrainCellGrid.h"

OccupancyGrid* TheOccupancyGrid = nullptr;

void OccupancyGrid::Build() {
  width_ = TheTerrainCellGrid ? TheTerrainCellGrid->width : 0;
  height_ = TheTerrainCellGrid ? TheTerrainCellGrid->height : 0;
  ids_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), -1);
}

// Stand-in until the occupancy grid is built with soldier behaviour: the
// marks of destinations are not kept.
void OccupancyGrid::MarkUnit(int32_t, int32_t) {}
void OccupancyGrid::UnmarkUnit(int32_t, int32_t) {}

void OccupancyGrid::StampUnitId(int32_t cell, int32_t soldierIndex) {
  if (cell < 0 || static_cast<std::size_t>(cell) >= ids_.size()) return;
  ids_[static_cast<std::size_t>(cell)] = static_cast<int16_t>(soldierIndex);
}

void OccupancyGrid::ClearUnitId(int32_t cell, int32_t soldierIndex) {
  if (cell < 0 || static_cast<std::size_t>(cell) >= ids_.size()) return;
  if (ids_[static_cast<std::size_t>(cell)] == soldierIndex) ids_[static_cast<std::size_t>(cell)] = -1;
}

int32_t OccupancyGrid::UnitAt(int32_t cell) const {
  if (cell < 0 || static_cast<std::size_t>(cell) >= ids_.size()) return -1;
  return ids_[static_cast<std::size_t>(cell)];
}

int32_t OccupancyGrid::NeighbourCell(int32_t cell, int32_t i) const {
  if (height_ <= 0 || cell < 0 || static_cast<std::size_t>(cell) >= ids_.size()) return -1;
  if (i < 0 || i > 7) return cell;
  static constexpr int32_t kStepX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  static constexpr int32_t kStepZ[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int32_t x = cell / height_ + kStepX[i];
  const int32_t z = cell % height_ + kStepZ[i];
  if (x < 0 || z < 0 || x >= width_ || z >= height_) return -1;
  return x * height_ + z;
}

// Stand-in until the occupancy grid is built with soldier behaviour.
bool OccupancyGrid::Refresh() { return true; }
