/*
 * Condenses the danger map into one averaged cell per 3 x 3 block, with sizes and values read
 * through TheDangerMap. The danger map must have its dimensions before Build, and Refresh then
 * overwrites the danger values from it, leaving sector owners untouched. Lookups go from terrain
 * cell to sector, and from sector back to danger cells.
 */
#include "behaviour/DangerSectorMap.h"

#include <algorithm>

#include "behaviour/DangerMap.h"
#include "behaviour/TerrainCellGrid.h"

DangerSectorMap* TheDangerSectorMap = nullptr;

namespace {

constexpr int32_t kSpareSectors = 2;
// Danger cells per sector along each axis, and terrain cells per sector.
constexpr int32_t kDangerCellsPerSector = 3;
constexpr int32_t kTerrainCellsPerSector = 12;
constexpr int32_t kSectorCells = kDangerCellsPerSector * kDangerCellsPerSector;

}  // namespace

bool DangerSectorMap::Build() {
  const DangerMap* map = TheDangerMap;
  if (!map) {
    Free();
    return false;
  }
  // Division drops incomplete blocks: 10 danger cells along an axis give 3 sectors, and the tenth
  // belongs to none.
  row_length = map->row_length / kDangerCellsPerSector;
  rows = map->rows / kDangerCellsPerSector;
  sectors_.assign(static_cast<std::size_t>(row_length) * static_cast<std::size_t>(rows) + kSpareSectors, DangerCell{});
  return true;
}

void DangerSectorMap::Free() {
  sectors_.clear();
  row_length = rows = 0;
}

DangerCell* DangerSectorMap::Sector(int32_t sector) {
  if (sector < 0 || sector >= SectorCount()) return nullptr;
  return &sectors_[static_cast<std::size_t>(sector)];
}

const DangerCell* DangerSectorMap::Sector(int32_t sector) const {
  if (sector < 0 || sector >= SectorCount()) return nullptr;
  return &sectors_[static_cast<std::size_t>(sector)];
}

int32_t DangerSectorMap::SectorOfCell(int32_t terrainCell) const {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->height <= 0 || terrainCell < 0 || terrainCell >= grid->CellCount()) return 0;
  const int32_t x = terrainCell / grid->height / kTerrainCellsPerSector;
  const int32_t z = terrainCell % grid->height / kTerrainCellsPerSector;
  // Terrain cells in the leftover strip beyond the last whole sector also answer 0, the same as a
  // real first sector.
  if (x >= rows || z >= row_length) return 0;
  return x * row_length + z;
}

int32_t DangerSectorMap::CentreCell(int32_t sector, int32_t direction) const {
  const DangerMap* map = TheDangerMap;
  // The range check also keeps an empty map from dividing by a zero row_length below.
  if (!map || sector < 0 || sector >= SectorCount()) return -1;
  // The + 1 steps from the block's corner to its middle: with 4 sectors per row, sector 6 is (1,
  // 2), so its centre is danger cell (4, 7).
  const int32_t x = sector / row_length * kDangerCellsPerSector + 1;
  const int32_t z = sector % row_length * kDangerCellsPerSector + 1;
  return map->Neighbour(x * map->row_length + z, direction);
}

void DangerSectorMap::Refresh() {
  const DangerMap* map = TheDangerMap;
  if (!map) return;
  for (int32_t s = 0; s < SectorCount(); ++s) {
    int32_t current[kDangerSides] = {0, 0, 0, 0};
    int32_t floor[kDangerSides] = {0, 0, 0, 0};
    // Direction -1 yields the centre cell itself and 0 to 7 its neighbours, nine cells in total.
    for (int32_t direction = -1; direction < 8; ++direction) {
      const DangerCell* cell = map->Cell(CentreCell(s, direction));
      if (!cell) continue;
      for (int32_t side = 0; side < kDangerSides; ++side) {
        current[side] += cell->current[side];
        floor[side] += cell->floor[side];
      }
    }
    DangerCell& sector = sectors_[static_cast<std::size_t>(s)];
    for (int32_t side = 0; side < kDangerSides; ++side) {
      // The floor is settled first because the current value is then raised to it. Means round
      // down: one cell at 1000 among eight zeros gives 111.
      sector.floor[side] = std::clamp(floor[side] / kSectorCells, 0, kDangerFloorMax);
      sector.current[side] = std::min(std::max(current[side] / kSectorCells, sector.floor[side]), kDangerMax);
    }
  }
}
