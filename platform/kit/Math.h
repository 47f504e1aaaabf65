#pragma once
// Vectors, colours, bounding volumes and 4x3 matrices of the rendering kit.
//
// Matrices hold four rows - right, up, at, pos - used with row vectors: a
// point (x, y, z, 1) is multiplied from the left, so the translation is the
// fourth row. Each row is followed by a padding word (the first one holds the
// matrix's type flags), which makes an RwMatrix 64 bytes, the size the model
// files and the bone matrices use. Angles given to the kit are degrees.
#include "platform/kit/Types.h"

struct RwV2d {
  RwReal x;
  RwReal y;
};

struct RwV3d {
  RwReal x;
  RwReal y;
  RwReal z;
};

struct RwRGBA {
  RwUInt8 red;
  RwUInt8 green;
  RwUInt8 blue;
  RwUInt8 alpha;
};

struct RwRGBAReal {
  RwReal red;
  RwReal green;
  RwReal blue;
  RwReal alpha;
};

struct RwSphere {
  RwV3d center;
  RwReal radius;
};

// Axis-aligned box: sup holds the largest coordinates, inf the smallest.
struct RwBBox {
  RwV3d sup;
  RwV3d inf;
};

// What is known about a matrix's 3x3 part; set by the kit's builders and by
// RwMatrixUpdate (which a caller uses after writing the rows itself).
enum RwMatrixType : RwUInt32 {
  rwMATRIXTYPENORMAL = 0x1,
  rwMATRIXTYPEORTHOGONAL = 0x2,
  rwMATRIXTYPEORTHONORMAL = 0x3,
  rwMATRIXTYPEMASK = 0x3,
  rwMATRIXINTERNALIDENTITY = 0x20000,
};

struct RwMatrix {
  RwV3d right;
  RwUInt32 flags;
  RwV3d up;
  RwUInt32 pad1;
  RwV3d at;
  RwUInt32 pad2;
  RwV3d pos;
  RwUInt32 pad3;
};
static_assert(sizeof(RwMatrix) == 64, "model files and bone arrays rely on 64-byte matrices");

// ---- Vectors ----
RwV3d* RwV3dAssign(RwV3d* out, const RwV3d* in);
RwV3d* RwV3dAdd(RwV3d* out, const RwV3d* a, const RwV3d* b);
RwV3d* RwV3dSub(RwV3d* out, const RwV3d* a, const RwV3d* b);
RwV3d* RwV3dScale(RwV3d* out, const RwV3d* in, RwReal scale);
RwV3d* RwV3dIncrementScaled(RwV3d* out, const RwV3d* in, RwReal scale);  // out += in * scale
RwV3d* RwV3dNegate(RwV3d* out, const RwV3d* in);
RwReal RwV3dDotProduct(const RwV3d* a, const RwV3d* b);
// out may be a or b.
RwV3d* RwV3dCrossProduct(RwV3d* out, const RwV3d* a, const RwV3d* b);
RwReal RwV3dLength(const RwV3d* in);
// Writes the unit vector of `in` to `out` (out may be in) and returns the
// length of `in`. A zero vector (or one too short to divide by) gives (0, 0, 0)
// and returns 0.
RwReal RwV3dNormalize(RwV3d* out, const RwV3d* in);
// Points get the translation, vectors do not. out may equal in.
const RwV3d* RwV3dTransformPoints(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);
const RwV3d* RwV3dTransformVectors(RwV3d* out, const RwV3d* in, RwInt32 count, const RwMatrix* matrix);

RwReal RwV2dLength(const RwV2d* in);
RwReal RwV2dNormalize(RwV2d* out, const RwV2d* in);

// ---- Matrices ----
// Heap matrices (the kit hands these out to callers that keep one).
RwMatrix* RwMatrixCreate();
RwBool RwMatrixDestroy(RwMatrix* matrix);

RwMatrix* RwMatrixSetIdentity(RwMatrix* matrix);
RwBool RwMatrixIsIdentity(const RwMatrix* matrix);
RwMatrix* RwMatrixCopy(RwMatrix* dst, const RwMatrix* src);
// dst = a * b (a's transformation first). dst may be a or b.
RwMatrix* RwMatrixMultiply(RwMatrix* dst, const RwMatrix* a, const RwMatrix* b);
// dst = inverse of src (dst may be src). A singular matrix leaves dst alone and
// returns null.
RwMatrix* RwMatrixInvert(RwMatrix* dst, const RwMatrix* src);
// Rotation about `axis` (need not be unit) by `angle` degrees, counter-
// clockwise looking down the axis towards the origin (right-handed).
RwMatrix* RwMatrixRotate(RwMatrix* matrix, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwMatrix* RwMatrixTranslate(RwMatrix* matrix, const RwV3d* translation, RwOpCombineType combine);
RwMatrix* RwMatrixScale(RwMatrix* matrix, const RwV3d* scale, RwOpCombineType combine);
RwMatrix* RwMatrixTransform(RwMatrix* matrix, const RwMatrix* transform, RwOpCombineType combine);
// Makes right, up and at unit length and perpendicular (at kept, right and up
// rebuilt from it).
RwMatrix* RwMatrixOrthoNormalize(RwMatrix* dst, const RwMatrix* src);
// Re-derives the type flags after the caller wrote the rows itself.
RwMatrix* RwMatrixUpdate(RwMatrix* matrix);
RwUInt32 RwMatrixGetType(const RwMatrix* matrix);

inline RwV3d* RwMatrixGetRight(RwMatrix* m) { return &m->right; }
inline RwV3d* RwMatrixGetUp(RwMatrix* m) { return &m->up; }
inline RwV3d* RwMatrixGetAt(RwMatrix* m) { return &m->at; }
inline RwV3d* RwMatrixGetPos(RwMatrix* m) { return &m->pos; }
inline const RwV3d* RwMatrixGetRight(const RwMatrix* m) { return &m->right; }
inline const RwV3d* RwMatrixGetUp(const RwMatrix* m) { return &m->up; }
inline const RwV3d* RwMatrixGetAt(const RwMatrix* m) { return &m->at; }
inline const RwV3d* RwMatrixGetPos(const RwMatrix* m) { return &m->pos; }

// ---- Bounding volumes ----
// A box around `count` points; false (box untouched) when count <= 0.
RwBBox* RwBBoxCalculate(RwBBox* box, const RwV3d* points, RwInt32 count);
// Grows the box to hold the point.
RwBBox* RwBBoxAddPoint(RwBBox* box, const RwV3d* point);
// A box holding just the point (sup = inf = point); grow it with RwBBoxAddPoint.
RwBBox* RwBBoxInitialize(RwBBox* box, const RwV3d* point);
RwBool RwBBoxContainsPoint(const RwBBox* box, const RwV3d* point);
