#pragma once
#include <cstdint>

// Stopwatch: the simulation's one timer, on the session's battle clock (never
// the wall clock), so both machines of a game time everything alike. Callers
// treat the period as reached when Elapsed() >= period (unsigned) and then
// usually call Start() again; they may change the period at any time.
struct Stopwatch {
  // Starts the stopwatch, then stores the period. A period of 0 is reached at
  // the first test.
  explicit Stopwatch(uint32_t period = 0);

  // start = the battle clock now (0 while no session exists); returns it.
  uint32_t Start();
  // The battle clock minus start, modulo 2^32; 0 while no session exists.
  uint32_t Elapsed() const;

  uint32_t start = 0;   // battle clock (ms) at the last Start
  uint32_t period = 0;  // the caller's period (ms); never read here
};
