#include <gtest/gtest.h>

#include <vector>

#include "platform/crt/Random.h"
#include "platform/kit/Random.h"

namespace {

// Golden sequences: both machines of a game must draw exactly these numbers
// from the same seed, on every build.
TEST(Random, SequencesAreFixedForASeed) {
  platform::Srand(12345);
  std::vector<int32_t> crt;
  for (int i = 0; i < 5; ++i) crt.push_back(platform::Rand());
  EXPECT_EQ(crt, (std::vector<int32_t>{7584, 19164, 25795, 22125, 5828}));

  RpRandomSeed(12345);
  std::vector<uint32_t> kit;
  for (int i = 0; i < 3; ++i) kit.push_back(RpRandom());
  EXPECT_EQ(kit, (std::vector<uint32_t>{645470200u, 880775720u, 379298052u}));
}

TEST(Random, StaysInRange) {
  platform::Srand(7);
  RpRandomSeed(7);
  for (int i = 0; i < 100000; ++i) {
    int32_t r = platform::Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, platform::kRandMax);
    ASSERT_LE(RpRandom(), kRpRandomMax);
  }
}

}  // namespace
