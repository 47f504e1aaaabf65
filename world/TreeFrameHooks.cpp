/*
 * Keeps one hook set, replaced whole by the setter and read by reference.
 */
#include "world/TreeFrameHooks.h"

namespace {

TreeFrameHooks g_treeFrameHooks;

}  // namespace

void SetTreeFrameHooks(const TreeFrameHooks& hooks) { g_treeFrameHooks = hooks; }
const TreeFrameHooks& GetTreeFrameHooks() { return g_treeFrameHooks; }
