/*
 * Builds, copies and takes down clumps, and keeps their lists of atomics, lights and cameras in
 * step with the `clump` back pointer in each member. The add and remove functions change list and
 * pointer together, so an object sits in at most one clump, and the pointer alone decides
 * membership. Creation and destruction go through the clump registry, which also carries the
 * plug-in data. Destruction works from the outside in: world, then members, then frames, then the
 * clump itself. The walks run over a snapshot of a list, so callbacks may change the list itself.
 */
#include "platform/kit/Clump.h"

#include <algorithm>
#include <unordered_map>

#include "platform/kit/Camera.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"

namespace kit {
ExtensionRegistry& ClumpRegistry() {
  static ExtensionRegistry registry("clump", sizeof(RpClump));
  return registry;
}
}  // namespace kit

namespace {

// Keeps the order of the remaining items, which the walks over a clump's atomics rely on. Returns
// false when the item is not in the list.
template <typename T>
bool Erase(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

RpClump* RpClumpCreate() {
  RpClump* clump = kit::ClumpRegistry().Create<RpClump>();
  if (clump) clump->object.type = rpCLUMP;
  return clump;
}

RwBool RpClumpDestroy(RpClump* clump) {
  if (!clump) return FALSE;
  if (clump->world) RpWorldRemoveClump(clump->world, clump);
  // Fetched now, but destroyed only after the atomics, lights and cameras, which may still refer
  // to frames of this hierarchy while they are taken down.
  RwFrame* frame = RpClumpGetFrame(clump);
  // Take the lists first: destroying an object takes it out of them.
  std::vector<RpAtomic*> atomics;
  atomics.swap(clump->atomics);
  for (RpAtomic* a : atomics) {
    // With the back pointer cleared, the atomic no longer counts as a member of the clump being
    // destroyed; the list it was in is already empty.
    a->clump = nullptr;
    RpAtomicDestroy(a);
  }
  std::vector<RpLight*> lights;
  lights.swap(clump->lights);
  for (RpLight* l : lights) {
    l->clump = nullptr;
    RpLightDestroy(l);
  }
  std::vector<RwCamera*> cameras;
  cameras.swap(clump->cameras);
  for (RwCamera* c : cameras) {
    c->clump = nullptr;
    RwCameraDestroy(c);
  }
  if (frame) RwFrameDestroyHierarchy(frame);
  kit::ClumpRegistry().Destroy(clump);
  return TRUE;
}

RpClump* RpClumpClone(RpClump* clump) {
  if (!clump) return nullptr;
  RpClump* copy = RpClumpCreate();
  if (!copy) return nullptr;
  RwFrame* frame = RpClumpGetFrame(clump);
  std::unordered_map<RwFrame*, RwFrame*> frameMap;
  if (frame) {
    // The clump's frame need not be the root of its hierarchy, so the cloning starts from the root
    // and the matching frame is looked up afterwards.
    RwFrame* root = RwFrameGetRoot(frame);
    RwFrame* rootCopy = RwFrameCloneHierarchy(root);
    if (!rootCopy) {
      // Destroying the partial copy also releases whatever atomics and frames it has been given by
      // then.
      RpClumpDestroy(copy);
      return nullptr;
    }
    // Pair the two hierarchies by walking them in the same order.
    std::vector<std::pair<RwFrame*, RwFrame*>> stack{{root, rootCopy}};
    while (!stack.empty()) {
      auto [a, b] = stack.back();
      stack.pop_back();
      frameMap[a] = b;
      // Children are paired by position, so this needs the cloned hierarchy to keep its siblings
      // in the original order. The order in which pairs leave the stack does not matter.
      for (RwFrame *ca = a->child, *cb = b->child; ca && cb; ca = ca->next, cb = cb->next) stack.push_back({ca, cb});
    }
    RpClumpSetFrame(copy, frameMap[frame]);
  }
  for (RpAtomic* a : clump->atomics) {
    RpAtomic* ac = RpAtomicClone(a);
    if (!ac) {
      RpClumpDestroy(copy);
      return nullptr;
    }
    auto it = frameMap.find(RpAtomicGetFrame(a));
    // An atomic whose frame is outside the cloned hierarchy, or which has none, gets a null frame
    // rather than sharing the original's.
    RpAtomicSetFrame(ac, it != frameMap.end() ? it->second : nullptr);
    RpClumpAddAtomic(copy, ac);
  }
  // Plug-in data goes last, when the copy already has its frames and atomics.
  kit::ClumpRegistry().Copy(copy, clump);
  return copy;
}

RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame) {
  if (!clump) return nullptr;
  // Only the pointer changes: a frame set earlier is neither detached nor destroyed here.
  clump->object.parent = frame;
  return clump;
}

RwFrame* RpClumpGetFrame(const RpClump* clump) { return clump ? static_cast<RwFrame*>(clump->object.parent) : nullptr; }

RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic) {
  if (!clump || !atomic) return nullptr;
  // Adding a member again changes nothing, so it keeps its place in the order.
  if (atomic->clump == clump) return clump;
  if (atomic->clump) RpClumpRemoveAtomic(atomic->clump, atomic);
  clump->atomics.push_back(atomic);
  atomic->clump = clump;
  return clump;
}

RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic) {
  // Null tells the caller that the atomic was not in this clump; nothing has been changed then. A
  // removed atomic is not destroyed and passes to the caller.
  if (!clump || !atomic || atomic->clump != clump) return nullptr;
  Erase(clump->atomics, atomic);
  atomic->clump = nullptr;
  return clump;
}

RwInt32 RpClumpGetNumAtomics(const RpClump* clump) { return clump ? static_cast<RwInt32>(clump->atomics.size()) : 0; }

RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack callBack, void* data) {
  if (!clump || !callBack) return clump;
  // A copy, so the callback may remove or destroy the atomic it gets.
  std::vector<RpAtomic*> atomics = clump->atomics;
  // Atomics added during the walk are not visited. The callback must not destroy other atomics
  // still to come, since the snapshot would keep their stale pointers.
  for (RpAtomic* a : atomics) {
    if (!callBack(a, data)) break;
  }
  return clump;
}

RpClump* RpClumpAddLight(RpClump* clump, RpLight* light) {
  if (!clump || !light) return nullptr;
  if (light->clump == clump) return clump;
  if (light->clump) RpClumpRemoveLight(light->clump, light);
  clump->lights.push_back(light);
  light->clump = clump;
  return clump;
}

RpClump* RpClumpRemoveLight(RpClump* clump, RpLight* light) {
  if (!clump || !light || light->clump != clump) return nullptr;
  Erase(clump->lights, light);
  light->clump = nullptr;
  return clump;
}

RpClump* RpClumpForAllLights(RpClump* clump, RpLightCallBack callBack, void* data) {
  if (!clump || !callBack) return clump;
  // A snapshot for the same reason as with the atomics, and with the same limits on the callback.
  std::vector<RpLight*> lights = clump->lights;
  for (RpLight* l : lights) {
    if (!callBack(l, data)) break;
  }
  return clump;
}

RpClump* RpClumpAddCamera(RpClump* clump, RwCamera* camera) {
  if (!clump || !camera) return nullptr;
  if (camera->clump == clump) return clump;
  if (camera->clump) RpClumpRemoveCamera(camera->clump, camera);
  clump->cameras.push_back(camera);
  camera->clump = clump;
  return clump;
}

RpClump* RpClumpRemoveCamera(RpClump* clump, RwCamera* camera) {
  if (!clump || !camera || camera->clump != clump) return nullptr;
  Erase(clump->cameras, camera);
  camera->clump = nullptr;
  return clump;
}

RpClump* RpClumpForAllCameras(RpClump* clump, RwCameraCallBack callBack, void* data) {
  if (!clump || !callBack) return clump;
  std::vector<RwCamera*> cameras = clump->cameras;
  for (RwCamera* c : cameras) {
    if (!callBack(c, data)) break;
  }
  return clump;
}

RpWorld* RpClumpGetWorld(const RpClump* clump) { return clump ? clump->world : nullptr; }

RwInt32 RpClumpRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::ClumpRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RpClumpGetPluginOffset(RwUInt32 pluginID) { return kit::ClumpRegistry().GetOffset(pluginID); }
