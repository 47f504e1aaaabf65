#pragma once
// The local player's selection: the groups the player has chosen, one of
// them current with one of its soldiers. Orders copy it; the battle screen
// empties it when it loads.
#include "battle/SelectList.h"

extern TQ_AI::SelectList PlayerSelection;
