/*
 * Keeps one hook set by value; the getter's reference follows later sets.
 */
#include "world/VictoryFlagHooks.h"

namespace {

VictoryFlagHooks g_victoryFlagHooks;

}  // namespace

void SetVictoryFlagHooks(const VictoryFlagHooks& hooks) { g_victoryFlagHooks = hooks; }
const VictoryFlagHooks& GetVictoryFlagHooks() { return g_victoryFlagHooks; }
