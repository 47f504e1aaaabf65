#pragma once
// The run-time library's pseudo-random generator, our own so that two
// machines in one lock-step game draw identical numbers: 15-bit results
// (0..32767) from one fixed linear congruential generator. Only simulation
// code draws from it.
#include <cstdint>

namespace platform {

constexpr int32_t kRandMax = 32767;

void Srand(uint32_t seed);
int32_t Rand();
// The generator's state as it stands, without drawing (a battle's state
// hash reads it).
uint32_t RandState();

}  // namespace platform
