#pragma once
// Immediate-mode drawing: 2-D vertices already in screen space (pixels, with
// a depth and 1/z) and 3-D vertices in object space transformed by a matrix.
// Everything drawn goes to the drawing back end with the current render
// states.
#include "platform/kit/Math.h"

enum RwPrimitiveType : RwInt32 {
  rwPRIMTYPENAPRIMTYPE = 0,
  rwPRIMTYPELINELIST = 1,
  rwPRIMTYPEPOLYLINE = 2,
  rwPRIMTYPETRILIST = 3,
  rwPRIMTYPETRISTRIP = 4,
  rwPRIMTYPETRIFAN = 5,
  rwPRIMTYPEPOINTLIST = 6,
};

// Screen position (x, y in pixels from the top-left, z the depth in
// [near screen z, far screen z]), 1/camera-z, colour packed 0xAARRGGBB,
// texture coordinates.
struct RwIm2DVertex {
  RwReal x;
  RwReal y;
  RwReal z;
  RwReal rhw;
  RwUInt32 emissiveColor;
  RwReal u;
  RwReal v;
};

struct RwIm3DVertex {
  RwV3d objVertex;
  RwV3d objNormal;
  RwUInt32 color;  // 0xAARRGGBB
  RwReal u;
  RwReal v;
};

enum RwIm3DTransformFlags : RwUInt32 {
  rwIM3D_VERTEXUV = 0x01,
  rwIM3D_ALLOPAQUE = 0x02,
  rwIM3D_NOCLIP = 0x04,
  rwIM3D_VERTEXXYZ = 0x08,
  rwIM3D_VERTEXRGBA = 0x10,
};

inline void RwIm2DVertexSetScreenX(RwIm2DVertex* v, RwReal x) { v->x = x; }
inline void RwIm2DVertexSetScreenY(RwIm2DVertex* v, RwReal y) { v->y = y; }
inline void RwIm2DVertexSetScreenZ(RwIm2DVertex* v, RwReal z) { v->z = z; }
inline void RwIm2DVertexSetRecipCameraZ(RwIm2DVertex* v, RwReal rhw) { v->rhw = rhw; }
inline void RwIm2DVertexSetU(RwIm2DVertex* v, RwReal u, RwReal) { v->u = u; }
inline void RwIm2DVertexSetV(RwIm2DVertex* v, RwReal tv, RwReal) { v->v = tv; }
inline void RwIm2DVertexSetIntRGBA(RwIm2DVertex* v, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwUInt8 a) {
  v->emissiveColor =
      (static_cast<RwUInt32>(a) << 24) | (static_cast<RwUInt32>(r) << 16) | (static_cast<RwUInt32>(g) << 8) | b;
}
inline RwReal RwIm2DVertexGetScreenX(const RwIm2DVertex* v) { return v->x; }
inline RwReal RwIm2DVertexGetScreenY(const RwIm2DVertex* v) { return v->y; }

inline void RwIm3DVertexSetPos(RwIm3DVertex* v, RwReal x, RwReal y, RwReal z) { v->objVertex = {x, y, z}; }
inline void RwIm3DVertexSetNormal(RwIm3DVertex* v, RwReal x, RwReal y, RwReal z) { v->objNormal = {x, y, z}; }
inline void RwIm3DVertexSetRGBA(RwIm3DVertex* v, RwUInt8 r, RwUInt8 g, RwUInt8 b, RwUInt8 a) {
  v->color = (static_cast<RwUInt32>(a) << 24) | (static_cast<RwUInt32>(r) << 16) | (static_cast<RwUInt32>(g) << 8) | b;
}
inline void RwIm3DVertexSetU(RwIm3DVertex* v, RwReal u) { v->u = u; }
inline void RwIm3DVertexSetV(RwIm3DVertex* v, RwReal tv) { v->v = tv; }

// Depth range of 2-D vertices.
RwReal RwIm2DGetNearScreenZ();
RwReal RwIm2DGetFarScreenZ();
// False for a bad primitive type, a null array or a count below 1.
RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices);
// Indices must lie below numVertices; otherwise nothing is drawn.
RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    RwUInt16* indices, RwInt32 numIndices);
RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2);
RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2, RwInt32 vert3);

// Takes the vertices (kept until RwIm3DEnd) placed by ltm (null = identity).
// Returns the vertices, null for bad input or a transform already open.
void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 numVertices, RwMatrix* ltm, RwUInt32 flags);
RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType);
RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, RwUInt16* indices, RwInt32 numIndices);
RwBool RwIm3DRenderLine(RwInt32 vert1, RwInt32 vert2);
RwBool RwIm3DRenderTriangle(RwInt32 vert1, RwInt32 vert2, RwInt32 vert3);
RwBool RwIm3DEnd();
