#include "behaviour/TerrainCellGrid.h"

#include "world/ElementTable.h"

TerrainCellGrid* TheTerrainCellGrid = nullptr;

void TerrainCellGrid::SetSize(int32_t cellsX, int32_t cellsZ) {
  width = cellsX > 0 ? cellsX : 0;
  height = cellsZ > 0 ? cellsZ : 0;
  words_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

uint32_t TerrainCellGrid::CellWord(int32_t x, int32_t z) const { return CellWordAt(CellIndex(x, z)); }

uint32_t TerrainCellGrid::CellWordAt(int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= words_.size()) return 0;
  return words_[static_cast<std::size_t>(index)];
}

void TerrainCellGrid::SetCellWord(int32_t x, int32_t z, uint32_t word) {
  if (x < 0 || z < 0 || x >= width || z >= height) return;
  words_[static_cast<std::size_t>(CellIndex(x, z))] = word;
}

namespace {

float ClampAxis(float value, int32_t size) {
  if (!(value >= 0.0f)) return 0.0f;
  if (value >= static_cast<float>(size)) return static_cast<float>(size - 1);
  return value;
}

int32_t ClampAxis(int32_t value, int32_t size) {
  if (value < 0) return 0;
  if (value >= size) return size - 1;
  return value;
}

}  // namespace

void TerrainCellGrid::ClampCell(RwV3d* cell) const {
  if (!cell) return;
  cell->x = ClampAxis(cell->x, width);
  cell->y = ClampAxis(cell->y, GridFrameRecord::kHeightLevels);
  cell->z = ClampAxis(cell->z, height);
}

void TerrainCellGrid::ClampCell(int32_t* x, int32_t* z) const {
  if (x) *x = ClampAxis(*x, width);
  if (z) *z = ClampAxis(*z, height);
}

// Stand-in until the terrain cell grid is built with soldier behaviour: no
// crater is made.
void TerrainCellGrid::BlastCrater(const RwV3d&) {}

// Stand-in until the soldier behaviour is built: the neighbour tables are
// missing; the element table is loaded.
void InitTerrainCellTables() { LoadElementTable("3d_elements.txt"); }
