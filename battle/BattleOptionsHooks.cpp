#include "battle/BattleOptionsHooks.h"

namespace {
BattleOptionsHooks g_hooks;
}  // namespace

void SetBattleOptionsHooks(const BattleOptionsHooks& hooks) { g_hooks = hooks; }
const BattleOptionsHooks& GetBattleOptionsHooks() { return g_hooks; }
