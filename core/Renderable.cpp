/*
 * Keeps each living renderable linked in one priority-ordered list and counts them.
 */
#include "core/Renderable.h"

#include "core/PriorityList.h"

Renderable* RenderableListHead = nullptr;

namespace {

int32_t g_liveCount = 0;

}  // namespace

Renderable::Renderable(int32_t priority, const char* name) : priority_(priority) {
  CopyEntryName(name_, name);
  enabled = true;
  ++g_liveCount;
  InsertByPriority(RenderableListHead, this);
}

Renderable::~Renderable() {
  --g_liveCount;
  // UnlinkFromList follows only the links, so the cleared priority cannot misplace anything.
  priority_ = 0;
  enabled = false;
  UnlinkFromList(RenderableListHead, this);
}

int32_t RenderableCount() { return g_liveCount; }
