/*
 * Copies an atomic's geometry into plain arrays that no longer depend on the model, and frees them
 * again. Whoever receives a copy calls Free and then deletes the record.
 */
#include "world/MeshCopy.h"

void MeshCopy::Free() {
  for (int32_t g = 0; g < groupCount; ++g) {
    if (groups[g].texture) RwTextureDestroy(groups[g].texture);
    delete[] groups[g].indices;
  }
  delete[] groups;
  delete[] vertices;
  // Cleared pointers and counts make a second Free harmless.
  groups = nullptr;
  vertices = nullptr;
  groupCount = 0;
  vertexCount = 0;
}

MeshCopy* CopyClumpMesh(RpClump* clump) {
  if (!clump || clump->atomics.empty()) return nullptr;
  return CopyAtomicMesh(clump->atomics.front());
}

MeshCopy* CopyAtomicMesh(RpAtomic* atomic) {
  RpGeometry* g = atomic ? RpAtomicGetGeometry(atomic) : nullptr;
  if (!g || g->morphTargets.empty()) return nullptr;
  const RpMorphTarget& target = g->morphTargets.front();
  const auto v = static_cast<size_t>(g->numVertices);
  // All sizes are checked before anything is allocated, so a refusal has nothing to clean up.
  if (target.verts.size() < v || target.normals.size() < v || g->numTexCoordSets < 1 || g->texCoords[0].size() < v ||
      g->triangles.empty()) {
    return nullptr;
  }
  auto* copy = new MeshCopy;
  copy->vertexCount = g->numVertices;
  copy->vertices = new MeshVertex[v];
  for (size_t i = 0; i < v; ++i) {
    const RwV3d& p = target.verts[i];
    const RwV3d& n = target.normals[i];
    const RwTexCoords& t = g->texCoords[0][i];
    copy->vertices[i] = MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, t.u, t.v};
  }
  copy->groupCount = RpGeometryGetNumMaterials(g);
  copy->groups = new MeshGroup[static_cast<size_t>(copy->groupCount)];
  for (int32_t m = 0; m < copy->groupCount; ++m) {
    MeshGroup& group = copy->groups[m];
    group.texture = RpMaterialGetTexture(RpGeometryGetMaterial(g, m));
    // The group takes its own reference, which Free gives back, so the texture outlives the
    // model's material.
    if (group.texture) RwTextureAddRef(group.texture);
    // A first pass counts the indices and a second fills them in: triangles of materials 0, 1, 0
    // give group 0 six indices and group 1 three. A material without triangles keeps an empty
    // group, so group numbers still match material numbers.
    for (const RpTriangle& tri : g->triangles) group.indexCount += tri.matIndex == m ? 3 : 0;
    group.indices = new uint16_t[static_cast<size_t>(group.indexCount)];
    int32_t k = 0;
    for (const RpTriangle& tri : g->triangles) {
      if (tri.matIndex != m) continue;
      for (uint16_t index : tri.vertIndex) group.indices[k++] = index;
    }
  }
  return copy;
}
