#pragma once
// The start and the end of a battle.

// Ends the running battle and frees its records.
void EndBattle();
