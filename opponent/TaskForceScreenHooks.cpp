/*
 * Holds the program's one hook set; setting it replaces every hook at once.
 */
#include "opponent/TaskForceScreenHooks.h"

namespace {
TaskForceScreenHooks g_taskForceScreenHooks;
}  // namespace

void SetTaskForceScreenHooks(const TaskForceScreenHooks& hooks) { g_taskForceScreenHooks = hooks; }
const TaskForceScreenHooks& GetTaskForceScreenHooks() { return g_taskForceScreenHooks; }
