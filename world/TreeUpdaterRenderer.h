#pragma once
// The trees, bushes and grass tufts of a world. The world file's trees chunk
// lists them as bare (position, type) entries; each becomes a light record
// (TreeRecord) that shares one of the 36 kind models (world/TreeModels.h),
// and grass clusters are scattered into tufts around them. One renderer,
// TreeUpdaterRenderer, both updates and draws them every frame: it culls the
// records by their land tile and distance, gives each a level of detail and
// a near fade, sways them in the wind, sorts the visible ones back to front
// and draws them straight through the Direct3D device with alpha blending.
// The records live from the chunk until the world unloads (or the next
// trees chunk). Main thread only.
#include <cstdint>

#include "core/Renderable.h"
#include "core/Updateable.h"
#include "world/TreeRecord.h"
#include "world/WorldChunkResult.h"

class WorldFileStream;

class TreeUpdaterRenderer : public Updateable, public Renderable {
 public:
  static constexpr int32_t kUpdatePriority = 2;
  static constexpr int32_t kRenderPriority = 121;

  TreeUpdaterRenderer();
  // UpdateTrees.
  void Update(float seconds) override;
  // RenderTrees.
  void Render() override;
  int32_t Query() override { return 0; }
};

// The draw list's room, and the total the grass scatter keeps to.
inline constexpr int32_t kMaxTrees = 4000;
// Grass kinds, and the kind of the distant shrubs culled like grass.
inline constexpr int32_t kFirstGrassKind = 26;
inline constexpr int32_t kLastGrassKind = 29;
inline constexpr int32_t kShrubKind = 25;

// A trees chunk has been read and its records are placed.
extern bool TreesPlaced;
// The one renderer, null when there is none.
extern TreeUpdaterRenderer* TheTreeRenderer;
// The newest record; the list runs through `next` to the oldest.
extern TreeRecord* TreeListHead;
// This frame's visible records, farthest first, ended by a null.
extern TreeRecord* TreeDrawList[kMaxTrees + 1];
// Grass farther than this (squared) is not drawn: 3600 at start; the
// console's "gclip" sets it.
extern float GrassClipDistanceSq;

// Builds the tree records and a new renderer from the trees chunk's body:
// int32 N, then N entries of float x, float z, int32 type and a float that
// is not used. Refused when it is cut short, N is negative or more than the
// file holds, or a position is not a finite number. Entries past the 4,000th
// are read and left out.
WorldChunkResult ReadTreeChunk(WorldFileStream* stream);
// Deletes the renderer and every tree (world unload).
void DestroyTreeRenderer();
// Once a frame while trees are placed and shown: visibility, level of
// detail, near fade and sway of every record, then the draw list.
void UpdateTrees();
// Draws the draw list while trees are placed and shown.
void RenderTrees();
// Empties the draw list.
void ClearTreeDrawList();
