#pragma once
// Collision trees that modellers' tools put on geometries (plug-in chunk
// 0x11D): a binary tree of splitting planes over the geometry's triangles.
// The game's own segment queries use bounding spheres, so the tree is only
// read (checked, so that a later user could trust it) and kept with its
// geometry.
//
// Chunk body: int32 leaf count n (at least 1), int32 triangle-map length k;
// n - 1 split records {uint32 (plane type << 16) | (left kind << 8) | right
// kind, uint32 (left index << 16) | right index, float32 left value, float32
// right value}, where a kind is rpCOLLISIONLEAF (index < n) or
// rpCOLLISIONBRANCH (a later split: own index < index < n - 1); n leaf records {uint32 (triangle count <<
// 16) | first map entry} whose entries lie inside the map; k int32 triangle
// indices, each below the geometry's triangle count.
#include <vector>

#include "platform/kit/Geometry.h"

enum RpCollisionNodeKind : RwUInt32 {
  rpCOLLISIONLEAF = 1,
  rpCOLLISIONBRANCH = 2,
};

struct RpCollisionSplit {
  RwUInt32 kinds;    // (plane type << 16) | (left kind << 8) | right kind
  RwUInt32 indices;  // (left index << 16) | right index
  RwReal leftValue;
  RwReal rightValue;
};

struct RpCollisionData {
  RwInt32 numLeaves;
  std::vector<RpCollisionSplit> splits;  // numLeaves - 1
  std::vector<RwUInt32> leaves;          // (triangle count << 16) | first map entry
  std::vector<RwInt32> triangleMap;
};

// Registers the plug-in on geometries (once; again is harmless).
RwBool RpCollisionPluginAttach();
// The tree read with the geometry, null when it had none.
const RpCollisionData* RpCollisionGeometryGetData(const RpGeometry* geometry);
