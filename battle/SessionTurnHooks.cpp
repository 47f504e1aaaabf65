#include "battle/SessionTurnHooks.h"

namespace {
SessionTurnHooks g_hooks;
}  // namespace

void SetSessionTurnHooks(const SessionTurnHooks& hooks) { g_hooks = hooks; }
const SessionTurnHooks& GetSessionTurnHooks() { return g_hooks; }
