// The soldier's action queue and turning. The queue rules, the inserted
// animations and the turn actions come with soldier behaviour; until then the
// queue keeps the entries it is given.
#include "battle/soldier.h"
#include "core/Geometry.h"

// Stand-in until the action queue is built with soldier behaviour: kinds 2
// and 12 are stored as 1 and the entry takes the first free place.
void soldier::queue_action(int32_t kind, int32_t a, int32_t b, int32_t c) {
  if (kind == 2 || kind == 12) kind = 1;
  for (int32_t i = 1; i <= kActionQueueUsable; ++i) {
    ActionEntry& entry = action_queue[i];
    if (!entry.IsEmpty()) continue;
    entry.kind = kind;
    entry.arg = a;
    entry.delay = b;
    entry.param = c;
    return;
  }
}

int32_t soldier::find_action(int32_t kind) const {
  if (current_action == kind) return 0;
  for (int32_t i = 1; i < kActionQueueLength; ++i) {
    if (action_queue[i].kind == kind) return i;
  }
  return -1;
}

void soldier::reset_actions() {
  for (ActionEntry& entry : action_queue) entry = ActionEntry();
  for (ActionHistoryEntry& entry : target_memory) entry = ActionHistoryEntry();
}

void soldier::reset_pending_queue() {
  // Ten entries of five words: the first -1, the other four 0.
  for (int32_t i = 0; i < 10; ++i) {
    action_words[i * 5] = -1;
    for (int32_t w = 1; w < 5; ++w) action_words[i * 5 + w] = 0;
  }
}

// Stand-in until turning is built with soldier behaviour: the soldier wants
// the heading toward the point; no turn action is queued.
int32_t soldier::face_point(const RwV3d& point, int32_t) {
  RwV3d toward{point.x - position.x, 0.0f, point.z - position.z};
  wanted_heading = VectorHeading(toward);
  return 0;
}
