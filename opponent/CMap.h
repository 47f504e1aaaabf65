#pragma once
// The computer opponent's coarse grid over the battlefield: one cell per
// map square, each with the side values of the deployment areas, its area
// owner, a victory location's holder, control and points, its corners on
// the ground and the groups the computer has placed in it. COwnershipMap
// gives the cells their meaning; this base keeps the grid and its geometry.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/kit/Math.h"

namespace BKAI {

// Sides: 0 and 1 fight, 2 is neutral or nobody, -1 none or undecided.
inline constexpr int32_t kNeutralSide = 2;

struct CSideValue {
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 0;
  int32_t side = -1;
};

struct CMapCell {
  // A fresh cell at (x, y): no victory location, no owner yet.
  CMapCell() = default;
  CMapCell(int32_t x, int32_t y);

  // The side with the larger value owns the cell; equal values leave it
  // neutral.
  void ResolveOwner();
  // Every occurrence of the group goes; the others keep their order.
  void RemoveGroup(int32_t group);
  // The middle of the cell on the ground, where a group placed in it goes.
  RwV3d Centre() const;
  int32_t Owner() const { return current.side; }
  int32_t X() const { return current.x; }
  int32_t Y() const { return current.y; }

  int32_t holder = -1;
  int32_t control = -1;
  int32_t points = 0;
  RwV3d corner0{0.0f, 0.0f, 0.0f};
  RwV3d corner1{0.0f, 0.0f, 0.0f};
  std::vector<int32_t> groups;
  CSideValue current;
  CSideValue sides[3];
};

class CMap {
 public:
  CMap() = default;
  virtual ~CMap() = default;
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  // The periodic work of the map; the base has none.
  virtual void Analyse() {}
  // The base only sizes itself 10 x 10 and makes no cell.
  virtual bool Rebuild();
  virtual bool ClearCells();

  void SetDimensions(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t CellCount() const { return static_cast<int32_t>(cells_.size()); }

  // The cell of a grid position, clamped into the grid. Cells are laid out
  // x-major (x x height + y), the order Rebuild makes them in, so a grid
  // whose width and height differ still addresses each cell once.
  int32_t CellIndex(int32_t x, int32_t y) const;
  // Null while the map has no cells.
  CMapCell* CellAt(int32_t x, int32_t y);
  const CMapCell* CellAt(int32_t x, int32_t y) const;
  CMapCell* CellAtIndex(int32_t index);
  const CMapCell* CellAtIndex(int32_t index) const;
  // Copies; a default cell where the map has none.
  CMapCell GetCell(int32_t x, int32_t y) const;
  CMapCell CopyCell(int32_t index) const;
  std::vector<CMapCell> CopyCells() const { return cells_; }
  // The cells in place, for a reader that only looks (the maps draw them
  // every frame).
  const std::vector<CMapCell>& Cells() const { return cells_; }

  // The positions of the (2r + 3)^2 - 1 block around (x, y) inside the grid,
  // x outer and y inner: r = 0 the adjacent cells, r = 1 the 5 x 5 block.
  std::vector<std::pair<int32_t, int32_t>> NeighbourPositions(int32_t x, int32_t y, int32_t r) const;
  std::vector<CMapCell> NeighbourCells(int32_t x, int32_t y, int32_t r) const;
  std::vector<CMapCell> AdjacentCells(int32_t x, int32_t y) const { return NeighbourCells(x, y, 0); }

  // Grid position to world units and back, over the battle world's extent.
  void CellToWorld(float& fx, float& fz) const;
  void WorldToCell(const RwV3d& point, float& cx, float& cz) const;
  void ClampToGrid(float& fx, float& fy) const;
  static float CellDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

  // The world points (on no ground yet) of the corners (x, y) and
  // (x + 1, y + 1) of a grid position.
  void CellCorners(int32_t x, int32_t y, RwV3d* corner0, RwV3d* corner1) const;
  // Every cell's corners as world points on the ground.
  void ComputeCellCorners();
  void ClearGroupLists();

 protected:
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool active_ = false;
  std::vector<CMapCell> cells_;
};

}  // namespace BKAI
