/*
 * Advances one shared 32-bit state by a multiply and add that wrap modulo 2^32.
 */
#include "platform/crt/Random.h"

namespace platform {

namespace {
uint32_t g_state = 1;
}

void Srand(uint32_t seed) { g_state = seed; }

int32_t Rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int32_t>((g_state >> 16) & 0x7FFFu);
}

uint32_t RandState() { return g_state; }

}  // namespace platform
