#pragma once
// The soldiers' first stances, dealt once per battle when the battle loads.
#include <cstdint>

// Deals the first stances to the soldiers of the current scenario's soldier
// list whose crew role is 0, in list order, each then playing animation 208;
// then places the teams. Always true.
bool SetInitialStances();
// The next stance SetInitialStances deals: 1 every time, unless App_RevealAll
// is set while no peer is linked, when the run-long counter steps 1, 2, 0,
// 1, 2, ...
int32_t NextInitialStance();
// The counter back as at program start (tests).
void ResetInitialStances();
