/*
 * Holds the session link hooks and asks them afresh each time whether local switches may act.
 */
#include "battle/SessionLinkHooks.h"

namespace {
SessionLinkHooks g_sessionLinkHooks;
}  // namespace

void SetSessionLinkHooks(const SessionLinkHooks& hooks) { g_sessionLinkHooks = hooks; }
const SessionLinkHooks& GetSessionLinkHooks() { return g_sessionLinkHooks; }

bool LocalSwitchesReachSimulation() { return !g_sessionLinkHooks.sessionConnected(); }
