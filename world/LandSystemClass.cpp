/*
 * Loads the land chunk into tiles, heights and textures, answers segment queries against the tile
 * meshes, and draws the tiles near the viewer. Load reads the parts in file order and falls back
 * to Unload on failure, so a half-read land does not remain. Update then points the window at the
 * tiles around the viewer, and Render draws from that window alone, which means that nothing
 * appears after a load until Update has run. Drawing a tile asks the texture store for its
 * texture, which resets the age that Update advances. The segment queries ignore the window and go
 * through the whole grid.
 */
#include "world/LandSystemClass.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "interface/Texture.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Debug.h"
#include "world/EnvironmentSystem.h"
#include "world/ManagedTexture.h"
#include "world/RenderPasses.h"
#include "world/SegmentTests.h"
#include "world/SessionFlagHooks.h"
#include "world/WorldFileStream.h"

namespace {

constexpr const char* kLandSystemName = "LandSystem";
constexpr const char* kDetailTextureFile = "detail.bmp";
// Mip levels from their companions, made for texture stage 1.
constexpr int32_t kDetailTextureFlags = TQ_Util::TextureFlagMipmaps | TQ_Util::TextureFlagStage1;
// Position, normal and three pairs of texture coordinates make the twelve floats that ReadLevel
// fills in. The format and LandVertex have to change together.
constexpr DWORD kLandVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3;
// The detail texture repeats this many times across a tile.
constexpr float kDetailRepeats = 10.0f;
// Bytes skipped in the newer land layout after its marker and three values.
constexpr int32_t kNewerLayoutReserved = 512;
// A tile's window row and column are counted from 9 tiles before the viewer's.
constexpr int32_t kWindowHalf = LandSystemClass::kWindowSize / 2;
constexpr int32_t kWindowTiles = LandSystemClass::kWindowSize * LandSystemClass::kWindowSize;

// Scratch of the queries and the drawing (main thread only).
D3DVECTOR g_centres[kWindowTiles];
// Entry k of these four arrays belongs to the same tile. They hold a full window of 19 * 19 = 361
// tiles, so DrawTiles can fill them without a bounds test.
D3DVALUE g_radii[kWindowTiles];
DWORD g_visibility[kWindowTiles];
LandTile* g_listed[kWindowTiles];

void Refuse(const char* what) {
  std::string text = std::string("LandSystemClass::Load() - ") + what + "\n";
  OutputDebugStringA(text.c_str());
}

// The tile a viewer coordinate falls in, counted as the game counts it
// (truncated toward zero), for coordinates of any size.
int32_t TileOfCoordinate(float value) {
  // Truncation puts everything between -180 and 180 into tile 0. The limits below keep the cast
  // defined and leave room for the window offsets to be added; the negated test also sends a NaN
  // to the low limit, where no tile exists.
  const float tiles = value / LandTile::kSize;
  if (!(tiles > -1.0e6f)) return -1000000;
  if (tiles > 1.0e6f) return 1000000;
  return static_cast<int32_t>(tiles);
}

}  // namespace

LandSystemClass::LandSystemClass()
    : Collideable(kCollideTerrain), Renderable(kRenderPriority, kLandSystemName), Updateable(kUpdatePriority, kLandSystemName) {
  // Loaded once for the life of the object: Unload leaves it alone, so it serves one world after
  // another. Render goes without the detail stage when there is no texture.
  detailTexture_.AssignPointer(TQ_Util::Texture::Load(String(kDetailTextureFile), kDetailTextureFlags, String()));
}

LandSystemClass::~LandSystemClass() {
  Unload();
  detailTexture_.Release();
}

LandTile* LandSystemClass::Tile(int32_t column, int32_t row) {
  if (column < 0 || row < 0 || column >= tilesX || row >= tilesZ) return nullptr;
  return &tiles_[static_cast<size_t>(row) * static_cast<size_t>(tilesX) + static_cast<size_t>(column)];
}

HeightFieldClass* LandSystemClass::GetHeightField() { return heightField_.SampleCount() > 0 ? &heightField_ : nullptr; }

LandTile* LandSystemClass::WindowTile(int32_t windowRow, int32_t windowColumn) const {
  if (windowRow < 0 || windowColumn < 0 || windowRow >= kWindowSize || windowColumn >= kWindowSize) return nullptr;
  return window_[windowRow][windowColumn];
}

void LandSystemClass::Unload() {
  // The window holds plain pointers into tiles_, so it has to be emptied whenever the tiles are
  // freed; otherwise the next Render would follow dangling pointers.
  std::memset(window_, 0, sizeof window_);
  tilesX = tilesZ = 0;
  tiles_.reset();
  heightField_.Unload();
  textureStore_.reset();
}

bool LandSystemClass::Load(WorldFileStream* stream) {
  Unload();
  int32_t columns = 0, rows = 0;
  if (!stream || !stream->ReadInt32(&columns)) {
    Refuse("The land chunk is cut short.");
    return false;
  }
  // The older layout starts directly with the column count, which is not allowed to be negative,
  // so the marker cannot be mistaken for one. In the newer layout the count follows 4 + 12 + 512 =
  // 528 bytes into the body.
  if (columns == kNewerLayoutMarker) {
    int32_t unused[3];
    if (!stream->Read(unused, sizeof unused) || !stream->Skip(kNewerLayoutReserved) || !stream->ReadInt32(&columns)) {
      Refuse("The land chunk is cut short.");
      return false;
    }
  }
  if (!stream->ReadInt32(&rows)) {
    Refuse("The land chunk is cut short.");
    return false;
  }
  // Sixteen tiles span 16 * 180 = 2880 units, while a seventeenth would reach 3060. The limit also
  // keeps the product of the two counts small.
  if (columns < 0 || rows < 0 || columns > kMaxTilesPerSide || rows > kMaxTilesPerSide) {
    char text[160];
    std::snprintf(text, sizeof text, "Refused land of %d x %d tiles (0 to %d a side).", columns, rows,
                  kMaxTilesPerSide);
    Refuse(text);
    return false;
  }
  if (!heightField_.Read(stream)) {
    Unload();
    return false;
  }
  const int32_t count = columns * rows;
  tiles_ = std::make_unique<LandTile[]>(static_cast<size_t>(count));
  // Set before the tiles are read; a failure further down relies on Unload to put both counts back
  // to 0 together with the array.
  tilesX = columns;
  tilesZ = rows;
  for (int32_t k = 0; k < count; ++k) {
    if (!ReadTile(stream, &tiles_[k])) {
      Unload();
      return false;
    }
  }
  textureStore_ = std::make_unique<LandTextureStore>(EnvLib_TextureManager);
  if (!textureStore_->Read(stream)) {
    Unload();
    return false;
  }
  return true;
}

bool LandSystemClass::ReadTile(WorldFileStream* stream, LandTile* tile) {
  tile->owner = this;
  tile->textureEntry = -1;
  int32_t place[2];
  int32_t counts[6];
  if (!stream->Read(place, sizeof place) || !stream->ReadFloats(tile->keptA, 3) ||
      !stream->ReadFloats(tile->keptB, 3) || !stream->Read(counts, sizeof counts)) {
    Refuse("A land tile is cut short.");
    return false;
  }
  tile->column = place[0];
  tile->row = place[1];
  for (int32_t j = 0; j < LandTile::kLevels; ++j) {
    // The file gives the three vertex counts first and the three index counts after them. They are
    // checked here because ReadLevel reads into arrays of fixed size by these counts.
    const int32_t vertices = counts[j], indices = counts[3 + j];
    if (vertices < 0 || vertices > LandTileLevel::kMaxVertices || indices < 0 || indices > LandTileLevel::kMaxIndices ||
        indices % 3 != 0) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "Refused a tile level of %d vertices (361 at most) and %d indices (1944 at "
                    "most, whole triangles).",
                    vertices, indices);
      Refuse(text);
      return false;
    }
    tile->levels[j].vertexCount = vertices;
    tile->levels[j].indexCount = indices;
  }
  for (int32_t j = 0; j < LandTile::kLevels; ++j) {
    if (!ReadLevel(stream, tile, j)) return false;
  }
  // These three floats are read only to move the stream on to the texture entry. That entry is not
  // range-checked here: GetTexture answers null for one outside its table.
  float origin[3];
  if (!stream->ReadFloats(origin, 3) || !stream->ReadInt32(&tile->textureEntry)) {
    Refuse("A land tile is cut short.");
    return false;
  }
  FinishTile(tile);
  return true;
}

bool LandSystemClass::ReadLevel(WorldFileStream* stream, LandTile* tile, int32_t level) {
  LandTileLevel& l = tile->levels[level];
  // Static to keep a large buffer off the stack, which makes this method non-reentrant. Each
  // vertex takes six floats in the file: its position, then its normal.
  static float positions[LandTileLevel::kMaxVertices * 6];
  if (!stream->ReadFloats(positions, static_cast<size_t>(l.vertexCount) * 6) ||
      !stream->Read(l.indices, static_cast<size_t>(l.indexCount) * sizeof(uint16_t))) {
    Refuse("A land tile's mesh is cut short.");
    return false;
  }
  const float x0 = LandTile::kSize * static_cast<float>(tile->column);
  const float z0 = LandTile::kSize * static_cast<float>(tile->row);
  for (int32_t i = 0; i < l.vertexCount; ++i) {
    const float* p = &positions[i * 6];
    for (int32_t k = 0; k < 6; ++k) {
      if (!std::isfinite(p[k])) {
        Refuse("Refused a tile vertex that is not a finite number.");
        return false;
      }
    }
    LandVertex& v = l.vertices[i];
    v = LandVertex{p[0], p[1], p[2], p[3], p[4], p[5], 0, 0, 0, 0, 0, 0};
    // Vertices are in world units, so the tile's corner is subtracted first. In column 1, x = 270
    // gives u = (270 - 180) / 180 = 0.5 and a detail coordinate of 5.
    v.u = (v.x - x0) / LandTile::kSize;
    v.v = (v.z - z0) / LandTile::kSize;
    v.detailU = kDetailRepeats * v.u;
    v.detailV = kDetailRepeats * v.v;
  }
  for (int32_t i = 0; i < l.indexCount; ++i) {
    // The drawing and the triangle builder both receive these indices together with the vertex
    // array, so one past the count would reach beyond the vertices that were read.
    if (l.indices[i] >= l.vertexCount) {
      char text[160];
      std::snprintf(text, sizeof text, "Refused a tile index %d past the level's %d vertices.", l.indices[i],
                    l.vertexCount);
      Refuse(text);
      return false;
    }
  }
  return true;
}

// Needs the tile's place and its level 0 mesh, so ReadTile calls it last. The bounds it derives
// are the ones that the visibility test and the segment queries use.
void LandSystemClass::FinishTile(LandTile* tile) {
  tile->visible = true;
  tile->currentLevel = 0;
  const LandTileLevel& level = tile->levels[0];
  if (level.vertexCount == 0) {
    // No mesh: a sphere of no size at the square's centre.
    tile->centre[0] = LandTile::kSize * (static_cast<float>(tile->column) + 0.5f);
    tile->centre[1] = 0.0f;
    tile->centre[2] = LandTile::kSize * (static_cast<float>(tile->row) + 0.5f);
    tile->radius = 0.0f;
  } else {
    // Starting from infinities lets the first vertex set both ends. A box of 180 x 30 x 180 gets
    // the radius sqrt(32400 + 900 + 32400), about 256.3.
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int32_t i = 0; i < level.vertexCount; ++i) {
      const float p[3] = {level.vertices[i].x, level.vertices[i].y, level.vertices[i].z};
      for (int32_t k = 0; k < 3; ++k) {
        low[k] = std::fmin(low[k], p[k]);
        high[k] = std::fmax(high[k], p[k]);
      }
    }
    float diagonal = 0.0f;
    for (int32_t k = 0; k < 3; ++k) {
      tile->centre[k] = (low[k] + high[k]) * 0.5f;
      diagonal += (high[k] - low[k]) * (high[k] - low[k]);
    }
    // The whole diagonal of the box, not half of it.
    tile->radius = std::sqrt(diagonal);
  }
  // Queries test the level 0 mesh whatever level is drawn. A tile without vertices passes zero
  // triangles, since ReadLevel refuses every index when the vertex count is 0.
  tile->triangles.Build(level.vertices, sizeof(LandVertex), level.indices, level.indexCount / 3);
}

bool LandSystemClass::SegmentInTileSquare(const LandTile& tile, const RwV3d& from, const RwV3d& to) const {
  const float x0 = LandTile::kSize * static_cast<float>(tile.column);
  const float z0 = LandTile::kSize * static_cast<float>(tile.row);
  const float x1 = x0 + LandTile::kSize, z1 = z0 + LandTile::kSize;
  // Open on the low side and closed on the high side, so a point on a shared edge belongs to one
  // tile only: x = 180 lies in column 0, not in column 1.
  auto inside = [&](const RwV3d& p) { return x0 < p.x && p.x <= x1 && z0 < p.z && p.z <= z1; };
  int32_t found = (inside(from) ? 1 : 0) + (inside(to) ? 1 : 0);
  // With both ends inside, the segment cannot leave the convex square, and the sides need no test.
  // Otherwise a single end or crossing is enough for a yes; a count above 2 is reported but does
  // not change the answer.
  if (found < 2) {
    const RwV3d corners[4] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
    for (int32_t side = 0; side < 4; ++side) {
      RwV3d crossing;
      if (IntersectSegments2D(corners[side], corners[(side + 1) % 4], from, to, &crossing)) ++found;
    }
  }
  if (found > 2) OutputDebugStringA("LandSystemClass: FindAgainstLine() - more than 2 intersections.\n");
  return found > 0;
}

bool LandSystemClass::FindAgainstLine(const RwV3d& from, const RwV3d& to) {
  const int32_t count = tilesX * tilesZ;
  const float lowX = std::fmin(from.x, to.x), highX = std::fmax(from.x, to.x);
  const float lowZ = std::fmin(from.z, to.z), highZ = std::fmax(from.z, to.z);
  for (int32_t k = 0; k < count; ++k) {
    LandTile& tile = tiles_[k];
    // A segment whose ground plan misses the tile's square has no point in
    // it and crosses none of its sides: the square test below would say so.
    const float x0 = LandTile::kSize * static_cast<float>(tile.column);
    const float z0 = LandTile::kSize * static_cast<float>(tile.row);
    // A cheap rejection before the sphere, square and triangle tests. For column 1, spanning 180
    // to 360, a segment from x = 10 to x = 100 is dropped; one that just touches the square goes
    // on.
    if (highX < x0 || lowX > x0 + LandTile::kSize || highZ < z0 || lowZ > z0 + LandTile::kSize) continue;
    const RwV3d centre{LandTile::kSize * static_cast<float>(k % tilesX) + LandTile::kSize * 0.5f, 0.0f,
                       LandTile::kSize * static_cast<float>(k / tilesX) + LandTile::kSize * 0.5f};
    if (!LineHitsSphere(from, to, centre, tile.radius)) continue;
    if (!SegmentInTileSquare(tile, from, to)) continue;
    // Every hit of this tile is recorded; no later tile is tested.
    if (tile.triangles.RecordHits(from, to, static_cast<const Collideable*>(this))) return true;
  }
  return false;
}

// Answers only yes or no and stops at the first tile whose mesh is met. Unlike FindAgainstLine it
// does not call RecordHits.
bool LandSystemClass::HitsLine(const RwV3d& from, const RwV3d& to) {
  const int32_t count = tilesX * tilesZ;
  for (int32_t k = 0; k < count; ++k) {
    LandTile& tile = tiles_[k];
    const RwV3d centre{tile.centre[0], tile.centre[1], tile.centre[2]};
    if (LineHitsSphere(from, to, centre, tile.radius) && tile.triangles.Meets(from, to)) return true;
  }
  return false;
}

void LandSystemClass::Update(float /*seconds*/) {
  // While the session is stalled or paused the texture ages stand still along with the window, so
  // a long pause does not push textures out.
  if (SessionStalledOrPaused() || tilesX * tilesZ == 0) return;
  // The viewer's own tile lands in the middle slot, index 9. At x = 1000 the tile is 5 and c0 is
  // -4, so window column 9 holds tile column 5, and columns 0 to 3 are null because they lie off
  // the land.
  const int32_t c0 = TileOfCoordinate(EnvLib_ViewerPosition[0]) - kWindowHalf;
  const int32_t r0 = TileOfCoordinate(EnvLib_ViewerPosition[2]) - kWindowHalf;
  for (int32_t i = 0; i < kWindowSize; ++i) {
    for (int32_t j = 0; j < kWindowSize; ++j) {
      window_[i][j] = Tile(c0 + j, r0 + i);
      if (window_[i][j]) window_[i][j]->currentLevel = 0;
    }
  }
  if (textureStore_) textureStore_->Age();
}

void LandSystemClass::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  DWORD savedAddress = 0, savedMipFilter = 0;
  device->GetTextureStageState(0, D3DTSS_ADDRESS, &savedAddress);
  device->GetTextureStageState(1, D3DTSS_MIPFILTER, &savedMipFilter);
  device->SetTextureStageState(1, D3DTSS_MIPFILTER, D3DTFP_LINEAR);
  SetDefaultMaterial();
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  // A land texture covers its tile exactly once, from 0 to 1. Wrapping would let the filter blend
  // in texels from the opposite edge and show seams between tiles.
  device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  if (auto* detail = static_cast<TQ_Util::Texture*>(detailTexture_.Get())) {
    device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    // Adds the detail texel to the stage 0 result and subtracts one half, so mid grey changes
    // nothing: 0.6 with a texel of 0.7 gives 0.8.
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTFN_LINEAR);
    device->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
    device->SetTexture(1, detail->surface());
  }
  // The tile vertices are already in world coordinates.
  SetWorldTransformIdentity();
  // The tiles replace what they draw over: the sky behind them is drawn
  // only where they leave it open.
  kit::BeginBackdropCover();
  DrawTiles(device);
  kit::EndBackdropCover();
  // Switches the detail stage off again, so that later draws do not pick up the detail texture.
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  device->SetTextureStageState(1, D3DTSS_MIPFILTER, savedMipFilter);
  device->SetTextureStageState(0, D3DTSS_ADDRESS, savedAddress);
}

void LandSystemClass::DrawTiles(IDirect3DDevice7* device) {
  DWORD n = 0;
  for (int32_t i = 0; i < kWindowSize; ++i) {
    for (int32_t j = 0; j < kWindowSize; ++j) {
      LandTile* tile = window_[i][j];
      if (!tile) continue;
      g_listed[n] = tile;
      g_centres[n] = D3DVECTOR{tile->centre[0], tile->centre[1], tile->centre[2]};
      g_radii[n] = tile->radius;
      ++n;
    }
  }
  if (n == 0) return;
  if (device->ComputeSphereVisibility(g_centres, g_radii, n, 0, g_visibility) != D3D_OK) {
    // When the visibility call fails, zero flags make every listed tile count as visible: too much
    // is drawn rather than too little.
    for (DWORD k = 0; k < n; ++k) g_visibility[k] = 0;
  }
  for (DWORD k = 0; k < n; ++k) {
    LandTile* tile = g_listed[k];
    tile->visible = (g_visibility[k] & kOutsideClipMask) == 0;
    if (!tile->visible) continue;
    // Asked for only after the visibility test, so textures of window tiles that are out of view
    // keep ageing and can be given back. A null texture still lets the mesh be drawn, untextured.
    ManagedTexture* texture =
        textureStore_ ? textureStore_->GetTexture(tile->textureEntry, tile->currentLevel) : nullptr;
    device->SetTexture(0, texture ? texture->surface : nullptr);
    LandTileLevel& level = tile->levels[tile->currentLevel];
    if (level.indexCount == 0) continue;
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLandVertexFormat, level.vertices,
                                 static_cast<DWORD>(level.vertexCount), level.indices,
                                 static_cast<DWORD>(level.indexCount), 0);
  }
}
