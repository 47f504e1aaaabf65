#include "world/VictoryFlagHooks.h"

namespace {

VictoryFlagHooks g_hooks;

}  // namespace

void SetVictoryFlagHooks(const VictoryFlagHooks& hooks) { g_hooks = hooks; }
const VictoryFlagHooks& GetVictoryFlagHooks() { return g_hooks; }
