/*
 * Ties bone hierarchies to frame trees and turns the current animation time into node matrices. A
 * plugin block in the frame holds its bone id, its hierarchy and the node it is linked to; the
 * stream callbacks load and save the id and the owned hierarchy, and attaching matches ids in the
 * tree to node ids. A pose update runs in a fixed order: local poses, starting space, parents,
 * node matrices parent before child, and last the bone frames. A caller needing just some nodes
 * can update those with their ancestors and complete the others later from the same stored local
 * poses.
 */
#include "platform/kit/HAnimHierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/kit/Chunk.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

// A bone chain longer than this is no skeleton a model carries; the cap keeps a
// corrupt count from asking for much.
constexpr RwInt32 kMaxNodes = 4096;

// Every frame's block.
struct FrameData {
  RwInt32 id;
  RpHAnimHierarchy* hierarchy;   // owned when hierarchy->parentFrame is this frame
  RpHAnimHierarchy* attachedTo;  // the hierarchy one of whose nodes links here
  RwInt32 attachedNode;
};

// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 HierarchyFrameOffset() { return kit::FrameRegistry().GetOffset(rwID_HANIMPLUGIN); }

FrameData* DataOf(RwFrame* frame) {
  return frame && HierarchyFrameOffset() >= 0 ? RWPLUGINOFFSET(FrameData, frame, HierarchyFrameOffset()) : nullptr;
}
const FrameData* DataOf(const RwFrame* frame) {
  return frame && HierarchyFrameOffset() >= 0
             ? reinterpret_cast<const FrameData*>(reinterpret_cast<const RwUInt8*>(frame) + HierarchyFrameOffset())
             : nullptr;
}

RwMatrix IdentityMatrix() {
  RwMatrix m{};
  RwMatrixSetIdentity(&m);
  return m;
}

void RefuseHierarchy(const char* what) { RwErrorRaise(static_cast<int32_t>(rwID_HANIMPLUGIN), E_RW_BADDATA, what); }

// A frame may since have been linked to another hierarchy, so its block is cleared only when it
// still names this one.
void UnlinkHierarchy(RpHAnimHierarchy* h) {
  for (RpHAnimNodeInfo& node : h->nodeInfo) {
    if (FrameData* d = DataOf(node.pFrame)) {
      if (d->attachedTo == h) d->attachedTo = nullptr;
    }
    node.pFrame = nullptr;
  }
}

// Unlinking comes before the delete so that the linked frames do not keep a pointer to freed
// memory. The owning frame's `hierarchy` field is not touched here: the callers clear or replace
// it.
void FreeHierarchy(RpHAnimHierarchy* h) {
  if (!h) return;
  UnlinkHierarchy(h);
  delete h;
}

void* ConstructHierarchy(void* object, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(FrameData, object, offset) = FrameData{rpHANIMNOID, nullptr, nullptr, -1};
  return object;
}

// A frame can go before the hierarchy it is linked to, so its node drops the link first and later
// pose updates do not reach for the frame. The hierarchy in the block is freed only if it names
// this frame as its parent.
void* DestructHierarchy(void* object, RwInt32 offset, RwInt32) {
  auto* frame = static_cast<RwFrame*>(object);
  FrameData* d = RWPLUGINOFFSET(FrameData, object, offset);
  if (d->attachedTo && d->attachedNode >= 0 && d->attachedNode < d->attachedTo->numNodes) {
    d->attachedTo->nodeInfo[d->attachedNode].pFrame = nullptr;
  }
  d->attachedTo = nullptr;
  if (d->hierarchy && d->hierarchy->parentFrame == frame) FreeHierarchy(d->hierarchy);
  d->hierarchy = nullptr;
  return object;
}

// A copied frame keeps its node id; a hierarchy has one owner, so the copy gets
// none.
void* CopyHierarchy(void* dst, const void* src, RwInt32 offset, RwInt32) {
  FrameData* out = RWPLUGINOFFSET(FrameData, dst, offset);
  const auto* in = reinterpret_cast<const FrameData*>(static_cast<const RwUInt8*>(src) + offset);
  out->id = in->id;
  return dst;
}

RwStream* ReadHierarchy(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  auto* frame = static_cast<RwFrame*>(object);
  FrameData* d = RWPLUGINOFFSET(FrameData, object, offset);
  RwInt32 head[3];
  if (!RwStreamReadInt32(stream, head, sizeof head)) return nullptr;
  const RwInt32 version = head[0], id = head[1], n = head[2];
  if (version != rpHANIMHIERARCHYVERSION) {
    RwErrorRaise(static_cast<int32_t>(rwID_HANIMPLUGIN), E_RW_BADVERSION, "bone hierarchy version is not 0x100");
    return nullptr;
  }
  d->id = id;
  // A count of zero is a plain bone: the frame gets its id and no node table follows.
  if (n == 0) return stream;
  // A table of n nodes takes 8 bytes of header and 12 per node, so 32 bytes for two. Testing this
  // in 64 bits against what the stream still holds keeps a bad count from sizing the vectors
  // below.
  if (n < 0 || n > kMaxNodes || static_cast<uint64_t>(n) * 12 + 8 > RwStreamRemaining(stream)) {
    RefuseHierarchy("bone hierarchy node count out of range");
    return nullptr;
  }
  RwInt32 hierarchyHead[2];
  if (!RwStreamReadInt32(stream, hierarchyHead, sizeof hierarchyHead)) return nullptr;
  std::vector<RwInt32> ids(n), flags(n);
  for (RwInt32 i = 0; i < n; ++i) {
    RwInt32 node[3];
    if (!RwStreamReadInt32(stream, node, sizeof node)) return nullptr;
    // The node table is the matrix array's order: node i says index i.
    if (node[1] != i) {
      RefuseHierarchy("bone hierarchy node index out of order");
      return nullptr;
    }
    ids[i] = node[0];
    flags[i] = node[2];
  }
  RpHAnimHierarchy* h = RpHAnimHierarchyCreate(n, flags.data(), ids.data(), hierarchyHead[0], hierarchyHead[1]);
  if (!h) return nullptr;
  // The frame now owns the hierarchy, but no node is linked to a frame yet; that takes
  // RpHAnimHierarchyAttach, once the tree below exists.
  RpHAnimFrameSetHierarchy(frame, h);
  return stream;
}

bool OwnsHierarchy(const RwFrame* frame, const FrameData* d) {
  return d->hierarchy && d->hierarchy->parentFrame == frame;
}

// Has to agree with WriteHierarchy byte for byte. A plain bone takes 12 bytes, an owned hierarchy
// of three nodes 12 + 8 + 36 = 56, and a frame with neither an id nor a hierarchy of its own 0.
RwInt32 HierarchySize(const void* object, RwInt32 offset, RwInt32) {
  const auto* frame = static_cast<const RwFrame*>(object);
  const auto* d = reinterpret_cast<const FrameData*>(static_cast<const RwUInt8*>(object) + offset);
  bool owns = OwnsHierarchy(frame, d);
  if (d->id == rpHANIMNOID && !owns) return 0;
  return 12 + (owns ? 8 + 12 * d->hierarchy->numNodes : 0);
}

RwStream* WriteHierarchy(RwStream* stream, RwInt32, const void* object, RwInt32 offset, RwInt32) {
  const auto* frame = static_cast<const RwFrame*>(object);
  const auto* d = reinterpret_cast<const FrameData*>(static_cast<const RwUInt8*>(object) + offset);
  bool owns = OwnsHierarchy(frame, d);
  RwInt32 head[3] = {rpHANIMHIERARCHYVERSION, d->id, owns ? d->hierarchy->numNodes : 0};
  if (!RwStreamWriteInt32(stream, head, sizeof head)) return nullptr;
  if (!owns) return stream;
  const RpHAnimHierarchy* h = d->hierarchy;
  // The matrix-array choice is the only flag a file carries.
  RwInt32 hierarchyHead[2] = {h->flags & rpHANIMHIERARCHYNOMATRICES, h->maxKeyFrameSize};
  if (!RwStreamWriteInt32(stream, hierarchyHead, sizeof hierarchyHead)) return nullptr;
  for (RwInt32 i = 0; i < h->numNodes; ++i) {
    RwInt32 node[3] = {h->nodeInfo[i].nodeID, i, h->nodeInfo[i].flags};
    if (!RwStreamWriteInt32(stream, node, sizeof node)) return nullptr;
  }
  return stream;
}

void EnsureMatrixArray(RpHAnimHierarchy* h) {
  if (h->flags & rpHANIMHIERARCHYNOMATRICES) return;
  if (h->matrixStorage.size() < static_cast<size_t>(h->numNodes)) h->matrixStorage.assign(h->numNodes, IdentityMatrix());
  h->pMatrixArray = h->numNodes > 0 ? h->matrixStorage.data() : nullptr;
}

// Depth first, children in order, with an explicit stack: a frame tree read
// from a file may be as deep as it is long.
template <typename Visit>
void ForEachBelow(RwFrame* frame, Visit visit) {
  std::vector<RwFrame*> pending;
  for (RwFrame* child = frame ? frame->child : nullptr; child; child = child->next) pending.push_back(child);
  // The stack pops from the back, so children are reversed to come out in order. With children A
  // and B, and C below A, the stack goes B A, then B C, and the visits are A, C, B. The starting
  // frame itself is not visited, and a visitor ends the walk by returning false.
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    RwFrame* f = pending.back();
    pending.pop_back();
    if (!visit(f)) return;
    size_t mark = pending.size();
    for (RwFrame* child = f->child; child; child = child->next) pending.push_back(child);
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
  }
}

RpHAnimHierarchy* FindBelow(RwFrame* frame) {
  RpHAnimHierarchy* found = nullptr;
  ForEachBelow(frame, [&](RwFrame* f) {
    found = RpHAnimFrameGetHierarchy(f);
    return found == nullptr;
  });
  return found;
}

// Where several frames carry one id, the first in depth-first order gets the node and the others
// are not linked. Ids without a node are passed over.
void AttachBelow(RpHAnimHierarchy* h, RwFrame* top) {
  ForEachBelow(top, [&](RwFrame* frame) {
    FrameData* d = DataOf(frame);
    if (d && d->id != rpHANIMNOID) {
      RwInt32 index = RpHAnimIDGetIndex(h, d->id);
      if (index >= 0 && !h->nodeInfo[index].pFrame) {
        h->nodeInfo[index].pFrame = frame;
        d->attachedTo = h;
        d->attachedNode = index;
      }
    }
    return true;
  });
}

// Brings a time into the range 0 to duration, both ends included. For a duration of 2, 5 becomes
// 1, -0.5 becomes 1.5, and 2 stays 2 instead of jumping to the start. An animation without length
// stays at 0.
RwReal WrapTime(RwReal time, RwReal duration) {
  if (!(duration > 0)) return 0;
  if (time > duration) {
    time = std::fmod(time, duration);
  } else if (time < 0) {
    time = std::fmod(time, duration);
    if (time < 0) time += duration;
  }
  return time;
}

}  // namespace

RwBool RpHAnimPluginAttach() {
  // Refused outside the engine's attach window (after RwEngineInit, before
  // RwEngineOpen).
  if (!kit::EngineAttachPlugin("hierarchical animation")) return FALSE;
  const RwInt32 frameOffset = RwFrameRegisterPlugin(sizeof(FrameData), rwID_HANIMPLUGIN, ConstructHierarchy, DestructHierarchy, CopyHierarchy);
  if (frameOffset < 0) return FALSE;
  return RwFrameRegisterPluginStream(rwID_HANIMPLUGIN, ReadHierarchy, WriteHierarchy, HierarchySize) >= 0 ? TRUE : FALSE;
}

// Without `nodeIDs` a node's id is its index; without `nodeFlags` its flags are 0. The pose
// functions rely on the scratch and cursor arrays having numNodes entries. The caller owns the
// result until RpHAnimFrameSetHierarchy hands it to a frame.
RpHAnimHierarchy* RpHAnimHierarchyCreate(RwInt32 numNodes, const RwInt32* nodeFlags, const RwInt32* nodeIDs,
                                         RwInt32 flags, RwInt32 maxKeyFrameSize) {
  if (numNodes < 0 || numNodes > kMaxNodes) {
    RwErrorRaise(static_cast<int32_t>(rwID_HANIMPLUGIN), E_RW_BADPARAM, "bad hierarchy node count");
    return nullptr;
  }
  auto* h = new RpHAnimHierarchy{};
  h->flags = flags;
  h->numNodes = numNodes;
  h->maxKeyFrameSize = maxKeyFrameSize;
  h->pMatrixArray = nullptr;
  h->parentFrame = nullptr;
  h->currentAnim = nullptr;
  h->currentTime = 0;
  h->nodeInfo.resize(numNodes);
  for (RwInt32 i = 0; i < numNodes; ++i) {
    h->nodeInfo[i] = {nodeIDs ? nodeIDs[i] : i, i, nodeFlags ? nodeFlags[i] : 0, nullptr};
  }
  h->localScratch.assign(numNodes, IdentityMatrix());
  h->modelScratch.assign(numNodes, IdentityMatrix());
  h->keyCursor.assign(numNodes, 0);
  EnsureMatrixArray(h);
  return h;
}

// The owner's block is cleared first, so that destroying the frame later does not free the
// hierarchy again. The null result lets a caller clear its own pointer in the same statement.
RpHAnimHierarchy* RpHAnimHierarchyDestroy(RpHAnimHierarchy* hierarchy) {
  if (!hierarchy) return nullptr;
  if (FrameData* d = DataOf(hierarchy->parentFrame)) {
    if (d->hierarchy == hierarchy) d->hierarchy = nullptr;
  }
  FreeHierarchy(hierarchy);
  return nullptr;
}

// A former hierarchy that the frame owns is freed, so passing null destroys it and pointers to it
// held elsewhere go stale. Setting the one already there returns early, which keeps it from being
// freed and then stored.
RwFrame* RpHAnimFrameSetHierarchy(RwFrame* frame, RpHAnimHierarchy* hierarchy) {
  FrameData* d = DataOf(frame);
  if (!d) return nullptr;
  if (d->hierarchy == hierarchy) return frame;
  if (d->hierarchy && d->hierarchy->parentFrame == frame) FreeHierarchy(d->hierarchy);
  d->hierarchy = hierarchy;
  if (hierarchy) {
    // A hierarchy has one owner: take it from a frame that had it.
    if (FrameData* old = DataOf(hierarchy->parentFrame)) {
      if (old->hierarchy == hierarchy && hierarchy->parentFrame != frame) old->hierarchy = nullptr;
    }
    hierarchy->parentFrame = frame;
  }
  return frame;
}

RpHAnimHierarchy* RpHAnimFrameGetHierarchy(RwFrame* frame) {
  FrameData* d = DataOf(frame);
  return d ? d->hierarchy : nullptr;
}

RwFrame* RpHAnimFrameSetID(RwFrame* frame, RwInt32 id) {
  FrameData* d = DataOf(frame);
  if (!d) return nullptr;
  d->id = id;
  return frame;
}

RwInt32 RpHAnimFrameGetID(const RwFrame* frame) {
  const FrameData* d = DataOf(frame);
  return d ? d->id : rpHANIMNOID;
}

RpHAnimHierarchy* RpHAnimFrameFindHierarchy(RwFrame* frame) {
  if (!frame) return nullptr;
  if (RpHAnimHierarchy* h = RpHAnimFrameGetHierarchy(frame)) return h;
  return FindBelow(frame);
}

RpHAnimHierarchy* RpHAnimHierarchySetFlags(RpHAnimHierarchy* hierarchy, RwInt32 flags) {
  if (!hierarchy) return nullptr;
  hierarchy->flags = flags;
  EnsureMatrixArray(hierarchy);
  return hierarchy;
}

RwInt32 RpHAnimHierarchyGetFlags(const RpHAnimHierarchy* hierarchy) { return hierarchy ? hierarchy->flags : 0; }

// Old links go first, so this can be run again after the frame tree or the ids change. The owning
// frame is matched separately because AttachBelow looks only at frames below it; coming first, it
// wins over a lower frame with the same id. Nodes without a match keep a null frame.
RpHAnimHierarchy* RpHAnimHierarchyAttach(RpHAnimHierarchy* hierarchy) {
  if (!hierarchy || !hierarchy->parentFrame) return nullptr;
  UnlinkHierarchy(hierarchy);
  FrameData* d = DataOf(hierarchy->parentFrame);
  if (d && d->id != rpHANIMNOID) {
    RwInt32 index = RpHAnimIDGetIndex(hierarchy, d->id);
    if (index >= 0) {
      hierarchy->nodeInfo[index].pFrame = hierarchy->parentFrame;
      d->attachedTo = hierarchy;
      d->attachedNode = index;
    }
  }
  AttachBelow(hierarchy, hierarchy->parentFrame);
  return hierarchy;
}

RpHAnimHierarchy* RpHAnimHierarchyDetach(RpHAnimHierarchy* hierarchy) {
  if (!hierarchy) return nullptr;
  UnlinkHierarchy(hierarchy);
  return hierarchy;
}

RwInt32 RpHAnimIDGetIndex(const RpHAnimHierarchy* hierarchy, RwInt32 id) {
  if (!hierarchy) return -1;
  for (RwInt32 i = 0; i < hierarchy->numNodes; ++i) {
    if (hierarchy->nodeInfo[i].nodeID == id) return i;
  }
  return -1;
}

RwMatrix* RpHAnimHierarchyGetMatrixArray(RpHAnimHierarchy* hierarchy) {
  return hierarchy ? hierarchy->pMatrixArray : nullptr;
}

// Node i of the hierarchy plays node i of the animation, whatever the ids, hence the equal counts.
// A refusal leaves the current animation and time as they were; null stops playing. The key
// cursors are not reset, since the lookup accepts any value. The animation is not owned and has to
// outlive its use here.
RwBool RpHAnimHierarchySetCurrentAnim(RpHAnimHierarchy* hierarchy, RpHAnimAnimation* animation) {
  if (!hierarchy) return FALSE;
  if (animation) {
    if (!animation->indexed && !RpHAnimAnimationMakeIndex(animation)) return FALSE;
    if (animation->numNodes != hierarchy->numNodes) {
      char what[120];
      std::snprintf(what, sizeof what, "animation of %d nodes refused by a hierarchy of %d", animation->numNodes,
                    hierarchy->numNodes);
      RwErrorRaise(static_cast<int32_t>(rwID_HANIMPLUGIN), E_RW_BADPARAM, what);
      return FALSE;
    }
  }
  hierarchy->currentAnim = animation;
  hierarchy->currentTime = 0;
  return TRUE;
}

RpHAnimAnimation* RpHAnimHierarchyGetCurrentAnim(const RpHAnimHierarchy* hierarchy) {
  return hierarchy ? hierarchy->currentAnim : nullptr;
}

// Clamps where RpHAnimHierarchyAddAnimTime wraps: with a duration of 2, setting 3 gives 2, while
// adding 1 at 1.5 gives 0.5.
RwBool RpHAnimHierarchySetCurrentAnimTime(RpHAnimHierarchy* hierarchy, RwReal time) {
  if (!hierarchy || !hierarchy->currentAnim) return FALSE;
  RwReal duration = hierarchy->currentAnim->duration;
  if (!std::isfinite(time) || time < 0) time = 0;
  if (time > duration) time = duration;
  hierarchy->currentTime = time;
  return TRUE;
}

RwReal RpHAnimHierarchyGetCurrentAnimTime(const RpHAnimHierarchy* hierarchy) {
  return hierarchy ? hierarchy->currentTime : 0.0f;
}

RwBool RpHAnimHierarchyAddAnimTime(RpHAnimHierarchy* hierarchy, RwReal time) {
  if (!hierarchy || !hierarchy->currentAnim || !std::isfinite(time)) return FALSE;
  hierarchy->currentTime = WrapTime(hierarchy->currentTime + time, hierarchy->currentAnim->duration);
  return TRUE;
}

RwBool RpHAnimHierarchySubAnimTime(RpHAnimHierarchy* hierarchy, RwReal time) {
  if (!std::isfinite(time)) return FALSE;
  return RpHAnimHierarchyAddAnimTime(hierarchy, -time);
}

namespace {

// Local (parent-relative) pose of every node at the current time.
void LocalPose(RpHAnimHierarchy& h) {
  const RwInt32 n = h.numNodes;
  for (RwInt32 i = 0; i < n; ++i) {
    RwMatrix& local = h.localScratch[i];
    RtQuat q;
    RwV3d t;
    // The animation has first say, then the bone frame's own matrix, then the identity. With no
    // animation, a matrix set on a linked bone frame therefore shapes the pose.
    if (h.currentAnim &&
        RpHAnimAnimationInterpolateNodeFrom(h.currentAnim, i, h.currentTime, &h.keyCursor[i], &q, &t)) {
      RtQuatConvertToMatrix(&q, &local);
      local.pos = t;
    } else if (h.nodeInfo[i].pFrame) {
      local = *RwFrameGetMatrix(h.nodeInfo[i].pFrame);
    } else {
      local = IdentityMatrix();
    }
  }
}

// The parent of every node (-1: the hierarchy's own space) by the push/pop
// flags: each node's parent is the node before it, unless that one ended a
// branch (pop), when it is the parent remembered by the last push.
void ParentNodes(const RpHAnimHierarchy& h, std::vector<RwInt32>& parents) {
  const RwInt32 n = h.numNodes;
  parents.resize(n);
  RwInt32 stack[64];
  std::vector<RwInt32> deep;
  RwInt32 depth = 0;
  RwInt32 parent = -1;
  // Flags none, push, pop, none give the parents -1, 0, 1, 0: node 1 saves its own parent 0, node
  // 2 hangs from node 1, and its pop brings 0 back for node 3. A parent's index is thus always
  // lower than its child's, which the update loops depend on.
  for (RwInt32 i = 0; i < n; ++i) {
    parents[i] = parent;
    const RwInt32 flags = h.nodeInfo[i].flags;
    // Push is handled before pop, so a node with both flags is a leaf whose next node gets the
    // same parent.
    if (flags & rpHANIMPUSHPARENTMATRIX) {
      if (depth < 64) {
        stack[depth] = parent;
      } else {
        deep.push_back(parent);
      }
      ++depth;
    }
    if (flags & rpHANIMPOPPARENTMATRIX) {
      // A pop with nothing pushed goes back to the hierarchy's own space.
      if (depth == 0) {
        parent = -1;
      } else {
        --depth;
        if (depth < 64) {
          parent = stack[depth];
        } else {
          parent = deep.back();
          deep.pop_back();
        }
      }
    } else {
      parent = i;
    }
  }
}

// The bone frames take the local pose.
void WriteBoneFrames(RpHAnimHierarchy& h) {
  if (!(h.flags & rpHANIMHIERARCHYUPDATEMODELLINGMATRICES)) return;
  for (RwInt32 i = 0; i < h.numNodes; ++i) {
    RwFrame* frame = h.nodeInfo[i].pFrame;
    if (!frame) continue;
    *RwFrameGetMatrix(frame) = h.localScratch[i];
    RwFrameUpdateObjects(frame);
  }
}

// Node i's matrix from its local pose and its parent's: one product.
void NodeMatrix(RpHAnimHierarchy& h, RwInt32 i) {
  // The parent's entry in `modelScratch` has to be current already, so callers go through the
  // nodes in index order. A node without a parent starts from `space`.
  const RwInt32 parent = h.parentNode[i];
  RwMatrixMultiply(&h.modelScratch[i], &h.localScratch[i], parent < 0 ? &h.space : &h.modelScratch[parent]);
  if (h.pMatrixArray) h.pMatrixArray[i] = h.modelScratch[i];
}

// For world matrices the walk starts from the world matrix of hierarchy
// space, worked out before the bone frames below it are marked changed.
void TakeSpace(RpHAnimHierarchy& h) {
  h.space = IdentityMatrix();
  if (h.pMatrixArray && (h.flags & rpHANIMHIERARCHYUPDATELTMS)) kit::HAnimHierarchySpaceToWorld(&h, &h.space);
}

}  // namespace

RwBool RpHAnimHierarchyUpdateMatrices(RpHAnimHierarchy* hierarchy) {
  if (!hierarchy) return FALSE;
  RpHAnimHierarchy& h = *hierarchy;
  LocalPose(h);
  TakeSpace(h);
  ParentNodes(h, h.parentNode);
  for (RwInt32 i = 0; i < h.numNodes; ++i) NodeMatrix(h, i);
  h.matricesPending = false;
  WriteBoneFrames(h);
  return TRUE;
}

namespace kit {

RwMatrix* HAnimHierarchySpaceToWorld(RpHAnimHierarchy* hierarchy, RwMatrix* out) {
  // The space is that of the owning frame's parent, not of the owning frame, because that frame
  // may itself be a node and its matrix is then already part of the walk.
  RwFrame* parent = hierarchy && hierarchy->parentFrame ? RwFrameGetParent(hierarchy->parentFrame) : nullptr;
  if (parent) {
    *out = *RwFrameGetLTM(parent);
  } else {
    RwMatrixSetIdentity(out);
  }
  return out;
}

}  // namespace kit

namespace kit {

// With parents -1, 0, 1, 0 and node 2 needed, nodes 2, 1 and 0 get matrices and node 3 waits for
// HAnimHierarchyCompleteMatrices, its array entry unchanged until then. Entries of `needed`
// outside the hierarchy are ignored. Local poses are worked out for all nodes regardless.
RwBool HAnimHierarchyUpdatePose(RpHAnimHierarchy* hierarchy, const RwInt32* needed, RwInt32 count) {
  if (!hierarchy) return FALSE;
  RpHAnimHierarchy& h = *hierarchy;
  const RwInt32 n = h.numNodes;
  LocalPose(h);
  TakeSpace(h);
  ParentNodes(h, h.parentNode);
  h.nodeDone.assign(n, 0);
  for (RwInt32 k = 0; k < count; ++k) {
    if (needed[k] >= 0 && needed[k] < n) h.nodeDone[needed[k]] = 1;
  }
  // A node's parent comes before it: walking back marks every ancestor.
  for (RwInt32 i = n - 1; i >= 0; --i) {
    if (h.nodeDone[i] && h.parentNode[i] >= 0) h.nodeDone[h.parentNode[i]] = 1;
  }
  for (RwInt32 i = 0; i < n; ++i) {
    if (h.nodeDone[i]) NodeMatrix(h, i);
  }
  h.matricesPending = true;
  WriteBoneFrames(h);
  return TRUE;
}

void HAnimHierarchyCompleteMatrices(RpHAnimHierarchy* hierarchy) {
  if (!hierarchy || !hierarchy->matricesPending) return;
  RpHAnimHierarchy& h = *hierarchy;
  // Uses the local poses, space and parents stored by the last HAnimHierarchyUpdatePose, so a time
  // set since then has no effect. Rising order means a skipped node's parent is ready, either from
  // that update or from an earlier turn of this loop.
  for (RwInt32 i = 0; i < h.numNodes; ++i) {
    if (!h.nodeDone[i]) NodeMatrix(h, i);
  }
  h.matricesPending = false;
}

}  // namespace kit
