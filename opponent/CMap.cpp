/*
 * Keeps a grid of cells in one flat vector and converts between grid position, vector index and
 * world coordinates. A lookup by position goes through CellIndex, which clamps, and then
 * CellAtIndex, which checks the bounds. The world conversions depend on the grid size and on
 * GridFrame; ComputeCellCorners stores their results in the cells, and Centre reads them from
 * there. Corners must therefore be computed after the cells are made and before a centre is asked
 * for.
 */
#include "opponent/CMap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "battle/PlaceUnitOnGround.h"
#include "world/GridFrame.h"

namespace BKAI {

CMapCell::CMapCell(int32_t x, int32_t y) {
  // The owner is -1 until ResolveOwner copies one of the three records over current. Each record
  // carries its own index as its side, so that copy sets the owner too.
  current = CSideValue{x, y, 0, -1};
  for (int32_t s = 0; s < 3; ++s) sides[s] = CSideValue{x, y, 0, s};
}

void CMapCell::ResolveOwner() {
  // The neutral record's value is not compared. Values 3, 0 and 7 give side 0; values 0, 0 and 7
  // tie and give side 2.
  if (sides[1].value == sides[0].value) {
    current = sides[2];
  } else if (sides[1].value < sides[0].value) {
    current = sides[0];
  } else {
    current = sides[1];
  }
}

void CMapCell::RemoveGroup(int32_t group) {
  groups.erase(std::remove(groups.begin(), groups.end(), group), groups.end());
}

RwV3d CMapCell::Centre() const {
  // The cell's extent is taken in whole units before halving, as the
  // placement moves have always been aimed.
  const int32_t h = static_cast<int32_t>(std::fabs(corner1.x - corner0.x));
  const int32_t v = static_cast<int32_t>(std::fabs(corner1.z - corner0.z));
  // Corners at x = 10.0 and 35.5 give h = 25 and h / 2 = 12, so the centre is at x = 22.0.
  RwV3d centre{corner0.x + static_cast<float>(h / 2), 0.0f, corner0.z + static_cast<float>(v / 2)};
  PlaceUnitOnGround(&centre);
  return centre;
}

bool CMap::Rebuild() {
  width_ = 10;
  height_ = 10;
  return true;
}

bool CMap::ClearCells() {
  cells_.clear();
  return true;
}

// Existing cells are left alone while CellIndex uses the new height at once, so a Rebuild has to
// follow.
void CMap::SetDimensions(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

int32_t CMap::CellIndex(int32_t x, int32_t y) const {
  // The inner max keeps the upper bound at 0 or more, as std::clamp requires, even for an unsized
  // map. On a 4 x 3 grid (2, 1) gives index 7, and (9, -1) is pulled to (3, 0), index 9.
  const int32_t cx = std::clamp(x, 0, std::max(width_ - 1, 0));
  const int32_t cy = std::clamp(y, 0, std::max(height_ - 1, 0));
  return cx * height_ + cy;
}

CMapCell* CMap::CellAtIndex(int32_t index) {
  // The pointer refers into cells_, so it must not be kept across a ClearCells or Rebuild.
  if (index < 0 || index >= CellCount()) return nullptr;
  return &cells_[static_cast<size_t>(index)];
}

const CMapCell* CMap::CellAtIndex(int32_t index) const {
  if (index < 0 || index >= CellCount()) return nullptr;
  return &cells_[static_cast<size_t>(index)];
}

CMapCell* CMap::CellAt(int32_t x, int32_t y) { return CellAtIndex(CellIndex(x, y)); }
const CMapCell* CMap::CellAt(int32_t x, int32_t y) const { return CellAtIndex(CellIndex(x, y)); }

CMapCell CMap::GetCell(int32_t x, int32_t y) const {
  const CMapCell* cell = CellAt(x, y);
  return cell ? *cell : CMapCell();
}

CMapCell CMap::CopyCell(int32_t index) const {
  const CMapCell* cell = CellAtIndex(index);
  return cell ? *cell : CMapCell();
}

std::vector<std::pair<int32_t, int32_t>> CMap::NeighbourPositions(int32_t x, int32_t y, int32_t r) const {
  std::vector<std::pair<int32_t, int32_t>> positions;
  for (int32_t i = -(r + 1); i <= r + 1; ++i) {
    for (int32_t j = -(r + 1); j <= r + 1; ++j) {
      const int32_t px = x + i;
      const int32_t py = y + j;
      // Positions off the grid are skipped, not clamped, so no edge cell is listed twice. Around
      // (0, 0) with r = 0 this leaves (0, 1), (1, 0) and (1, 1).
      if ((i == 0 && j == 0) || px < 0 || py < 0 || px >= width_ || py >= height_) continue;
      positions.emplace_back(px, py);
    }
  }
  return positions;
}

std::vector<CMapCell> CMap::NeighbourCells(int32_t x, int32_t y, int32_t r) const {
  std::vector<CMapCell> cells;
  for (const auto& [px, py] : NeighbourPositions(x, y, r)) cells.push_back(GetCell(px, py));
  return cells;
}

void CMap::CellToWorld(float& fx, float& fz) const {
  if (width_ <= 0 || height_ <= 0) return;
  // With an extent of 102 and a width of 10, position 3 becomes 100 * 3 / 10 = 30; WorldToCell
  // turns 35 back into 3.5, unrounded and unclamped.
  fx = (GridFrame.extentX - 2.0f) * fx / static_cast<float>(width_);
  fz = (GridFrame.extentZ - 2.0f) * fz / static_cast<float>(height_);
}

void CMap::WorldToCell(const RwV3d& point, float& cx, float& cz) const {
  const float spanX = GridFrame.extentX - 2.0f;
  const float spanZ = GridFrame.extentZ - 2.0f;
  cx = spanX != 0.0f ? static_cast<float>(width_) * point.x / spanX : 0.0f;
  cz = spanZ != 0.0f ? static_cast<float>(height_) * point.z / spanZ : 0.0f;
}

void CMap::ClampToGrid(float& fx, float& fy) const {
  if (fx < 0.0f) fx = 0.0f;
  if (fx >= static_cast<float>(width_)) fx = static_cast<float>(width_ - 1);
  if (fy < 0.0f) fy = 0.0f;
  if (fy >= static_cast<float>(height_)) fy = static_cast<float>(height_ - 1);
}

float CMap::CellDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const float dx = static_cast<float>(x2 - x1);
  const float dy = static_cast<float>(y2 - y1);
  return std::sqrt(dx * dx + dy * dy);
}

void CMap::ComputeCellCorners() {
  for (CMapCell& cell : cells_) {
    float x0 = static_cast<float>(cell.X());
    float z0 = static_cast<float>(cell.Y());
    float x1 = x0 + 1.0f;
    float z1 = z0 + 1.0f;
    // The corners are converted before they are grounded, and a cell's far corner uses the same
    // position as the near corner of its diagonal neighbour, so the cells meet without gaps.
    CellToWorld(x0, z0);
    CellToWorld(x1, z1);
    cell.corner0 = RwV3d{x0, 0.0f, z0};
    cell.corner1 = RwV3d{x1, 0.0f, z1};
    PlaceUnitOnGround(&cell.corner0);
    PlaceUnitOnGround(&cell.corner1);
  }
}

void CMap::ClearGroupLists() {
  for (CMapCell& cell : cells_) cell.groups.clear();
}

}  // namespace BKAI
