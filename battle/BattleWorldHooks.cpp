#include "battle/BattleWorldHooks.h"

namespace {
BattleWorldHooks g_hooks;
}  // namespace

void SetBattleWorldHooks(const BattleWorldHooks& hooks) { g_hooks = hooks; }
const BattleWorldHooks& GetBattleWorldHooks() { return g_hooks; }
