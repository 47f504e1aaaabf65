/*
 * Manages atomics, objects that tie a geometry to a frame and are drawn through a replaceable
 * callback. An atomic holds a counted reference to its geometry and is attached to its frame
 * through the object's parent pointer. Its bounding sphere is a cached copy of the geometry's,
 * refreshed on demand when a dirty flag or a generation number shows it is out of date. Creation,
 * copying and destruction go through one registry, which also takes the plugin registrations. Most
 * functions accept a null atomic and return null, zero or FALSE.
 */
#include "platform/kit/Atomic.h"

#include <algorithm>
#include <cmath>

#include "platform/kit/Clump.h"
#include "platform/kit/RenderBackend.h"

namespace kit {
// Built on first use, so a plugin can register during static initialisation whatever order the
// source files are initialised in.
ExtensionRegistry& AtomicRegistry() {
  static ExtensionRegistry registry("atomic", sizeof(RpAtomic));
  return registry;
}
}  // namespace kit

RpAtomic* RpAtomicCreate() {
  RpAtomic* atomic = kit::AtomicRegistry().Create<RpAtomic>();
  if (!atomic) return nullptr;
  atomic->object.object.type = rpATOMIC;
  atomic->object.object.flags = rpATOMICRENDER | rpATOMICCOLLISIONTEST;
  atomic->renderCallBack = AtomicDefaultRenderCallBack;
  return atomic;
}

// Takes the atomic out of its clump and frame before giving up its geometry reference. The
// registry's Destroy comes last because the steps before it still use the atomic's fields. The
// frame is detached here, not destroyed.
RwBool RpAtomicDestroy(RpAtomic* atomic) {
  if (!atomic) return FALSE;
  if (atomic->clump) RpClumpRemoveAtomic(atomic->clump, atomic);
  RpAtomicSetFrame(atomic, nullptr);
  if (atomic->geometry) RpGeometryDestroy(atomic->geometry);
  atomic->geometry = nullptr;
  kit::AtomicRegistry().Destroy(atomic);
  return TRUE;
}

// The copy shares the geometry, with a reference of its own, and is attached to the same frame,
// but it is not put into the original's clump. Its sphere is not copied: RpAtomicSetGeometry marks
// it dirty, so it is fetched on first use. Plugin data is copied last, when the base fields are
// already in place.
RpAtomic* RpAtomicClone(RpAtomic* atomic) {
  if (!atomic) return nullptr;
  RpAtomic* copy = RpAtomicCreate();
  if (!copy) return nullptr;
  copy->object.object.flags = atomic->object.object.flags;
  copy->renderCallBack = atomic->renderCallBack;
  RpAtomicSetGeometry(copy, atomic->geometry, 0);
  RpAtomicSetFrame(copy, RpAtomicGetFrame(atomic));
  kit::AtomicRegistry().Copy(copy, atomic);
  return copy;
}

RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32) {
  if (!atomic) return nullptr;
  // The new reference is taken before the old one is dropped. If the same geometry is set again
  // and this atomic holds the only reference, the count goes 1, 2, 1 and never reaches 0.
  if (geometry) RpGeometryAddRef(geometry);
  if (atomic->geometry) RpGeometryDestroy(atomic->geometry);
  atomic->geometry = geometry;
  atomic->interpolator.flags |= rpINTERPOLATORDIRTYSPHERE;
  return atomic;
}

RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic) { return atomic ? atomic->geometry : nullptr; }

RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame) {
  if (!atomic) return nullptr;
  RwFrame* old = static_cast<RwFrame*>(atomic->object.object.parent);
  // Setting the current frame again must not detach and reattach the object.
  if (old == frame) return atomic;
  if (old) RwFrameDetachObject(old, &atomic->object);
  atomic->object.object.parent = frame;
  if (frame) RwFrameAttachObject(frame, &atomic->object);
  return atomic;
}

RwFrame* RpAtomicGetFrame(const RpAtomic* atomic) {
  return atomic ? static_cast<RwFrame*>(atomic->object.object.parent) : nullptr;
}

RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags) {
  if (!atomic) return nullptr;
  // Replaces the whole set of flags and keeps only the low eight bits: 0x105 is stored as 0x05.
  atomic->object.object.flags = static_cast<RwUInt8>(flags);
  return atomic;
}

RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic) { return atomic ? atomic->object.object.flags : 0; }

RpClump* RpAtomicGetClump(const RpAtomic* atomic) { return atomic ? atomic->clump : nullptr; }

RwBool RpAtomicBoundingSphereIsStale(const RpAtomic* atomic) {
  if (!atomic) return FALSE;
  if (atomic->interpolator.flags & rpINTERPOLATORDIRTYSPHERE) return TRUE;
  // Catches a sphere changed in the geometry itself, which does not touch the atomic's dirty flag.
  // Without a geometry only that flag counts.
  return atomic->geometry && atomic->geometry->sphereGeneration != atomic->geometryGeneration ? TRUE : FALSE;
}

RpAtomic* RpAtomicResyncBoundingSphere(RpAtomic* atomic) {
  if (!atomic) return nullptr;
  // The sphere comes from the first morph target alone. With no geometry or no morph targets it
  // becomes a zero radius at the origin.
  if (atomic->geometry && !atomic->geometry->morphTargets.empty()) {
    atomic->boundingSphere = atomic->geometry->morphTargets[0].boundingSphere;
    atomic->geometryGeneration = atomic->geometry->sphereGeneration;
  } else {
    atomic->boundingSphere = {{0, 0, 0}, 0};
  }
  atomic->interpolator.flags &= ~rpINTERPOLATORDIRTYSPHERE;
  return atomic;
}

RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic) {
  if (!atomic) return nullptr;
  if (RpAtomicBoundingSphereIsStale(atomic)) RpAtomicResyncBoundingSphere(atomic);
  return &atomic->boundingSphere;
}

// Computed anew on each call, since the frame may have moved, and stored in the atomic, so the
// next call overwrites what the returned pointer shows.
RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* atomic) {
  if (!atomic) return nullptr;
  const RwSphere* model = RpAtomicGetBoundingSphere(atomic);
  RwFrame* frame = RpAtomicGetFrame(atomic);
  if (!frame) {
    atomic->worldBoundingSphere = *model;
    return &atomic->worldBoundingSphere;
  }
  const RwMatrix* ltm = RwFrameGetLTM(frame);
  RwV3dTransformPoints(&atomic->worldBoundingSphere.center, &model->center, 1, ltm);
  // A sphere has one radius, so the longest axis decides: axis lengths 1, 2 and 3 turn a radius of
  // 2 into 6. A smaller factor could leave parts of a stretched model outside.
  RwReal scale = std::max({RwV3dLength(&ltm->right), RwV3dLength(&ltm->up), RwV3dLength(&ltm->at)});
  atomic->worldBoundingSphere.radius = model->radius * scale;
  return &atomic->worldBoundingSphere;
}

RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender callBack) {
  if (!atomic) return nullptr;
  // Null restores the default, so RpAtomicRender can call the pointer without testing it.
  atomic->renderCallBack = callBack ? callBack : AtomicDefaultRenderCallBack;
  return atomic;
}

RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic) {
  return atomic ? atomic->renderCallBack : nullptr;
}

RpAtomic* RpAtomicRender(RpAtomic* atomic) {
  if (!atomic) return nullptr;
  // The rpATOMICRENDER flag is not tested here; a caller that wants to respect it checks before
  // calling. The callback's return value is passed on unchanged.
  return atomic->renderCallBack(atomic);
}

RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic) {
  if (!atomic) return nullptr;
  kit::Backend().DrawAtomic(atomic);
  return atomic;
}

RwInt32 RpAtomicRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                               RwPluginObjectDestructor dtor, RwPluginObjectCopy copy) {
  return kit::AtomicRegistry().Register(size, pluginID, ctor, dtor, copy);
}

RwInt32 RpAtomicGetPluginOffset(RwUInt32 pluginID) { return kit::AtomicRegistry().GetOffset(pluginID); }
