#include "opponent/CPlayerManager.h"

namespace {
BKAI::CPlayerManager g_playerManager;
}  // namespace

BKAI::CPlayerManager* ThePlayerManager = &g_playerManager;

// Stand-in until the computer opponent is built: there are no players.
void BKAI::CPlayerManager::Update() {}
