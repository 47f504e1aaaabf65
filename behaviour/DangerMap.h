#pragma once
// The battle's grid of danger cells: one cell per 4 x 4 terrain cells, row
// length width / 4 and height / 4 rows of the terrain cell grid; and the
// sector map over it, one sector per 3 x 3 danger cells.
#include <cstdint>

#include "platform/kit/Math.h"

class soldier;
struct vehicle;

class DangerMap {
 public:
  // Sized from the terrain cell grid.
  void Build();
  // The danger cell holding a terrain cell; 0 when out of range.
  int32_t CellOfTerrainCell(int32_t terrainCell) const;
  // Once per step: the danger values decay toward their floors.
  void Decay();
  // A blast of strength `strength` and radius `radius` at the point.
  bool AddBlast(const RwV3d& point, int32_t strength, int32_t radius);
  // A soldier of the cell's side fell.
  bool AddSoldierCasualty(const soldier& fallen);
  // A vehicle was lost.
  bool AddCasualty(const vehicle& lost);

  int32_t row_length = 0;  // cells per row (n)
  int32_t rows = 0;        // number of rows (m)
};

class DangerSectorMap {
 public:
  // The sector holding a terrain cell; 0 when out of range.
  int32_t SectorOfCell(int32_t terrainCell) const;
};

// The battle's danger map and sector map; null outside a battle.
extern DangerMap* TheDangerMap;
extern DangerSectorMap* TheDangerSectorMap;
