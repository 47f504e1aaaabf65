/*
 * Fills and empties one table of slots, indexed by kind, where a slot owns its meshes but may
 * share its texture with other slots. ReloadTreeModels empties the table, then runs LoadTreeKind
 * over the kinds in rising order, because a kind that borrows a texture takes it from a lower
 * kind's slot. ReloadTreeModels and FreeTreeModels both take down the placed trees before the
 * meshes go.
 */
#include "world/TreeModels.h"

#include <string>

#include "interface/Texture.h"
#include "world/DeferredAtomics.h"
#include "world/ModelFile.h"
#include "world/TreeUpdaterRenderer.h"

TreeKindModels TreeKindSlots[kTreeKinds];
bool TreeModelsLoaded = false;
D3DMATERIAL7 TreeMaterial{};

namespace {

constexpr const char* kTreeFolder = "models\\trees\\";
// Tiles, black see-through and mip levels from the _MIP companions.
constexpr int32_t kTreeTextureFlags =
    TQ_Util::TextureFlagTile | TQ_Util::TextureFlagColourKey | TQ_Util::TextureFlagMipmaps;
// Kinds 0-24 are always loaded; the rest only as far as the settings say.
constexpr int32_t kAlwaysLoadedKinds = 25;

// The first kind of each group of kinds that share a texture.
constexpr int32_t kTextureSources[kTreeKinds] = {0,  0,  0,  3,  3,  5,  5,  7,  7,  9,  9,  11,
                                                 11, 13, 13, 13, 13, 13, 18, 19, 20, 21, 22, 22,
                                                 24, 25, 26, 26, 26, 26, 30, 31, 32, 33, 34, 35};

// The loop variable refers to the slot's own pointer, so nulling it keeps a second call from
// freeing the mesh twice.
void FreeMeshes(TreeKindModels& slot) {
  for (MeshCopy*& mesh : slot.meshes) {
    if (!mesh) continue;
    mesh->Free();
    delete mesh;
    mesh = nullptr;
  }
}

}  // namespace

// Kind 17 gives 13 and kind 18 gives itself; a kind outside the table comes back unchanged.
int32_t TreeTextureSource(int32_t kind) { return kind >= 0 && kind < kTreeKinds ? kTextureSources[kind] : kind; }

void ResetTreeMaterial() {
  TreeMaterial = D3DMATERIAL7{};
  TreeMaterial.diffuse = D3DCOLORVALUE{0.75f, 0.75f, 0.75f, 1.0f};
  TreeMaterial.ambient = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 1.0f};
  TreeMaterial.specular = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 1.0f};
  TreeMaterial.emissive = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 1.0f};
  TreeMaterial.power = 0.0f;
}

void InitTreeTextureSlots() {
  for (TreeKindModels& slot : TreeKindSlots) slot.texture.Release();
}

void LoadTreeKind(int32_t kind, const String& name, int32_t textureSource) {
  if (kind < 0 || kind >= kTreeKinds || name.GetLength() == 0) return;
  TreeKindModels& slot = TreeKindSlots[kind];
  const std::string stem = std::string(kTreeFolder) + name.GetNarrow() + "_";
  for (int32_t level = 0; level < kTreeLevels; ++level) {
    const std::string path = stem + std::to_string(level) + ".dff";
    RpClump* clump = ReadClumpFromFile(path.c_str(), nullptr);
    // A level that cannot be read keeps whatever mesh the slot held, and the other levels still
    // load.
    if (!clump) continue;
    MeshCopy* mesh = CopyClumpMesh(clump);
    // Destroyed before the null test below, so that a failed copy does not leave the clump behind.
    RpClumpDestroy(clump);
    if (!mesh) continue;
    // Lit from above whichever way the cards face.
    for (int32_t v = 0; v < mesh->vertexCount; ++v) {
      mesh->vertices[v].nx = 0.0f;
      mesh->vertices[v].ny = 1.0f;
      mesh->vertices[v].nz = 0.0f;
    }
    if (slot.meshes[level]) {
      slot.meshes[level]->Free();
      delete slot.meshes[level];
    }
    slot.meshes[level] = mesh;
  }
  if (textureSource == kind) {
    slot.texture.AssignPointer(TQ_Util::Texture::Load(name + String(".bmp"), kTreeTextureFlags, String()));
  } else if (textureSource >= 0 && textureSource < kTreeKinds) {
    // Takes what the source slot holds at this moment, so the source kind must have been loaded
    // first.
    slot.texture.Assign(TreeKindSlots[textureSource].texture);
  }
}

void ReloadTreeModels() {
  if (SeeThroughSortEnabled) return;
  if (TreesPlaced) DestroyTreeRenderer();
  for (TreeKindModels& slot : TreeKindSlots) {
    FreeMeshes(slot);
    slot.texture.Release();
  }
  ResetTreeMaterial();
  for (int32_t kind = 0; kind < kAlwaysLoadedKinds; ++kind) {
    LoadTreeKind(kind, TreeKindNames[kind], TreeTextureSource(kind));
  }
  // A TreeKindsUsed of 27 loads kinds 25, 26 and 27; 24 or less loads none of these.
  for (int32_t kind = kAlwaysLoadedKinds; kind < kTreeKinds && TreeKindsUsed >= kind; ++kind) {
    LoadTreeKind(kind, TreeKindNames[kind], TreeTextureSource(kind));
  }
  ClearTreeDrawList();
  TreeModelsLoaded = true;
}

void FreeTreeModels() {
  // Does not depend on the alpha-sort switch, so models loaded before it was turned on are freed
  // too.
  DestroyTreeRenderer();
  for (TreeKindModels& slot : TreeKindSlots) {
    FreeMeshes(slot);
    slot.texture.Release();
  }
  ClearTreeDrawList();
  TreeModelsLoaded = false;
}
