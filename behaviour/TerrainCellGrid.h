#pragma once
// TerrainCellGrid: the battle's terrain sampled once, at battle load, into
// square cells 2.5 world units wide, so that the simulation never asks the
// 3-D world about the ground. Each cell is one 32-bit word: the terrain type
// (a row of elements_data_base), burning, a passable override, the smoke
// level, the two occupancy bits the occupancy grid mirrors, and the ground
// height at the cell's centre in eighths of a unit. Line-of-sight walks, path
// costs, cover choice and spotting read the words directly.
//
// The grid is square: W = H = the larger side of the world's element grid
// (cells past a shorter side have type 0 and lie outside the element grid,
// so no vehicle may enter them). Cell (x, z) — x along the world's x axis, z
// along its z axis — has index x * W + z, where x * W is entry x of the row
// table. The battle's one grid is TheTerrainCellGrid.
#include <cstdint>
#include <vector>

#include "platform/kit/Math.h"
#include "world/GridFrame.h"

class ElementMapClass;
class HeightFieldClass;

// Bits of a cell word.
inline constexpr uint32_t kCellTerrainTypeMask = 0x7F;  // bits 0-6: row of elements_data_base
inline constexpr uint32_t kCellBurningBit = 1u << 7;
// The cell counts as free even when a unit is marked or stamped on it.
inline constexpr uint32_t kCellPassableBit = 1u << 8;
inline constexpr int32_t kCellSmokeShift = 12;
inline constexpr uint32_t kCellSmokeMask = 3u << kCellSmokeShift;  // smoke level 0-3
inline constexpr uint32_t kCellMarkedBit = 1u << 14;               // copy of the occupancy mark
inline constexpr uint32_t kCellStampedBit = 1u << 15;              // a unit is stamped on the cell
// Bits 16-31: the ground height x 8, a signed 16-bit value.
inline constexpr int32_t kCellHeightShift = 16;
inline constexpr uint32_t kCellLowBitsMask = 0xFFFFu;

inline constexpr int32_t kMaxSmokeLevel = 3;
// The terrain type a crater leaves.
inline constexpr int32_t kShellHoleType = 59;
// The weapon whose round makes a crater.
inline constexpr int32_t kCraterWeaponId = 1018;

// The parts of a cell word.
inline int32_t CellTerrainType(uint32_t word) { return static_cast<int32_t>(word & kCellTerrainTypeMask); }
inline int32_t CellSmokeLevel(uint32_t word) {
  return static_cast<int32_t>((word & kCellSmokeMask) >> kCellSmokeShift);
}
// The ground height in eighths of a unit (the high half read as signed).
inline int32_t CellGroundHeight(uint32_t word) { return static_cast<int32_t>(word) >> kCellHeightShift; }
// A ground height in world units as the high half of a cell word: trunc(8 x
// height), kept within -32768..32767 eighths; not a number gives 0.
uint32_t PackCellHeight(float height);

// A rectangle of cells, both ends included.
struct CellRect {
  int32_t x0 = 0;
  int32_t x1 = -1;
  int32_t z0 = 0;
  int32_t z1 = -1;
  bool Valid() const { return x0 <= x1 && z0 <= z1; }
};

class TerrainCellGrid {
 public:
  // The world whose element grid and heights the next Build samples; neither
  // is owned. A null height field gives every cell the height 2 x 2.5 +
  // origin y.
  void AttachWorld(ElementMapClass* elementMap, const HeightFieldClass* heights);
  // The size in cells: the larger of the two, on both axes; every cell word
  // 0 and the row table filled.
  void SetSize(int32_t cellsX, int32_t cellsZ);
  // Sizes the grid from the attached element grid and samples every cell:
  // its terrain type and the ground height at its centre, then the passable
  // override around entrances, water edges and the like. False without an
  // element grid (the grid is then empty).
  bool Build();
  // No cells; the attached world forgotten.
  void Free();

  // The cell word of column x, row z; 0 outside the grid.
  uint32_t CellWord(int32_t x, int32_t z) const;
  uint32_t CellWordAt(int32_t index) const;
  void SetCellWord(int32_t x, int32_t z, uint32_t word);
  void SetCellWordAt(int32_t index, uint32_t word);
  // Entry x of the row table (x x H; the grid is square) plus z; both
  // assumed inside the grid.
  int32_t CellIndex(int32_t x, int32_t z) const { return x * height + z; }
  bool Contains(int32_t x, int32_t z) const { return x >= 0 && z >= 0 && x < width && z < height; }
  int32_t CellCount() const { return static_cast<int32_t>(words_.size()) - kSpareWords; }
  // The cell-word array (TheCellWords): CellCount() words and two spare.
  // Through it only the occupancy bits (14, 15) change; the terrain type and
  // the ground height change through the setters, which keep the sight tops.
  const uint32_t* Words() const { return words_.data(); }
  uint32_t* Words() { return words_.data(); }
  // Per cell, the top of what stands there in eighths: the ground height
  // plus the feature height of its terrain type (when positive). A line of
  // sight above it passes the cell untouched but for smoke and weather.
  const int32_t* SightTops() const { return sight_tops_.data(); }

  // The terrain type of a cell changes: the element grid's tile, the cell
  // word and the occupancy grid's copy.
  void SetTerrainType(int32_t cell, int32_t type);
  // A crater at the point: a round of the crater weapon (id 1018) lands
  // there, and the cell under it becomes a shell hole.
  void BlastCrater(const RwV3d& point);
  // A crater at the corner of cell (x, z), on the ground.
  void CraterAtCell(int32_t x, int32_t z);

  // Smoke over the cells around the point: each cell of the square of half
  // size max(1, radius x 0.4) gets one level more (at most 3), and the core
  // (a third of that size, or the centre cell alone) one more again.
  void AddSmoke(const RwV3d& point, int32_t radius);
  // The smoke of the same square cleared.
  void ClearSmoke(const RwV3d& point, int32_t radius);
  // The burning bit of the square of half size radius x 10 / 25 set or cleared.
  void SetBurning(const RwV3d& point, int32_t radius, bool on);
  // The smoke level 0-3 and the burning bit of a cell word.
  static int32_t SmokeLevel(uint32_t word) { return CellSmokeLevel(word); }
  static bool IsBurning(uint32_t word) { return (word & kCellBurningBit) != 0; }

  // n x n cell indices around the point's cell, row by row. Plain (not
  // oriented): the square of rows x - n/2 ... and columns z - n/2 ..., moved
  // inward as a whole where it would leave the grid. Oriented by the octant
  // 0-7 of a heading: a band 2n long and n/2 wide (octants 0 and 4 along x,
  // 2 and 6 along z), or a diagonal band (1 and 5 rising, 3 and 7 falling);
  // cells outside the grid are left out of the bands.
  std::vector<int32_t> Footprint(const RwV3d& point, int32_t n, bool oriented, int32_t orientation) const;

  // The cells within r of (x, z) on both axes, kept inside the grid.
  CellRect ClampRect(int32_t x, int32_t z, int32_t r) const;
  // A cell-space point kept inside the grid: a coordinate below 0 (or not a
  // number) becomes 0, one at or above the size on its axis (width, the 80
  // height levels, height) becomes that size - 1.
  void ClampCell(RwV3d* cell) const;
  // Whole-cell coordinates kept inside the grid the same way.
  void ClampCell(int32_t* x, int32_t* z) const;
  // The cell of a world point (truncated toward zero, then kept inside the
  // grid); -1 for an empty grid.
  int32_t CellOfPoint(const RwV3d& point) const;

  // A vehicle of mobility class m (0-4) may stand at (x, z): all eight
  // element-grid tiles around it lie inside the element grid and each has a
  // vehicle speed for the class. A grid made without a world (SetSize and
  // the cell words alone) answers from its own cells the same way.
  bool VehicleFree(int32_t x, int32_t z, int32_t m) const;

  // The element grid the grid was built from; null when none.
  ElementMapClass* ElementMap() const { return element_map_; }

  int32_t width = 0;   // W, cells along x
  int32_t height = 0;  // H, cells along z (always W)

 private:
  static constexpr int32_t kSpareWords = 2;
  // The cell of a world point on both axes (truncated toward zero), kept
  // inside the grid.
  void PointCell(const RwV3d& point, int32_t* x, int32_t* z) const;
  // Sets the passable override on the cells within r of (x, z).
  void SpreadPassable(int32_t x, int32_t z, int32_t r);
  // The terrain type of element-grid tile (x, z), 0 outside it.
  int32_t ElementTypeAt(int32_t x, int32_t z) const;
  // The sight top of a cell from its word (the element table is read-only
  // once the game data is loaded).
  void RefreshSightTop(std::size_t index);

  ElementMapClass* element_map_ = nullptr;
  const HeightFieldClass* heights_ = nullptr;
  std::vector<int32_t> rows_;
  std::vector<uint32_t> words_;
  std::vector<int32_t> sight_tops_;
};

// The battle's grid; null outside a battle.
extern TerrainCellGrid* TheTerrainCellGrid;

// Once at start-up, when the game database loads: reads the terrain element
// table ("3d_elements.txt"); whether it was read.
bool InitTerrainCellTables();
