#pragma once
// Clumps: a model - a frame hierarchy with the atomics (and any lights and
// cameras) that hang on it. The clump owns its atomics, lights and cameras
// and, when destroyed, its frame hierarchy.
//
// Atomics are kept in the order they were added; the model reader adds them
// in the order of the atomic chunks in the file, so RpClumpForAllAtomics
// visits them in file order.
#include <vector>

#include "platform/kit/Atomic.h"
#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Light.h"
#include "platform/kit/Object.h"
#include "platform/kit/Stream.h"

struct RwCamera;
struct RpWorld;
struct RpClump;

using RpClumpCallBack = RpClump* (*)(RpClump* clump, void* data);
using RwCameraCallBack = RwCamera* (*)(RwCamera* camera, void* data);

struct RpClump {
  RwObject object;  // type rpCLUMP; parent = the clump's frame
  std::vector<RpAtomic*> atomics;
  std::vector<RpLight*> lights;
  std::vector<RwCamera*> cameras;
  RpWorld* world = nullptr;
  // Bytes of the clump chunk (header included) it was read from; 0 for a
  // clump made in memory.
  RwUInt32 streamSize = 0;
};

RpClump* RpClumpCreate();
// Destroys the atomics, lights and cameras it holds and its frame hierarchy
// (frames of atomics outside that hierarchy are left alone). A clump still in
// a world is removed from it first.
RwBool RpClumpDestroy(RpClump* clump);
// A copy: the frame hierarchy cloned, each atomic cloned onto the matching
// frame (geometries shared), plug-in data copied.
RpClump* RpClumpClone(RpClump* clump);

RpClump* RpClumpSetFrame(RpClump* clump, RwFrame* frame);
RwFrame* RpClumpGetFrame(const RpClump* clump);
// Appends (an atomic in another clump is taken from it first).
RpClump* RpClumpAddAtomic(RpClump* clump, RpAtomic* atomic);
RpClump* RpClumpRemoveAtomic(RpClump* clump, RpAtomic* atomic);
RwInt32 RpClumpGetNumAtomics(const RpClump* clump);
// In the order added, until the callback returns null. The callback may
// remove or destroy the atomic it is given.
RpClump* RpClumpForAllAtomics(RpClump* clump, RpAtomicCallBack callBack, void* data);
RpClump* RpClumpAddLight(RpClump* clump, RpLight* light);
RpClump* RpClumpRemoveLight(RpClump* clump, RpLight* light);
RpClump* RpClumpForAllLights(RpClump* clump, RpLightCallBack callBack, void* data);
RpClump* RpClumpAddCamera(RpClump* clump, RwCamera* camera);
RpClump* RpClumpRemoveCamera(RpClump* clump, RwCamera* camera);
RpClump* RpClumpForAllCameras(RpClump* clump, RwCameraCallBack callBack, void* data);
RpWorld* RpClumpGetWorld(const RpClump* clump);

// Reads a clump chunk's body: the stream is just past the header that
// RwStreamFindChunk(stream, rwID_CLUMP, ...) found (and bounded to the body,
// or at least to the file). Null, with the kit's error set, on a short read,
// a chunk outside the version window, or a count or index out of range;
// everything built so far is destroyed. Plugins.md ("Model files") gives the
// rules.
RpClump* RpClumpStreamRead(RwStream* stream);
// The serialised size of a clump: the bytes of the chunk it was read from.
RwUInt32 RpClumpStreamGetSize(const RpClump* clump);

RwInt32 RpClumpRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RpClumpGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& ClumpRegistry();
}  // namespace kit
