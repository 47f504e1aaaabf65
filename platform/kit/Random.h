#pragma once
// The rendering kit's random-number plug-in: 31-bit results (0..2^31-1) from
// our own generator, seeded alongside the run-time library's one so that both
// machines of a game draw the same numbers.
#include <cstdint>

constexpr uint32_t kRpRandomMax = 0x7FFFFFFFu;

void RpRandomSeed(uint32_t seed);
uint32_t RpRandom();
// The generator's state as it stands, without drawing.
uint64_t RpRandomState();
