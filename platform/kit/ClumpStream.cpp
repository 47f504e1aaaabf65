// Reading clump chunks of model files: the atomic count, the frame list, the
// geometry list, the atomics and the clump's extension. Model files are
// outside input: counts are checked against the bytes left in their chunk
// before anything is made for them, every index against the list it points
// into, and a failure anywhere destroys everything built so far.
#include <cstdio>
#include <vector>

#include "platform/kit/Chunk.h"
#include "platform/kit/Clump.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/Skin.h"
#include "platform/kit/StreamError.h"

namespace {

// The first version whose clumps carry a geometry list (and whose atomics
// point into it).
constexpr uint32_t kGeometryListVersion = 0x30400;
// One frame record of a frame list: four rows, the parent index and a word
// nobody reads.
constexpr uint32_t kFrameRecordBytes = 56;
// The smallest atomic chunk: its header and a 12-byte struct.
constexpr uint32_t kSmallestAtomicBytes = kRwChunkHeaderSize * 2 + 12;
// The smallest geometry chunk: a struct head and an empty material list.
constexpr uint32_t kSmallestGeometryBytes = kRwChunkHeaderSize * 3 + 28 + 4;

bool BadData(const char* what) {
  RwErrorRaise(0, E_RW_BADDATA, what);
  return false;
}

// A geometry chunk's body (bounded), for the geometry list, the atomics and
// the level-of-detail plug-in.
RpGeometry* ReadGeometryChunk(RwStream* stream, RwUInt32, RwUInt32) { return RpGeometryStreamRead(stream); }

bool ReadNextGeometry(RwStream* stream, RpGeometry** out) {
  uint32_t length;
  if (!kit::EnterNextChunk(stream, rwID_GEOMETRY, "geometry", &length, nullptr)) return false;
  *out = RpGeometryStreamRead(stream);
  if (!*out) return false;
  if (!RwStreamLeaveChunk(stream)) {
    RpGeometryDestroy(*out);
    *out = nullptr;
    return false;
  }
  return true;
}

// The frame list: the frames linked by their parent indices, frame 0 the
// clump's frame, then one extension per frame. Every frame hangs below frame
// 0, so the clump owns them all once it has frame 0.
bool ReadFrameList(RwStream* stream, RpClump* clump, std::vector<RwFrame*>* frames) {
  uint32_t length;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "frame list struct", &length, nullptr)) return false;
  RwInt32 count;
  if (!RwStreamReadInt32Value(stream, &count)) return false;
  if (count < 1 || static_cast<uint64_t>(count) * kFrameRecordBytes > RwStreamRemaining(stream)) {
    return BadData("frame count out of range");
  }
  for (RwInt32 i = 0; i < count; ++i) {
    float rows[12];
    RwInt32 parent, unused;
    if (!RwStreamReadReal(stream, rows, sizeof rows) || !RwStreamReadInt32Value(stream, &parent) ||
        !RwStreamReadInt32Value(stream, &unused)) {
      return false;
    }
    if (parent >= i) return BadData("frame's parent index is not an earlier frame");
    // A second root would belong to nothing the clump owns.
    if (parent < 0 && i > 0) return BadData("frame list holds a second root frame");
    RwFrame* frame = RwFrameCreate();
    if (!frame) return false;
    RwMatrix* m = RwFrameGetMatrix(frame);
    m->right = {rows[0], rows[1], rows[2]};
    m->up = {rows[3], rows[4], rows[5]};
    m->at = {rows[6], rows[7], rows[8]};
    m->pos = {rows[9], rows[10], rows[11]};
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(frame);
    if (i == 0) {
      RpClumpSetFrame(clump, frame);
    } else {
      RwFrameAddChild((*frames)[static_cast<size_t>(parent)], frame);
    }
    frames->push_back(frame);
  }
  if (!RwStreamLeaveChunk(stream)) return false;
  for (RwFrame* frame : *frames) {
    if (!kit::FramePluginStreams().ReadExtension(stream, frame)) return false;
  }
  return true;
}

// The geometry list: a count, then that many geometry chunks.
bool ReadGeometryList(RwStream* stream, std::vector<RpGeometry*>* geometries) {
  uint32_t length;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "geometry list struct", &length, nullptr)) return false;
  RwInt32 count;
  if (!RwStreamReadInt32Value(stream, &count) || !RwStreamLeaveChunk(stream)) return false;
  if (count < 0 || static_cast<uint64_t>(count) * kSmallestGeometryBytes > RwStreamRemaining(stream)) {
    return BadData("geometry count out of range");
  }
  for (RwInt32 i = 0; i < count; ++i) {
    RpGeometry* g = nullptr;
    if (!ReadNextGeometry(stream, &g)) return false;
    geometries->push_back(g);
  }
  return true;
}

// One atomic: its struct, its geometry (from the list or its own chunk) and
// its extension; added to the clump on its frame.
bool ReadAtomic(RwStream* stream, RpClump* clump, const std::vector<RwFrame*>& frames,
                const std::vector<RpGeometry*>* geometries) {
  uint32_t length, version;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "atomic struct", &length, &version)) return false;
  const bool pointsIntoList = version >= kGeometryListVersion;
  RwInt32 words[3];
  RwInt32 frameIndex = 0, geometryIndex = -1, flags = 0;
  if (pointsIntoList) {
    if (!RwStreamReadInt32Value(stream, &frameIndex) || !RwStreamReadInt32(stream, words, sizeof words)) return false;
    geometryIndex = words[0];
    flags = words[1];
  } else {
    if (!RwStreamReadInt32Value(stream, &frameIndex) || !RwStreamReadInt32(stream, words, 8)) return false;
    flags = words[0];
  }
  if (!RwStreamLeaveChunk(stream)) return false;
  if (frameIndex < 0 || frameIndex >= static_cast<RwInt32>(frames.size())) {
    return BadData("atomic's frame index past the frame list");
  }
  RpGeometry* geometry = nullptr;
  if (geometries && pointsIntoList) {
    if (geometryIndex < 0 || geometryIndex >= static_cast<RwInt32>(geometries->size())) {
      return BadData("atomic's geometry index past the geometry list");
    }
    geometry = RpGeometryAddRef((*geometries)[static_cast<size_t>(geometryIndex)]);
  } else if (!ReadNextGeometry(stream, &geometry)) {
    return false;
  }
  RpAtomic* atomic = RpAtomicCreate();
  if (!atomic) {
    RpGeometryDestroy(geometry);
    return false;
  }
  RpAtomicSetGeometry(atomic, geometry, 0);
  RpGeometryDestroy(geometry);  // the atomic holds its reference
  RpAtomicSetFrame(atomic, frames[static_cast<size_t>(frameIndex)]);
  RpAtomicSetFlags(atomic, static_cast<RwUInt32>(flags) & 0xFF);
  // In the clump before the extension, so the clump takes it down on failure.
  RpClumpAddAtomic(clump, atomic);
  return kit::AtomicPluginStreams().ReadExtension(stream, atomic) != FALSE;
}

// A skin names bones by node index: a clump whose skins name more bones than
// its hierarchy has nodes would read past the hierarchy's matrices.
bool SkinsFitHierarchy(RpClump* clump) {
  RpHAnimHierarchy* h = RpHAnimFrameFindHierarchy(RpClumpGetFrame(clump));
  if (!h) return true;
  for (RpAtomic* atomic : clump->atomics) {
    const RpSkin* skin = RpSkinGeometryGetSkin(RpAtomicGetGeometry(atomic));
    if (skin && RpSkinGetNumBones(skin) > h->numNodes) return BadData("skin names bones past its hierarchy");
  }
  return true;
}

}  // namespace

RpClump* RpClumpStreamRead(RwStream* stream) {
  const uint32_t start = RwStreamTell(stream);
  RpLODAtomicSetGeometryReader(ReadGeometryChunk);
  uint32_t length, version;
  if (!kit::EnterNextChunk(stream, rwID_STRUCT, "clump struct", &length, &version)) return nullptr;
  RwInt32 atomicCount;
  if (!RwStreamReadInt32Value(stream, &atomicCount) || !RwStreamLeaveChunk(stream)) return nullptr;
  if (atomicCount < 0 || static_cast<uint64_t>(atomicCount) * kSmallestAtomicBytes > RwStreamRemaining(stream)) {
    BadData("atomic count out of range");
    return nullptr;
  }
  RpClump* clump = RpClumpCreate();
  if (!clump) return nullptr;
  std::vector<RwFrame*> frames;
  std::vector<RpGeometry*> geometries;
  const bool hasList = version >= kGeometryListVersion;
  uint32_t partLength;
  bool ok = kit::EnterNextChunk(stream, rwID_FRAMELIST, "frame list", &partLength, nullptr) &&
            ReadFrameList(stream, clump, &frames) && RwStreamLeaveChunk(stream);
  if (ok && hasList) {
    ok = kit::EnterNextChunk(stream, rwID_GEOMETRYLIST, "geometry list", &partLength, nullptr) &&
         ReadGeometryList(stream, &geometries) && RwStreamLeaveChunk(stream);
  }
  for (RwInt32 i = 0; ok && i < atomicCount; ++i) {
    ok = kit::EnterNextChunk(stream, rwID_ATOMIC, "atomic", &partLength, nullptr) &&
         ReadAtomic(stream, clump, frames, hasList ? &geometries : nullptr) && RwStreamLeaveChunk(stream);
  }
  // The atomics hold their own references to the list's geometries.
  for (RpGeometry* g : geometries) RpGeometryDestroy(g);
  ok = ok && kit::ClumpPluginStreams().ReadExtension(stream, clump) && SkinsFitHierarchy(clump);
  if (!ok) {
    // Frames not yet under frame 0 cannot exist: each is linked as it is made.
    RpClumpDestroy(clump);
    return nullptr;
  }
  // The chunk's header came before `start`.
  clump->streamSize = kRwChunkHeaderSize + (RwStreamTell(stream) - start);
  return clump;
}

RwUInt32 RpClumpStreamGetSize(const RpClump* clump) { return clump ? clump->streamSize : 0; }
