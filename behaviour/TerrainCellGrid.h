#pragma once
// The battle's terrain cell grid: one 32-bit cell word per 2.5-unit square
// of the map, whose low 7 bits are the terrain type there.
#include <cstdint>

class TerrainCellGrid {
 public:
  // The cell word of column x, row z; both inside the grid.
  uint32_t CellWord(int32_t x, int32_t z) const;

  int32_t width = 0;   // cells along x
  int32_t height = 0;  // cells along z
};

// The battle's grid; null outside a battle.
extern TerrainCellGrid* TheTerrainCellGrid;

// Once at start-up, from the game-data load: sets up the terrain-cell
// neighbour tables and loads the terrain element table.
void InitTerrainCellTables();
