#pragma once
// Mesh partitions (plug-in chunk 0x50E on geometries): the triangles of a
// geometry grouped by material as index lists (or strips), as a model file
// may carry them. The kit draws from the geometry's triangles, grouped by
// material when drawn, so a partition is read, checked and kept, never used
// to draw, and never written.
//
// Chunk body: uint32 flags (1: triangle strips), int32 mesh count, int32
// total index count; per mesh: int32 index count, int32 material index, then
// (unless the geometry is native) that many int32 vertex indices.
#include <vector>

#include "platform/kit/Geometry.h"

struct RpMesh {
  RwInt32 materialIndex;
  std::vector<RwUInt32> indices;
};

struct RpMeshHeader {
  RwUInt32 flags;  // 1: triangle strips
  RwInt32 totalIndices;
  std::vector<RpMesh> meshes;
};

constexpr RwUInt32 rpMESHHEADERTRISTRIP = 0x1;

// Registers the plug-in on geometries (the engine does this at RwEngineInit).
RwBool RpMeshPluginAttach();
// The partition a geometry was read with; null when its file had none.
const RpMeshHeader* RpGeometryGetMeshHeader(const RpGeometry* geometry);
