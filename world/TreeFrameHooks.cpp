#include "world/TreeFrameHooks.h"

namespace {

TreeFrameHooks g_hooks;

}  // namespace

void SetTreeFrameHooks(const TreeFrameHooks& hooks) { g_hooks = hooks; }
const TreeFrameHooks& GetTreeFrameHooks() { return g_hooks; }
