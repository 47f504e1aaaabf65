#include "behaviour/CoverBuildHooks.h"

namespace {
CoverBuildHooks g_hooks;
}  // namespace

void SetCoverBuildHooks(const CoverBuildHooks& hooks) { g_hooks = hooks; }
const CoverBuildHooks& GetCoverBuildHooks() { return g_hooks; }
