#include "core/BattleClock.h"

namespace {
// Constant-initialised, so stopwatches built during static initialisation
// safely see "no session".
constinit const BattleClockSource* g_source = nullptr;
}  // namespace

void RegisterBattleClock(const BattleClockSource* source) { g_source = source; }

void UnregisterBattleClock(const BattleClockSource* source) {
  if (g_source == source) g_source = nullptr;
}

const BattleClockSource* CurrentBattleClock() { return g_source; }
