// The soldier's think step.
#include "battle/soldier.h"

// Stand-in until soldier thinking is built with soldier behaviour.
bool soldier::think() { return true; }
