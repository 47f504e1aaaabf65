/*
 * Reads collision trees from geometry plug-in chunks and keeps each in a pointer slot inside its
 * geometry. The constructor empties the slot, the reader fills it once the whole tree has passed
 * its checks, and the destructor frees it. Attaching registers the slot first and the stream
 * reader second; after that, RpCollisionGeometryGetData finds the tree through the registered
 * offset.
 */
#include "platform/kit/Collision.h"

#include "platform/kit/Chunk.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

// Asked each time: the engine's shutdown may have dropped the registration.
RwInt32 CollisionGeometryOffset() { return kit::GeometryRegistry().GetOffset(rwID_COLLISPLUGIN); }

RpCollisionData*& CollisionSlot(void* object, RwInt32 offset) { return *RWPLUGINOFFSET(RpCollisionData*, object, offset); }

// The slot must start null, because both the destructor and the reader delete whatever it holds.
void* ConstructCollision(void* object, RwInt32 offset, RwInt32) {
  CollisionSlot(object, offset) = nullptr;
  return object;
}

void* DestructCollision(void* object, RwInt32 offset, RwInt32) {
  delete CollisionSlot(object, offset);
  CollisionSlot(object, offset) = nullptr;
  return object;
}

// A branch's children come after it, so the tree has no cycles.
bool ChildInRange(RwUInt32 kind, RwUInt32 index, RwInt32 numLeaves, RwUInt32 own) {
  if (kind == rpCOLLISIONLEAF) return index < static_cast<RwUInt32>(numLeaves);
  // A tree with n leaves has n - 1 splits. With n = 4 the splits are 0 to 2, so split 1 can name
  // only split 2 as a branch, and split 2 can have only leaves.
  if (kind == rpCOLLISIONBRANCH) return index > own && index < static_cast<RwUInt32>(numLeaves - 1);
  return false;
}

RwStream* ReadCollision(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  const auto* geometry = static_cast<const RpGeometry*>(object);
  RwInt32 head[2];
  if (!RwStreamReadInt32(stream, head, sizeof head)) return nullptr;
  const RwInt32 n = head[0], k = head[1];
  // Checked before the vectors are sized, so a huge count cannot cause a huge allocation. The sum
  // is done in 64 bits to avoid wrapping: n = 3 and k = 5 need 2 * 16 + 3 * 4 + 5 * 4 = 64 bytes.
  if (n < 1 || k < 0 ||
      (static_cast<uint64_t>(n) - 1) * 16 + static_cast<uint64_t>(n) * 4 + static_cast<uint64_t>(k) * 4 >
          RwStreamRemaining(stream)) {
    RwErrorRaise(static_cast<int32_t>(rwID_COLLISPLUGIN), E_RW_BADDATA, "collision tree counts out of range");
    return nullptr;
  }
  auto* data = new RpCollisionData;
  data->numLeaves = n;
  data->splits.resize(static_cast<size_t>(n) - 1);
  data->leaves.resize(n);
  data->triangleMap.resize(k);
  bool ok = true;
  for (RwUInt32 own = 0; own < data->splits.size(); ++own) {
    RpCollisionSplit& s = data->splits[own];
    RwUInt32 words[2];
    RwReal values[2];
    ok = RwStreamReadUInt32(stream, words, sizeof words) && RwStreamReadReal(stream, values, sizeof values);
    if (!ok) break;
    s = {words[0], words[1], values[0], values[1]};
    ok = ChildInRange((s.kinds >> 8) & 0xFF, s.indices >> 16, n, own) &&
         ChildInRange(s.kinds & 0xFF, s.indices & 0xFFFF, n, own);
    if (!ok) break;
  }
  if (ok) ok = RwStreamReadUInt32(stream, data->leaves.data(), static_cast<uint32_t>(n) * 4) != nullptr;
  for (size_t i = 0; ok && i < data->leaves.size(); ++i) {
    // A leaf of 0x00020003 covers two map entries from entry 3, so k must be at least 5. Two
    // 16-bit halves cannot overflow the 32-bit sum.
    ok = (data->leaves[i] >> 16) + (data->leaves[i] & 0xFFFF) <= static_cast<RwUInt32>(k);
  }
  if (ok && k > 0) ok = RwStreamReadInt32(stream, data->triangleMap.data(), static_cast<uint32_t>(k) * 4) != nullptr;
  for (size_t i = 0; ok && i < data->triangleMap.size(); ++i) {
    // The geometry's triangle count must be set before its plug-in data is read, or valid indices
    // would be refused here.
    ok = data->triangleMap[i] >= 0 && data->triangleMap[i] < geometry->numTriangles;
  }
  // Short reads after the head end up here too. The slot has not been touched yet, so a tree it
  // already held stays in place.
  if (!ok) {
    RwErrorRaise(static_cast<int32_t>(rwID_COLLISPLUGIN), E_RW_BADDATA, "collision tree index out of range");
    delete data;
    return nullptr;
  }
  // A second collision chunk on the same geometry replaces the first tree.
  delete CollisionSlot(object, offset);
  CollisionSlot(object, offset) = data;
  return stream;
}

}  // namespace

RwBool RpCollisionPluginAttach() {
  // Refused outside the engine's attach window (after RwEngineInit, before
  // RwEngineOpen).
  if (!kit::EngineAttachPlugin("collision")) return FALSE;
  const RwInt32 geometryOffset =
      RpGeometryRegisterPlugin(sizeof(RpCollisionData*), rwID_COLLISPLUGIN, ConstructCollision, DestructCollision, nullptr);
  if (geometryOffset < 0) return FALSE;
  // ReadCollision and kept only: nothing writes collision trees.
  return RpGeometryRegisterPluginStream(rwID_COLLISPLUGIN, ReadCollision, nullptr, nullptr) >= 0 ? TRUE : FALSE;
}

const RpCollisionData* RpCollisionGeometryGetData(const RpGeometry* geometry) {
  // A negative offset means the plug-in is not registered, so geometries have no slot to look at.
  if (!geometry || CollisionGeometryOffset() < 0) return nullptr;
  return *reinterpret_cast<RpCollisionData* const*>(reinterpret_cast<const RwUInt8*>(geometry) + CollisionGeometryOffset());
}
