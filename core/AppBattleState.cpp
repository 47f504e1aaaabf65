/*
 * Storage for the battle flags and world name: all false and empty at start-up.
 */
#include "core/AppBattleState.h"

bool App_BattleActive = false;
bool App_WorldLoaded = false;
bool App_RevealAll = false;
String App_WorldName;
