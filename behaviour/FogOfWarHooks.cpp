/*
 * Keeps the one hook set in use, replaced whole by copy.
 */
#include "behaviour/FogOfWarHooks.h"

namespace {
FogOfWarHooks g_fogOfWarHooks;
}  // namespace

void SetFogOfWarHooks(const FogOfWarHooks& hooks) { g_fogOfWarHooks = hooks; }
const FogOfWarHooks& GetFogOfWarHooks() { return g_fogOfWarHooks; }
