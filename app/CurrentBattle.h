#pragma once
// The battle the next battle start builds: the current battle of the
// current campaign (GS_Campaign). The battle start, the players manager and
// the victory flags read it through their hook sets (app/Wiring.cpp).
#include <cstdint>

namespace BK_GameSystem {
class Battle;
}

// Makes a campaign of the battle file alone (a game path) the current
// campaign. False, with a diagnostic, when it does not load; the campaign
// chosen before stays.
bool SelectBattleFile(const char* path);
// Makes the campaign built from the file by the game kind (0 a battle file,
// 1 an operation file, 2 a campaign file) the current campaign; as above
// when it does not load.
bool SelectScenarioFile(const char* path, int32_t gameKind);
// No campaign is chosen.
void ClearCurrentBattle();
// The current campaign's current battle; null when there is no campaign or
// it is finished.
const BK_GameSystem::Battle* CurrentBattle();
