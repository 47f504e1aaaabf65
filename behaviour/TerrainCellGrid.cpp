/*
 * Keeps the battle's ground as packed 32-bit words, one per cell, beside a parallel array of sight
 * tops derived from them. AttachWorld names the sources and Build samples them, so they must be
 * attached first. After that, world points become cells through PointCell and indices through
 * CellIndex. A change of terrain type or height has to refresh the cell's sight top, which the
 * setters do. SetTerrainType also carries a new type to the element grid and the occupancy grid,
 * and craters go through it.
 */
#include "behaviour/TerrainCellGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "battle/WeaponTable.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/RoundsInFlight.h"
#include "world/ElementMapClass.h"
#include "world/ElementTable.h"
#include "world/HeightFieldClass.h"
#include "world/PlaceOnGround.h"

TerrainCellGrid* TheTerrainCellGrid = nullptr;

namespace {

// Half of the 2.5-unit cell side, which moves a sample from the cell's corner to its centre.
constexpr float kHalfCell = 1.25f;
// Without a height field every cell stands this far above the origin.
constexpr float kFlatGroundHeight = 2.0f * GridFrameRecord::kCellSize;
// Terrain types that open the cells around them to units, and how far.
constexpr int32_t kWideOpeningTypes[] = {56, 11};
// A reach of 3 opens up to 7 x 7 cells around the tile, a reach of 1 up to 3 x 3.
constexpr int32_t kWideOpeningReach = 3;
constexpr int32_t kNarrowOpeningTypes[] = {27, 28, 33, 41};
constexpr int32_t kNarrowOpeningReach = 1;
// The crater round: one round of ammunition type 1, dropped from this high.
constexpr int32_t kCraterAmmoType = 1;
constexpr float kCraterDropHeight = 1.0f;

float ClampAxis(float value, int32_t size) {
  // Written as a negated test so that a NaN, which fails every ordered comparison, also ends at 0.
  // In-range values keep their fraction: with size 13, 12.7 stays and 13.2 becomes 12.
  if (!(value >= 0.0f)) return 0.0f;
  if (value >= static_cast<float>(size)) return static_cast<float>(size - 1);
  return value;
}

int32_t ClampAxis(int32_t value, int32_t size) {
  if (value < 0) return 0;
  if (value >= size) return size - 1;
  return value;
}

// A world coordinate's cell on one axis, truncated toward zero; values far
// off the grid (or not numbers) are kept within int range first.
int32_t GridAxisCell(float coordinate, float origin) {
  const float cell = (coordinate - origin) * GridFrameRecord::kInverseCellSize;
  // Converting an out-of-range float to an integer is undefined, so the limits come before the
  // cast. The negated test sends a NaN to the low end, which PointCell then clamps to cell 0.
  if (!(cell > -1.0e9f)) return -1000000000;
  if (cell > 1.0e9f) return 1000000000;
  return static_cast<int32_t>(cell);
}

template <std::size_t N>
bool IsOneOf(int32_t type, const int32_t (&types)[N]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

}  // namespace

// Precision is an eighth of a unit, cut toward zero: 5.3 gives 42.4, is stored as 42 and reads
// back as 5.25.
uint32_t PackCellHeight(float height) {
  const float eighths = height * 8.0f;
  int32_t h = 0;
  if (eighths >= 32767.0f) {
    h = 32767;
  } else if (eighths <= -32768.0f) {
    // Only a NaN differs from itself, so it skips the cast and leaves h at 0.
    h = -32768;
  } else if (eighths == eighths) {
    h = static_cast<int32_t>(eighths);
  }
  // Made unsigned before the shift, so a negative height keeps its low 16 bits in the high half;
  // CellGroundHeight restores the sign.
  return static_cast<uint32_t>(h) << kCellHeightShift;
}

// Changes no cell until Build runs. The element grid is still used afterwards by SetTerrainType
// and VehicleFree, so it must outlive the grid or be dropped with Free.
void TerrainCellGrid::AttachWorld(ElementMapClass* elementMap, const HeightFieldClass* heights) {
  element_map_ = elementMap;
  heights_ = heights;
}

void TerrainCellGrid::SetSize(int32_t cellsX, int32_t cellsZ) {
  // A 100 x 80 world becomes 100 x 100 cells; negative sizes count as 0.
  const int32_t side = std::max({cellsX, cellsZ, 0});
  width = height = side;
  rows_.assign(static_cast<std::size_t>(side) + kSpareWords, 0);
  for (int32_t x = 0; x < side; ++x) rows_[static_cast<std::size_t>(x)] = x * side;
  // The spare words keep the array non-empty even with no cells; CellCount subtracts them again.
  words_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) + kSpareWords, 0);
  sight_tops_.assign(words_.size(), 0);
  for (std::size_t i = 0; i < words_.size(); ++i) RefreshSightTop(i);
}

void TerrainCellGrid::RefreshSightTop(std::size_t index) {
  const uint32_t word = words_[index];
  // Summed in 64 bits so a large feature height cannot overflow, then capped. Ground 40 and
  // feature 16 give a top of 56 eighths; a negative feature height counts as 0.
  int64_t top = CellGroundHeight(word);
  if (elements_data_base) top += std::max(elements_data_base[CellTerrainType(word)].words[kElementHeight], 0);
  sight_tops_[index] = static_cast<int32_t>(std::min<int64_t>(top, INT32_MAX));
}

int32_t TerrainCellGrid::ElementTypeAt(int32_t x, int32_t z) const {
  if (!element_map_) return 0;
  const ElementCell* cell = element_map_->GetCell(x, z);
  // The mask keeps a tile's high bit from landing in the word's burning bit.
  return cell ? static_cast<int32_t>(cell->type & kCellTerrainTypeMask) : 0;
}

bool TerrainCellGrid::Build() {
  if (!element_map_ || element_map_->width <= 0 || element_map_->depth <= 0) {
    SetSize(0, 0);
    return false;
  }
  // Resizing zeroes every word, so smoke, burning and occupancy bits from an earlier build are
  // gone.
  SetSize(element_map_->width, element_map_->depth);
  const RwV3d& origin = GridFrame.origin;
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t z = 0; z < height; ++z) {
      const float cx = static_cast<float>(x) * GridFrameRecord::kCellSize + origin.x + kHalfCell;
      const float cz = static_cast<float>(z) * GridFrameRecord::kCellSize + origin.z + kHalfCell;
      float ground = kFlatGroundHeight + origin.y;
      if (heights_) heights_->GetHeight(cx, cz, &ground);
      const auto index = static_cast<std::size_t>(CellIndex(x, z));
      words_[index] = static_cast<uint32_t>(ElementTypeAt(x, z)) | PackCellHeight(ground);
      RefreshSightTop(index);
    }
  }
  // A second pass is needed because the first assigns whole words: an override spread to a cell
  // not yet sampled would be wiped when its turn came.
  for (int32_t x = 0; x < width; ++x) {
    for (int32_t z = 0; z < height; ++z) {
      const int32_t type = CellTerrainType(words_[static_cast<std::size_t>(CellIndex(x, z))]);
      if (IsOneOf(type, kWideOpeningTypes)) SpreadPassable(x, z, kWideOpeningReach);
      if (IsOneOf(type, kNarrowOpeningTypes)) SpreadPassable(x, z, kNarrowOpeningReach);
    }
  }
  return true;
}

void TerrainCellGrid::SpreadPassable(int32_t x, int32_t z, int32_t r) {
  const CellRect rect = ClampRect(x, z, r);
  for (int32_t i = rect.x0; i <= rect.x1; ++i) {
    for (int32_t j = rect.z0; j <= rect.z1; ++j) words_[static_cast<std::size_t>(CellIndex(i, j))] |= kCellPassableBit;
  }
}

void TerrainCellGrid::Free() {
  SetSize(0, 0);
  element_map_ = nullptr;
  heights_ = nullptr;
}

// The 0 for an outside cell looks the same as a cell of type 0 at height 0, so callers that care
// must ask Contains.
uint32_t TerrainCellGrid::CellWord(int32_t x, int32_t z) const {
  if (!Contains(x, z)) return 0;
  return words_[static_cast<std::size_t>(CellIndex(x, z))];
}

uint32_t TerrainCellGrid::CellWordAt(int32_t index) const {
  if (index < 0 || index >= CellCount()) return 0;
  return words_[static_cast<std::size_t>(index)];
}

void TerrainCellGrid::SetCellWord(int32_t x, int32_t z, uint32_t word) {
  if (Contains(x, z)) SetCellWordAt(CellIndex(x, z), word);
}

// Refreshes the sight top but does not pass the type on to the element grid or the occupancy grid;
// SetTerrainType does that.
void TerrainCellGrid::SetCellWordAt(int32_t index, uint32_t word) {
  if (index < 0 || index >= CellCount()) return;
  words_[static_cast<std::size_t>(index)] = word;
  RefreshSightTop(static_cast<std::size_t>(index));
}

void TerrainCellGrid::SetTerrainType(int32_t cell, int32_t type) {
  if (cell < 0 || cell >= CellCount() || width <= 0) return;
  const uint32_t t = static_cast<uint32_t>(type) & kCellTerrainTypeMask;
  if (element_map_) {
    // Undoes index = x * width + z: with width 100, cell 305 is x = 3, z = 5. Cells past the
    // world's shorter side may have no tile, and then only the word and the occupancy copy change.
    if (ElementCell* tile = element_map_->GetCell(cell / width, cell % width)) tile->type = static_cast<uint8_t>(t);
  }
  uint32_t& word = words_[static_cast<std::size_t>(cell)];
  // Replaces the type bits alone, keeping burning, smoke, occupancy and height.
  word = (word & ~kCellTerrainTypeMask) | t;
  RefreshSightTop(static_cast<std::size_t>(cell));
  if (TheOccupancyGrid) {
    if (OccupancyCell* o = TheOccupancyGrid->Cell(cell)) o->terrain = static_cast<uint8_t>(t);
  }
}

// Finds the crater weapon's row by id, since LaunchRound is given a row and not an id. Without
// that row no round is launched, yet the cell still turns into a shell hole.
void TerrainCellGrid::BlastCrater(const RwV3d& point) {
  int32_t weapon = -1;
  if (Weapon_data_base) {
    const int32_t count = std::clamp(Weapon_data_base->count, 0, kWeaponTableCapacity);
    for (int32_t row = 0; row < count; ++row) {
      if (Weapon_data_base->rows[row].words[kWeaponId] == kCraterWeaponId) {
        weapon = row;
        break;
      }
    }
  }
  if (weapon >= 0) {
    const RwV3d from{point.x, point.y + kCraterDropHeight, point.z};
    LaunchRound(weapon, from, point, kCraterAmmoType, true, -1);
  }
  // On an empty grid CellOfPoint gives -1, which SetTerrainType ignores.
  SetTerrainType(CellOfPoint(point), kShellHoleType);
}

void TerrainCellGrid::CraterAtCell(int32_t x, int32_t z) {
  RwV3d point{static_cast<float>(x) * GridFrameRecord::kCellSize + GridFrame.origin.x, 0.0f,
              static_cast<float>(z) * GridFrameRecord::kCellSize + GridFrame.origin.z};
  // Has to come before BlastCrater, which measures the round's start height from the point's y.
  PlaceOnGround(&point);
  BlastCrater(point);
}

std::vector<int32_t> TerrainCellGrid::Footprint(const RwV3d& point, int32_t n, bool oriented,
                                                int32_t orientation) const {
  std::vector<int32_t> cells;
  if (width <= 0 || n <= 0) return cells;
  int32_t x = 0;
  int32_t z = 0;
  PointCell(point, &x, &z);
  const auto add = [&](int32_t i, int32_t j) {
    if (Contains(i, j)) cells.push_back(CellIndex(i, j));
  };
  // An orientation outside 0-7 falls back to the square.
  if (!oriented || orientation < 0 || orientation > 7) {
    // The square moved inward as a whole, so that it always holds n x n
    // cells when the grid is that large.
    const int32_t side = std::min(n, width);
    // With n = 3 around x = 0 the start would be -1; clamping moves it to 0, so rows 0-2 are taken
    // and none is lost.
    const int32_t x0 = std::clamp(x - n / 2, 0, width - side);
    const int32_t z0 = std::clamp(z - n / 2, 0, height - side);
    cells.reserve(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int32_t i = x0; i < x0 + side; ++i) {
      for (int32_t j = z0; j < z0 + side; ++j) add(i, j);
    }
    return cells;
  }
  // For n = 4 the band is 8 cells long and 2 wide, running from 4 before the centre to 3 after it.
  const int32_t longSide = 2 * n;
  const int32_t shortSide = std::max(n / 2, 1);
  switch (orientation) {
    case 0:
    case 4:  // a band along x
      for (int32_t i = 0; i < longSide; ++i) {
        for (int32_t j = 0; j < shortSide; ++j) add(x - n + i, z - shortSide / 2 + j);
      }
      break;
    case 2:
    case 6:  // a band along z
      for (int32_t i = 0; i < shortSide; ++i) {
        for (int32_t j = 0; j < longSide; ++j) add(x - shortSide / 2 + i, z - n + j);
      }
      break;
    default: {
      // Diagonal bands: one row and one column per step, the column rising
      // (1, 5) or falling (3, 7), each step a run of shortSide cells.
      const int32_t dz = (orientation == 1 || orientation == 5) ? 1 : -1;
      for (int32_t i = 0; i < longSide; ++i) {
        const int32_t row = x - n + i;
        // The column offset is 0 at i = n, so the diagonal passes through the point's cell. With n
        // = 4 and dz = 1 it runs from (x - 4, z - 4) to (x + 3, z + 3).
        const int32_t column = z + dz * (i - n);
        for (int32_t j = 0; j < shortSide; ++j) add(row, column - shortSide / 2 + j);
      }
      break;
    }
  }
  return cells;
}

CellRect TerrainCellGrid::ClampRect(int32_t x, int32_t z, int32_t r) const {
  CellRect rect;
  // The default rectangle ends before it starts, so loops over it run zero times.
  if (width <= 0 || r < 0) return rect;
  rect.x0 = std::max(x - r, 0);
  rect.x1 = std::min(x + r, width - 1);
  rect.z0 = std::max(z - r, 0);
  rect.z1 = std::min(z + r, height - 1);
  return rect;
}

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

// Both pointers must be valid. An empty grid would yield -1 on each axis, which is why callers
// test width first.
void TerrainCellGrid::PointCell(const RwV3d& point, int32_t* x, int32_t* z) const {
  *x = GridAxisCell(point.x, GridFrame.origin.x);
  *z = GridAxisCell(point.z, GridFrame.origin.z);
  ClampCell(x, z);
}

// A point off the grid gets the nearest edge cell, not -1.
int32_t TerrainCellGrid::CellOfPoint(const RwV3d& point) const {
  if (width <= 0) return -1;
  int32_t x = 0;
  int32_t z = 0;
  PointCell(point, &x, &z);
  return CellIndex(x, z);
}

bool TerrainCellGrid::VehicleFree(int32_t x, int32_t z, int32_t m) const {
  if (!elements_data_base || m < 0 || m >= kMobilityClasses) return false;
  for (int32_t dx = -1; dx <= 1; ++dx) {
    for (int32_t dz = -1; dz <= 1; ++dz) {
      // The cell itself is not tested, only its eight neighbours.
      if (dx == 0 && dz == 0) continue;
      int32_t type = 0;
      if (element_map_) {
        const ElementCell* tile = element_map_->GetCell(x + dx, z + dz);
        // A missing neighbour refuses the cell, so the outermost ring of the element grid is
        // closed to vehicles.
        if (!tile) return false;
        type = tile->type & kCellTerrainTypeMask;
      } else {
        // A grid made without a world: its own cells carry the types.
        if (!Contains(x + dx, z + dz)) return false;
        type = CellTerrainType(CellWord(x + dx, z + dz));
      }
      // The class is an offset into the row's speed columns, hence the range check on m above; one
      // neighbour with speed 0 is enough to refuse.
      if (elements_data_base[type].words[kElementVehicleSpeed + m] == 0) return false;
    }
  }
  return true;
}

// Belongs before Build: while elements_data_base is null, sight tops count bare ground and
// VehicleFree refuses every cell.
bool InitTerrainCellTables() { return LoadElementTable("3d_elements.txt"); }
