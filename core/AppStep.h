#pragma once
// The fixed step as the simulation and the interface read it: the length of
// the step being run, the message loop's latest clock sample and the time the
// battle screen has run unpaused. The message loop writes them; the battle
// start clears the battle time and takes a fresh sample, so that loading time
// is not counted.
#include <cstdint>

extern int32_t App_StepMs;     // length of the step being run
extern float App_StepSeconds;  // App_StepMs x 0.001
// The latest sample of the millisecond timer (GetTimeMs).
extern uint32_t App_LastSampleMs;
// Milliseconds the battle screen has run unpaused.
extern uint32_t App_BattleTimeMs;
