/*
 * Shuffles indices by redrawing repeats, with the result in a shared table.
 */
#include "battle/ShuffleIndices.h"

#include "platform/crt/Random.h"

namespace {
int32_t g_shuffled[kShuffleCapacity];
}  // namespace

const int32_t* ShuffleIndices(int32_t n) {
  if (n > kShuffleCapacity) n = kShuffleCapacity;
  bool taken[kShuffleCapacity] = {};
  for (int32_t filled = 0; filled < n;) {
    const int32_t drawn = static_cast<int32_t>(static_cast<uint32_t>(platform::Rand()) % static_cast<uint32_t>(n));
    // With n = 3, draws 4, 1 and 5 give 1, a repeat, then 2.
    if (taken[drawn]) continue;
    taken[drawn] = true;
    g_shuffled[filled++] = drawn;
  }
  return g_shuffled;
}
