#include "battle/SessionLinkHooks.h"

namespace {
SessionLinkHooks g_hooks;
}  // namespace

void SetSessionLinkHooks(const SessionLinkHooks& hooks) { g_hooks = hooks; }
const SessionLinkHooks& GetSessionLinkHooks() { return g_hooks; }

bool LocalSwitchesReachSimulation() { return !g_hooks.sessionConnected(); }
