#pragma once
// Bone hierarchies: the skeleton of an animated model. A hierarchy lists its
// nodes in depth-first order - node id, index and push/pop flags that encode
// the tree - and sits on one frame of the model (its root bone); every bone
// frame carries its node id. Attached to the frames by id, a hierarchy plays
// one keyframe animation: time moves forward or back, and each update works
// out the nodes' matrices - into the attached frames' modelling matrices and
// into the hierarchy's matrix array (the bone matrices skinning uses and game
// code may scale). Plugins.md ("Bone hierarchies") gives the rules.
//
// The frame plug-in (chunk 0x11E) carries, on every frame, its node id and, on
// the root bone frame, the hierarchy, which that frame owns.
#include <cstdint>
#include <vector>

#include "platform/kit/Frame.h"
#include "platform/kit/HAnimAnimation.h"
#include "platform/kit/Math.h"

enum RpHAnimHierarchyFlag : RwInt32 {
  rpHANIMHIERARCHYNOMATRICES = 0x02,                 // no matrix array
  rpHANIMHIERARCHYUPDATEMODELLINGMATRICES = 0x1000,  // update writes the bone frames' modelling matrices
  rpHANIMHIERARCHYUPDATELTMS = 0x2000,               // the matrix array holds world matrices (else hierarchy space)
};

// Node flags: a node with PUSH has a later sibling (its parent's matrix is
// remembered for it); a node with POP has no children (the next node's parent
// is the remembered matrix).
enum RpHAnimNodeFlag : RwInt32 {
  rpHANIMPOPPARENTMATRIX = 0x01,
  rpHANIMPUSHPARENTMATRIX = 0x02,
};

constexpr RwInt32 rpHANIMHIERARCHYVERSION = 0x100;
// The node id of a frame that is no bone.
constexpr RwInt32 rpHANIMNOID = -1;

struct RpHAnimNodeInfo {
  RwInt32 nodeID;
  RwInt32 nodeIndex;
  RwInt32 flags;
  RwFrame* pFrame;  // set by RpHAnimHierarchyAttach; null when no frame has the id
};

struct RpHAnimHierarchy {
  RwInt32 flags;
  RwInt32 numNodes;
  RwInt32 maxKeyFrameSize;
  RwMatrix* pMatrixArray;  // numNodes matrices; null with rpHANIMHIERARCHYNOMATRICES
  std::vector<RpHAnimNodeInfo> nodeInfo;
  RwFrame* parentFrame;  // the frame the hierarchy sits on (its root bone)

  RpHAnimAnimation* currentAnim;  // not owned
  RwReal currentTime;
  std::vector<RwMatrix> matrixStorage;  // backs pMatrixArray; never shrinks, so pointers into it stay good
  std::vector<RwMatrix> localScratch;   // per node, reused by every update
  std::vector<RwMatrix> modelScratch;
  std::vector<RwInt32> keyCursor;  // per node, where the last update found its keys
  // The last update's space and node parents (-1: the space), and, while
  // `matricesPending`, which nodes' matrices it worked out (see
  // kit::HAnimHierarchyUpdatePose).
  RwMatrix space;
  std::vector<RwInt32> parentNode;
  std::vector<uint8_t> nodeDone;
  bool matricesPending = false;
};

// Registers the frame plug-in (once; again is harmless).
RwBool RpHAnimPluginAttach();

// A hierarchy of `numNodes` nodes (flags and ids in depth-first order; either
// may be null for 0 and 0..n-1). Null for a negative count.
RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize);
// Frees a hierarchy that no frame owns (one set on a frame goes with it).
RpHAnimHierarchy* RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy);

// The frame takes the hierarchy (destroying one it owned before; null only
// drops it). The hierarchy's parentFrame becomes the frame.
RwFrame* RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpHAnimFrameGetHierarchy(RwFrame* frame);
RwFrame* RpHAnimFrameSetID(RwFrame* frame, RwInt32 id);
RwInt32 RpHAnimFrameGetID(const RwFrame* frame);
// The hierarchy on `frame`, else the first found among its descendants (depth
// first, children in order); null when there is none.
RpHAnimHierarchy* RpHAnimFrameFindHierarchy(RwFrame* frame);

// Setting flags without rpHANIMHIERARCHYNOMATRICES gives the hierarchy a
// matrix array when it had none.
RpHAnimHierarchy* RpHAnimHierarchySetFlags(RpHAnimHierarchy* hierarchy, RwInt32 flags);
RwInt32 RpHAnimHierarchyGetFlags(const RpHAnimHierarchy* hierarchy);
// Links each node to the first frame, depth first from the hierarchy's frame,
// whose node id is the node's; nodes without such a frame keep none.
RpHAnimHierarchy* RpHAnimHierarchyAttach(RpHAnimHierarchy* hierarchy);
RpHAnimHierarchy* RpHAnimHierarchyDetach(RpHAnimHierarchy* hierarchy);
// Index of the node with `id`, -1 when none.
RwInt32 RpHAnimIDGetIndex(const RpHAnimHierarchy* hierarchy, RwInt32 id);
RwMatrix* RpHAnimHierarchyGetMatrixArray(RpHAnimHierarchy* hierarchy);

// Playing. The animation must have one node per hierarchy node (else refused,
// the old one kept); the time starts at 0.
RwBool RpHAnimHierarchySetCurrentAnim(RpHAnimHierarchy* hierarchy, RpHAnimAnimation* animation);
RpHAnimAnimation* RpHAnimHierarchyGetCurrentAnim(const RpHAnimHierarchy* hierarchy);
// Clamped to 0..duration.
RwBool RpHAnimHierarchySetCurrentAnimTime(RpHAnimHierarchy* hierarchy, RwReal time);
RwReal RpHAnimHierarchyGetCurrentAnimTime(const RpHAnimHierarchy* hierarchy);
// Moves the time forward (Add) or back (Sub); past either end it wraps round,
// so a played animation loops.
RwBool RpHAnimHierarchyAddAnimTime(RpHAnimHierarchy* hierarchy, RwReal time);
RwBool RpHAnimHierarchySubAnimTime(RpHAnimHierarchy* hierarchy, RwReal time);
// Works out the pose at the current time (without an animation: the attached
// frames' modelling matrices, identity for unattached nodes).
RwBool RpHAnimHierarchyUpdateMatrices(RpHAnimHierarchy* hierarchy);

namespace kit {
// The world matrix of hierarchy space (what matrix-array entries are relative
// to without rpHANIMHIERARCHYUPDATELTMS): the LTM of the hierarchy frame's
// parent, identity when there is none. Skinning places bones with it.
RwMatrix* HAnimHierarchySpaceToWorld(RpHAnimHierarchy* hierarchy, RwMatrix* out);
// RpHAnimHierarchyUpdateMatrices for a hierarchy whose matrix array is
// mostly read by drawing: the local pose and the bone frames as there, but
// only the matrices of the `count` nodes in `needed` (and their ancestors)
// are worked out now; the others wait, with the update's space, until
// HAnimHierarchyCompleteMatrices (skinning calls it before reading them),
// which gives each the value the full update would have given it.
RwBool HAnimHierarchyUpdatePose(RpHAnimHierarchy* hierarchy, const RwInt32* needed, RwInt32 count);
void HAnimHierarchyCompleteMatrices(RpHAnimHierarchy* hierarchy);
}  // namespace kit
