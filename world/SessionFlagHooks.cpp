#include "world/SessionFlagHooks.h"

namespace {

SessionFlagHooks g_hooks;

}  // namespace

void SetSessionFlagHooks(const SessionFlagHooks& hooks) { g_hooks = hooks; }

bool SessionStalledOrPaused() { return g_hooks.stalled() || g_hooks.paused(); }
