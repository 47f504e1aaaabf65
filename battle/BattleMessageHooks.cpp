#include "battle/BattleMessageHooks.h"

namespace {
BattleMessageHooks g_hooks;
}  // namespace

void SetBattleMessageHooks(const BattleMessageHooks& hooks) { g_hooks = hooks; }
const BattleMessageHooks& GetBattleMessageHooks() { return g_hooks; }
