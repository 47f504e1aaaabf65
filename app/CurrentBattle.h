#pragma once
// The battle the next battle start builds: a battle file read into
// BK_GameSystem::Battle and held by the program. It stands where the
// campaign's current battle will stand once the campaign is built; the
// battle start, the players manager and the victory flags read it through
// their hook sets (app/Wiring.cpp).
namespace BK_GameSystem {
class Battle;
}

// Reads the battle file (a game path). False, with a diagnostic, when it
// does not load; the battle chosen before stays.
bool SelectBattleFile(const char* path);
// No battle is chosen.
void ClearCurrentBattle();
// The chosen battle, null none.
const BK_GameSystem::Battle* CurrentBattle();
