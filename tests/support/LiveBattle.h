#pragma once
// A live battle for tests and benchmarks, made and taken down as a battle
// start and end would: a fresh scenario with its battle-start settings, the
// battle grids on a square map of two land tiles (144 x 144 terrain cells
// from the world origin), and everything freed again afterwards.
#include <cstdint>

#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/scenario_file.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"

namespace battle_testing {

// Map size in cells (2.5 units each): 360 units square.
inline constexpr int32_t kMapCells = 144;

// The unit tables emptied and a new current scenario, reset as a battle
// start resets it.
inline scenario& NewLiveBattle() {
  scenario::clear_unit_tables();
  current_scenario.AssignPointer(new scenario);
  scenario_file::reset_scenario_settings();
  return *GetCurrentScenario();
}

// The terrain cell grid (every cell word 0), the grid frame over it, the
// danger and sector maps and the occupancy grid.
inline void MakeBattleGrids() {
  TheTerrainCellGrid = new TerrainCellGrid;
  TheTerrainCellGrid->SetSize(kMapCells, kMapCells);
  GridFrame.SetBounds(2, 2, kMapCells, kMapCells, RwV3d{0.0f, 0.0f, 0.0f});
  TheDangerMap = new DangerMap;
  TheDangerMap->Build();
  TheDangerSectorMap = new DangerSectorMap;
  TheOccupancyGrid = new OccupancyGrid;
  TheOccupancyGrid->Build();
}

// The current scenario's soldiers and weapon instances freed, the scenario
// released, the unit tables emptied and the grids deleted.
inline void FreeLiveBattle() {
  if (scenario* battle = GetCurrentScenario()) {
    battle->free_soldiers();
    battle->free_weapon_instances();
  }
  current_scenario.Release();
  scenario::clear_unit_tables();
  delete TheTerrainCellGrid;
  TheTerrainCellGrid = nullptr;
  delete TheDangerMap;
  TheDangerMap = nullptr;
  delete TheDangerSectorMap;
  TheDangerSectorMap = nullptr;
  delete TheOccupancyGrid;
  TheOccupancyGrid = nullptr;
}

}  // namespace battle_testing
