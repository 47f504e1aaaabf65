/*
 * Gives each atomic a table of geometries for different distances and picks one by how far the
 * atomic is from a chosen camera. The table lives in plugin data inside the atomic and is filled
 * from a stream or through RpLODAtomicSetGeometry. The atomic's own geometry stays with the
 * atomic; ownLevel only says which level it stands for. RpLODAtomicSelectLOD computes and stores a
 * level, which RpLODAtomicGetCurrentLOD returns later. The camera, range and geometry reader are
 * shared by all atomics.
 */
#include "platform/kit/LODAtomic.h"

#include <cmath>

#include "platform/kit/Chunk.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

// Sixteen 32-bit words: five of state, the own level, then one flag for each of the ten levels.
constexpr RwInt32 kStructBytes = 64;

struct LODData {
  // Taken from the stream and passed on to clones; level selection does not use them.
  RwInt32 state[5];
  RwInt32 ownLevel;
  RwInt32 levelFlags[RPLODATOMICMAXLOD];
  RpGeometry* levels[RPLODATOMICMAXLOD];  // one reference each; the own level's slot stays null
  RwInt32 currentLOD;
};

// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 AtomicOffset() { return kit::AtomicRegistry().GetOffset(rwID_LODATMPLUGIN); }
// Only a borrowed pointer: no reference is taken, so the camera must be unset here before it is
// destroyed.
RwCamera* lodCamera = nullptr;
RwReal lodRange = kRpLODAtomicDefaultRange;
RpLODAtomicGeometryReader geometryReader = nullptr;

// Null when the atomic is null or the plugin is not registered; the public functions turn that
// into null or 0.
LODData* LodDataOf(const RpAtomic* atomic) {
  if (!atomic || AtomicOffset() < 0) return nullptr;
  return reinterpret_cast<LODData*>(reinterpret_cast<RwUInt8*>(const_cast<RpAtomic*>(atomic)) + AtomicOffset());
}

// Clears each slot after giving up its reference, so a repeated call finds nothing left to
// release.
void ReleaseLevels(LODData* d) {
  for (RpGeometry*& g : d->levels) {
    if (g) RpGeometryDestroy(g);
    g = nullptr;
  }
}

// The slots must start null, because ReleaseLevels takes any other value for a reference it holds.
void* ConstructLod(void* object, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(LODData, object, offset) = LODData{};
  return object;
}

void* DestructLod(void* object, RwInt32 offset, RwInt32) {
  ReleaseLevels(RWPLUGINOFFSET(LODData, object, offset));
  return object;
}

// A cloned atomic shares the level geometries (one more reference each).
void* CopyLod(void* dst, const void* src, RwInt32 offset, RwInt32) {
  LODData* out = RWPLUGINOFFSET(LODData, dst, offset);
  const auto* in = reinterpret_cast<const LODData*>(static_cast<const RwUInt8*>(src) + offset);
  // The target's own references go first; the assignment would overwrite the pointers and leak
  // them.
  ReleaseLevels(out);
  *out = *in;
  for (RpGeometry* g : out->levels) {
    if (g) RpGeometryAddRef(g);
  }
  return dst;
}

// Reads the struct, then one geometry chunk for each flagged level except the own one, in rising
// order.
RwStream* ReadLod(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  LODData* d = RWPLUGINOFFSET(LODData, object, offset);
  uint32_t length = 0, version = 0;
  if (!RwStreamFindChunk(stream, rwID_STRUCT, &length, &version)) return nullptr;
  if (length < static_cast<uint32_t>(kStructBytes) || !RwStreamEnterChunk(stream, length)) {
    RwErrorRaise(static_cast<int32_t>(rwID_LODATMPLUGIN), E_RW_BADDATA, "level-of-detail struct too short");
    return nullptr;
  }
  RwInt32 words[16];
  bool ok = RwStreamReadInt32(stream, words, sizeof words) != nullptr;
  // Left before the result is tested, so that a failed read leaves the chunk too.
  RwStreamLeaveChunk(stream);
  if (!ok) return nullptr;
  const RwInt32 own = words[5];
  // Checked before ReleaseLevels, so a bad value leaves the atomic's present levels untouched.
  if (own < 0 || own >= RPLODATOMICMAXLOD) {
    RwErrorRaise(static_cast<int32_t>(rwID_LODATMPLUGIN), E_RW_BADDATA, "own level of detail outside 0..9");
    return nullptr;
  }
  ReleaseLevels(d);
  for (int i = 0; i < 5; ++i) d->state[i] = words[i];
  d->ownLevel = own;
  for (int i = 0; i < RPLODATOMICMAXLOD; ++i) d->levelFlags[i] = words[6 + i];
  for (RwInt32 level = 0; level < RPLODATOMICMAXLOD; ++level) {
    if (level == own || d->levelFlags[level] == 0) continue;
    if (!RwStreamFindChunk(stream, rwID_GEOMETRY, &length, &version)) return nullptr;
    // Without a reader the chunk is still stepped over, so the search for the next level starts
    // behind it. The level keeps its flag but has no geometry.
    if (!geometryReader) {
      if (!RwStreamSkip(stream, length)) return nullptr;
      continue;
    }
    if (!RwStreamEnterChunk(stream, length)) return nullptr;
    RpGeometry* g = geometryReader(stream, length, version);
    RwStreamLeaveChunk(stream);
    // Levels read before a failure stay in their slots and are released with the atomic.
    if (!g) return nullptr;
    // The reader's reference is taken over as it is; adding another would leak the geometry.
    d->levels[level] = g;
  }
  return stream;
}

// A camera without a frame has no position; `ok` tells that apart from a camera at the origin.
RwV3d CameraPosition(RwCamera* camera, bool* ok) {
  RwFrame* frame = RwCameraGetFrame(camera);
  *ok = frame != nullptr;
  return frame ? RwFrameGetLTM(frame)->pos : RwV3d{0, 0, 0};
}

}  // namespace

RwBool RpLODAtomicPluginAttach() {
  // Refused outside the engine's attach window (after RwEngineInit, before
  // RwEngineOpen).
  if (!kit::EngineAttachPlugin("LOD atomics")) return FALSE;
  const RwInt32 atomicOffset = RpAtomicRegisterPlugin(sizeof(LODData), rwID_LODATMPLUGIN, ConstructLod, DestructLod, CopyLod);
  if (atomicOffset < 0) return FALSE;
  // ReadLod and kept: nothing writes level-of-detail chunks.
  return RpAtomicRegisterPluginStream(rwID_LODATMPLUGIN, ReadLod, nullptr, nullptr) >= 0 ? TRUE : FALSE;
}

void RpLODAtomicSetGeometryReader(RpLODAtomicGeometryReader reader) { geometryReader = reader; }

RwCamera* RpLODAtomicSetCamera(RwCamera* camera) {
  lodCamera = camera;
  return camera;
}

RwCamera* RpLODAtomicGetCamera() { return lodCamera; }

RwBool RpLODAtomicSetRange(RwReal farRange) {
  // Written as a negated test so that NaN is refused too. The range is a divisor in
  // RpLODAtomicSelectLOD and must not be zero.
  if (!(farRange > 0) || !std::isfinite(farRange)) return FALSE;
  lodRange = farRange;
  return TRUE;
}

RwReal RpLODAtomicGetRange() { return lodRange; }

RpAtomic* RpLODAtomicSetGeometry(RpAtomic* atomic, RwInt32 lod, RpGeometry* geometry) {
  LODData* d = LodDataOf(atomic);
  if (!d || lod < 0 || lod >= RPLODATOMICMAXLOD) return nullptr;
  if (lod == d->ownLevel) {
    RpAtomicSetGeometry(atomic, geometry, 0);
    return atomic;
  }
  // The new reference is taken before the old one is dropped: if both are the same geometry, the
  // other order could destroy it in between.
  if (geometry) RpGeometryAddRef(geometry);
  if (d->levels[lod]) RpGeometryDestroy(d->levels[lod]);
  d->levels[lod] = geometry;
  d->levelFlags[lod] = geometry ? 1 : 0;
  return atomic;
}

RpGeometry* RpLODAtomicGetGeometry(RpAtomic* atomic, RwInt32 lod) {
  LODData* d = LodDataOf(atomic);
  if (!d || lod < 0 || lod >= RPLODATOMICMAXLOD) return nullptr;
  return lod == d->ownLevel ? RpAtomicGetGeometry(atomic) : d->levels[lod];
}

// Changes only the level number and moves no geometry. A level with a geometry in its slot is
// refused, as the own level would hide it.
RpAtomic* RpLODAtomicSetOwnLOD(RpAtomic* atomic, RwInt32 lod) {
  LODData* d = LodDataOf(atomic);
  if (!d || lod < 0 || lod >= RPLODATOMICMAXLOD || d->levels[lod]) return nullptr;
  d->ownLevel = lod;
  return atomic;
}

RwInt32 RpLODAtomicGetOwnLOD(const RpAtomic* atomic) {
  const LODData* d = LodDataOf(atomic);
  return d ? d->ownLevel : 0;
}

RwInt32 RpLODAtomicSelectLOD(RpAtomic* atomic) {
  LODData* d = LodDataOf(atomic);
  if (!d) return 0;
  // Without a camera, or with one that has no frame, the search starts from level 0.
  RwInt32 wanted = 0;
  bool haveCamera = false;
  RwV3d eye = lodCamera ? CameraPosition(lodCamera, &haveCamera) : RwV3d{0, 0, 0};
  if (haveCamera) {
    const RwSphere* sphere = RpAtomicGetWorldBoundingSphere(atomic);
    RwV3d delta = {sphere->center.x - eye.x, sphere->center.y - eye.y, sphere->center.z - eye.z};
    RwReal distance = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // Cuts the range into equal bands: with ten levels and a range of 100, a distance of 35 gives
    // level 3, and 90 or more gives 9.
    RwReal level = std::floor(distance * RPLODATOMICMAXLOD / lodRange);
    wanted = level >= RPLODATOMICMAXLOD - 1 ? RPLODATOMICMAXLOD - 1 : level > 0 ? static_cast<RwInt32>(level) : 0;
  }
  RwInt32 chosen = d->ownLevel;
  bool found = false;
  // Looks towards the nearer levels first and only then farther out. With geometry at 0, 3 and 7,
  // a wanted 5 gives 3; with 7 alone it gives 7. If no level has any, the own level is returned.
  for (RwInt32 l = wanted; l >= 0 && !found; --l) {
    if (RpLODAtomicGetGeometry(atomic, l)) {
      chosen = l;
      found = true;
    }
  }
  for (RwInt32 l = wanted + 1; l < RPLODATOMICMAXLOD && !found; ++l) {
    if (RpLODAtomicGetGeometry(atomic, l)) {
      chosen = l;
      found = true;
    }
  }
  d->currentLOD = chosen;
  return chosen;
}

// Returns the stored result without measuring again, so it is as old as the last
// RpLODAtomicSelectLOD call, and 0 before the first on a new atomic.
RwInt32 RpLODAtomicGetCurrentLOD(const RpAtomic* atomic) {
  const LODData* d = LodDataOf(atomic);
  return d ? d->currentLOD : 0;
}
