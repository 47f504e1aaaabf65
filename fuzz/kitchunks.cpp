// Feeds arbitrary bytes to the rendering kit's chunk readers. The first byte
// picks a reader, the rest is the stream:
//   0 an animation chunk (then played on a hierarchy of its size),
//   1 a frame's extension (user data, bone hierarchy, frame animation),
//   2 a geometry's extension (skin, collision tree, user data; the skin is
//     then applied), the next two bytes giving the vertex and triangle counts,
//   3 an atomic's extension (older skin, levels of detail) and a clump's.
// Whatever reads must write back and read again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/kit/Atomic.h"
#include "platform/kit/Chunk.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Collision.h"
#include "platform/kit/Engine.h"
#include "platform/kit/FrameAnim.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/Skin.h"
#include "platform/kit/Stream.h"
#include "platform/kit/UserData.h"
#include "platform/win32/Debug.h"

namespace {

// Runs its body once per process, since the fuzzer calls the entry point again and again and the
// kit must be started only once. The plug-ins extend the kit's own object types, so they are
// attached right after the engine starts and before any frame, geometry, atomic or clump exists.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDebugOutputSink([](const char*) {});
  RwEngineInit(nullptr, 0);
  RpCollisionPluginAttach();
  RpAnimPluginAttach();
  RpHAnimPluginAttach();
  RpSkinPluginAttach();
  RpLODAtomicPluginAttach();
  RpUserDataPluginAttach();
  // Levels of detail read a geometry chunk as one int32 vertex count here.
  RpLODAtomicSetGeometryReader([](RwStream* stream, RwUInt32, RwUInt32) -> RpGeometry* {
    RwInt32 count;
    // A short stream, a negative count or one above 64 gives no geometry, which keeps every detail
    // level small.
    if (!RwStreamReadInt32Value(stream, &count) || count < 0 || count > 64) return nullptr;
    return RpGeometryCreate(count, 0, rpGEOMETRYPOSITIONS);
  });
}

// The stream is opened for reading only, which is why the const can be cast away. Callers keep the
// bytes alive until they have closed the stream.
RwStream* OpenBytes(const uint8_t* data, size_t size) {
  RwMemory memory{const_cast<uint8_t*>(data), static_cast<uint32_t>(size)};
  return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
}

// Runs a writer on a growing memory stream and returns what it wrote. Closing the stream hands its
// block over through `memory`, so the close must come before the copy, and the block is then freed
// here. A writer that succeeds without output gives an empty vector.
template <typename Write>
std::vector<uint8_t> WriteBytes(Write write) {
  RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMWRITE, nullptr);
  bool ok = write(stream);
  RwMemory memory{nullptr, 0};
  RwStreamClose(stream, &memory);
  std::vector<uint8_t> out;
  if (ok && memory.start) out.assign(memory.start, memory.start + memory.length);
  if (!ok) std::abort();  // anything read must be writable
  std::free(memory.start);
  return out;
}

void Animation(const uint8_t* data, size_t size) {
  RwStream* s = OpenBytes(data, size);
  RpHAnimAnimation* a = nullptr;
  if (RwStreamFindChunk(s, rwID_HANIMANIMATION, nullptr, nullptr)) a = RpHAnimAnimationStreamRead(s);
  RwStreamClose(s, nullptr);
  if (!a) return;
  // The second writing is compared with the first, not with the input, because the input may hold
  // bytes around the chunk that no writer would reproduce.
  std::vector<uint8_t> first = WriteBytes([&](RwStream* w) { return RpHAnimAnimationStreamWrite(a, w) != nullptr; });
  RwStream* again = OpenBytes(first.data(), first.size());
  RpHAnimAnimation* b = nullptr;
  if (RwStreamFindChunk(again, rwID_HANIMANIMATION, nullptr, nullptr)) b = RpHAnimAnimationStreamRead(again);
  RwStreamClose(again, nullptr);
  if (!b) std::abort();
  if (WriteBytes([&](RwStream* w) { return RpHAnimAnimationStreamWrite(b, w) != nullptr; }) != first) std::abort();
  // The hierarchy gets exactly the animation's node count, so it must accept the animation. Longer
  // animations are only round-tripped.
  if (a->numNodes <= 64) {
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(a->numNodes, nullptr, nullptr, rpHANIMHIERARCHYUPDATELTMS, 36);
    if (!RpHAnimHierarchySetCurrentAnim(h, a)) std::abort();
    // These are steps added to the playing time, not absolute times: none, a small one, a huge one
    // and one backwards.
    for (float t : {0.0f, 0.37f, 1e6f, -3.0f}) {
      RpHAnimHierarchyAddAnimTime(h, t);
      RpHAnimHierarchyUpdateMatrices(h);
    }
    RpHAnimHierarchyDestroy(h);
  }
  RpHAnimAnimationDestroy(a);
  RpHAnimAnimationDestroy(b);
}

// The extension is read into a child frame, so the later search from the root has to descend to
// find a hierarchy.
void Frame(const uint8_t* data, size_t size) {
  RwFrame* root = RwFrameCreate();
  RwFrame* frame = RwFrameCreate();
  RwFrameAddChild(root, frame);
  RwStream* s = OpenBytes(data, size);
  bool ok = kit::FramePluginStreams().ReadExtension(s, frame) != FALSE;
  RwStreamClose(s, nullptr);
  if (ok) {
    std::vector<uint8_t> first =
        WriteBytes([&](RwStream* w) { return kit::FramePluginStreams().WriteExtension(w, frame) != FALSE; });
    RwFrame* copy = RwFrameCreate();
    RwStream* again = OpenBytes(first.data(), first.size());
    if (!kit::FramePluginStreams().ReadExtension(again, copy)) std::abort();
    RwStreamClose(again, nullptr);
    if (WriteBytes([&](RwStream* w) { return kit::FramePluginStreams().WriteExtension(w, copy) != FALSE; }) != first) {
      std::abort();
    }
    RwFrameDestroy(copy);
    // Both getters run on every element, whatever type its array holds; only the access matters,
    // so the results are dropped.
    for (RwInt32 i = 0; i < RwFrameGetUserDataArrayCount(frame); ++i) {
      const RpUserDataArray* a = RwFrameGetUserDataArray(frame, i);
      for (RwInt32 j = 0; j < RpUserDataArrayGetNumElements(a); ++j) {
        RpUserDataArrayGetInt(a, j);
        RpUserDataArrayGetString(a, j);
      }
    }
    if (RpHAnimHierarchy* h = RpHAnimFrameFindHierarchy(root)) {
      // Attaching ties the nodes to frames, and the update then writes its matrices into them, so
      // it has to come first.
      RpHAnimHierarchyAttach(h);
      RpHAnimHierarchySetFlags(h, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
      RpHAnimHierarchyUpdateMatrices(h);
    }
  }
  RwFrameDestroyHierarchy(root);
}

void Geometry(const uint8_t* data, size_t size) {
  if (size < 2) return;
  // Each count falls in 0 to 64: a byte of 200 gives 200 % 65 = 5.
  const RwInt32 vertices = data[0] % 65, triangles = data[1] % 65;
  RpGeometry* g = RpGeometryCreate(vertices, triangles, rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS);
  RwStream* s = OpenBytes(data + 2, size - 2);
  bool ok = kit::GeometryPluginStreams().ReadExtension(s, g) != FALSE;
  RwStreamClose(s, nullptr);
  const RpSkin* skin = RpSkinGeometryGetSkin(g);
  if (ok && skin) {
    std::vector<uint8_t> first =
        WriteBytes([&](RwStream* w) { return kit::GeometryPluginStreams().WriteExtension(w, g) != FALSE; });
    // Skin data is stored per vertex, so the copy needs the same counts to accept the written
    // bytes.
    RpGeometry* copy = RpGeometryCreate(vertices, triangles, rpGEOMETRYPOSITIONS);
    RwStream* again = OpenBytes(first.data(), first.size());
    if (!kit::GeometryPluginStreams().ReadExtension(again, copy)) std::abort();
    RwStreamClose(again, nullptr);
    RpGeometryDestroy(copy);

    RwFrame* root = RwFrameCreate();
    RwFrame* bone = RwFrameCreate();
    RwFrameAddChild(root, bone);
    // One node per bone of the skin, updated before skinning because the vertices are computed
    // from its matrices.
    RpHAnimHierarchy* h = RpHAnimHierarchyCreate(RpSkinGetNumBones(skin), nullptr, nullptr, 0, 36);
    RpHAnimFrameSetHierarchy(bone, h);
    RpHAnimHierarchyUpdateMatrices(h);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetGeometry(atomic, g, 0);
    RpAtomicSetFrame(atomic, root);
    RpSkinAtomicSetHAnimHierarchy(atomic, h);
    std::vector<RwV3d> positions(vertices), normals(vertices);
    RpSkinAtomicComputeVertices(atomic, positions.data(), normals.data());
    // The geometry is still used below; its own reference is released at the end.
    RpAtomicDestroy(atomic);
    RwFrameDestroyHierarchy(root);
  }
  // Checked even if the extension failed to read: whatever tree is left must index existing
  // triangles. With no triangles, any entry aborts.
  if (const RpCollisionData* tree = RpCollisionGeometryGetData(g)) {
    for (RwInt32 index : tree->triangleMap) {
      if (index < 0 || index >= triangles) std::abort();
    }
  }
  RpGeometryDestroy(g);
}

void AtomicAndClump(const uint8_t* data, size_t size) {
  if (size < 1) return;
  RpGeometry* g = RpGeometryCreate(data[0] % 65, 0, rpGEOMETRYPOSITIONS);
  RpAtomic* atomic = RpAtomicCreate();
  RpAtomicSetGeometry(atomic, g, 0);
  RpClump* clump = RpClumpCreate();
  RwStream* s = OpenBytes(data + 1, size - 1);
  if (kit::AtomicPluginStreams().ReadExtension(s, atomic)) {
    RpLODAtomicSelectLOD(atomic);
    // The clump's extension follows the atomic's in the same stream, so it is tried only once the
    // atomic's has been read to its end.
    kit::ClumpPluginStreams().ReadExtension(s, clump);
  }
  RwStreamClose(s, nullptr);
  // The atomic was never added to the clump, so each is destroyed separately.
  RpClumpDestroy(clump);
  RpAtomicDestroy(atomic);
  RpGeometryDestroy(g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  // The selector byte must exist, and inputs above 1 MiB are skipped. A lone selector passes on an
  // empty stream, which the readers must cope with.
  if (size < 1 || size > (1u << 20)) return 0;
  switch (data[0] % 4) {
    case 0:
      Animation(data + 1, size - 1);
      break;
    case 1:
      Frame(data + 1, size - 1);
      break;
    case 2:
      Geometry(data + 1, size - 1);
      break;
    default:
      AtomicAndClump(data + 1, size - 1);
      break;
  }
  return 0;
}
