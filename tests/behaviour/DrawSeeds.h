#pragma once
// Seeds that make the run-time generator's next draws come out as a test
// needs: the first draw of a seed, mod 1000, at a chosen value.
#include <cstdint>

#include "platform/crt/Random.h"

namespace combat_testing {

// A seed whose first draw mod `modulus` is `value` (searched from 1).
inline uint32_t SeedForDraw(int32_t value, int32_t modulus = 1000) {
  for (uint32_t seed = 1; seed < 10000000u; ++seed) {
    platform::Srand(seed);
    if (platform::Rand() % modulus == value) return seed;
  }
  return 0;
}

// The draws made since Srand(seed): the next draw is found by replaying
// the generator (up to 5,000 draws); -1 beyond that.
inline int32_t DrawsSince(uint32_t seed) {
  const int32_t next = platform::Rand();
  platform::Srand(seed);
  for (int32_t n = 0; n < 5000; ++n) {
    if (platform::Rand() == next) return n;
  }
  return -1;
}

}  // namespace combat_testing
