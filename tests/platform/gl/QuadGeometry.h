#pragma once
// Test helper for the drawing tests: a small quad geometry.
#include "platform/kit/Geometry.h"
#include "platform/kit/Material.h"

namespace gl_testing {

// A quad of half-size `half` around the frame's origin facing -z (the
// camera), wound counter-clockwise on the screen, with one material.
inline RpGeometry* QuadGeometry(float half, RwUInt32 flags, RpMaterial* material,
                                RwRGBA prelit = {255, 255, 255, 255}) {
  RpGeometry* g = RpGeometryCreate(4, 2, rpGEOMETRYPOSITIONS | flags);
  RpMorphTarget* t = RpGeometryGetMorphTarget(g, 0);
  RwV3d* v = RpMorphTargetGetVertices(t);
  v[0] = {half, -half, 0};
  v[1] = {-half, -half, 0};
  v[2] = {-half, half, 0};
  v[3] = {half, half, 0};
  if (RwV3d* n = RpMorphTargetGetVertexNormals(t)) {
    for (int i = 0; i < 4; ++i) n[i] = {0, 0, -1};
  }
  if (RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, rwTEXTURECOORDINATEINDEX0)) {
    uv[0] = {0, 1};
    uv[1] = {1, 1};
    uv[2] = {1, 0};
    uv[3] = {0, 0};
  }
  if (RwRGBA* c = RpGeometryGetPreLightColors(g)) {
    for (int i = 0; i < 4; ++i) c[i] = prelit;
  }
  RpTriangle* tris = RpGeometryGetTriangles(g);
  RpGeometryTriangleSetVertexIndices(g, &tris[0], 0, 1, 2);
  RpGeometryTriangleSetVertexIndices(g, &tris[1], 0, 2, 3);
  RpGeometryTriangleSetMaterial(g, &tris[0], material);
  RpGeometryTriangleSetMaterial(g, &tris[1], material);
  RwSphere sphere;
  RpMorphTargetCalcBoundingSphere(t, &sphere);
  RpMorphTargetSetBoundingSphere(t, &sphere);
  return g;
}

}  // namespace gl_testing
