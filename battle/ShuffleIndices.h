#pragma once
// A random permutation of 0..n-1 (n at most 500) drawn from the run-time
// library's generator: rand() mod n is drawn again and again and each number
// is taken the first time it comes, until all n are taken. The result lives
// in one shared table of 500 entries, valid until the next call.
#include <cstdint>

inline constexpr int32_t kShuffleCapacity = 500;

const int32_t* ShuffleIndices(int32_t n);
