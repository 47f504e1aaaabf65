#include "core/Stopwatch.h"

#include "core/BattleClock.h"

Stopwatch::Stopwatch(uint32_t period) {
  Start();
  this->period = period;
}

uint32_t Stopwatch::Start() {
  const BattleClockSource* clock = CurrentBattleClock();
  start = clock ? clock->BattleClockMs() : 0;
  return start;
}

uint32_t Stopwatch::Elapsed() const {
  // Without a session there is no battle time to measure.
  const BattleClockSource* clock = CurrentBattleClock();
  if (!clock) return 0;
  return clock->BattleClockMs() - start;
}
