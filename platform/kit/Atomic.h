#pragma once
// Atomics: one drawable piece of a model - a geometry placed by a frame. An
// atomic holds one reference to its geometry, a render/collision flag byte,
// its bounding sphere (model space, taken from the geometry's first morph
// target) and the callback that draws it.
#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Math.h"
#include "platform/kit/Object.h"

struct RpClump;
struct RpAtomic;

enum RpAtomicFlag : RwUInt8 {
  rpATOMICCOLLISIONTEST = 0x01,  // tested by collision queries
  rpATOMICRENDER = 0x04,         // drawn
};

// Set when the atomic's bounding sphere must be worked out again from its
// geometry (a new geometry, or positions that changed).
enum RpInterpolatorFlag : RwInt32 {
  rpINTERPOLATORDIRTYSPHERE = 0x02,
};

struct RpInterpolator {
  RwInt32 flags = rpINTERPOLATORDIRTYSPHERE;
};

using RpAtomicCallBackRender = RpAtomic* (*)(RpAtomic* atomic);
using RpAtomicCallBack = RpAtomic* (*)(RpAtomic* atomic, void* data);

struct RpAtomic {
  RwObjectHasFrame object;  // type rpATOMIC, flags = RpAtomicFlag bits; parent = frame
  RpGeometry* geometry = nullptr;
  RwSphere boundingSphere{{0, 0, 0}, 0};       // model space
  RwSphere worldBoundingSphere{{0, 0, 0}, 0};  // filled by RpAtomicGetWorldBoundingSphere
  RpInterpolator interpolator;
  RwUInt32 geometryGeneration = 0;  // the geometry's sphereGeneration the sphere was taken at
  RpClump* clump = nullptr;
  RpAtomicCallBackRender renderCallBack = nullptr;  // never null once created
};

// A new atomic: no frame, no geometry, flags render | collision, the default
// render callback.
RpAtomic* RpAtomicCreate();
// Leaves its clump and frame, drops its geometry reference, frees.
RwBool RpAtomicDestroy(RpAtomic* atomic);
// A copy sharing the geometry (one more reference) and frame, with the flags,
// render callback and plug-in data copied; not in any clump.
RpAtomic* RpAtomicClone(RpAtomic* atomic);

// Takes a reference to the new geometry and drops the old one; marks the
// bounding sphere stale. `flags` is accepted for the kit's signature.
RpAtomic* RpAtomicSetGeometry(RpAtomic* atomic, RpGeometry* geometry, RwUInt32 flags);
RpGeometry* RpAtomicGetGeometry(const RpAtomic* atomic);
RpAtomic* RpAtomicSetFrame(RpAtomic* atomic, RwFrame* frame);
RwFrame* RpAtomicGetFrame(const RpAtomic* atomic);
RpAtomic* RpAtomicSetFlags(RpAtomic* atomic, RwUInt32 flags);
RwUInt32 RpAtomicGetFlags(const RpAtomic* atomic);
RpClump* RpAtomicGetClump(const RpAtomic* atomic);

// Model-space bounding sphere, resynced first when stale.
RwSphere* RpAtomicGetBoundingSphere(RpAtomic* atomic);
// True when the sphere must be resynced (flag set, or the geometry's
// positions changed since).
RwBool RpAtomicBoundingSphereIsStale(const RpAtomic* atomic);
// Takes the sphere from the geometry's first morph target again.
RpAtomic* RpAtomicResyncBoundingSphere(RpAtomic* atomic);
// The sphere placed by the frame's world matrix: centre transformed, radius
// scaled by the longest axis of the matrix. Without a frame, the model sphere.
RwSphere* RpAtomicGetWorldBoundingSphere(RpAtomic* atomic);

// Null restores the default callback.
RpAtomic* RpAtomicSetRenderCallBack(RpAtomic* atomic, RpAtomicCallBackRender callBack);
RpAtomicCallBackRender RpAtomicGetRenderCallBack(const RpAtomic* atomic);
// Draws the atomic through its callback.
RpAtomic* RpAtomicRender(RpAtomic* atomic);
// The kit's own drawing of an atomic: hands it to the drawing back end.
RpAtomic* AtomicDefaultRenderCallBack(RpAtomic* atomic);

RwInt32 RpAtomicRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                               RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RpAtomicGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& AtomicRegistry();
}  // namespace kit
