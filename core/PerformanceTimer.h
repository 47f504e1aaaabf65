#pragma once
// The program's two clocks: the millisecond timer the loop samples
// (GetTimeMs) and the high-resolution performance counter (PerformanceTimer),
// which gives the start-up random seed and the host's fresh seeds.
#include <cstdint>

// The millisecond timer, read with a 1 ms timer period set around the reading.
// 32 bits that wrap.
uint32_t GetTimeMs();

// The high-resolution clock: the last counter reading and the counter's ticks
// per millisecond (0 until Init).
class PerformanceTimer {
 public:
  // Reads the counter's frequency: ticks per millisecond = frequency / 1000.
  static void Init();
  // Reads the counter; returns counter / ticks per millisecond (low 32 bits).
  // Before Init, or when the counter ticks slower than once per millisecond,
  // there is nothing to divide by and the millisecond timer answers instead.
  static uint32_t GetMilliseconds();

  static int64_t counter;
  static int64_t ticksPerMs;
};
