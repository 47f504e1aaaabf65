#pragma once
// DangerSectorMap: the danger map averaged over sectors of 3 x 3 danger
// cells (W3 = W4 / 3 sectors per row, H3 = H4 / 3 rows; sector (x, z) has
// index x * W3 + z), refreshed after every decay of the danger map. The
// battle's one sector map is TheDangerSectorMap.
#include <cstdint>
#include <vector>

#include "behaviour/DangerCell.h"

class DangerSectorMap {
 public:
  // Sized from the danger map (TheDangerMap): every owner none and every
  // value 0. False without a danger map.
  bool Build();
  void Free();

  // The sector holding terrain cell i; 0 when out of range.
  int32_t SectorOfCell(int32_t terrainCell) const;
  // The danger cell in the middle of sector s's 3 x 3 block, or its
  // neighbour by direction (DangerMap::Neighbour); -1 outside.
  int32_t CentreCell(int32_t sector, int32_t direction) const;
  // Every sector takes the mean of its nine danger cells per side: the
  // floor kept within 0-500, the current raised to at least the floor and
  // at most 1000.
  void Refresh();

  DangerCell* Sector(int32_t sector);
  const DangerCell* Sector(int32_t sector) const;
  int32_t SectorCount() const { return row_length * rows; }

  int32_t row_length = 0;  // W3: sectors per row
  int32_t rows = 0;        // H3: rows

 private:
  std::vector<DangerCell> sectors_;  // row_length x rows, and two spare
};

// The battle's sector map; null outside a battle.
extern DangerSectorMap* TheDangerSectorMap;
