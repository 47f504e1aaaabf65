#pragma once
// User data: named arrays of integers, floats or texts that modellers put on
// frames and geometries (the game reads its tags from them: collision parts,
// building walls, vehicle mounts, tree levels of detail). Each object holds a
// list of arrays; the plug-in reads and writes them in the object's extension
// chunk (id 0x11F).
//
// Chunk body: int32 array count; per array: int32 name length with its NUL
// (0: no name), the name, int32 format (1 int32, 2 float32, 3 text), int32
// element count, then the elements - 4 bytes each for numbers, and for texts
// int32 length with its NUL (0: a null text) followed by the bytes.
#include "platform/kit/Frame.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Types.h"

enum RpUserDataFormat : RwInt32 {
  rpNAUSERDATAFORMAT = 0,
  rpINTUSERDATA = 1,
  rpREALUSERDATA = 2,
  rpSTRINGUSERDATA = 3,
};

// One array. The kit owns the name, the elements and every text; read them
// through the accessors below.
struct RpUserDataArray {
  RwChar* name;  // null when the array has none
  RpUserDataFormat format;
  RwInt32 numElements;
  void* data;  // RwInt32[], RwReal[] or RwChar*[] (a text may be null)
};

// Registers the plug-in on frames and geometries (once; again is harmless).
RwBool RpUserDataPluginAttach();

// Frames. Add returns the new array's index, -1 on failure; Get returns null
// when index is not below the count.
RwInt32 RwFrameAddUserDataArray(RwFrame* frame, const RwChar* name, RpUserDataFormat format, RwInt32 numElements);
RwFrame* RwFrameRemoveUserDataArray(RwFrame* frame, RwInt32 index);
RpUserDataArray* RwFrameGetUserDataArray(RwFrame* frame, RwInt32 index);
RwInt32 RwFrameGetUserDataArrayCount(const RwFrame* frame);

// Geometries, the same.
RwInt32 RpGeometryAddUserDataArray(RpGeometry* geometry, const RwChar* name, RpUserDataFormat format,
                                   RwInt32 numElements);
RpGeometry* RpGeometryRemoveUserDataArray(RpGeometry* geometry, RwInt32 index);
RpUserDataArray* RpGeometryGetUserDataArray(RpGeometry* geometry, RwInt32 index);
RwInt32 RpGeometryGetUserDataArrayCount(const RpGeometry* geometry);

// Elements. A getter given an index out of range or an array of another
// format returns 0 (or null); a setter then does nothing.
const RwChar* RpUserDataArrayGetName(const RpUserDataArray* array);
RpUserDataFormat RpUserDataArrayGetFormat(const RpUserDataArray* array);
RwInt32 RpUserDataArrayGetNumElements(const RpUserDataArray* array);
RwInt32 RpUserDataArrayGetInt(const RpUserDataArray* array, RwInt32 index);
RwReal RpUserDataArrayGetReal(const RpUserDataArray* array, RwInt32 index);
const RwChar* RpUserDataArrayGetString(const RpUserDataArray* array, RwInt32 index);
void RpUserDataArraySetInt(RpUserDataArray* array, RwInt32 index, RwInt32 value);
void RpUserDataArraySetReal(RpUserDataArray* array, RwInt32 index, RwReal value);
// Copies the text (null clears the element).
void RpUserDataArraySetString(RpUserDataArray* array, RwInt32 index, const RwChar* value);
