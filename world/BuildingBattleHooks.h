#pragma once
// What the buildings ask of the battle, which lives above the world: which
// buildings hold soldiers the player may see into (the cut-away opens them),
// and the battle's terrain cells under a building that burns or falls into
// ruin. The program fills this hook set at start-up; the stand-ins know no
// soldier and no terrain cell grid.
#include <cstdint>

struct BuildingBattleHooks {
  // Calls `mark` with the building index of every soldier standing in a
  // building whom the player sees: those of the local player's side, or
  // every soldier while all units are shown.
  void (*markOccupiedBuildings)(void (*mark)(int32_t building)) = [](void (*)(int32_t)) {};
  // Sets the on-fire bit of the terrain cell of column x, row z.
  void (*setCellOnFire)(int32_t x, int32_t z) = [](int32_t, int32_t) {};
  // Replaces the terrain type bits of that terrain cell.
  void (*setCellTerrainType)(int32_t x, int32_t z, int32_t type) = [](int32_t, int32_t, int32_t) {};
};

void SetBuildingBattleHooks(const BuildingBattleHooks& hooks);
const BuildingBattleHooks& GetBuildingBattleHooks();
