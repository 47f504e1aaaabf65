/*
 * Keeps one process-wide message hook set, which the setter replaces whole and the getter lends by
 * reference.
 */
#include "battle/BattleMessageHooks.h"

namespace {
BattleMessageHooks g_battleMessageHooks;
}  // namespace

void SetBattleMessageHooks(const BattleMessageHooks& hooks) { g_battleMessageHooks = hooks; }
const BattleMessageHooks& GetBattleMessageHooks() { return g_battleMessageHooks; }
