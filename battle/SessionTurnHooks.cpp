/*
 * Holds the shared turn hooks, which the setter replaces as a whole set.
 */
#include "battle/SessionTurnHooks.h"

namespace {
SessionTurnHooks g_sessionTurnHooks;
}  // namespace

void SetSessionTurnHooks(const SessionTurnHooks& hooks) { g_sessionTurnHooks = hooks; }
const SessionTurnHooks& GetSessionTurnHooks() { return g_sessionTurnHooks; }
