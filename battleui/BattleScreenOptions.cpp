/*
 * Keeps one shared hook set; setting replaces it whole, reading returns a reference.
 */
#include "battleui/BattleScreenOptions.h"

namespace {
BattleScreenOptionHooks g_hooks;
}

void SetBattleScreenOptionHooks(const BattleScreenOptionHooks& hooks) { g_hooks = hooks; }
const BattleScreenOptionHooks& GetBattleScreenOptionHooks() { return g_hooks; }
