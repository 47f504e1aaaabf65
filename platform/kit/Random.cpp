/*
 * A 64-bit linear congruential generator whose draws return the state's top 31 bits, the
 * better-mixed ones.
 */
#include "platform/kit/Random.h"

namespace {
uint64_t g_kitState = 0x853C49E6748FEA9Bull;
}

void RpRandomSeed(uint32_t seed) { g_kitState = 0x853C49E6748FEA9Bull ^ seed; }

uint32_t RpRandom() {
  g_kitState = g_kitState * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<uint32_t>(g_kitState >> 33);
}

uint64_t RpRandomState() { return g_kitState; }
