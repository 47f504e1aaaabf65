/*
 * Keeps one program-wide copy of the hooks, which later calls to the setter replace whole.
 */
#include "world/EffectControllerHooks.h"

namespace {

EffectControllerHooks g_effectControllerHooks;

}  // namespace

void SetEffectControllerHooks(const EffectControllerHooks& hooks) { g_effectControllerHooks = hooks; }

const EffectControllerHooks& GetEffectControllerHooks() { return g_effectControllerHooks; }
