// Feeds arbitrary bytes to the game's model and animation readers. The first
// byte picks the reader, the rest is the file:
//   0 a model file (ReadClumpFromMemory): a clump read must write back
//     (demo-data writer), read again and write again to the same bytes; its
//     bone hierarchy is attached and posed and its skins computed; then the
//     bytes are placed as a model (collision parts from their tags, frame
//     rebuild, segment queries, mesh copy) and its tags are read as a
//     vehicle's (crew figures, parts, mount frames, limits);
//   1 an animation file (ReadAnimationFromMemory): an animation read has
//     a node for each chain of keys.
// Seeds: the demo install's models and animations (soldier, tank, house,
// tree, flag, debris, the extra model), prefixed with their selector byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "battle/UnitTables.h"
#include "battle/vehicle.h"
#include "platform/kit/Engine.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Skin.h"
#include "platform/win32/Debug.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelWriter.h"
#include "visuals/VehicleModelSetup.h"
#include "world/ClumpWrapperClass.h"
#include "world/MeshCopy.h"
#include "world/ModelFile.h"

namespace {

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::SetDebugOutputSink([](const char*) {});
  // Started once for the whole run: the kit with the game's plug-ins.
  static demodata::ModelKit* kit = new demodata::ModelKit;
  (void)kit;
}

RpClump* Read(const std::vector<uint8_t>& bytes) {
  RwMemory block{static_cast<uint8_t*>(std::malloc(bytes.size() + 1)), static_cast<uint32_t>(bytes.size())};
  if (!bytes.empty()) std::memcpy(block.start, bytes.data(), bytes.size());
  return ReadClumpFromMemory(&block, false);
}

void Pose(RpClump* clump) {
  RpHAnimHierarchy* h = RpHAnimFrameFindHierarchy(RpClumpGetFrame(clump));
  if (!h) return;
  RpHAnimHierarchySetFlags(h, rpHANIMHIERARCHYUPDATEMODELLINGMATRICES | rpHANIMHIERARCHYUPDATELTMS);
  RpHAnimHierarchyAttach(h);
  RpHAnimHierarchyUpdateMatrices(h);
  for (RpAtomic* a : clump->atomics) {
    RpGeometry* g = RpAtomicGetGeometry(a);
    if (!RpSkinGeometryGetSkin(g)) continue;
    RpSkinAtomicSetHAnimHierarchy(a, h);
    std::vector<RwV3d> positions(static_cast<size_t>(g->numVertices)), normals(positions.size());
    RpSkinAtomicComputeVertices(a, positions.data(), normals.data());
  }
}

void Model(const uint8_t* data, size_t size) {
  RpClump* clump = Read(std::vector<uint8_t>(data, data + size));
  if (!clump) return;
  Pose(clump);
  const std::vector<uint8_t> first = demodata::WriteClump(clump);
  RpClumpDestroy(clump);
  if (first.empty()) std::abort();  // whatever reads must write
  RpClump* again = Read(first);
  if (!again) std::abort();
  if (demodata::WriteClump(again) != first) std::abort();
  RpClumpDestroy(again);

  // The same bytes as a placed model in the tagged mode: parts, frame
  // rebuild, a segment query, a mesh copy.
  RwMemory block{static_cast<uint8_t*>(std::malloc(size + 1)), static_cast<uint32_t>(size)};
  std::memcpy(block.start, data, size);
  ClumpWrapperClass wrapper;
  if (!wrapper.LoadClumpFromMemory(&block, false, ClumpWrapperClass::kTaggedParts)) std::abort();
  wrapper.SetHeading(1.0f);
  wrapper.Update(0.035f);
  CollisionHitCount = 0;
  wrapper.FindAgainstLine({-100, 1, 0}, {100, 1, 0});
  wrapper.HitsLine({0, -100, 0}, {0, 100, 0});
  if (MeshCopy* mesh = CopyClumpMesh(wrapper.Clump())) {
    mesh->Free();
    delete mesh;
  }
  // Its tags as a turreted vehicle's.
  static vehicle* tank = new vehicle;
  tank->facts.words[kVehicleKind] = 1;
  vehicle_table[0] = tank;
  VehicleModelSetup(0, wrapper.Clump());
  const VehicleModelLinks& links = tank->model_links;
  if (links.figure_count > VehicleModelLinks::kFigures || links.crew_figure_count > VehicleModelLinks::kCrewFigures)
    std::abort();
  for (const MountPosition& p : tank->mount_positions) {
    if ((p.arc_left > 90 && p.arc_left != 360) || (p.arc_right > 90 && p.arc_right != 360)) std::abort();
  }
  vehicle_table[0] = nullptr;
  wrapper.UnloadClump();
}

void Animation(const uint8_t* data, size_t size) {
  RwMemory block{const_cast<uint8_t*>(data), static_cast<uint32_t>(size)};
  RpHAnimAnimation* a = ReadAnimationFromMemory(&block);
  if (!a) return;
  // An animation that reads has one chain of keys per node (the kit's
  // chunk fuzz target plays them).
  if (a->numNodes < 0 || static_cast<size_t>(a->numNodes) > a->frames.size()) std::abort();
  RpHAnimAnimationDestroy(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  if (size < 1 || size > (1u << 20)) return 0;
  if (data[0] % 2 == 0) {
    Model(data + 1, size - 1);
  } else {
    Animation(data + 1, size - 1);
  }
  return 0;
}
