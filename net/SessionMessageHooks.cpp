/*
 * Keeps one hook set, copied in whole and read by reference.
 */
#include "net/SessionMessageHooks.h"

namespace {
SessionMessageHooks g_hooks;
}  // namespace

void SetSessionMessageHooks(const SessionMessageHooks& hooks) { g_hooks = hooks; }
const SessionMessageHooks& GetSessionMessageHooks() { return g_hooks; }
