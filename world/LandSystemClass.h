#pragma once
// LandSystemClass: the terrain. A grid of land tiles of 180 x 180 units, each
// a triangle mesh with its own land texture, plus the height field, the land
// texture store and one detail texture. One instance (EnvLib_LandSystem),
// filled from the world file's land chunk. It is at once a collideable (type
// 1: segment queries against the ground), a renderable (drawn first among
// the scenery, before the kit's world) and an updateable (it keeps the
// window of tiles around the viewer and ages the land textures).
// Main thread only.
#include <cstdint>
#include <memory>

#include "core/ObjectRef.h"
#include "core/Renderable.h"
#include "core/Updateable.h"
#include "platform/d3d/Direct3DDevice.h"
#include "world/Collideable.h"
#include "world/HeightFieldClass.h"
#include "world/LandTextureStore.h"
#include "world/LandTile.h"

class WorldFileStream;

class LandSystemClass : public Collideable, public Renderable, public Updateable {
 public:
  static constexpr int32_t kRenderPriority = -900;
  static constexpr int32_t kUpdatePriority = 1;
  // The window of tiles around the viewer.
  static constexpr int32_t kWindowSize = 19;
  // The land fits the kit world's 3000 units along each axis.
  static constexpr int32_t kMaxTilesPerSide = 16;
  // The first value of a land chunk in the newer layout.
  static constexpr int32_t kNewerLayoutMarker = -42;
  // Clip-intersection bits of a sphere visibility result: the sphere lies
  // wholly outside one of the clipping planes.
  static constexpr uint32_t kOutsideClipMask = 0x1FFF000;

  LandSystemClass();
  ~LandSystemClass() override;

  // Reads the land chunk's body (after unloading): tile counts, height
  // field, tile records, land texture table. False, with a diagnostic and
  // the terrain left empty, when any of it is cut short or refused.
  bool Load(WorldFileStream* stream);
  // Frees tiles, height field and land textures; no tiles.
  void Unload();

  // Collideable.
  bool FindAgainstLine(const RwV3d& from, const RwV3d& to) override;
  bool HitsLine(const RwV3d& from, const RwV3d& to) override;
  void UpdateBoundingSphere() override {}
  // Renderable: the window's visible tiles.
  void Render() override;
  int32_t Query() override { return -1; }
  // Updateable: the window follows the viewer; the land textures age.
  void Update(float seconds) override;

  LandTile* Tile(int32_t column, int32_t row);
  LandTile* Tiles() const { return tiles_.get(); }
  LandTile* WindowTile(int32_t windowRow, int32_t windowColumn) const;
  // The height field; null while it holds no samples (no world loaded, or
  // a world without heights).
  HeightFieldClass* GetHeightField();
  LandTextureStore* TextureStore() const { return textureStore_.get(); }
  const ObjectRef& DetailTexture() const { return detailTexture_; }

  // The tiles along x and z; 0 while nothing is loaded.
  int32_t tilesX = 0;
  int32_t tilesZ = 0;

 private:
  bool ReadTile(WorldFileStream* stream, LandTile* tile);
  bool ReadLevel(WorldFileStream* stream, LandTile* tile, int32_t level);
  void FinishTile(LandTile* tile);
  bool SegmentInTileSquare(const LandTile& tile, const RwV3d& from, const RwV3d& to) const;
  void DrawTiles(IDirect3DDevice7* device);

  LandTile* window_[kWindowSize][kWindowSize] = {};
  std::unique_ptr<LandTile[]> tiles_;
  std::unique_ptr<LandTextureStore> textureStore_;
  HeightFieldClass heightField_;
  ObjectRef detailTexture_;
};
