#pragma once
// MoraleState: the morale part of every AIGroupOrderList. For a group it is
// the morale mode (0 in good order, 1 broken, 2 berserk, 3 routed,
// 4 surrendered, 5 destroyed) with its re-evaluation timer and the enemy group
// the mode is directed at. For a soldier it is the stress level 0-6 (the
// level last set and the one before it) and the think timer (period 10,000
// ms) on which the soldier's morale check runs.
#include <cstdint>

#include "core/Stopwatch.h"

struct MoraleState {
  // Group: morale mode. Soldier: stress level as last set (soldier
  // behaviour's `stress_level_now`).
  int32_t level = 0;
  // The level before the last change (soldier behaviour's
  // `stress_level_before`).
  int32_t previous = -1;
  // Group: time since the last morale evaluation. Soldier: the think timer
  // (soldier behaviour's `think_watch`). Started at construction, period 0.
  Stopwatch timer{0};
  // Group: the enemy group the mode is directed at, -1 none.
  int32_t target = -1;
};
