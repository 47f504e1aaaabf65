#pragma once
// Skinning: a geometry whose vertices follow the bones of a hierarchy. Each
// vertex names up to four bones (node indices of the hierarchy) with a weight
// each; each bone has an inverse bind matrix taking a vertex from the
// geometry's space into the bone's space at the bind pose. The skinned
// position is the weighted sum of the vertex carried by each bone's current
// matrix; the drawing back end asks for it with RpSkinAtomicComputeVertices.
// Plugins.md ("Skinning") fixes the spaces.
//
// The skin lives on the geometry (plug-in chunk 0x116, owned by it); the
// hierarchy it follows is set per atomic (not owned). An older form of the
// chunk on atomics is read only when the atomic's geometry has no skin yet.
#include <vector>

#include "platform/kit/Atomic.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Math.h"

struct RwMatrixWeights {
  RwReal w0;
  RwReal w1;
  RwReal w2;
  RwReal w3;
};

struct RpSkin {
  RwInt32 numBones;
  RwInt32 numVertices;
  std::vector<RwUInt32> boneIndices;      // per vertex: bone k in bits 8k..8k+7
  std::vector<RwMatrixWeights> weights;   // per vertex
  std::vector<RwMatrix> inverseMatrices;  // per bone: geometry space -> bone space at bind pose
  std::vector<RwInt32> boneTags;          // the word stored before each matrix (written as the bone index)
};

// Registers the plug-in on geometries and atomics (once; again is harmless).
RwBool RpSkinPluginAttach();

// A skin of `numVertices` vertices and `numBones` bones (at most 256: indices
// are bytes). Null when a weighted index is not below numBones, a value is
// not finite, or a count is out of range. inverseMatrices may be null
// (identity).
RpSkin* RpSkinCreate(RwInt32 numVertices, RwInt32 numBones, const RwMatrixWeights* weights, const RwUInt32* indices,
                     const RwMatrix* inverseMatrices);
RwBool RpSkinDestroy(RpSkin* skin);

// The geometry takes the skin (destroying one it had); null drops it. Refused
// (null) when the vertex counts differ.
RpGeometry* RpSkinGeometrySetSkin(RpGeometry* geometry, RpSkin* skin);
RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry);
RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic);

RwInt32 RpSkinGetNumBones(const RpSkin* skin);
const RwMatrixWeights* RpSkinGetVertexBoneWeights(const RpSkin* skin);
const RwUInt32* RpSkinGetVertexBoneIndices(const RpSkin* skin);
const RwMatrix* RpSkinGetSkinToBoneMatrices(const RpSkin* skin);

// The atomic's skinned vertices, in the atomic's own (frame) space so they
// are drawn with the atomic's world matrix like any other: `positions` (and
// `normals`, may be null) must hold the geometry's vertex count. The bind pose
// comes from the first morph target; the bones from the atomic's hierarchy's
// matrix array as the last update (and any scaling since) left it. Without a
// hierarchy, or with one of fewer nodes than the skin has bones, the bind pose
// is written and false returned; false too (nothing written) for an atomic
// without a skinned geometry.
RwBool RpSkinAtomicComputeVertices(RpAtomic* atomic, RwV3d* positions, RwV3d* normals);
