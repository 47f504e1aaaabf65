#pragma once
// Helpers of the effect tests: the kit started as the game starts it, from
// the demo install directory with the effects' texture folders on the image
// path; the session flags the effects read set by the test; a copy of the
// run-time generator's sequence to predict draws with.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/crt/Random.h"
#include "platform/kit/ChunkTestHelpers.h"
#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "support/TempDir.h"
#include "tools/demodata/ModelBuilder.h"
#include "world/SessionFlagHooks.h"

namespace effecttest {

inline bool g_paused = false;
inline bool g_stalled = false;

class EffectTest : public ::testing::Test {
 protected:
  EffectTest() {
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageSetPath("textures\\;textures\\effects\\;textures\\Models\\");
    g_paused = false;
    g_stalled = false;
    SessionFlagHooks hooks;
    hooks.paused = [] { return g_paused; };
    hooks.stalled = [] { return g_stalled; };
    SetSessionFlagHooks(hooks);
  }
  ~EffectTest() override {
    SetSessionFlagHooks(SessionFlagHooks{});
    RwImageSetPath("");
  }

  testing_support::ScopedCurrentDir inDemo_{TAVO_DEMO_DIR};
  demodata::ModelKit kit_;
  kittest::CapturedDiagnostics diagnostics_;
};

// The next `count` values of the run-time generator after seeding it with
// `seed` (the generator is left seeded with `seed` again).
inline std::vector<int32_t> RandSequence(uint32_t seed, int32_t count) {
  platform::Srand(seed);
  std::vector<int32_t> values;
  for (int32_t i = 0; i < count; ++i) values.push_back(platform::Rand());
  platform::Srand(seed);
  return values;
}

// The draws made since RandSequence(seed, n): the place of the next draw in
// the sequence, n when it is not among the first n.
inline int32_t DrawsMade(const std::vector<int32_t>& sequence) {
  const int32_t next = platform::Rand();
  int32_t n = 0;
  while (n < static_cast<int32_t>(sequence.size()) && sequence[static_cast<size_t>(n)] != next) ++n;
  return n;
}

}  // namespace effecttest
