/*
 * Checks immediate-mode draw requests and hands them to the drawing back end. A 2-D call carries
 * its own vertices and leaves nothing behind. The 3-D calls share one global record:
 * RwIm3DTransform fills it, any number of draws read it, and RwIm3DEnd clears it, so a draw
 * outside that pair returns FALSE. Line and triangle calls build a small index list and go through
 * the indexed calls, which do the remaining checks.
 */
#include "platform/kit/Immediate.h"

#include <vector>

#include "platform/kit/RenderBackend.h"
#include "platform/win32/Debug.h"

namespace {

// The vertex array is borrowed, so it must outlive the draws up to RwIm3DEnd. The matrix is copied
// and may change or go away after RwIm3DTransform.
struct Im3DState {
  bool open = false;
  RwIm3DVertex* vertices = nullptr;
  RwInt32 numVertices = 0;
  RwMatrix ltm;
  RwUInt32 flags = 0;
} g_im3d;

// Relies on the enum values running from line list (1) to point list (6) without a gap; 0 is
// refused.
bool ValidPrimitive(RwPrimitiveType type) { return type >= rwPRIMTYPELINELIST && type <= rwPRIMTYPEPOINTLIST; }

// Indices are unsigned, so only the upper bound needs a test: with 4 vertices, 3 passes and 4
// fails.
bool IndicesInRange(const RwUInt16* indices, RwInt32 numIndices, RwInt32 numVertices) {
  for (RwInt32 i = 0; i < numIndices; ++i) {
    if (indices[i] >= numVertices) return false;
  }
  return true;
}

}  // namespace

RwReal RwIm2DGetNearScreenZ() { return 0.0f; }
RwReal RwIm2DGetFarScreenZ() { return 1.0f; }

RwBool RwIm2DRenderPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices) {
  if (!ValidPrimitive(primType) || !vertices || numVertices < 1) return FALSE;
  // A null index list with a count of 0 stands for drawing the vertices in order.
  kit::Backend().Im2DDraw(primType, vertices, numVertices, nullptr, 0);
  return TRUE;
}

RwBool RwIm2DRenderIndexedPrimitive(RwPrimitiveType primType, RwIm2DVertex* vertices, RwInt32 numVertices,
                                    RwUInt16* indices, RwInt32 numIndices) {
  if (!ValidPrimitive(primType) || !vertices || numVertices < 1 || !indices || numIndices < 1) return FALSE;
  // The whole list is checked before drawing, so one bad index drops the entire call, not just its
  // primitive.
  if (!IndicesInRange(indices, numIndices, numVertices)) {
    OutputDebugStringA("RwIm2DRenderIndexedPrimitive: index beyond the vertices\n");
    return FALSE;
  }
  kit::Backend().Im2DDraw(primType, vertices, numVertices, indices, numIndices);
  return TRUE;
}

RwBool RwIm2DRenderLine(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2) {
  // Must come before the narrowing: 65536 would turn into index 0 and draw the wrong vertex. The
  // test against numVertices is left to the indexed call.
  if (vert1 < 0 || vert2 < 0 || vert1 > 0xFFFF || vert2 > 0xFFFF) return FALSE;
  RwUInt16 indices[2] = {static_cast<RwUInt16>(vert1), static_cast<RwUInt16>(vert2)};
  return RwIm2DRenderIndexedPrimitive(rwPRIMTYPELINELIST, vertices, numVertices, indices, 2);
}

RwBool RwIm2DRenderTriangle(RwIm2DVertex* vertices, RwInt32 numVertices, RwInt32 vert1, RwInt32 vert2, RwInt32 vert3) {
  if (vert1 < 0 || vert2 < 0 || vert3 < 0 || vert1 > 0xFFFF || vert2 > 0xFFFF || vert3 > 0xFFFF) return FALSE;
  RwUInt16 indices[3] = {static_cast<RwUInt16>(vert1), static_cast<RwUInt16>(vert2), static_cast<RwUInt16>(vert3)};
  return RwIm2DRenderIndexedPrimitive(rwPRIMTYPETRILIST, vertices, numVertices, indices, 3);
}

void* RwIm3DTransform(RwIm3DVertex* vertices, RwUInt32 numVertices, RwMatrix* ltm, RwUInt32 flags) {
  // 0x10000 vertices is as many as 16-bit indices can name, 0 to 65535.
  if (!vertices || numVertices < 1 || numVertices > 0x10000) return nullptr;
  // A refused call leaves the open transform as it was, so later draws still use the earlier
  // vertices.
  if (g_im3d.open) {
    OutputDebugStringA("RwIm3DTransform: the previous transform was not ended\n");
    return nullptr;
  }
  g_im3d.open = true;
  g_im3d.vertices = vertices;
  g_im3d.numVertices = static_cast<RwInt32>(numVertices);
  if (ltm) {
    g_im3d.ltm = *ltm;
  } else {
    RwMatrixSetIdentity(&g_im3d.ltm);
  }
  g_im3d.flags = flags;
  return vertices;
}

RwBool RwIm3DRenderPrimitive(RwPrimitiveType primType) {
  if (!g_im3d.open || !ValidPrimitive(primType)) return FALSE;
  kit::Backend().Im3DDraw(primType, g_im3d.vertices, g_im3d.numVertices, &g_im3d.ltm, g_im3d.flags, nullptr, 0);
  return TRUE;
}

RwBool RwIm3DRenderIndexedPrimitive(RwPrimitiveType primType, RwUInt16* indices, RwInt32 numIndices) {
  if (!g_im3d.open || !ValidPrimitive(primType) || !indices || numIndices < 1) return FALSE;
  if (!IndicesInRange(indices, numIndices, g_im3d.numVertices)) {
    OutputDebugStringA("RwIm3DRenderIndexedPrimitive: index beyond the vertices\n");
    return FALSE;
  }
  kit::Backend().Im3DDraw(primType, g_im3d.vertices, g_im3d.numVertices, &g_im3d.ltm, g_im3d.flags, indices,
                          numIndices);
  return TRUE;
}

// Needs an open transform, which the indexed call checks; here the numbers are only kept from
// wrapping in 16 bits.
RwBool RwIm3DRenderLine(RwInt32 vert1, RwInt32 vert2) {
  if (vert1 < 0 || vert2 < 0 || vert1 > 0xFFFF || vert2 > 0xFFFF) return FALSE;
  RwUInt16 indices[2] = {static_cast<RwUInt16>(vert1), static_cast<RwUInt16>(vert2)};
  return RwIm3DRenderIndexedPrimitive(rwPRIMTYPELINELIST, indices, 2);
}

RwBool RwIm3DRenderTriangle(RwInt32 vert1, RwInt32 vert2, RwInt32 vert3) {
  if (vert1 < 0 || vert2 < 0 || vert3 < 0 || vert1 > 0xFFFF || vert2 > 0xFFFF || vert3 > 0xFFFF) return FALSE;
  RwUInt16 indices[3] = {static_cast<RwUInt16>(vert1), static_cast<RwUInt16>(vert2), static_cast<RwUInt16>(vert3)};
  return RwIm3DRenderIndexedPrimitive(rwPRIMTYPETRILIST, indices, 3);
}

RwBool RwIm3DEnd() {
  if (!g_im3d.open) return FALSE;
  kit::Backend().Im3DEnd();
  // Forgets the borrowed vertices and lets the next RwIm3DTransform succeed.
  g_im3d = Im3DState{};
  return TRUE;
}
