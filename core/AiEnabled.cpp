/*
 * Holds the single definition of the AI switch, on from start-up.
 */
#include "core/AiEnabled.h"

uint8_t AI_Enabled = 1;
