#pragma once
// Lines walked side by side: the cover build walks the lines of several
// cells of a row toward the same offset together, so they take the same
// steps at the same cell offsets. Each step raises every lane's line (16.16
// fixed point) by its own rise and compares it with the bound of the cell
// under it; a line below its bound has met a cell it cannot pass untouched.
// Pure integer work: every form gives the same meetings.
#include <cstdint>

namespace lane_walk {

// Lines walked side by side.
inline constexpr int32_t kLanes = 16;
// Steps walked before the lanes' meetings are taken in turn.
inline constexpr int32_t kBlockSteps = 16;

// The lanes' lines from step `from` + 1 to step `to` - 1 (at most
// kBlockSteps steps): `line` (at step `from`, left at step `to` - 1) goes up
// by `rise` each step, lane k over the bound bounds[pathIndex[step] + k].
// Every step at which a lane's line is below its bound goes to `steps`, with
// the lanes whose line is as bit k of `lanes`; gives how many such steps
// there were. The widest form the processor has.
int32_t WalkLanes(const int32_t* bounds, const int32_t* pathIndex, int32_t from, int32_t to, int32_t* line,
                  const int32_t* rise, int32_t* steps, uint32_t* lanes);
// The widest form, to be called many times.
using Walker = int32_t (*)(const int32_t* bounds, const int32_t* pathIndex, int32_t from, int32_t to, int32_t* line,
                           const int32_t* rise, int32_t* steps, uint32_t* lanes);
Walker BestWalker();
// The form comparing `bits` bits of lanes at a time (512, 256, or 32: one
// lane after the other); null when the processor has no such form.
Walker WalkerOfWidth(int32_t bits);
// The same, one lane after the other.
int32_t WalkLanesPlain(const int32_t* bounds, const int32_t* pathIndex, int32_t from, int32_t to, int32_t* line,
                       const int32_t* rise, int32_t* steps, uint32_t* lanes);

}  // namespace lane_walk
