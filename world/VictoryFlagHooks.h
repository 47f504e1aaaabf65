#pragma once
// What the victory flags ask of the layers above the world: the current
// battle's victory locations (the campaign), who the computer opponent's map
// says holds each, the battle's terrain cell grid, danger map and occupancy
// grid that the flags seed and read, whether the battle runs, and the
// battle's message log that hears of captures and losses. The program fills
// this hook set at start-up; the stand-ins know no campaign, no grids and no
// running battle.
#include <cstdint>

struct VictoryFlagHooks {
  // The number of the current battle's victory locations; -1 when there is
  // no current campaign.
  int32_t (*locationCount)() = [] { return static_cast<int32_t>(-1); };
  // Location i: its square and its points. False when there is none.
  bool (*location)(int32_t i, int32_t* x, int32_t* z, int32_t* points) = [](int32_t, int32_t*, int32_t*, int32_t*) {
    return false;
  };
  // BKAI::CMapManager::QueryOwnership(x, z): the side holding the square,
  // -1 when the map lists no such square.
  int32_t (*queryOwnership)(int32_t x, int32_t z) = [](int32_t, int32_t) { return static_cast<int32_t>(-1); };
  // The terrain cell grid's width and depth in cells; false without one.
  bool (*terrainGridSize)(int32_t* width, int32_t* depth) = [](int32_t*, int32_t*) { return false; };
  // Writes the owner byte of a danger map cell.
  void (*setDangerOwner)(int32_t cell, uint8_t owner) = [](int32_t, uint8_t) {};
  // DangerMap::ResolveOwner(cell); false when there is no danger map to ask.
  bool (*resolveOwner)(int32_t cell, int32_t* owner) = [](int32_t, int32_t*) { return false; };
  // Closes the occupancy cell of terrain column x, row z to the vehicles of
  // all five movement classes.
  void (*closeCellToVehicles)(int32_t x, int32_t z) = [](int32_t, int32_t) {};
  // The current scenario's running flag.
  bool (*battleRunning)() = [] { return false; };
  // BattleMessageLog::PostBattleEvent(code, side) on the scenario's log.
  void (*postBattleEvent)(int32_t code, int32_t side) = [](int32_t, int32_t) {};
};

void SetVictoryFlagHooks(const VictoryFlagHooks& hooks);
const VictoryFlagHooks& GetVictoryFlagHooks();
