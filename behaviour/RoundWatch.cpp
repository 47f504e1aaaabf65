/*
 * Holds the one watch in force, replaced whole on each set.
 */
#include "behaviour/RoundWatch.h"

namespace {
RoundWatch g_roundWatch;
}  // namespace

void SetRoundWatch(const RoundWatch& watch) { g_roundWatch = watch; }
const RoundWatch& GetRoundWatch() { return g_roundWatch; }
