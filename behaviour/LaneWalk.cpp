/*
 * Moves sixteen lines forward together and notes the steps at which any of them is below the bound
 * under it. The plain walk sets the result, and two vector walks do the same sums eight or sixteen
 * lanes at a time. BestWalker picks the widest one the processor can run, once, and WalkLanes
 * calls through that choice. The line array is both input and output, so a caller can walk on
 * block by block from where the last call left off.
 */
#include "behaviour/LaneWalk.h"

#include <initializer_list>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVO_LANES_WIDE 1
#endif

namespace lane_walk {

int32_t WalkLanesPlain(const int32_t* bounds, const int32_t* pathIndex, int32_t from, int32_t to, int32_t* line,
                       const int32_t* rise, int32_t* steps, uint32_t* lanes) {
  int32_t met = 0;
  for (int32_t s = from + 1; s < to; ++s) {
    const int32_t* under = bounds + pathIndex[s];
    uint32_t mask = 0;
    for (int32_t k = 0; k < kLanes; ++k) {
      line[k] += rise[k];
      mask |= (line[k] < under[k] ? 1u : 0u) << k;
    }
    steps[met] = s;
    lanes[met] = mask;
    // The entry is written at every step but kept only when some lane met its bound; otherwise the
    // next step overwrites it. Entries from met onward hold leftovers, and both arrays need room
    // for to - from - 1 entries.
    met += mask != 0 ? 1 : 0;
  }
  return met;
}

#if defined(TAVO_LANES_WIDE)

namespace {

#define TAVO_LOAD_WIDE(at) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at))

// WalkLanesPlain on processors with 256-bit integer vectors: eight lanes a
// comparison.
__attribute__((target("avx2"))) int32_t WalkLanesWide(const int32_t* bounds, const int32_t* pathIndex, int32_t from,
                                                      int32_t to, int32_t* line, const int32_t* rise, int32_t* steps,
                                                      uint32_t* lanes) {
  static_assert(kLanes == 16);
  __m256i low = TAVO_LOAD_WIDE(line);
  __m256i high = TAVO_LOAD_WIDE(line + 8);
  const __m256i riseLow = TAVO_LOAD_WIDE(rise);
  const __m256i riseHigh = TAVO_LOAD_WIDE(rise + 8);
  int32_t met = 0;
  for (int32_t s = from + 1; s < to; ++s) {
    const int32_t* under = bounds + pathIndex[s];
    low = _mm256_add_epi32(low, riseLow);
    high = _mm256_add_epi32(high, riseHigh);
    // Bound greater than line is the same test as line below bound; the sign bit of each 32-bit
    // lane becomes one mask bit.
    const auto meetLow =
        static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(TAVO_LOAD_WIDE(under), low))));
    const auto meetHigh = static_cast<uint32_t>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(TAVO_LOAD_WIDE(under + 8), high))));
    // Bit 1 of meetHigh is lane 9, so the upper half moves up by eight: 0x01 low and 0x02 high
    // give 0x0201.
    const uint32_t mask = meetLow | meetHigh << 8;
    steps[met] = s;
    lanes[met] = mask;
    met += mask != 0 ? 1 : 0;
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(line), low);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + 8), high);
  return met;
}

#undef TAVO_LOAD_WIDE

// WalkLanesPlain on processors with 512-bit integer vectors: all sixteen
// lanes a comparison.
__attribute__((target("avx512f"))) int32_t WalkLanesWidest(const int32_t* bounds, const int32_t* pathIndex,
                                                           int32_t from, int32_t to, int32_t* line, const int32_t* rise,
                                                           int32_t* steps, uint32_t* lanes) {
  static_assert(kLanes == 16);
  __m512i lines = _mm512_loadu_si512(line);
  const __m512i rises = _mm512_loadu_si512(rise);
  int32_t met = 0;
  for (int32_t s = from + 1; s < to; ++s) {
    lines = _mm512_add_epi32(lines, rises);
    const uint32_t mask = _mm512_cmpgt_epi32_mask(_mm512_loadu_si512(bounds + pathIndex[s]), lines);
    steps[met] = s;
    lanes[met] = mask;
    met += mask != 0 ? 1 : 0;
  }
  _mm512_storeu_si512(line, lines);
  return met;
}

}  // namespace

#endif

Walker WalkerOfWidth(int32_t bits) {
#if defined(TAVO_LANES_WIDE)
  if (bits == 512 && __builtin_cpu_supports("avx512f")) return WalkLanesWidest;
  if (bits == 256 && __builtin_cpu_supports("avx2")) return WalkLanesWide;
#endif
  return bits == 32 ? WalkLanesPlain : nullptr;
}

Walker BestWalker() {
  static const Walker best = [] {
    for (int32_t bits : {512, 256}) {
      if (const Walker walker = WalkerOfWidth(bits)) return walker;
    }
    // The 32-bit form needs no processor support, so the result is never null.
    return WalkerOfWidth(32);
  }();
  return best;
}

int32_t WalkLanes(const int32_t* bounds, const int32_t* pathIndex, int32_t from, int32_t to, int32_t* line,
                  const int32_t* rise, int32_t* steps, uint32_t* lanes) {
  return BestWalker()(bounds, pathIndex, from, to, line, rise, steps, lanes);
}

}  // namespace lane_walk
