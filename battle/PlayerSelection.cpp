/*
 * Defines the shared selection, which starts with no group chosen.
 */
#include "battle/PlayerSelection.h"

TQ_AI::SelectList PlayerSelection;
