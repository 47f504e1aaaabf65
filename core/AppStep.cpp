/*
 * Storage for the step and clock values, zero until first written.
 */
#include "core/AppStep.h"

int32_t App_StepMs = 0;
float App_StepSeconds = 0;
uint32_t App_LastSampleMs = 0;
uint32_t App_BattleTimeMs = 0;
