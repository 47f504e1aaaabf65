#pragma once
// MeshCopy: a plain copy of the vertices and triangles of one atomic of a
// model, grouped by material, for the scenery that draws with the Direct3D
// device itself (the weather globe, the trees, the grenades, the water)
// rather than through the kit's world.
#include <cstdint>

#include "platform/kit/Atomic.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Texture.h"

// Position, normal and one pair of texture coordinates: the vertex format
// position | normal | one texture-coordinate set.
struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

// The triangles of one material: three 16-bit vertex indices per triangle,
// in the geometry's triangle order. The group holds one reference to the
// material's texture (null when untextured).
struct MeshGroup {
  RwTexture* texture = nullptr;
  int32_t indexCount = 0;
  uint16_t* indices = nullptr;
};

struct MeshCopy {
  int32_t vertexCount = 0;
  int32_t groupCount = 0;
  MeshVertex* vertices = nullptr;
  MeshGroup* groups = nullptr;  // one per material of the geometry, in material order

  // Frees the arrays and drops the groups' texture references; the caller
  // deletes the record itself.
  void Free();
};

// A new copy of the clump's first atomic; null without one (see below).
MeshCopy* CopyClumpMesh(RpClump* clump);
// A new copy of the atomic's geometry; null when the atomic, its geometry,
// the first morph target's positions or normals, the first texture-
// coordinate set or the triangles are missing.
MeshCopy* CopyAtomicMesh(RpAtomic* atomic);
