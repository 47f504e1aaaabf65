/*
 * Reads the mesh partition chunk of a geometry and keeps the result in a plug-in slot on that
 * geometry. RpMeshPluginAttach reserves the slot first and then registers ReadMeshes, which fills
 * it while the geometry's extension is read. RpGeometryGetMeshHeader looks the slot up again
 * through the registered offset.
 */
#include "platform/kit/MeshPartition.h"

#include <memory>

#include "platform/kit/Chunk.h"
#include "platform/kit/Plugin.h"
#include "platform/kit/StreamError.h"

namespace {

RwInt32 Offset() { return kit::GeometryRegistry().GetOffset(rwID_BINMESHPLUGIN); }

using Block = kit::OwnedPointerBlock<RpMeshHeader>;

bool BadMeshData(const char* what) {
  RwErrorRaise(static_cast<int32_t>(rwID_BINMESHPLUGIN), E_RW_BADDATA, what);
  return false;
}

RwStream* ReadMeshes(RwStream* stream, RwInt32, void* object, RwInt32 offset, RwInt32) {
  const auto* geometry = static_cast<const RpGeometry*>(object);
  const bool native = (geometry->flags & rpGEOMETRYNATIVE) != 0;
  RwUInt32 flags;
  RwInt32 counts[2];
  if (!RwStreamReadUInt32(stream, &flags, 4) || !RwStreamReadInt32(stream, counts, sizeof counts)) return nullptr;
  const RwInt32 meshes = counts[0], total = counts[1];
  // Both counts are checked against the bytes left before anything is allocated, so a false count
  // cannot force a huge resize. Three meshes need at least 24 bytes of heads; native geometry
  // carries no indices, so its total is not measured.
  if (meshes < 0 || total < 0 || static_cast<uint64_t>(meshes) * 8 > RwStreamRemaining(stream) ||
      (!native && static_cast<uint64_t>(total) * 4 > RwStreamRemaining(stream))) {
    BadMeshData("mesh partition counts out of range");
    return nullptr;
  }
  auto header = std::make_unique<RpMeshHeader>();
  header->flags = flags;
  header->totalIndices = total;
  header->meshes.resize(static_cast<size_t>(meshes));
  int64_t seen = 0;
  for (RpMesh& mesh : header->meshes) {
    RwInt32 head[2];
    if (!RwStreamReadInt32(stream, head, sizeof head)) return nullptr;
    const RwInt32 n = head[0];
    mesh.materialIndex = head[1];
    // With a total of 10 and 6 already seen, a mesh may claim at most 4 indices.
    if (n < 0 || n > total - seen || mesh.materialIndex < 0 ||
        mesh.materialIndex >= RpGeometryGetNumMaterials(geometry)) {
      BadMeshData("mesh partition index count or material out of range");
      return nullptr;
    }
    seen += n;
    if (native) continue;
    mesh.indices.resize(static_cast<size_t>(n));
    if (n > 0 && !RwStreamReadUInt32(stream, mesh.indices.data(), static_cast<uint32_t>(n) * 4)) return nullptr;
    for (RwUInt32 index : mesh.indices) {
      if (index >= static_cast<RwUInt32>(geometry->numVertices)) {
        BadMeshData("mesh partition vertex index past the vertex list");
        return nullptr;
      }
    }
  }
  // The old partition is dropped only once the new one is complete, so a failed read leaves it in
  // place and a repeated chunk replaces it.
  delete Block::Slot(object, offset);
  Block::Slot(object, offset) = header.release();
  return stream;
}

}  // namespace

RwBool RpMeshPluginAttach() {
  if (RpGeometryRegisterPlugin(sizeof(RpMeshHeader*), rwID_BINMESHPLUGIN, Block::Construct, Block::Destruct,
                               Block::Copy) < 0) {
    return FALSE;
  }
  return RpGeometryRegisterPluginStream(rwID_BINMESHPLUGIN, ReadMeshes, nullptr, nullptr) >= 0 ? TRUE : FALSE;
}

const RpMeshHeader* RpGeometryGetMeshHeader(const RpGeometry* geometry) {
  const RwInt32 offset = Offset();
  if (!geometry || offset < 0) return nullptr;
  return Block::Get(geometry, offset);
}
