#pragma once
// The tree models every world shares: for each of the 36 tree kinds five
// levels of detail copied out of model files into plain vertex and index
// arrays (models\trees\<name>_<level>.dff), and a texture that several kinds
// may share (<name>.bmp, black see-through). The tree settings load them at
// start-up unless the alpha-sort switch is on; the program frees them at
// shutdown. The tree renderer draws the placed trees with them.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "platform/d3d/D3DTypes.h"
#include "world/MeshCopy.h"
#include "world/TreeSettings.h"

inline constexpr int32_t kTreeLevels = 5;

struct TreeKindModels {
  MeshCopy* meshes[kTreeLevels] = {};  // level 0 (farthest) to 4 (nearest); null when missing
  ObjectRef texture;                   // a TQ_Util::Texture, shared with the kinds that use it
};

// The kinds' models, indexed by kind.
extern TreeKindModels TreeKindSlots[kTreeKinds];
// ReloadTreeModels has run since the last FreeTreeModels.
extern bool TreeModelsLoaded;
// The material the trees draw with; its diffuse alpha is each tree's.
extern D3DMATERIAL7 TreeMaterial;

// The kind whose texture a kind uses (itself for the first of each group).
int32_t TreeTextureSource(int32_t kind);

// Loads every kind's meshes and texture again: kinds 0-24, then 25 onwards
// while the settings' count of kinds used reaches the kind. Deletes the
// placed trees first. Does nothing while the alpha-sort switch is on.
void ReloadTreeModels();
// One kind: its five levels (every normal pointing up) and its texture,
// loaded when it is its own texture source, else shared from that kind.
void LoadTreeKind(int32_t kind, const String& name, int32_t textureSource);
// Deletes the placed trees and their renderer, frees every mesh and lets go
// of every texture; the models are no longer loaded.
void FreeTreeModels();
// The 36 texture slots empty.
void InitTreeTextureSlots();
// Diffuse 0.75 grey with alpha 1, ambient white, no specular or emission.
void ResetTreeMaterial();
