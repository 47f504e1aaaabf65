#include "behaviour/FogOfWarHooks.h"

namespace {
FogOfWarHooks g_hooks;
}  // namespace

void SetFogOfWarHooks(const FogOfWarHooks& hooks) { g_hooks = hooks; }
const FogOfWarHooks& GetFogOfWarHooks() { return g_hooks; }
