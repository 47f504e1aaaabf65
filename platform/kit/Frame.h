#pragma once
// Frames: the kit's transformation hierarchy. Each frame has a local
// ("modelling") matrix relative to its parent and a world matrix (LTM, the
// product of the local matrices from the root down) that is worked out only
// when asked for and kept until a local matrix above or at the frame changes.
// Atomics, lights and cameras hang on frames.
//
// Children are kept in the order they were added; RwFrameForAllChildren and
// the depth-first walks of a hierarchy visit them in that order.
#include <vector>

#include "platform/kit/ExtensionRegistry.h"
#include "platform/kit/Math.h"
#include "platform/kit/Object.h"

struct RwFrame {
  RwObject object;  // type rwFRAME; parent = the parent frame
  RwMatrix modelling;
  RwMatrix ltm;
  RwFrame* root = nullptr;  // top of the hierarchy (this frame for a root)
  RwFrame* parent = nullptr;
  RwFrame* child = nullptr;  // first child
  RwFrame* next = nullptr;   // next sibling
  // The LTM needs working out again. If a frame is dirty, so is everything
  // below it, which lets a change stop its walk at the first dirty child.
  bool ltmDirty = true;
  std::vector<RwObjectHasFrame*> objects;  // in the order attached
};

using RwFrameCallBack = RwFrame* (*)(RwFrame* frame, void* data);

RwFrame* RwFrameCreate();
// Destroys the frame alone: it leaves its parent, its children become roots,
// and the objects on it are left without a frame.
RwBool RwFrameDestroy(RwFrame* frame);
// Destroys the frame and everything below it.
RwBool RwFrameDestroyHierarchy(RwFrame* frame);

// Makes `child` the last child of `parent` (taking it from a former parent).
// Refused (null) when child is parent or one of parent's ancestors.
RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child);
// Detaches the frame from its parent; it becomes a root with its subtree.
RwFrame* RwFrameRemoveChild(RwFrame* child);
RwFrame* RwFrameGetParent(const RwFrame* frame);
RwFrame* RwFrameGetRoot(const RwFrame* frame);
// Calls back for each direct child in order until the callback returns null.
RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callBack, void* data);
// Number of frames in the hierarchy below and including `frame`.
RwInt32 RwFrameCount(RwFrame* frame);

// The local matrix, writable: after writing it yourself, call
// RwFrameUpdateObjects so the world matrices below are worked out again.
RwMatrix* RwFrameGetMatrix(RwFrame* frame);
// The world matrix, brought up to date first.
RwMatrix* RwFrameGetLTM(RwFrame* frame);
// Marks the frame and its subtree as moved.
RwFrame* RwFrameUpdateObjects(RwFrame* frame);

RwFrame* RwFrameSetIdentity(RwFrame* frame);
RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* v, RwOpCombineType combine);
// angle in degrees, about `axis` in the frame's parent space.
RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* v, RwOpCombineType combine);
RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* m, RwOpCombineType combine);
RwFrame* RwFrameOrthoNormalize(RwFrame* frame);

// Objects on the frame, in the order they were attached, until the callback
// returns null.
RwFrame* RwFrameForAllObjects(RwFrame* frame, RwObjectCallBack callBack, void* data);
// Attaching and detaching is done by the objects' own SetFrame functions
// (RpAtomicSetFrame, RwCameraSetFrame, RpLightSetFrame); these keep the
// frame's list in step.
void RwFrameAttachObject(RwFrame* frame, RwObjectHasFrame* object);
void RwFrameDetachObject(RwFrame* frame, RwObjectHasFrame* object);

// A copy of the hierarchy below and including `root` (local matrices,
// plug-in data through the plug-ins' copy steps; no objects).
RwFrame* RwFrameCloneHierarchy(RwFrame* root);

// Plug-in data on frames (see ExtensionRegistry).
RwInt32 RwFrameRegisterPlugin(RwInt32 size, RwUInt32 pluginID, RwPluginObjectConstructor ctor,
                              RwPluginObjectDestructor dtor, RwPluginObjectCopy copy);
RwInt32 RwFrameGetPluginOffset(RwUInt32 pluginID);

namespace kit {
ExtensionRegistry& FrameRegistry();
}  // namespace kit
