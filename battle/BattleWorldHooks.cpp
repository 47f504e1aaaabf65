/*
 * Keeps one process-wide world hook set, replaced whole and lent by reference.
 */
#include "battle/BattleWorldHooks.h"

namespace {
BattleWorldHooks g_battleWorldHooks;
}  // namespace

void SetBattleWorldHooks(const BattleWorldHooks& hooks) { g_battleWorldHooks = hooks; }
const BattleWorldHooks& GetBattleWorldHooks() { return g_battleWorldHooks; }
