/*
 * Keeps one replaceable pair of callbacks and calls them unchecked, so neither may be null.
 */
#include "world/SessionFlagHooks.h"

namespace {

SessionFlagHooks g_sessionFlagHooks;

}  // namespace

void SetSessionFlagHooks(const SessionFlagHooks& hooks) { g_sessionFlagHooks = hooks; }

bool SessionStalledOrPaused() { return g_sessionFlagHooks.stalled() || g_sessionFlagHooks.paused(); }
