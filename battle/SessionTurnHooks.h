#pragma once
// The lock-step session's current turn (the network session owns it), which
// the group logic stamps into the standing orders it makes. The program
// fills this hook set at start-up; the stand-in answers turn 0.
#include <cstdint>

struct SessionTurnHooks {
  int64_t (*currentTurn)() = [] { return static_cast<int64_t>(0); };
};

void SetSessionTurnHooks(const SessionTurnHooks& hooks);
const SessionTurnHooks& GetSessionTurnHooks();
