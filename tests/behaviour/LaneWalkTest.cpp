// Lines walked side by side: every form the processor has against the lanes
// taken one after the other, over bounds, rises and steps drawn at
// random, lines near the bounds so that many steps meet.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "behaviour/LaneWalk.h"

namespace {

using lane_walk::kBlockSteps;
using lane_walk::kLanes;

// WalkLanesPlain gives the reference answer for each drawn round; the wider walkers get the same
// input and must return the same count, steps, lane words and final line values.
TEST(LaneWalk, EveryFormMeetsTheSameCellsAtTheSameSteps) {
  std::mt19937 draw(20261214u);
  std::vector<int32_t> bounds(4096);
  // Bounds and starting lines are drawn from the same multiples of 4096 less 8000000, from
  // -8000000 to 8384000, so exact ties can occur.
  for (int32_t& b : bounds) b = static_cast<int32_t>(draw() % 4001) * 4096 - 8000000;
  bounds[7] = INT32_MAX;
  bounds[8] = INT32_MIN;
  int32_t meetings = 0;
  int32_t forms = 0;
  for (int32_t round = 0; round < 2000; ++round) {
    int32_t path[kBlockSteps + 3] = {};
    // Staying below 4096 - kLanes leaves room in bounds for kLanes entries from any drawn index.
    for (int32_t s = 1; s < kBlockSteps + 3; ++s) path[s] = static_cast<int32_t>(draw() % (4096 - kLanes));
    int32_t line[kLanes];
    int32_t rise[kLanes];
    for (int32_t k = 0; k < kLanes; ++k) {
      line[k] = static_cast<int32_t>(draw() % 4001) * 4096 - 8000000;
      rise[k] = static_cast<int32_t>(draw() % 200001) - 100000;
    }
    // A lane starting at INT32_MAX needs rise 0, since adding a positive rise would overflow.
    if (round % 7 == 0) line[round % kLanes] = INT32_MAX, rise[round % kLanes] = 0;
    const int32_t from = static_cast<int32_t>(draw() % 3);
    // The range spans 1 to kBlockSteps steps, and to is at most kBlockSteps + 2, the last index of
    // path.
    const int32_t to = from + 1 + static_cast<int32_t>(draw() % kBlockSteps);
    int32_t plainLine[kLanes];
    // The walk changes the line values in place, so each form starts from its own copy.
    std::copy(line, line + kLanes, plainLine);
    int32_t plainSteps[kBlockSteps];
    uint32_t plainLanes[kBlockSteps];
    const int32_t plain =
        lane_walk::WalkLanesPlain(bounds.data(), path, from, to, plainLine, rise, plainSteps, plainLanes);
    for (int32_t bits : {512, 256}) {
      const lane_walk::Walker walker = lane_walk::WalkerOfWidth(bits);
      // A width without a walker is skipped; forms counts those compared.
      if (!walker) continue;
      ++forms;
      int32_t wideLine[kLanes];
      std::copy(line, line + kLanes, wideLine);
      int32_t wideSteps[kBlockSteps];
      uint32_t wideLanes[kBlockSteps];
      const int32_t wide = walker(bounds.data(), path, from, to, wideLine, rise, wideSteps, wideLanes);
      ASSERT_EQ(wide, plain) << round << " bits " << bits;
      // Only the first plain entries were filled in; the rest of the arrays is uninitialised.
      for (int32_t m = 0; m < plain; ++m) {
        ASSERT_EQ(wideSteps[m], plainSteps[m]) << round << " bits " << bits;
        ASSERT_EQ(wideLanes[m], plainLanes[m]) << round << " bits " << bits;
      }
      for (int32_t k = 0; k < kLanes; ++k) ASSERT_EQ(wideLine[k], plainLine[k]) << round << " bits " << bits;
    }
    int32_t bestLine[kLanes];
    std::copy(line, line + kLanes, bestLine);
    int32_t bestSteps[kBlockSteps];
    uint32_t bestLanes[kBlockSteps];
    ASSERT_EQ(lane_walk::WalkLanes(bounds.data(), path, from, to, bestLine, rise, bestSteps, bestLanes), plain);
    meetings += plain;
  }
  // Without enough meetings, the forms could agree merely by finding nothing.
  EXPECT_GT(meetings, 1000);
  RecordProperty("wide forms compared", forms);
}

}  // namespace
