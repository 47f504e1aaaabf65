/*
 * Attaches bone weights to a geometry and bends its vertices to follow an animated hierarchy. The
 * geometry's plug-in slot owns its skin, whether read from a chunk or made by RpSkinCreate, while
 * the atomic's slot merely borrows a hierarchy. RpSkinAtomicComputeVertices joins the two: it
 * builds one matrix per bone, then blends up to four of them per vertex. The vertex loop indexes
 * bones without a range test and relies on CheckVertices having passed when the skin was made.
 * RpSkinPluginAttach has to succeed first, as it reserves the slots.
 */
#include "platform/kit/Skin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/kit/Chunk.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"
#include "platform/win32/Debug.h"

namespace {

constexpr RwInt32 kMaxBones = 256;  // bone indices are bytes
constexpr RwInt32 kMatrixBytes = 64;

// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 SkinGeometryOffset() { return kit::GeometryRegistry().GetOffset(rwID_SKINPLUGIN); }
// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 SkinAtomicOffset() { return kit::AtomicRegistry().GetOffset(rwID_SKINPLUGIN); }

// The offset must not be negative, or this points in front of the object; the public functions
// test it first. The const_cast lets the getter and the setter share one accessor.
RpSkin*& GeometrySlot(const RpGeometry* geometry) {
  return *reinterpret_cast<RpSkin**>(reinterpret_cast<RwUInt8*>(const_cast<RpGeometry*>(geometry)) + SkinGeometryOffset());
}
RpHAnimHierarchy*& AtomicSlot(const RpAtomic* atomic) {
  return *reinterpret_cast<RpHAnimHierarchy**>(reinterpret_cast<RwUInt8*>(const_cast<RpAtomic*>(atomic)) +
                                               SkinAtomicOffset());
}

void RefuseSkin(const char* what) { RwErrorRaise(static_cast<int32_t>(rwID_SKINPLUGIN), E_RW_BADDATA, what); }

// Null stands for no skin or no hierarchy. It must be set at construction, because
// RpSkinGeometrySetSkin and DestructGeometry delete whatever the geometry's slot holds.
void* ConstructPointer(void* object, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(void*, object, offset) = nullptr;
  return object;
}

void* DestructGeometry(void* object, RwInt32 offset, RwInt32) {
  RpSkin*& skin = *RWPLUGINOFFSET(RpSkin*, object, offset);
  RpSkinDestroy(skin);
  skin = nullptr;
  return object;
}

// A cloned atomic follows the same hierarchy.
void* CopyAtomic(void* dst, const void* src, RwInt32 offset, RwInt32) {
  *RWPLUGINOFFSET(RpHAnimHierarchy*, dst, offset) =
      *reinterpret_cast<RpHAnimHierarchy* const*>(static_cast<const RwUInt8*>(src) + offset);
  return dst;
}

bool FiniteWeight(RwReal v) { return std::isfinite(v); }

// A 64-byte matrix: four rows of three floats and a word.
bool ReadMatrix(RwStream* stream, RwMatrix* m) {
  RwUInt32 words[16];
  if (!RwStreamReadUInt32(stream, words, sizeof words)) return false;
  RwReal f[16];
  static_assert(sizeof f == sizeof words);
  // The floats arrive as 32-bit words; memcpy reinterprets their bits without breaking the
  // aliasing rules.
  std::memcpy(f, words, sizeof f);
  *m = RwMatrix{};
  m->right = {f[0], f[1], f[2]};
  m->up = {f[4], f[5], f[6]};
  m->at = {f[8], f[9], f[10]};
  m->pos = {f[12], f[13], f[14]};
  // Indices 3, 7, 11 and 15 are left out: these spare words need not hold a valid float and are
  // dropped.
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14}) {
    if (!FiniteWeight(f[i])) return false;
  }
  RwMatrixUpdate(m);
  return true;
}

bool WriteMatrix(RwStream* stream, const RwMatrix& m) {
  RwReal f[16] = {m.right.x, m.right.y, m.right.z, 0, m.up.x,  m.up.y,  m.up.z,  0,
                  m.at.x,    m.at.y,    m.at.z,    0, m.pos.x, m.pos.y, m.pos.z, 0};
  RwUInt32 words[16];
  std::memcpy(words, f, sizeof f);
  // Replaces the zero copied from f[3]. ReadMatrix ignores this word when it reads the matrix
  // back.
  words[3] = m.flags;
  words[7] = words[11] = words[15] = 0;
  return RwStreamWriteUInt32(stream, words, sizeof words) != nullptr;
}

// Reads the per-vertex part both chunk forms share; `skin` is sized already.
bool ReadVertices(RwStream* stream, RpSkin* skin) {
  const RwInt32 v = skin->numVertices;
  std::vector<RwUInt8> bytes(static_cast<size_t>(v) * 4);
  if (v > 0 && RwStreamRead(stream, bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size()) return false;
  for (RwInt32 i = 0; i < v; ++i) {
    // Slot k sits in bits 8k to 8k + 7 on any machine: bytes 3, 7, 0, 0 become 0x00000703, so slot
    // 1 names bone 7.
    skin->boneIndices[i] = static_cast<RwUInt32>(bytes[4 * i]) | (static_cast<RwUInt32>(bytes[4 * i + 1]) << 8) |
                           (static_cast<RwUInt32>(bytes[4 * i + 2]) << 16) |
                           (static_cast<RwUInt32>(bytes[4 * i + 3]) << 24);
  }
  // Fills the whole weight array as one run of floats, which relies on RwMatrixWeights being four
  // packed reals of 16 bytes in all. With no vertices there is no weights[0] to point at.
  if (v > 0 && !RwStreamReadReal(stream, &skin->weights[0].w0, static_cast<uint32_t>(v) * 16)) return false;
  return true;
}

// Weighted indices must name a bone; values must be numbers.
bool CheckVertices(const RpSkin* skin) {
  for (RwInt32 i = 0; i < skin->numVertices; ++i) {
    const RwReal* w = &skin->weights[i].w0;
    for (int k = 0; k < 4; ++k) {
      if (!FiniteWeight(w[k])) return false;
      RwInt32 bone = static_cast<RwInt32>((skin->boneIndices[i] >> (8 * k)) & 0xFF);
      // An index with zero weight may hold anything, such as 255 in a skin of 20 bones, because
      // SkinVertices skips it.
      if (w[k] != 0 && bone >= skin->numBones) return false;
    }
  }
  return true;
}

// Gives all arrays their final size, so the readers can fill elements in place. Inverse matrices
// start as identity and tags as 0, 1, 2 and so on; a skin from RpSkinCreate keeps those tags.
RpSkin* NewSkin(RwInt32 numVertices, RwInt32 numBones) {
  auto* skin = new RpSkin;
  skin->numVertices = numVertices;
  skin->numBones = numBones;
  skin->boneIndices.assign(numVertices, 0);
  skin->weights.assign(numVertices, RwMatrixWeights{0, 0, 0, 0});
  RwMatrix identity;
  RwMatrixSetIdentity(&identity);
  skin->inverseMatrices.assign(numBones, identity);
  skin->boneTags.resize(numBones);
  for (RwInt32 b = 0; b < numBones; ++b) skin->boneTags[b] = b;
  return skin;
}

RwStream* ReadGeometrySkin(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  auto* geometry = static_cast<RpGeometry*>(object);
  RwInt32 b;
  if (!RwStreamReadInt32Value(stream, &b)) return nullptr;
  const RwInt32 v = geometry->numVertices;
  // Checked before anything is allocated, so a corrupt count cannot demand memory for data the
  // stream does not have. A vertex takes 4 index bytes and 16 weight bytes, a bone a 4-byte tag
  // and a matrix: 1000 vertices and 50 bones need 20000 + 3400 = 23400 bytes. The 64-bit
  // arithmetic keeps large vertex counts from wrapping.
  if (b < 0 || b > kMaxBones || v < 0 ||
      static_cast<uint64_t>(v) * 20 + static_cast<uint64_t>(b) * (4 + kMatrixBytes) > RwStreamRemaining(stream)) {
    RefuseSkin("skin bone or vertex count does not fit the chunk");
    return nullptr;
  }
  RpSkin* skin = NewSkin(v, b);
  bool ok = ReadVertices(stream, skin);
  for (RwInt32 i = 0; ok && i < b; ++i) {
    ok = RwStreamReadInt32Value(stream, &skin->boneTags[i]) && ReadMatrix(stream, &skin->inverseMatrices[i]);
  }
  // Until this passes, the new skin belongs to this function alone, so a failure frees it and
  // leaves the geometry's present skin in place.
  if (!ok || !CheckVertices(skin)) {
    RefuseSkin("skin data out of range");
    RpSkinDestroy(skin);
    return nullptr;
  }
  RpSkin*& slot = *RWPLUGINOFFSET(RpSkin*, object, offset);
  // The slot takes ownership, and a second skin chunk for the same geometry replaces the first.
  RpSkinDestroy(slot);
  slot = skin;
  return stream;
}

RwInt32 GeometrySkinSize(const void* object, RwInt32 offset, RwInt32) {
  const RpSkin* skin = *reinterpret_cast<RpSkin* const*>(static_cast<const RwUInt8*>(object) + offset);
  if (!skin) return 0;
  // Must equal what WriteGeometrySkin writes, byte for byte; the leading 4 is the bone count. The
  // vertex count is not stored, as the reader takes it from the geometry.
  return 4 + skin->numVertices * 20 + skin->numBones * (4 + kMatrixBytes);
}

RwStream* WriteGeometrySkin(RwStream* stream, RwInt32, const void* object, RwInt32 offset, RwInt32) {
  // Needs a geometry that has a skin, that is, one for which GeometrySkinSize is not 0.
  const RpSkin* skin = *reinterpret_cast<RpSkin* const*>(static_cast<const RwUInt8*>(object) + offset);
  if (!RwStreamWriteInt32Value(stream, skin->numBones)) return nullptr;
  for (RwUInt32 packed : skin->boneIndices) {
    // Lowest byte first, the reverse of the packing in ReadVertices.
    RwUInt8 bytes[4] = {static_cast<RwUInt8>(packed), static_cast<RwUInt8>(packed >> 8),
                        static_cast<RwUInt8>(packed >> 16), static_cast<RwUInt8>(packed >> 24)};
    if (!RwStreamWrite(stream, bytes, 4)) return nullptr;
  }
  if (skin->numVertices > 0 &&
      !RwStreamWriteReal(stream, &skin->weights[0].w0, static_cast<uint32_t>(skin->numVertices) * 16)) {
    return nullptr;
  }
  for (RwInt32 i = 0; i < skin->numBones; ++i) {
    if (!RwStreamWriteInt32Value(stream, skin->boneTags[i]) || !WriteMatrix(stream, skin->inverseMatrices[i])) {
      return nullptr;
    }
  }
  return stream;
}

// The older form on atomics: int32 b, 4 bytes, the vertex part, then b x {int32,
// 8 bytes, matrix}. Only for a geometry without a skin.
RwStream* ReadAtomicSkin(RwStream* stream, RwInt32, void* object, RwInt32, RwInt32) {
  auto* atomic = static_cast<RpAtomic*>(object);
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  if (!geometry || RpSkinGeometryGetSkin(geometry)) return stream;  // the rest is skipped
  RwInt32 b;
  if (!RwStreamReadInt32Value(stream, &b) || !RwStreamSkip(stream, 4)) return nullptr;
  const RwInt32 v = geometry->numVertices;
  // A bone takes 76 bytes here instead of 68, as 8 more stand between its tag and its matrix.
  if (b < 0 || b > kMaxBones ||
      static_cast<uint64_t>(v) * 20 + static_cast<uint64_t>(b) * (12 + kMatrixBytes) > RwStreamRemaining(stream)) {
    RefuseSkin("skin bone or vertex count does not fit the chunk");
    return nullptr;
  }
  RpSkin* skin = NewSkin(v, b);
  bool ok = ReadVertices(stream, skin);
  for (RwInt32 i = 0; ok && i < b; ++i) {
    ok = RwStreamReadInt32Value(stream, &skin->boneTags[i]) && RwStreamSkip(stream, 8) &&
         ReadMatrix(stream, &skin->inverseMatrices[i]);
  }
  if (!ok || !CheckVertices(skin)) {
    RefuseSkin("skin data out of range");
    RpSkinDestroy(skin);
    return nullptr;
  }
  // The skin goes to the geometry, not the atomic, so another atomic sharing that geometry finds
  // it there and ignores its own older chunk.
  RpSkinGeometrySetSkin(geometry, skin);
  return stream;
}

// Four floats the compiler keeps in one SIMD register (GCC and Clang): a
// matrix row with a zero fourth lane, so that a bone's rows blend and apply as
// four-wide operations.
typedef RwReal Lane4 __attribute__((vector_size(16)));

struct BoneRows {
  Lane4 right, up, at, pos;
};

// Bone matrices placed in the atomic's space: inverse bind x bone x (bone
// array space -> atomic space).
void SkinMatrices(RpAtomic* atomic, RpHAnimHierarchy* h, const RpSkin* skin, std::vector<BoneRows>& out) {
  // Stays identity when the bone array is already in the atomic's space.
  RwMatrix toAtomic;
  RwMatrixSetIdentity(&toAtomic);
  RwFrame* atomicFrame = RpAtomicGetFrame(atomic);
  RwFrame* spaceFrame = h->parentFrame ? RwFrameGetParent(h->parentFrame) : nullptr;
  const bool worldArray = (h->flags & rpHANIMHIERARCHYUPDATELTMS) != 0;
  // The common case - atomic on the frame above the root bone, array in
  // hierarchy space - needs no change of space at all.
  if (worldArray || atomicFrame != spaceFrame) {
    RwMatrix arrayToWorld;
    // With the flag set the array already holds world matrices, so this step changes nothing.
    if (worldArray) {
      RwMatrixSetIdentity(&arrayToWorld);
    } else {
      kit::HAnimHierarchySpaceToWorld(h, &arrayToWorld);
    }
    RwMatrix worldToAtomic;
    // Without a frame, or with a matrix that cannot be inverted, the vertices come out in world
    // space.
    if (atomicFrame && RwMatrixInvert(&worldToAtomic, RwFrameGetLTM(atomicFrame))) {
      RwMatrixMultiply(&toAtomic, &arrayToWorld, &worldToAtomic);
    } else {
      toAtomic = arrayToWorld;
    }
  }
  out.resize(skin->numBones);
  for (RwInt32 b = 0; b < skin->numBones; ++b) {
    RwMatrix m, placed;
    // Bone b is paired with matrix b of the hierarchy and the tags are not consulted, so both must
    // list the bones in the same order. The left factor applies first: a vertex goes from model
    // space into the bone's space, then to where the bone is now.
    RwMatrixMultiply(&m, &skin->inverseMatrices[b], &h->pMatrixArray[b]);
    RwMatrixMultiply(&placed, &m, &toAtomic);
    out[b].right = Lane4{placed.right.x, placed.right.y, placed.right.z, 0};
    out[b].up = Lane4{placed.up.x, placed.up.y, placed.up.z, 0};
    out[b].at = Lane4{placed.at.x, placed.at.y, placed.at.z, 0};
    out[b].pos = Lane4{placed.pos.x, placed.pos.y, placed.pos.z, 0};
  }
}

// The skinning loop: each vertex's weighted bones are blended into one
// matrix, which then carries the position and the normal.
template <bool kNormals>
void SkinVertices(const RpSkin* skin, const BoneRows* bones, const RwV3d* restVerts, const RwV3d* restNormals,
                  RwV3d* positions, RwV3d* normals) {
  const RwInt32 v = skin->numVertices;
  const RwMatrixWeights* weights = skin->weights.data();
  const RwUInt32* indices = skin->boneIndices.data();
  for (RwInt32 i = 0; i < v; ++i) {
    const RwReal* w = &weights[i].w0;
    const RwUInt32 packed = indices[i];
    if (w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 0) {
      // No bone moves this vertex: it stays where the model put it.
      positions[i] = restVerts[i];
      if (kNormals) normals[i] = restNormals[i];
      continue;
    }
    // Blend the weighted bones; an unweighted slot's index may name no bone.
    Lane4 right = {0, 0, 0, 0}, up = right, at = right, pos = right;
    // Blending the matrices first leaves one transform per vertex instead of up to four. With
    // weights 0.75 and 0.25 on two bones that only shift x by 4 and 8, pos.x is 3 + 2 = 5, and a
    // vertex at x = 1 lands at 6.
    for (int k = 0; k < 4; ++k) {
      const RwReal weight = w[k];
      if (weight == 0) continue;
      const BoneRows& b = bones[(packed >> (8 * k)) & 0xFF];
      right += b.right * weight;
      up += b.up * weight;
      at += b.at * weight;
      pos += b.pos * weight;
    }
    const RwV3d& p = restVerts[i];
    const Lane4 out = right * p.x + up * p.y + at * p.z + pos;
    positions[i] = {out[0], out[1], out[2]};
    // Fixed at compile time. In the false form both normal pointers are null and must not be
    // touched.
    if (kNormals) {
      const RwV3d& n = restNormals[i];
      // pos is left out because a direction does not move with a shift.
      const Lane4 on = right * n.x + up * n.y + at * n.z;
      const RwReal len = std::sqrt(on[0] * on[0] + on[1] * on[1] + on[2] * on[2]);
      // Blended rotations can shorten a vector, so unit length is restored. A normal of length 0
      // stays zero instead of causing a division by zero.
      const RwReal scale = len > 0 ? 1.0f / len : 1.0f;
      normals[i] = {on[0] * scale, on[1] * scale, on[2] * scale};
    }
  }
}

}  // namespace

RwBool RpSkinPluginAttach() {
  // Refused outside the engine's attach window (after RwEngineInit, before
  // RwEngineOpen).
  if (!kit::EngineAttachPlugin("skinning")) return FALSE;
  // The geometry gets no copy callback, since copying the pointer would give one skin two owners.
  // The atomic gets no destructor, since it does not own the hierarchy.
  const RwInt32 geometryOffset =
      RpGeometryRegisterPlugin(sizeof(RpSkin*), rwID_SKINPLUGIN, ConstructPointer, DestructGeometry, nullptr);
  const RwInt32 atomicOffset =
      RpAtomicRegisterPlugin(sizeof(RpHAnimHierarchy*), rwID_SKINPLUGIN, ConstructPointer, nullptr, CopyAtomic);
  if (geometryOffset < 0 || atomicOffset < 0) return FALSE;
  if (RpGeometryRegisterPluginStream(rwID_SKINPLUGIN, ReadGeometrySkin, WriteGeometrySkin, GeometrySkinSize) < 0) {
    return FALSE;
  }
  // Atomics are never written with the older form.
  return RpAtomicRegisterPluginStream(rwID_SKINPLUGIN, ReadAtomicSkin, nullptr, nullptr) >= 0 ? TRUE : FALSE;
}

RpSkin* RpSkinCreate(RwInt32 numVertices, RwInt32 numBones, const RwMatrixWeights* weights, const RwUInt32* indices,
                     const RwMatrix* inverseMatrices) {
  // The weights and indices may be null only for a skin without vertices.
  if (numVertices < 0 || numVertices > 65536 || numBones < 0 || numBones > kMaxBones ||
      (numVertices > 0 && (!weights || !indices))) {
    RefuseSkin("bad skin counts");
    return nullptr;
  }
  RpSkin* skin = NewSkin(numVertices, numBones);
  for (RwInt32 i = 0; i < numVertices; ++i) {
    skin->weights[i] = weights[i];
    skin->boneIndices[i] = indices[i];
  }
  // Without matrices the identity from NewSkin stands, so each bone's space equals model space.
  if (inverseMatrices) {
    for (RwInt32 b = 0; b < numBones; ++b) skin->inverseMatrices[b] = inverseMatrices[b];
  }
  if (!CheckVertices(skin)) {
    RefuseSkin("skin weights or bone indices out of range");
    RpSkinDestroy(skin);
    return nullptr;
  }
  // The caller owns the result until RpSkinGeometrySetSkin accepts it.
  return skin;
}

RwBool RpSkinDestroy(RpSkin* skin) {
  // Deleting null does nothing, so callers can pass an empty slot.
  delete skin;
  return TRUE;
}

RpGeometry* RpSkinGeometrySetSkin(RpGeometry* geometry, RpSkin* skin) {
  if (!geometry || SkinGeometryOffset() < 0) return nullptr;
  // Weights are matched to vertices by position alone, so the counts must agree. A refused skin
  // still belongs to the caller.
  if (skin && skin->numVertices != geometry->numVertices) {
    RefuseSkin("skin and geometry vertex counts differ");
    return nullptr;
  }
  RpSkin*& slot = GeometrySlot(geometry);
  // Setting the same skin again must not delete it, or the slot would keep a freed pointer. A null
  // skin deletes the old one and empties the slot.
  if (slot != skin) RpSkinDestroy(slot);
  slot = skin;
  return geometry;
}

RpSkin* RpSkinGeometryGetSkin(const RpGeometry* geometry) {
  return geometry && SkinGeometryOffset() >= 0 ? GeometrySlot(geometry) : nullptr;
}

RpAtomic* RpSkinAtomicSetHAnimHierarchy(RpAtomic* atomic, RpHAnimHierarchy* hierarchy) {
  if (!atomic || SkinAtomicOffset() < 0) return nullptr;
  // Only the pointer is stored, so the hierarchy must outlive its use here; null unlinks it.
  AtomicSlot(atomic) = hierarchy;
  return atomic;
}

RpHAnimHierarchy* RpSkinAtomicGetHAnimHierarchy(const RpAtomic* atomic) {
  return atomic && SkinAtomicOffset() >= 0 ? AtomicSlot(atomic) : nullptr;
}

RwInt32 RpSkinGetNumBones(const RpSkin* skin) { return skin ? skin->numBones : 0; }
const RwMatrixWeights* RpSkinGetVertexBoneWeights(const RpSkin* skin) {
  // An empty array is turned into null explicitly, as data() of an empty vector need not be null.
  return skin && !skin->weights.empty() ? skin->weights.data() : nullptr;
}
const RwUInt32* RpSkinGetVertexBoneIndices(const RpSkin* skin) {
  return skin && !skin->boneIndices.empty() ? skin->boneIndices.data() : nullptr;
}
const RwMatrix* RpSkinGetSkinToBoneMatrices(const RpSkin* skin) {
  return skin && !skin->inverseMatrices.empty() ? skin->inverseMatrices.data() : nullptr;
}

RwBool RpSkinAtomicComputeVertices(RpAtomic* atomic, RwV3d* positions, RwV3d* normals) {
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  const RpSkin* skin = RpSkinGeometryGetSkin(geometry);
  // A null geometry needs no test of its own, as it has no skin. FALSE from these early checks
  // leaves the output arrays untouched, unlike the FALSE further down.
  if (!skin || !positions || geometry->morphTargets.empty()) return FALSE;
  const RpMorphTarget& rest = geometry->morphTargets[0];
  const RwInt32 v = skin->numVertices;
  if (static_cast<RwInt32>(rest.verts.size()) < v) return FALSE;
  // Normals the model lacks are left unwritten, and the call can still return TRUE.
  const bool haveNormals = normals && static_cast<RwInt32>(rest.normals.size()) >= v;
  RpHAnimHierarchy* h = RpSkinAtomicGetHAnimHierarchy(atomic);
  // With fewer nodes than bones, SkinMatrices would read past the matrix array. The caller gets
  // the rest pose instead, so the outputs are filled in spite of the FALSE.
  if (!h || !h->pMatrixArray || h->numNodes < skin->numBones) {
    for (RwInt32 i = 0; i < v; ++i) positions[i] = rest.verts[i];
    if (haveNormals) {
      for (RwInt32 i = 0; i < v; ++i) normals[i] = rest.normals[i];
    }
    return FALSE;
  }
  // Kept between calls to reuse its memory, with one per thread so that concurrent calls do not
  // share scratch space.
  thread_local std::vector<BoneRows> bones;
  // Must come before SkinMatrices, which reads pMatrixArray.
  kit::HAnimHierarchyCompleteMatrices(h);
  SkinMatrices(atomic, h, skin, bones);
  if (haveNormals) {
    SkinVertices<true>(skin, bones.data(), rest.verts.data(), rest.normals.data(), positions, normals);
  } else {
    SkinVertices<false>(skin, bones.data(), rest.verts.data(), nullptr, positions, nullptr);
  }
  return TRUE;
}
