/*
 * Keeps one process-wide start hook set, replaced whole and lent by reference.
 */
#include "battle/BattleStartHooks.h"

namespace {
BattleStartHooks g_battleStartHooks;
}  // namespace

void SetBattleStartHooks(const BattleStartHooks& hooks) { g_battleStartHooks = hooks; }
const BattleStartHooks& GetBattleStartHooks() { return g_battleStartHooks; }
