/*
 * Keeps one process-wide options hook set, which the setter replaces whole and the getter lends by
 * reference.
 */
#include "battle/BattleOptionsHooks.h"

namespace {
BattleOptionsHooks g_battleOptionsHooks;
}  // namespace

void SetBattleOptionsHooks(const BattleOptionsHooks& hooks) { g_battleOptionsHooks = hooks; }
const BattleOptionsHooks& GetBattleOptionsHooks() { return g_battleOptionsHooks; }
