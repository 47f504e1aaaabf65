#pragma once
// The common head of the kit's objects: a type byte that says what an object
// is, so that the frame's object list and the callbacks over it can tell
// atomics, lights and cameras apart.
#include "platform/kit/Types.h"

struct RwFrame;

enum RwObjectType : RwUInt8 {
  rwFRAME = 0,  // the kit numbers frames as object type 0
  rpATOMIC = 1,
  rpCLUMP = 2,
  rpLIGHT = 3,
  rwCAMERA = 4,
  rwTEXDICTIONARY = 6,
  rpGEOMETRY = 8,
  rpWORLD = 7,
};

struct RwObject {
  RwUInt8 type = 0;
  RwUInt8 subType = 0;
  RwUInt8 flags = 0;
  RwUInt8 privateFlags = 0;
  // The frame an atomic, light or camera hangs on; a clump's frame.
  void* parent = nullptr;
};

inline RwUInt8 RwObjectGetType(const RwObject* object) { return object->type; }

// Objects that can be attached to a frame (atomics, lights, cameras) start
// with this head; RwFrameForAllObjects hands out pointers to it.
struct RwObjectHasFrame {
  RwObject object;
};

using RwObjectCallBack = RwObject* (*)(RwObject* object, void* data);
