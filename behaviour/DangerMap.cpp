#include "behaviour/DangerMap.h"

#include "behaviour/TerrainCellGrid.h"

DangerMap* TheDangerMap = nullptr;
DangerSectorMap* TheDangerSectorMap = nullptr;

void DangerMap::Build() {
  row_length = TheTerrainCellGrid ? TheTerrainCellGrid->width / 4 : 0;
  rows = TheTerrainCellGrid ? TheTerrainCellGrid->height / 4 : 0;
}

int32_t DangerMap::CellOfTerrainCell(int32_t terrainCell) const {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->height <= 0 || terrainCell < 0 || terrainCell >= grid->width * grid->height) return 0;
  const int32_t x = terrainCell / grid->height / 4;
  const int32_t z = terrainCell % grid->height / 4;
  if (x >= rows || z >= row_length) return 0;
  return x * row_length + z;
}

// Stand-in until the danger map is built with soldier behaviour.
void DangerMap::Decay() {}

// Stand-in until the danger sectors are built with soldier behaviour.
int32_t DangerSectorMap::SectorOfCell(int32_t) const { return 0; }
