#include "battle/BattleStart.h"

// Stand-in until the battle records are built: no battle can be running.
void EndBattle() {}
