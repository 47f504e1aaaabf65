#pragma once
// The battle's ownership map: each side's deployment area from its control
// locations, the victory locations with the side holding each (learnt from
// the danger map once a second of game clock), the frontiers of the two
// areas, the victory locations the task forces have claimed and the area
// outlines drawn on the ground while the sides deploy. The map manager owns
// the one map of a battle.
#include <cstdint>
#include <vector>

#include "core/Stopwatch.h"
#include "opponent/CMap.h"

namespace BKAI {

class COwnershipMap : public CMap {
 public:
  // The holders are learnt again once this much game clock has passed.
  static constexpr uint32_t kHolderPeriodMs = 1000;
  // A victory location counts this many victory points per point it is worth.
  static constexpr int32_t kVictoryPointFactor = 50;

  COwnershipMap() = default;
  ~COwnershipMap() override;

  void Analyse() override;
  // Fresh cells for width x height; false (and no cells) for a size below 1.
  bool Rebuild() override;
  bool ClearCells() override;

  void ResolveOwners();
  void AddControlArea(int32_t x, int32_t z, int32_t value, int32_t side);
  // Refused when an adjacent cell, diagonals included, belongs to the other
  // side's area: the two areas never touch.
  bool IsControlAreaAllowed(int32_t x, int32_t z, int32_t value, int32_t side) const;
  // The area owner of the cell at (x, y); -1 for no such cell.
  int32_t QueryOwnership(int32_t x, int32_t y) const;
  void SetVictoryLocation(int32_t x, int32_t y, int32_t holder, int32_t control, int32_t points);

  void UpdateVictoryHolders();
  bool AllVictoryLocationsHeldBy(int32_t side) const;
  int32_t VictoryValue(int32_t side) const;
  int32_t VictoryPoints(int32_t side) const { return kVictoryPointFactor * VictoryValue(side); }
  // The victory locations in the side's own area that it may score.
  std::vector<int32_t> VictoryCellsOfSide(int32_t side) const;
  // The most valuable victory location held by the enemy or nobody that no
  // task force has claimed yet; claimed for good. -1 when none qualifies.
  int32_t ClaimVictoryTarget(int32_t side, const RwV3d& point);

  std::vector<CMapCell> CellsOfSide(int32_t side) const;
  void BuildFrontiers();
  std::vector<CMapCell> FrontierCells(int32_t side) const;
  // [side 0's cell, side 1's cell] of the nearest opposing pair; empty when
  // either side has no cell.
  std::vector<CMapCell> ClosestCellPair() const;
  // Ascending distance from ref; equal distances keep their order.
  static std::vector<CMapCell> SortByDistance(std::vector<CMapCell> cells, const CMapCell& ref);
  // A group in the cell or in a cell of the same owner in its 5 x 5 block.
  bool IsOccupiedNear(const CMapCell& cell) const;
  // The adjacent empty cell of the same owner with the best cover, else the
  // cell itself.
  int32_t BestCoverNeighbour(const CMapCell& cell) const;
  // The sum of the first 20 bytes of the cell's cover block; 0 when the
  // cover table does not reach the cell.
  int32_t CoverScore(int32_t index) const;
  // The point lies in the local side's area.
  bool CanDeployAt(const RwV3d& point) const;

  void ShowOwnership();
  void HideOwnership();

  void SetActive(bool active) { active_ = active; }
  bool IsActive() const { return active_; }
  const std::vector<int32_t>& VictoryList() const { return victory_; }
  const std::vector<int32_t>& Claimed() const { return claimed_; }
  const std::vector<int32_t>& Outline() const { return outline_; }
  // Starts the holder timer afresh (a battle's clock starts at 0).
  void RestartTimer() { timer_.Start(); }

 private:
  std::vector<int32_t> claimed_;
  std::vector<CMapCell> frontier_[2];
  std::vector<int32_t> outline_;
  Stopwatch timer_;
  std::vector<int32_t> victory_;
};

}  // namespace BKAI
