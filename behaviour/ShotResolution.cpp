// Hits on a soldier. The wound rules come with soldier behaviour.
#include "battle/soldier.h"

namespace {
constexpr int32_t kOutcomeKilled = 3;
}  // namespace

// Stand-in until shot resolution is built with soldier behaviour: outcome 3
// kills the soldier; other outcomes change nothing.
void soldier::apply_hit(int32_t, int32_t outcome, soldier*) {
  if (outcome == kOutcomeKilled) condition = kConditionDead;
}
