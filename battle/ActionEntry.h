#pragma once
// ActionEntry and ActionHistoryEntry: one entry of a soldier's action queue
// (10 entries, the head first; at most 8 used) and one of its action history
// (the last 5 entries taken off the head, newest first). An entry is empty
// when both its kind and its argument are -1.
#include <cstdint>

inline constexpr int32_t kActionQueueLength = 10;
inline constexpr int32_t kActionQueueUsable = 8;
inline constexpr int32_t kActionHistoryLength = 5;

struct ActionEntry {
  // Action kind, -1 none (an animation insert when `arg` is not -1).
  int32_t kind = -1;
  // Animation request of an insert; -1 otherwise.
  int32_t arg = -1;
  // Milliseconds before the entry may start; for an insert, minus its
  // duration.
  int32_t delay = 0;
  int32_t param = 0;
  // Second delay; the entry waits while either delay is above 0.
  int32_t delay2 = 0;
  // Copied into the history only.
  int32_t spare = 0;

  bool IsEmpty() const { return kind == -1 && arg == -1; }
};

struct ActionHistoryEntry {
  int32_t kind = -1;
  int32_t arg = -1;
  int32_t delay = 0;
  int32_t spare = 0;
};
