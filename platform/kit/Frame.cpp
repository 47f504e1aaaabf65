/*
 * Builds and edits trees of frames through child and sibling links, and works out world matrices
 * on demand. A change to a local matrix or to a frame's place in the tree only sets dirty flags
 * downwards; RwFrameGetLTM later climbs to the nearest clean ancestor and multiplies back down.
 * Both halves rest on one rule: everything below a dirty frame is dirty too. Objects on a frame
 * are listed but not owned, so destroying the frame only cuts their link to it.
 */
#include "platform/kit/Frame.h"

#include <algorithm>

#include "platform/win32/Debug.h"

namespace kit {
// Built on first use, so a registration made during another file's static initialisation still
// finds it ready.
ExtensionRegistry& FrameRegistry() {
  static ExtensionRegistry registry("frame", sizeof(RwFrame));
  return registry;
}
}  // namespace kit

namespace {

// Each frame stores its root, which makes RwFrameGetRoot a single read; the price is this walk
// over the whole subtree whenever it changes hierarchy.
void SetRoot(RwFrame* frame, RwFrame* root) {
  // Iterative depth-first walk: hierarchies come from files and may be deep.
  std::vector<RwFrame*> stack{frame};
  while (!stack.empty()) {
    RwFrame* f = stack.back();
    stack.pop_back();
    f->root = root;
    for (RwFrame* c = f->child; c; c = c->next) stack.push_back(c);
  }
}

// The starting frame is walked even when it is already dirty. Below it, a dirty child is skipped
// with its subtree, which must be dirty already.
void MarkDirty(RwFrame* frame) {
  std::vector<RwFrame*> stack{frame};
  while (!stack.empty()) {
    RwFrame* f = stack.back();
    stack.pop_back();
    f->ltmDirty = true;
    for (RwFrame* c = f->child; c; c = c->next) {
      if (!c->ltmDirty) stack.push_back(c);
    }
  }
}

// Stepping by the address of each link means the first child needs no special case. Root and dirty
// flags are left as they were, so a caller that keeps the frame must follow with SetRoot and
// MarkDirty.
void Unlink(RwFrame* child) {
  RwFrame* parent = child->parent;
  if (!parent) return;
  RwFrame** link = &parent->child;
  while (*link && *link != child) link = &(*link)->next;
  if (*link) *link = child->next;
  child->next = nullptr;
  child->parent = nullptr;
  child->object.parent = nullptr;
}

}  // namespace

RwFrame* RwFrameCreate() {
  RwFrame* frame = kit::FrameRegistry().Create<RwFrame>();
  if (!frame) return nullptr;
  frame->object.type = rwFRAME;
  RwMatrixSetIdentity(&frame->modelling);
  RwMatrixSetIdentity(&frame->ltm);
  frame->root = frame;
  frame->ltmDirty = true;
  return frame;
}

RwBool RwFrameDestroy(RwFrame* frame) {
  if (!frame) return FALSE;
  Unlink(frame);
  // Each pass detaches the current first child, so the loop ends when none is left. The children's
  // world matrices change as well, which RwFrameRemoveChild accounts for by marking them dirty.
  while (RwFrame* c = frame->child) {
    RwFrameRemoveChild(c);
  }
  // The objects live on, so their pointer to the frame must go before the frame's memory does.
  for (RwObjectHasFrame* o : frame->objects) o->object.parent = nullptr;
  frame->objects.clear();
  kit::FrameRegistry().Destroy(frame);
  return TRUE;
}

RwBool RwFrameDestroyHierarchy(RwFrame* frame) {
  if (!frame) return FALSE;
  Unlink(frame);
  // The tree is listed in full before anything is freed, since the links are needed to find the
  // rest. The loop goes by index because push_back may move the vector's storage.
  std::vector<RwFrame*> all{frame};
  for (size_t i = 0; i < all.size(); ++i) {
    for (RwFrame* c = all[i]->child; c; c = c->next) all.push_back(c);
  }
  for (RwFrame* f : all) {
    for (RwObjectHasFrame* o : f->objects) o->object.parent = nullptr;
    f->objects.clear();
    // Parents are freed before their children, so a child's parent pointer is stale by its turn.
    // Clearing the links first keeps plug-in destructors from following them.
    f->child = nullptr;
    f->parent = nullptr;
    kit::FrameRegistry().Destroy(f);
  }
  return TRUE;
}

RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child) {
  if (!parent || !child) return nullptr;
  // Starting at parent itself also catches child == parent. Linking an ancestor below its
  // descendant would make a cycle, and the tree walks would not end.
  for (RwFrame* f = parent; f; f = f->parent) {
    if (f == child) {
      OutputDebugStringA("RwFrameAddChild: refused, the child is an ancestor of the parent\n");
      return nullptr;
    }
  }
  // Comes before the search for the end of the list, so a child already under this parent moves to
  // the last place. It also nulls the child's next link, which the new end of the list needs.
  Unlink(child);
  RwFrame** link = &parent->child;
  while (*link) link = &(*link)->next;
  *link = child;
  child->parent = parent;
  child->object.parent = parent;
  SetRoot(child, parent->root);
  MarkDirty(child);
  return parent;
}

RwFrame* RwFrameRemoveChild(RwFrame* child) {
  if (!child) return nullptr;
  if (child->parent) {
    Unlink(child);
    SetRoot(child, child);
    MarkDirty(child);
  }
  return child;
}

RwFrame* RwFrameGetParent(const RwFrame* frame) { return frame ? frame->parent : nullptr; }

RwFrame* RwFrameGetRoot(const RwFrame* frame) { return frame ? frame->root : nullptr; }

RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callBack, void* data) {
  if (!frame || !callBack) return frame;
  for (RwFrame* c = frame->child; c;) {
    // Take the next one first: the callback may detach or destroy the child.
    RwFrame* next = c->next;
    if (!callBack(c, data)) break;
    c = next;
  }
  return frame;
}

RwInt32 RwFrameCount(RwFrame* frame) {
  if (!frame) return 0;
  RwInt32 count = 0;
  std::vector<RwFrame*> stack{frame};
  while (!stack.empty()) {
    RwFrame* f = stack.back();
    stack.pop_back();
    ++count;
    for (RwFrame* c = f->child; c; c = c->next) stack.push_back(c);
  }
  return count;
}

RwMatrix* RwFrameGetMatrix(RwFrame* frame) { return frame ? &frame->modelling : nullptr; }

RwMatrix* RwFrameGetLTM(RwFrame* frame) {
  if (!frame) return nullptr;
  if (!frame->ltmDirty) return &frame->ltm;
  // Collect the dirty chain up to the first clean ancestor (or the root),
  // then work down it. A clean frame's ancestors are all clean.
  thread_local std::vector<RwFrame*> chain;
  chain.clear();
  // With a clean root above dirty frames A and B, asking for B collects B, then A. The loop below
  // runs backwards, so A is worked out from the root before B uses it.
  for (RwFrame* f = frame; f && f->ltmDirty; f = f->parent) chain.push_back(f);
  for (size_t i = chain.size(); i-- > 0;) {
    RwFrame* f = chain[i];
    if (f->parent) {
      RwMatrixMultiply(&f->ltm, &f->modelling, &f->parent->ltm);
    } else {
      f->ltm = f->modelling;
    }
    // Only frames on the chain become clean; their dirty siblings and children wait until they are
    // asked for.
    f->ltmDirty = false;
  }
  return &frame->ltm;
}

RwFrame* RwFrameUpdateObjects(RwFrame* frame) {
  if (!frame) return nullptr;
  // If the frame is already dirty, so is its subtree, and repeated edits between two reads of the
  // LTM cost no walk.
  if (!frame->ltmDirty) MarkDirty(frame);
  return frame;
}

RwFrame* RwFrameSetIdentity(RwFrame* frame) {
  if (!frame) return nullptr;
  RwMatrixSetIdentity(&frame->modelling);
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* v, RwOpCombineType combine) {
  if (!frame || !v) return nullptr;
  RwMatrixTranslate(&frame->modelling, v, combine);
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine) {
  if (!frame || !axis) return nullptr;
  RwMatrixRotate(&frame->modelling, axis, angle, combine);
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* v, RwOpCombineType combine) {
  if (!frame || !v) return nullptr;
  RwMatrixScale(&frame->modelling, v, combine);
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* m, RwOpCombineType combine) {
  if (!frame || !m) return nullptr;
  RwMatrixTransform(&frame->modelling, m, combine);
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameOrthoNormalize(RwFrame* frame) {
  if (!frame) return nullptr;
  RwMatrixOrthoNormalize(&frame->modelling, &frame->modelling);
  return RwFrameUpdateObjects(frame);
}

RwFrame* RwFrameForAllObjects(RwFrame* frame, RwObjectCallBack callBack, void* data) {
  if (!frame || !callBack) return frame;
  // A copy: the callback may detach the object it is given.
  std::vector<RwObjectHasFrame*> objects = frame->objects;
  for (RwObjectHasFrame* o : objects) {
    if (!callBack(&o->object, data)) break;
  }
  return frame;
}

// Attaching twice keeps one entry, so callbacks see the object once. The object's own parent
// pointer is not touched here; the caller sets it.
void RwFrameAttachObject(RwFrame* frame, RwObjectHasFrame* object) {
  if (!frame || !object) return;
  if (std::find(frame->objects.begin(), frame->objects.end(), object) == frame->objects.end()) {
    frame->objects.push_back(object);
  }
}

void RwFrameDetachObject(RwFrame* frame, RwObjectHasFrame* object) {
  if (!frame || !object) return;
  auto it = std::find(frame->objects.begin(), frame->objects.end(), object);
  if (it != frame->objects.end()) frame->objects.erase(it);
}

RwFrame* RwFrameCloneHierarchy(RwFrame* root) {
  if (!root) return nullptr;
  RwFrame* copy = RwFrameCreate();
  if (!copy) return nullptr;
  // Only the local matrix is taken over. The copy starts dirty, so its LTM is worked out for its
  // own place when first asked for.
  copy->modelling = root->modelling;
  kit::FrameRegistry().Copy(copy, root);
  // Breadth-first so that each child's copy is added after its parent's.
  std::vector<std::pair<RwFrame*, RwFrame*>> pending{{root, copy}};
  for (size_t i = 0; i < pending.size(); ++i) {
    // Copied out by value: the push_back below may move the vector's storage and would leave
    // references dangling.
    auto [source, target] = pending[i];
    for (RwFrame* c = source->child; c; c = c->next) {
      RwFrame* cc = RwFrameCreate();
      if (!cc) {
        // Every copy made so far already hangs below the top one, so this single call frees them
        // all.
        RwFrameDestroyHierarchy(copy);
        return nullptr;
      }
      cc->modelling = c->modelling;
      kit::FrameRegistry().Copy(cc, c);
      RwFrameAddChild(target, cc);
      pending.push_back({c, cc});
    }
  }
  return copy;
}

RwInt32 RwFrameRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::FrameRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RwFrameGetPluginOffset(RwUInt32 pluginID) { return kit::FrameRegistry().GetOffset(pluginID); }
