#pragma once
// Keyframe animations of bone hierarchies (the contents of .anm files): a
// duration and a list of standard keyframes, each a time, a rotation
// quaternion and a translation for one node, linked to the previous keyframe
// of the same node. How keyframes map to nodes, the order they are stored in
// and how poses between them are interpolated are fixed in Plugins.md
// ("Keyframe animations"); in short: the leading keyframes without a previous
// one are the nodes' first keys in node order, every other key names its
// node's previous key, and a pose is the slerp of the rotations and the lerp
// of the translations of the two keys around the time.
//
// An animation owns its keyframes; a hierarchy playing it only points to it.
#include <vector>

#include "platform/kit/Math.h"
#include "platform/kit/Stream.h"

constexpr RwInt32 rpHANIMSTDKEYFRAMETYPEID = 1;  // the only keyframe scheme
constexpr RwInt32 rpHANIMANIMATIONVERSION = 0x100;
constexpr RwInt32 kRpHAnimStdKeyFrameStreamSize = 36;

// Rotation quaternion: imag = (x, y, z), real = w. A rotation by angle a about
// unit axis n is (n sin(a/2), cos(a/2)), turning the same way as RwMatrixRotate.
struct RtQuat {
  RwV3d imag;
  RwReal real;
};

struct RpHAnimStdKeyFrame {
  RwInt32 prevFrame;  // index of the same node's previous keyframe; -1 for a node's first
  RwReal time;
  RtQuat q;
  RwV3d t;
};

struct RpHAnimAnimation {
  RwInt32 typeID;  // rpHANIMSTDKEYFRAMETYPEID
  RwInt32 numFrames;
  RwInt32 flags;  // kept as read, unused
  RwReal duration;
  std::vector<RpHAnimStdKeyFrame> frames;

  // Worked out by RpHAnimAnimationMakeIndex (the readers call it): the number
  // of nodes and, per node, its keys in time order.
  RwInt32 numNodes = 0;
  std::vector<RwInt32> nodeStart;  // numNodes + 1 offsets into nodeKeys
  std::vector<RpHAnimStdKeyFrame> nodeKeys;
  bool indexed = false;
};

// A new animation of `numFrames` zeroed keyframes (fill `frames`, then call
// RpHAnimAnimationMakeIndex). Null for an unknown scheme or a bad count.
RpHAnimAnimation* RpHAnimAnimationCreate(RwInt32 typeID, RwInt32 numFrames, RwInt32 flags, RwReal duration);
RwBool RpHAnimAnimationDestroy(RpHAnimAnimation* animation);

// Checks the keyframe links (see Plugins.md) and builds the per-node index.
// False, with a diagnostic, when the keyframes do not form one chain per node
// or hold values that are not finite.
RwBool RpHAnimAnimationMakeIndex(RpHAnimAnimation* animation);
RwInt32 RpHAnimAnimationGetNumNodes(const RpHAnimAnimation* animation);

// Reads the animation file at a game path: the first animation chunk in it.
RpHAnimAnimation* RpHAnimAnimationRead(const char* filename);
// Reads the first animation chunk of a stream (a file's, or a block's in
// memory); null when there is none or it cannot be read.
RpHAnimAnimation* RpHAnimAnimationReadFirst(RwStream* stream);
// Reads an animation chunk's body; the stream must be just past the chunk's
// header (after RwStreamFindChunk(stream, rwID_HANIMANIMATION, ...)). Null on
// bad data, a wrong version or scheme, or a short read; nothing is kept.
RpHAnimAnimation* RpHAnimAnimationStreamRead(RwStream* stream);
// Writes the whole animation chunk (header and body).
const RpHAnimAnimation* RpHAnimAnimationStreamWrite(const RpHAnimAnimation* animation, RwStream* stream);
// Bytes of the chunk body RpHAnimAnimationStreamWrite writes.
RwInt32 RpHAnimAnimationStreamGetSize(const RpHAnimAnimation* animation);
// Writes an animation file at a game path (one animation chunk).
RwBool RpHAnimAnimationWrite(const RpHAnimAnimation* animation, const char* filename);

// The pose of one node at `time`: exact at a key's time, slerp/lerp between
// keys, the first key before it and the last one after the node's keys end.
// False when the node is not in the animation.
RwBool RpHAnimAnimationInterpolateNode(const RpHAnimAnimation* animation, RwInt32 node, RwReal time, RtQuat* q,
                                       RwV3d* t);
// The same pose, looked for first from `*cursor` (the node's key that began
// the span last time) a few keys onward, as a clock moving forward finds it;
// anywhere else the whole list is searched. `*cursor` then holds the key
// that begins the span (-1 before the first). The answer never depends on
// the cursor, which may hold anything.
RwBool RpHAnimAnimationInterpolateNodeFrom(const RpHAnimAnimation* animation, RwInt32 node, RwReal time,
                                           RwInt32* cursor, RtQuat* q, RwV3d* t);

// Quaternions.
RtQuat* RtQuatSetFromAxisAngle(RtQuat* q, const RwV3d* axis, RwReal angleDegrees);
// Shortest-path spherical interpolation, f in [0, 1]; f = 0 gives a, f = 1 b
// (or -b, the same rotation).
RtQuat* RtQuatSlerp(RtQuat* out, const RtQuat* a, const RtQuat* b, RwReal f);
// The rotation as the 3x3 part of `m`; pos is set to 0.
RwMatrix* RtQuatConvertToMatrix(const RtQuat* q, RwMatrix* m);
