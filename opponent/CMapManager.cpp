#include "opponent/CMapManager.h"

#include "world/VictoryFlags.h"

namespace {
BKAI::CMapManager g_mapManager;
}  // namespace

BKAI::CMapManager* TheMapManager = &g_mapManager;

// Stand-in until the computer opponent is built: there is no map to analyse.
void BKAI::CMapManager::Update() {}

// Stand-in until the computer opponent is built: nothing is analysed, so
// nothing starts afresh.
void BKAI::CMapManager::Init() {}

void BKAI::CMapManager::SetSize(int32_t width, int32_t depth) {
  width_ = width;
  depth_ = depth;
}

// Stand-in until the computer opponent is built: the victory flags hold the
// battle's points.
void BKAI::CMapManager::ImportScenarioPoints() {}

// Stand-in until the computer opponent is built: no control areas are kept.
void BKAI::CMapManager::ImportScenarioAreas() {}

// Stand-in until the computer opponent is built: there is nothing to
// analyse.
void BKAI::CMapManager::AnalyseBattleStart() {}

// Stand-in until the computer opponent is built: nothing runs to stop.
void BKAI::CMapManager::Shutdown() {}

// Stand-in until the computer opponent is built: the points of the victory
// flags the side holds.
int32_t BKAI::CMapManager::VictoryPoints(int32_t side) const {
  if (!TheVictoryFlags) return 0;
  int32_t points = 0;
  for (int32_t i = 0; i < TheVictoryFlags->count; ++i) {
    if (TheVictoryFlags->flags[i].owner == side) points += TheVictoryFlags->flags[i].points;
  }
  return points;
}
