#include "opponent/CMapManager.h"

namespace {
BKAI::CMapManager g_mapManager;
}  // namespace

BKAI::CMapManager* TheMapManager = &g_mapManager;

// Stand-in until the computer opponent is built: there is no map to analyse.
void BKAI::CMapManager::Update() {}
