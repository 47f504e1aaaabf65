#pragma once
// Level-of-detail atomics: an atomic may carry up to ten geometries, level 0
// the most detailed, and is drawn with the one that suits its distance from
// the kit's LOD camera (the main camera, made so when it joins the world).
// The choice (Plugins.md, "Levels of detail"): with d the distance from the
// camera's position to the centre of the atomic's world bounding sphere and R
// the LOD range, the wanted level is floor(10 d / R), at most 9; the level
// drawn is the nearest level at or below it that has a geometry, else the
// nearest above. The atomic's own geometry stands for its own level.
//
// Plug-in chunk 0x112 on atomics: a struct chunk of 64 bytes - five int32 of
// kept state, int32 the atomic's own level (0..9), ten int32 level flags
// (non-zero where a geometry exists) - then one geometry chunk per flagged
// level other than the own one, in level order. The geometry chunks are read
// by the model reader's geometry reader (RpLODAtomicSetGeometryReader);
// without one they are skipped.
#include "platform/kit/Atomic.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Stream.h"

constexpr RwInt32 RPLODATOMICMAXLOD = 10;
// Default LOD range: the distance at which the coarsest level starts.
constexpr RwReal kRpLODAtomicDefaultRange = 110.0f;

// Reads one geometry chunk's body (the stream is bounded to `length` bytes).
using RpLODAtomicGeometryReader = RpGeometry* (*)(RwStream* stream, RwUInt32 length, RwUInt32 version);

// Registers the plug-in on atomics (once; again is harmless).
RwBool RpLODAtomicPluginAttach();
void RpLODAtomicSetGeometryReader(RpLODAtomicGeometryReader reader);

// The camera distances are measured from (null: every atomic draws level 0).
RwCamera* RpLODAtomicSetCamera(RwCamera* camera);
RwCamera* RpLODAtomicGetCamera();
// Values that are not positive numbers are refused (the range is kept).
RwBool RpLODAtomicSetRange(RwReal farRange);
RwReal RpLODAtomicGetRange();

// Level `lod`'s geometry: the atomic's own geometry for its own level, else
// the one set (a reference is taken; null clears). Level outside 0..9 refused.
RpAtomic* RpLODAtomicSetGeometry(RpAtomic* atomic, RwInt32 lod, RpGeometry* geometry);
RpGeometry* RpLODAtomicGetGeometry(RpAtomic* atomic, RwInt32 lod);
RpAtomic* RpLODAtomicSetOwnLOD(RpAtomic* atomic, RwInt32 lod);
RwInt32 RpLODAtomicGetOwnLOD(const RpAtomic* atomic);
// Chooses the level to draw now (rule above), remembers and returns it.
RwInt32 RpLODAtomicSelectLOD(RpAtomic* atomic);
RwInt32 RpLODAtomicGetCurrentLOD(const RpAtomic* atomic);
