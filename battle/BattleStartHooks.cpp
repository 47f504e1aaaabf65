#include "battle/BattleStartHooks.h"

namespace {
BattleStartHooks g_hooks;
}  // namespace

void SetBattleStartHooks(const BattleStartHooks& hooks) { g_hooks = hooks; }
const BattleStartHooks& GetBattleStartHooks() { return g_hooks; }
