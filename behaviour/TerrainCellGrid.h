#pragma once
// The battle's terrain cell grid: one 32-bit cell word per 2.5-unit square
// of the map. Bits 0-6 of a word are the terrain type there, bit 15 says a
// unit is stamped on the cell, the high 16 bits the ground height x 8; bit 7
// marks a burning cell.
// Cell (x, z) has index x x height + z.
#include <cstdint>
#include <vector>

#include "platform/kit/Math.h"
#include "world/GridFrame.h"

inline constexpr uint32_t kCellTerrainTypeMask = 0x7F;
inline constexpr uint32_t kCellOnFireBit = 1u << 7;
inline constexpr uint32_t kCellStampedBit = 1u << 15;

class TerrainCellGrid {
 public:
  // Width and depth in cells; every cell word 0.
  void SetSize(int32_t cellsX, int32_t cellsZ);
  // The cell word of column x, row z; both inside the grid.
  uint32_t CellWord(int32_t x, int32_t z) const;
  uint32_t CellWordAt(int32_t index) const;
  void SetCellWord(int32_t x, int32_t z, uint32_t word);
  // The row start of column x plus z.
  int32_t CellIndex(int32_t x, int32_t z) const { return x * height + z; }
  // A cell-space point kept inside the grid: a coordinate below 0 (or not a
  // number) becomes 0, one at or above the size on its axis (width, the 80
  // height levels, depth) becomes that size - 1.
  void ClampCell(RwV3d* cell) const;
  // Whole-cell coordinates kept inside the grid the same way.
  void ClampCell(int32_t* x, int32_t* z) const;
  // A crater explosion at the point; its cell becomes a shell hole.
  void BlastCrater(const RwV3d& point);

  int32_t width = 0;   // cells along x
  int32_t height = 0;  // cells along z

 private:
  std::vector<uint32_t> words_;
};

// The battle's grid; null outside a battle.
extern TerrainCellGrid* TheTerrainCellGrid;

// Once at start-up, from the game-data load: sets up the terrain-cell
// neighbour tables and loads the terrain element table.
void InitTerrainCellTables();
