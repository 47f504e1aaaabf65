#pragma once
#include <cstdint>

// BattleClock: how the simulation timers reach the network session's battle
// clock without core depending on the session. The session registers itself
// as the source while it exists (from its creation to its deletion); before
// and after that there is no battle clock, and stopwatches read 0.
class BattleClockSource {
 public:
  // The battle clock in ms: advances by the turn length once per step while
  // the battle clock runs and the game is not paused; wraps at 2^32.
  virtual uint32_t BattleClockMs() const = 0;

 protected:
  ~BattleClockSource() = default;
};

// Makes `source` the battle clock (null: none).
void RegisterBattleClock(const BattleClockSource* source);
// Removes `source` when it is the one registered; any other call changes nothing.
void UnregisterBattleClock(const BattleClockSource* source);
// The registered source, or null while no session exists.
const BattleClockSource* CurrentBattleClock();
