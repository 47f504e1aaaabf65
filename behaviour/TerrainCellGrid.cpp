#include "behaviour/TerrainCellGrid.h"

#include "battle/ElementTable.h"

TerrainCellGrid* TheTerrainCellGrid = nullptr;

// Stand-in until the soldier behaviour is built: no grid is ever made.
uint32_t TerrainCellGrid::CellWord(int32_t, int32_t) const { return 0; }

// Stand-in until the soldier behaviour is built: the neighbour tables are
// missing; the element table is loaded.
void InitTerrainCellTables() { LoadElementTable("3d_elements.txt"); }
