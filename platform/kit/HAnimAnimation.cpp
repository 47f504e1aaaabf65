/*
 * Reads, writes, checks and samples keyframe animations, and holds the quaternion arithmetic that
 * sampling needs. Keys come from a stream or from a caller filling `frames`; CheckKeys then makes
 * sure they form one time-ordered chain per node and copies them, grouped by node, into
 * `nodeKeys`. Sampling works on that grouped copy alone and refuses an animation whose `indexed`
 * flag is not set, so the index has to be built first. Writing goes back to `frames`, after the
 * same check.
 */
#include "platform/kit/HAnimAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/kit/Chunk.h"
#include "platform/kit/StreamError.h"
#include "platform/win32/Debug.h"

namespace {

constexpr RwInt32 kHeaderBytes = 20;  // version, scheme, count, flags, duration
constexpr RwReal kPi = 3.14159265358979323846f;
// Above this cosine the two rotations are so close that a normalised lerp is
// as good as a slerp and does not divide by a vanishing sine.
constexpr RwReal kSlerpLinearThreshold = 0.9995f;

bool Finite(RwReal v) { return std::isfinite(v); }

bool KeyFinite(const RpHAnimStdKeyFrame& k) {
  return Finite(k.time) && Finite(k.q.imag.x) && Finite(k.q.imag.y) && Finite(k.q.imag.z) && Finite(k.q.real) &&
         Finite(k.t.x) && Finite(k.t.y) && Finite(k.t.z);
}

void RefuseAnimation(const char* what) { RwErrorRaise(static_cast<int32_t>(rwID_HANIMANIMATION), E_RW_BADDATA, what); }

// Checks the keyframe links and, when `out` is given, fills its node index.
bool CheckKeys(const RpHAnimAnimation& a, RpHAnimAnimation* out) {
  char what[160];
  if (a.typeID != rpHANIMSTDKEYFRAMETYPEID) {
    RefuseAnimation("unknown keyframe scheme");
    return false;
  }
  if (a.numFrames < 0 || static_cast<size_t>(a.numFrames) != a.frames.size()) {
    RefuseAnimation("keyframe count does not match the keyframes");
    return false;
  }
  if (!Finite(a.duration) || a.duration < 0) {
    RefuseAnimation("duration is negative or not a number");
    return false;
  }
  const RwInt32 count = a.numFrames;
  // The run of leading keys without a previous one gives the node count. Links -1, -1, 0, 1, 2
  // make two nodes: keys 0, 2 and 4 belong to node 0, keys 1 and 3 to node 1.
  RwInt32 numNodes = 0;
  while (numNodes < count && a.frames[numNodes].prevFrame < 0) ++numNodes;
  std::vector<RwInt32> nodeOf(count, -1);
  // The latest key seen so far of each node. A link is accepted only when it names that key, so a
  // chain cannot fork.
  std::vector<RwInt32> tail(numNodes, -1);
  for (RwInt32 k = 0; k < count; ++k) {
    const RpHAnimStdKeyFrame& key = a.frames[k];
    if (!KeyFinite(key)) {
      std::snprintf(what, sizeof what, "keyframe %d holds a value that is not a number", k);
      RefuseAnimation(what);
      return false;
    }
    if (k < numNodes) {
      nodeOf[k] = k;
      tail[k] = k;
      continue;
    }
    RwInt32 prev = key.prevFrame;
    // The range tests come first because they guard the lookups after them: `nodeOf` is filled
    // only below k. An unlinked key after the leading run fails on prev < 0, and a link forward or
    // to the key itself on prev >= k. Equal times pass; only a step back in time is refused.
    if (prev < 0 || prev >= k || tail[nodeOf[prev]] != prev || key.time < a.frames[prev].time) {
      std::snprintf(what, sizeof what, "keyframe %d links to keyframe %d, which is not its node's latest earlier key",
                    k, prev);
      RefuseAnimation(what);
      return false;
    }
    nodeOf[k] = nodeOf[prev];
    tail[nodeOf[k]] = k;
  }
  if (!out) return true;
  std::vector<RwInt32> perNode(numNodes, 0);
  for (RwInt32 k = 0; k < count; ++k) ++perNode[nodeOf[k]];
  out->numNodes = numNodes;
  out->nodeStart.assign(numNodes + 1, 0);
  // Running sums turn counts into offsets: 3 and 2 keys give 0, 3, 5, so node n's keys run from
  // nodeStart[n] up to, not including, nodeStart[n + 1].
  for (RwInt32 n = 0; n < numNodes; ++n) out->nodeStart[n + 1] = out->nodeStart[n] + perNode[n];
  out->nodeKeys.resize(count);
  std::vector<RwInt32> fill(out->nodeStart.begin(), out->nodeStart.end() - 1);
  // File order is chain order within each node, so appending keeps each
  // node's keys sorted by time.
  for (RwInt32 k = 0; k < count; ++k) out->nodeKeys[fill[nodeOf[k]]++] = a.frames[k];
  out->indexed = true;
  return true;
}

RwReal QuatDot(const RtQuat& a, const RtQuat& b) {
  return a.imag.x * b.imag.x + a.imag.y * b.imag.y + a.imag.z * b.imag.z + a.real * b.real;
}

}  // namespace

// The new keys are unlinked identity poses at time 0, so left as they are each would count as a
// node of its own. The duration is stored unchecked and tested when the index is built.
RpHAnimAnimation* RpHAnimAnimationCreate(RwInt32 typeID, RwInt32 numFrames, RwInt32 flags, RwReal duration) {
  if (typeID != rpHANIMSTDKEYFRAMETYPEID || numFrames < 0) {
    RefuseAnimation("animation with an unknown scheme or a negative keyframe count");
    return nullptr;
  }
  auto* a = new RpHAnimAnimation;
  a->typeID = typeID;
  a->numFrames = numFrames;
  a->flags = flags;
  a->duration = duration;
  a->frames.assign(static_cast<size_t>(numFrames), RpHAnimStdKeyFrame{-1, 0, {{0, 0, 0}, 1}, {0, 0, 0}});
  return a;
}

// Null is accepted, as delete ignores it. A hierarchy playing the animation holds a bare pointer
// to it, so it has to be given another one, or null, before it is used again.
RwBool RpHAnimAnimationDestroy(RpHAnimAnimation* animation) {
  delete animation;
  return TRUE;
}

// `nodeKeys` holds copies, so a change to `frames` reaches the sampled poses only after another
// call. The flag drops first, so an animation that fails the check is refused by the interpolation
// functions even if it had an index before.
RwBool RpHAnimAnimationMakeIndex(RpHAnimAnimation* animation) {
  if (!animation) return FALSE;
  animation->indexed = false;
  return CheckKeys(*animation, animation) ? TRUE : FALSE;
}

RwInt32 RpHAnimAnimationGetNumNodes(const RpHAnimAnimation* animation) {
  return animation && animation->indexed ? animation->numNodes : 0;
}

RpHAnimAnimation* RpHAnimAnimationStreamRead(RwStream* stream) {
  int32_t head[4];
  float duration;
  if (!RwStreamReadInt32(stream, head, sizeof head) || !RwStreamReadRealValue(stream, &duration)) {
    RwErrorRaise(static_cast<int32_t>(rwID_HANIMANIMATION), E_RW_READ, "animation header cut short");
    return nullptr;
  }
  const int32_t version = head[0], scheme = head[1], count = head[2], flags = head[3];
  if (version != rpHANIMANIMATIONVERSION) {
    char what[80];
    std::snprintf(what, sizeof what, "animation version 0x%X is not 0x100", static_cast<unsigned>(version));
    RwErrorRaise(static_cast<int32_t>(rwID_HANIMANIMATION), E_RW_BADVERSION, what);
    return nullptr;
  }
  if (scheme != rpHANIMSTDKEYFRAMETYPEID) {
    RefuseAnimation("animation keyframe scheme is not 1");
    return nullptr;
  }
  // The count must fit in what the stream still holds before anything is
  // allocated for it.
  if (count < 0 || static_cast<uint64_t>(count) * kRpHAnimStdKeyFrameStreamSize > RwStreamRemaining(stream)) {
    RwErrorRaise(static_cast<int32_t>(rwID_HANIMANIMATION), E_RW_READ, "keyframe count runs past the chunk");
    return nullptr;
  }
  RpHAnimAnimation* a = RpHAnimAnimationCreate(scheme, count, flags, duration);
  for (int32_t k = 0; k < count; ++k) {
    float values[8];
    int32_t offset;
    if (!RwStreamReadReal(stream, values, sizeof values) || !RwStreamReadInt32Value(stream, &offset)) {
      RwErrorRaise(static_cast<int32_t>(rwID_HANIMANIMATION), E_RW_READ, "keyframes cut short");
      RpHAnimAnimationDestroy(a);
      return nullptr;
    }
    RpHAnimStdKeyFrame& key = a->frames[k];
    key.time = values[0];
    key.q = {{values[1], values[2], values[3]}, values[4]};
    key.t = {values[5], values[6], values[7]};
    // The stream links by byte offset, memory by index: offset 72 becomes key 2. Whether that key
    // is a valid link is left to the index check at the end.
    if (offset < 0) {
      key.prevFrame = -1;
    } else if (offset % kRpHAnimStdKeyFrameStreamSize != 0) {
      RefuseAnimation("keyframe link is not a whole keyframe offset");
      RpHAnimAnimationDestroy(a);
      return nullptr;
    } else {
      key.prevFrame = offset / kRpHAnimStdKeyFrameStreamSize;
    }
  }
  // An animation leaves this function only when indexed, ready for sampling. The check also covers
  // the duration, which was taken from the header as it stood.
  if (!RpHAnimAnimationMakeIndex(a)) {
    RpHAnimAnimationDestroy(a);
    return nullptr;
  }
  return a;
}

RpHAnimAnimation* RpHAnimAnimationReadFirst(RwStream* stream) {
  RpHAnimAnimation* a = nullptr;
  uint32_t length = 0;
  if (RwStreamFindChunk(stream, rwID_HANIMANIMATION, &length, nullptr) && RwStreamEnterChunk(stream, length)) {
    a = RpHAnimAnimationStreamRead(stream);
    RwStreamLeaveChunk(stream);
  }
  return a;
}

RpHAnimAnimation* RpHAnimAnimationRead(const char* filename) {
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, filename);
  if (!stream) return nullptr;
  RpHAnimAnimation* a = RpHAnimAnimationReadFirst(stream);
  RwStreamClose(stream, nullptr);
  if (!a) {
    std::string line = std::string("Cannot read animation file ") + (filename ? filename : "") + "\n";
    OutputDebugStringA(line.c_str());
  }
  return a;
}

// Two keyframes give 20 + 2 * 36 = 92 bytes. The value goes into the chunk header, so it has to
// change together with what the writer puts out.
RwInt32 RpHAnimAnimationStreamGetSize(const RpHAnimAnimation* animation) {
  if (!animation) return 0;
  return kHeaderBytes + animation->numFrames * kRpHAnimStdKeyFrameStreamSize;
}

const RpHAnimAnimation* RpHAnimAnimationStreamWrite(const RpHAnimAnimation* animation, RwStream* stream) {
  // Only animations our reader would take back are written.
  if (!animation || !CheckKeys(*animation, nullptr)) return nullptr;
  if (!RwStreamWriteChunkHeader(stream, rwID_HANIMANIMATION,
                                static_cast<uint32_t>(RpHAnimAnimationStreamGetSize(animation)))) {
    return nullptr;
  }
  int32_t head[4] = {rpHANIMANIMATIONVERSION, animation->typeID, animation->numFrames, animation->flags};
  if (!RwStreamWriteInt32(stream, head, sizeof head) || !RwStreamWriteRealValue(stream, animation->duration)) {
    return nullptr;
  }
  for (const RpHAnimStdKeyFrame& key : animation->frames) {
    float values[8] = {key.time, key.q.imag.x, key.q.imag.y, key.q.imag.z, key.q.real, key.t.x, key.t.y, key.t.z};
    int32_t offset = key.prevFrame < 0 ? -1 : key.prevFrame * kRpHAnimStdKeyFrameStreamSize;
    if (!RwStreamWriteReal(stream, values, sizeof values) || !RwStreamWriteInt32Value(stream, offset)) return nullptr;
  }
  return animation;
}

RwBool RpHAnimAnimationWrite(const RpHAnimAnimation* animation, const char* filename) {
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, filename);
  if (!stream) return FALSE;
  bool ok = RpHAnimAnimationStreamWrite(animation, stream) != nullptr;
  if (!RwStreamClose(stream, nullptr)) ok = false;
  return ok ? TRUE : FALSE;
}

RwBool RpHAnimAnimationInterpolateNode(const RpHAnimAnimation* animation, RwInt32 node, RwReal time, RtQuat* q,
                                       RwV3d* t) {
  return RpHAnimAnimationInterpolateNodeFrom(animation, node, time, nullptr, q, t);
}

RwBool RpHAnimAnimationInterpolateNodeFrom(const RpHAnimAnimation* animation, RwInt32 node, RwReal time,
                                           RwInt32* cursor, RtQuat* q, RwV3d* t) {
  if (!animation || !animation->indexed || node < 0 || node >= animation->numNodes) return FALSE;
  const RpHAnimStdKeyFrame* first = animation->nodeKeys.data() + animation->nodeStart[node];
  const RpHAnimStdKeyFrame* last = animation->nodeKeys.data() + animation->nodeStart[node + 1];
  const RwInt32 count = static_cast<RwInt32>(last - first);
  // First key later than `time`: a few keys on from the cursor when the
  // cursor's key is not later, else by halving the whole list. Both give the
  // same key.
  const RpHAnimStdKeyFrame* after = nullptr;
  constexpr RwInt32 kNearSteps = 4;
  // The cursor is range-checked because callers may pass anything, -1 from an earlier call
  // included. With keys at 0, 1, 2 and 3, cursor 0 and time 1.5, the walk passes key 1, stops at
  // key 2 and leaves the cursor at 1.
  if (cursor && *cursor >= 0 && *cursor < count && !(time < first[*cursor].time)) {
    RwInt32 i = *cursor + 1;
    for (RwInt32 steps = 0; i < count && !(time < first[i].time) && steps < kNearSteps; ++steps) ++i;
    if (i == count || time < first[i].time) after = first + i;
  }
  if (!after) {
    after = std::upper_bound(first, last, time, [](RwReal v, const RpHAnimStdKeyFrame& k) { return v < k.time; });
  }
  if (cursor) *cursor = static_cast<RwInt32>(after - first) - 1;
  if (after == first || after == last) {
    // An indexed node has at least its leading key, so `last - 1` exists. The first key holds
    // before its time and the last key from its time on.
    const RpHAnimStdKeyFrame& k = after == first ? *first : *(last - 1);
    if (q) *q = k.q;
    if (t) *t = k.t;
    return TRUE;
  }
  const RpHAnimStdKeyFrame& a = *(after - 1);
  const RpHAnimStdKeyFrame& b = *after;
  // b.time > time >= a.time, so the span is positive.
  RwReal f = (time - a.time) / (b.time - a.time);
  if (q) RtQuatSlerp(q, &a.q, &b.q, f);
  if (t) {
    *t = {a.t.x + (b.t.x - a.t.x) * f, a.t.y + (b.t.y - a.t.y) * f, a.t.z + (b.t.z - a.t.z) * f};
  }
  return TRUE;
}

// The half angle in radians is degrees times pi / 360: 90 degrees gives 0.785, hence a sine and a
// cosine of 0.707. A zero length from the normalising gives the identity rotation.
RtQuat* RtQuatSetFromAxisAngle(RtQuat* q, const RwV3d* axis, RwReal angleDegrees) {
  RwV3d n;
  if (RwV3dNormalize(&n, axis) == 0) {
    *q = {{0, 0, 0}, 1};
    return q;
  }
  RwReal half = angleDegrees * (kPi / 360.0f);
  RwReal s = std::sin(half);
  *q = {{n.x * s, n.y * s, n.z * s}, std::cos(half)};
  return q;
}

RtQuat* RtQuatSlerp(RtQuat* out, const RtQuat* a, const RtQuat* b, RwReal f) {
  RtQuat to = *b;
  RwReal cosine = QuatDot(*a, *b);
  // A quaternion and its negative are the same rotation, so a negative cosine means that the other
  // sign of `b` is nearer. Flipping it takes the short way round.
  if (cosine < 0) {
    to = {{-b->imag.x, -b->imag.y, -b->imag.z}, -b->real};
    cosine = -cosine;
  }
  if (f <= 0) {
    *out = *a;
    return out;
  }
  if (f >= 1) {
    *out = to;
    return out;
  }
  RwReal wa, wb;
  if (cosine > kSlerpLinearThreshold) {
    wa = 1.0f - f;
    wb = f;
  } else {
    // Here the cosine lies between 0 and the threshold, so acos stays in its domain and the sine
    // is no less than about 0.03. For rotations 90 degrees apart the angle is 45 degrees, and f =
    // 0.5 weights both by 0.383 / 0.707 = 0.541.
    RwReal angle = std::acos(cosine);
    RwReal s = std::sin(angle);
    wa = std::sin((1.0f - f) * angle) / s;
    wb = std::sin(f * angle) / s;
  }
  RtQuat r = {{a->imag.x * wa + to.imag.x * wb, a->imag.y * wa + to.imag.y * wb, a->imag.z * wa + to.imag.z * wb},
              a->real * wa + to.real * wb};
  // Only the lerp shortens the quaternion; slerp weights keep unit inputs at unit length.
  if (cosine > kSlerpLinearThreshold) {
    RwReal len = std::sqrt(QuatDot(r, r));
    if (len > 0) r = {{r.imag.x / len, r.imag.y / len, r.imag.z / len}, r.real / len};
  }
  *out = r;
  return out;
}

// Expects a unit quaternion, as nothing is normalised here. The rows are the images of the three
// axes: 90 degrees about z (z = w = 0.707) gives right (0, 1, 0), up (-1, 0, 0) and at (0, 0, 1).
RwMatrix* RtQuatConvertToMatrix(const RtQuat* q, RwMatrix* m) {
  const RwReal x = q->imag.x, y = q->imag.y, z = q->imag.z, w = q->real;
  m->right = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w)};
  m->up = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w)};
  m->at = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y)};
  m->pos = {0, 0, 0};
  m->flags = 0;
  m->pad1 = m->pad2 = m->pad3 = 0;
  return m;
}
