#pragma once
// The game clock as the battle model reads it: the session's battle clock in
// milliseconds (0 while no session exists), widened so that it compares with
// the signed times the records keep.
#include <cstdint>

#include "core/BattleClock.h"

inline int64_t GameClockMs() {
  const BattleClockSource* source = CurrentBattleClock();
  return source ? static_cast<int64_t>(source->BattleClockMs()) : 0;
}
