#include "world/EffectControllerHooks.h"

namespace {

EffectControllerHooks g_hooks;

}  // namespace

void SetEffectControllerHooks(const EffectControllerHooks& hooks) { g_hooks = hooks; }

const EffectControllerHooks& GetEffectControllerHooks() { return g_hooks; }
