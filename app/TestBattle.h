#pragma once
// Test hook: TAVO_START_BATTLE names a battle file (a game path); the
// program then starts that battle against the computer at once and shows
// the battle screen, as the task-force screen will once it is built. Unset
// or empty: nothing happens.

// False when the variable is unset or the battle could not start (with a
// diagnostic).
bool EnterBattleFromTestHook();
