#pragma once
// The AI switch: 1 at start-up, toggled by a developer hot key. While it is
// 0 the battle's think scheduler does nothing.
#include <cstdint>

extern uint8_t AI_Enabled;
