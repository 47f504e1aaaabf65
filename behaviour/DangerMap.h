#pragma once
// DangerMap: the coarse grid of danger over the terrain cells, one danger
// cell per 4 x 4 terrain cells (W4 = W / 4 cells per row, H4 = H / 4 rows;
// danger cell (x, z) has index x * W4 + z). Each cell holds, per side 0-3, a
// current danger 0-1000 that blasts and casualties raise and time lets sink,
// and a floor 0-500 it never sinks below; and the side that holds the cell.
// Soldiers read their danger for morale and posture; the computer opponent
// reads the owners. All of it is lock-step battle state; nothing here draws
// random numbers. The battle's one map is TheDangerMap; its sector map
// (DangerSectorMap.h) averages it.
#include <cstdint>
#include <vector>

#include "behaviour/DangerCell.h"
#include "behaviour/DangerSectorMap.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Stopwatch.h"
#include "platform/kit/Math.h"

class soldier;
struct vehicle;

class DangerMap {
 public:
  // The decay acts once per this many milliseconds of game clock.
  static constexpr int32_t kDecayPeriodMs = 10000;
  // The owner refresh rechecks at most this many cells.
  static constexpr int32_t kRecheckCells = 100;

  // Sized from the terrain cell grid: every owner none and every value 0;
  // then the sector map (TheDangerSectorMap, when it exists) is built too.
  // False without a terrain cell grid.
  bool Build();
  // No cells; the sector map freed too.
  void Free();

  // The danger cell holding terrain cell i; 0 when out of range.
  int32_t CellOfTerrainCell(int32_t terrainCell) const;
  // Neighbour of a danger cell by direction: 0 = cell - W4, 1 = - W4 + 1,
  // 2 = + 1, 3 = + W4 + 1, 4 = + W4, 5 = + W4 - 1, 6 = - 1, 7 = - W4 - 1;
  // any other direction the cell itself. -1 outside the map.
  int32_t Neighbour(int32_t cell, int32_t direction) const;
  // The danger cells within r of (x, z) on both axes, kept inside the map.
  CellRect ClampRect(int32_t x, int32_t z, int32_t r) const;

  // A blast of strength S (per mille) and radius R (world units) at the
  // point raises the current danger of every side around it. Whether the
  // rectangle could be formed.
  bool AddBlast(const RwV3d& point, int32_t strength, int32_t radius);
  // An infantryman (not a mounted crewman) fell: its side's floor and
  // danger rise in its cell, more for a leader. False for anyone else.
  bool AddSoldierCasualty(const soldier& fallen);
  // A vehicle was lost: its side's floor and danger rise in the cell of its
  // representative. False without one.
  bool AddCasualty(const vehicle& lost);
  // Once per step: every 10,000 ms of game clock each current value sinks a
  // quarter of the way to its floor (never below it); then the sector map
  // refreshes.
  void Decay();

  // The owner of a cell from the units stamped on its 4 x 4 terrain cells:
  // one side's units give that side, several sides the tie rule; none leave
  // the owner. The result is kept as the owner unless it is side 2; it is
  // returned (the owner as it stays when nobody counts; -1 outside the map).
  int32_t ResolveOwner(int32_t cell);
  // Among the distinct able units stamped on the cell (infantry 1,
  // vehicles 8), the side with the highest score holds the cell when all
  // sides together score at most twice as much; else -2 (contested). -1
  // when nobody counts.
  int32_t TieRule(int32_t cell) const;
  // Every able soldier or vehicle representative of the battle, in list
  // order, claims an unowned cell for its side; cells held by another side
  // or contested are resolved by the tie rule afterwards (at most 100).
  void RefreshOwners();

  DangerCell* Cell(int32_t cell);
  const DangerCell* Cell(int32_t cell) const;
  int32_t CellCount() const { return row_length * rows; }

  int32_t row_length = 0;  // W4: danger cells per row
  int32_t rows = 0;        // H4: rows

 private:
  std::vector<DangerCell> cells_;  // row_length x rows, and two spare
  Stopwatch decay_watch_{kDecayPeriodMs};
};

// The battle's danger map; null outside a battle.
extern DangerMap* TheDangerMap;
