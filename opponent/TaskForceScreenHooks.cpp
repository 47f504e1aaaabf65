#include "opponent/TaskForceScreenHooks.h"

namespace {
TaskForceScreenHooks g_hooks;
}  // namespace

void SetTaskForceScreenHooks(const TaskForceScreenHooks& hooks) { g_hooks = hooks; }
const TaskForceScreenHooks& GetTaskForceScreenHooks() { return g_hooks; }
