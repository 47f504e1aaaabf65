/*
 * Turns a trees chunk into a linked list of tree records, then culls, sways, sorts and draws them
 * each frame. ReadTreeChunk places one record per entry and scatters tufts around the grass ones;
 * it raises TreesPlaced last, and until then UpdateTrees and RenderTrees do nothing. UpdateTrees
 * writes visibility, distance, fade and level of detail into the records and fills TreeDrawList,
 * which RenderTrees walks up to its null. The list and the flag are globals that do not belong to
 * the renderer object, so DestroyTreeRenderer has to free the records itself.
 */
#include "world/TreeUpdaterRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/Geometry.h"
#include "interface/DirectInputClass.h"
#include "interface/Texture.h"
#include "platform/kit/Random.h"
#include "platform/kit/Texture.h"
#include "platform/win32/Debug.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/RenderPasses.h"
#include "world/TreeFrameHooks.h"
#include "world/TreeModels.h"
#include "world/TreeSettings.h"
#include "world/WorldFileStream.h"

bool TreesPlaced = false;
TreeUpdaterRenderer* TheTreeRenderer = nullptr;
TreeRecord* TreeListHead = nullptr;
TreeRecord* TreeDrawList[kMaxTrees + 1] = {};
float GrassClipDistanceSq = 3600.0f;

namespace {

constexpr const char* kTreeUpdaterName = "TreeUpdaterRenderer";
constexpr int32_t kEntrySize = 16;
// A type outside the kind map (negative, or above 35) is drawn as this type.
constexpr int32_t kFallbackType = 16;
// Kinds from here on are not given to SetSway and keep the sway values their record starts with.
constexpr int32_t kFirstUnswayedKind = 25;
// Kinds from here on take no near fade.
constexpr int32_t kFirstUnfadedKind = 24;
constexpr int32_t kMaxScatterPerCluster = 8;
constexpr int32_t kGrassKindCount = 4;
// Land tiles measure 180 units, so x = 400 falls in column floor(2.22) = 2.
constexpr float kInverseTileSize = 1.0f / 180.0f;
constexpr float kScatterEdge = 2.0f;
constexpr float kCellSize = 2.5f;
constexpr float kShrubClipSq = 3600.0f;
// The near-fade distance squared the hot key sets: then the fading kinds
// nearer than it vanish and the rest keep what they had.
constexpr float kFarFadeSq = 5625.0f;
// Squared, so 3 units: a fading kind nearer than this is hidden outright.
constexpr float kNearestSq = 9.0f;
constexpr float kLeastAlpha = 0.02f;
// Sway steps are paced to a turn of 67 ms.
constexpr float kSwayPerMs = 0.014925373f;
constexpr float kSwayOutsideBattle = 0.5f;
constexpr int32_t kDeploymentPhase = 3;
constexpr int32_t kBattlePhase = 4;
constexpr float kTreeRadiansPerDegree = 0.017453292f;
constexpr DWORD kTreeVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The scatter around a grass cluster: each tuft's offset from the centre
// is this corner plus 2r away from it, on both axes.
struct ScatterOffset {
  float x, z;
};
// Taken from the front, so a budget of 4 tufts uses just the corners 2 units out, and 8 uses the
// whole table.
constexpr ScatterOffset kScatter[kMaxScatterPerCluster] = {{2, 2}, {-2, 2}, {2, -2}, {-2, -2},
                                                           {6, 6}, {-6, 6}, {6, -6}, {-10, -10}};

// r = (draw mod 1000) x 0.001 from the kit's generator.
float DrawFraction() { return static_cast<float>(RpRandom() % 1000u) * 0.001f; }
// From 0.9 up to just under 1.1.
float VaryAroundOne() { return DrawFraction() * 0.2f + 0.9f; }

// The height stays 0 when there is no land system or no height field.
float GroundHeight(float x, float z) {
  float y = 0.0f;
  if (EnvLib_LandSystem) {
    if (HeightFieldClass* field = EnvLib_LandSystem->GetHeightField()) field->GetHeight(x, z, &y);
  }
  return y;
}

LandTile* TileAt(float x, float z) {
  if (!EnvLib_LandSystem) return nullptr;
  // Floor, not a plain cast, puts x = -10 in column -1, which the test below rejects; a cast would
  // cut it to 0 and give it an edge tile. The test is phrased so that a NaN fails it too.
  const float column = std::floor(x * kInverseTileSize);
  const float row = std::floor(z * kInverseTileSize);
  // Off the land (or too far to be a tile number) there is no tile.
  if (!(column >= 0.0f && row >= 0.0f && column < 65536.0f && row < 65536.0f)) return nullptr;
  return EnvLib_LandSystem->Tile(static_cast<int32_t>(column), static_cast<int32_t>(row));
}

// Pushes the record on the front of the list, which owns it until DestroyTreeRenderer.
// ScatterGrass depends on this newest-first order to find the chunk's own records.
TreeRecord* AddRecord(float x, float y, float z, int32_t kind, float scale, float heading) {
  auto* record = new TreeRecord;
  record->position[0] = x;
  record->position[1] = y;
  record->position[2] = z;
  record->kind = kind;
  record->scale = scale;
  record->heading = heading;
  record->next = TreeListHead;
  if (TreeListHead) TreeListHead->previous = record;
  TreeListHead = record;
  return record;
}

// The kind's ranges, varied by a tenth either way for this tree, and its
// starting angles.
void SetSway(TreeRecord* record) {
  const TreeSwayRange& range = TreeSwayRanges[record->kind];
  // The start stays below 0.9 of the kind's maximum, while the record's own maximum is at least
  // 0.9 of it, so with a positive maximum a tree starts inside its upper limit. For a maximum of
  // 10 the start is at most 8.99 and the limit at least 9.
  record->xSway = DrawFraction() * 0.9f * range.xMax;
  record->ySway = DrawFraction() * 0.9f * range.yMax;
  record->ySwaySpeed = VaryAroundOne() * range.yDelta;
  record->yMin = VaryAroundOne() * range.yMin;
  record->yMax = VaryAroundOne() * range.yMax;
  record->xSwaySpeed = VaryAroundOne() * range.xDelta;
  record->xMin = VaryAroundOne() * range.xMin;
  record->xMax = VaryAroundOne() * range.xMax;
}

// One entry of the chunk made into a record.
void PlaceEntry(float x, float z, int32_t type, int32_t* clusters, float* scale) {
  if (type < 0 || type >= kTreeKinds) type = kFallbackType;
  if (type >= kFirstGrassKind && type <= kLastGrassKind) ++*clusters;
  const int32_t kind = TreeKindMap[type];
  *scale = 1.0f + DrawFraction() * 0.05f;
  float heading = 0.0f;
  // The test comes before the draw, so shrubs, and every kind while TreeRandomHeading is off, keep
  // heading 0 and take no number from the generator here.
  if (kind != kShrubKind && TreeRandomHeading) heading = DrawFraction() * 360.0f;
  TreeRecord* record = AddRecord(x, GroundHeight(x, z), z, kind, *scale, heading);
  if (kind < kFirstUnswayedKind) SetSway(record);
  record->landTile = TileAt(x, z);
}

// Tufts around every grass record among the chunk's `placed` newest ones.
void ScatterGrass(int32_t placed, int32_t extra, float scale) {
  // With 145 cells the limit is 144 x 2.5 = 360. Without an element map it is -1, and since a tuft
  // must also lie at 2 or more, none is made.
  const float xLimit = EnvLib_ElementMap ? (static_cast<float>(EnvLib_ElementMap->width) - 1.0f) * kCellSize : -1.0f;
  const float zLimit = EnvLib_ElementMap ? (static_cast<float>(EnvLib_ElementMap->depth) - 1.0f) * kCellSize : -1.0f;
  TreeRecord* record = TreeListHead;
  // AddRecord puts tufts in front of the record this walk started from, so the walk never meets
  // them. The count stops it after the chunk's own entries.
  for (int32_t n = 0; n < placed && record; ++n, record = record->next) {
    if (record->kind < kFirstGrassKind || extra <= 0) continue;
    const float cx = record->position[0];
    const float cz = record->position[2];
    for (int32_t i = 0; i < extra && i < kMaxScatterPerCluster; ++i) {
      const int32_t kind = kFirstGrassKind + static_cast<int32_t>(RpRandom() % kGrassKindCount);
      const float heading = DrawFraction() * 360.0f;
      const ScatterOffset& o = kScatter[i];
      // The random part takes the corner's sign, so tufts spread outward: a corner of -2 with r =
      // 0.25 gives cx - 2.5.
      const float x = cx + o.x + std::copysign(2.0f * DrawFraction(), o.x);
      const float z = cz + o.z + std::copysign(2.0f * DrawFraction(), o.z);
      const float y = GroundHeight(x, z) + DrawFraction() * 0.5f + 0.3f;
      // The draws above are made for every tuft, whether or not it is made.
      if (x < kScatterEdge || z < kScatterEdge || x > xLimit || z > zLimit) continue;
      // Tufts share the scale drawn for the chunk's last entry, and they are not passed to
      // SetSway.
      TreeRecord* tuft = AddRecord(x, y, z, kind, scale, heading);
      tuft->landTile = TileAt(x, z);
    }
  }
}

float SwayStep() {
  const TreeFrameHooks& hooks = GetTreeFrameHooks();
  const int32_t phase = hooks.sessionPhase();
  // A 67 ms turn gives a step of about 1, a 134 ms turn about 2.
  if (phase == kDeploymentPhase || phase == kBattlePhase) return static_cast<float>(hooks.turnLengthMs()) * kSwayPerMs;
  return kSwayOutsideBattle;
}

int32_t LevelOfDetail(float d) {
  // The thresholds are tested in turn from the first, so they must be kept ascending. A distance
  // equal to one falls to the next lower level. The result picks the mesh in RenderTrees, with 4
  // for the nearest trees.
  if (d < TreeLodDistanceSq[0]) return 4;
  if (d < TreeLodDistanceSq[1]) return 3;
  if (d < TreeLodDistanceSq[2]) return 2;
  if (d < TreeLodDistanceSq[3]) return 1;
  return 0;
}

// Visibility, near fade and level of detail of one record.
void Cull(TreeRecord* r, const float viewer[3], float fade) {
  // A record placed off the land has no tile and is never shown. Its distance is not refreshed
  // here, but BuildDrawList skips hidden records and so does not sort by it.
  if (!r->landTile || !r->landTile->visible) {
    r->visible = false;
    return;
  }
  r->visible = true;
  const float dx = viewer[0] - r->position[0];
  const float dy = viewer[1] - r->position[1];
  const float dz = viewer[2] - r->position[2];
  const float d = dx * dx + dy * dy + dz * dz;
  r->distanceSquared = d;
  // Grass and shrubs return before the alpha and level steps, so RenderTrees uses the values their
  // records already hold.
  if (r->kind >= kFirstGrassKind && r->kind <= kLastGrassKind) {
    if (d > GrassClipDistanceSq) r->visible = false;
    return;
  }
  if (r->kind == kShrubKind) {
    if (d > kShrubClipSq) r->visible = false;
    return;
  }
  // A float holds 5625 exactly, so this matches when the distance was set to that very value;
  // other distances take the gradual fade below.
  if (fade == kFarFadeSq) {
    if (r->kind < kFirstUnfadedKind) {
      // Near ones vanish; far ones keep their level and fade.
      if (d < kFarFadeSq) r->visible = false;
      return;
    }
    r->alpha = 1.0f;
  } else if (r->kind >= kFirstUnfadedKind) {
    r->alpha = 1.0f;
  } else {
    if (d < kNearestSq) {
      r->visible = false;
      return;
    }
    // With a fade of 3600, a tree at squared distance 900 gets alpha 0.25, and one at 9 would get
    // 0.0025 and is raised to 0.02. A fade of 0 takes the first branch, so nothing is divided by
    // it.
    r->alpha = d >= fade ? 1.0f : std::max(d / fade, kLeastAlpha);
  }
  r->levelOfDetail = LevelOfDetail(d);
}

// Each angle swings between its limits by reversing its speed once it has passed one. The angle is
// not clamped, so it can overshoot by a step: at 9.8 with a limit of 10 and a move of 0.5 it
// reaches 10.3, then turns back.
void Sway(TreeRecord* r, float s) {
  r->ySway += s * r->ySwaySpeed;
  if (r->ySway > r->yMax || r->ySway < r->yMin) r->ySwaySpeed = -r->ySwaySpeed;
  r->xSway += s * r->xSwaySpeed;
  if (r->xSway > r->xMax || r->xSway < r->xMin) r->xSwaySpeed = -r->xSwaySpeed;
}

void BuildDrawList() {
  int32_t n = 0;
  // The cut comes before the sort: past 4,000 visible records, those left out are the oldest in
  // the list, not the farthest.
  for (TreeRecord* r = TreeListHead; r && n < kMaxTrees; r = r->next) {
    if (r->visible) TreeDrawList[n++] = r;
  }
  // Alpha blending needs the far trees drawn first. The stable sort keeps list order between equal
  // distances, so such trees do not swap places from frame to frame.
  std::stable_sort(TreeDrawList, TreeDrawList + n,
                   [](const TreeRecord* a, const TreeRecord* b) { return a->distanceSquared > b->distanceSquared; });
  // At most kMaxTrees entries are filled and the array has one slot more, so the null always fits.
  TreeDrawList[n] = nullptr;
}

bool TreesShown() { return TreesPlaced && GetTreeFrameHooks().treesShown(); }

void SetWorldMatrix(IDirect3DDevice7* device, const TreeRecord& r) {
  const float yaw = (r.ySway + r.heading + static_cast<float>(TreeWindDirection)) * kTreeRadiansPerDegree;
  // The lean is shared between two axes according to the yaw: at 0 degrees it is all roll
  // (-xSway), at 90 degrees all pitch (+xSway).
  const float pitch = std::sin(yaw) * r.xSway * kTreeRadiansPerDegree;
  const float roll = -std::cos(yaw) * r.xSway * kTreeRadiansPerDegree;
  float scale[16], turn[16], move[16], scaled[16], world[16];
  MatrixScaling(scale, r.scale, r.scale, r.scale);
  MatrixRotationYawPitchRoll(turn, yaw, pitch, roll);
  MatrixTranslation(move, r.position[0], r.position[1], r.position[2]);
  // Scale, turn, then move: the tree turns about its own origin and its position is not scaled.
  MatrixMultiply(scaled, scale, turn);
  MatrixMultiply(world, scaled, move);
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<D3DMATRIX*>(world));
}

}  // namespace

TreeUpdaterRenderer::TreeUpdaterRenderer() : Updateable(kUpdatePriority, kTreeUpdaterName), Renderable(kRenderPriority, kTreeUpdaterName) {}

void TreeUpdaterRenderer::Update(float) { UpdateTrees(); }

void TreeUpdaterRenderer::Render() { RenderTrees(); }

// A null in the first slot is what ends the loop in RenderTrees at once.
void ClearTreeDrawList() { std::memset(TreeDrawList, 0, sizeof TreeDrawList); }

void DestroyTreeRenderer() {
  delete TheTreeRenderer;
  TheTreeRenderer = nullptr;
  while (TreeListHead) {
    TreeRecord* next = TreeListHead->next;
    delete TreeListHead;
    TreeListHead = next;
  }
  // The draw list points into the records just freed, so it must be emptied with them.
  ClearTreeDrawList();
  TreesPlaced = false;
}

WorldChunkResult ReadTreeChunk(WorldFileStream* stream) {
  if (TreesPlaced) DestroyTreeRenderer();
  // A refused chunk leaves a renderer behind with TreesPlaced still false, so the branch above
  // misses it; it is deleted here before the new one is made.
  delete TheTreeRenderer;
  TheTreeRenderer = new TreeUpdaterRenderer;
  RwTextureSetMipmapping(false);
  RwTextureSetAutoMipmapping(false);

  int32_t count = 0;
  if (!stream->ReadInt32(&count)) {
    OutputDebugStringA("ReadTreeChunk() - The trees chunk is cut short.\n");
    return WorldChunkResult::kRefused;
  }
  // The bytes left are divided by the entry size, rather than the count multiplied, so a huge
  // count cannot overflow: 160 bytes left allow at most 10 entries.
  if (count < 0 || count > stream->Remaining() / kEntrySize) {
    char text[96];
    std::snprintf(text, sizeof text, "ReadTreeChunk() - Refused a tree count of %d.\n", count);
    OutputDebugStringA(text);
    return WorldChunkResult::kRefused;
  }
  int32_t clusters = 0;
  float scale = 1.0f;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t entry[kEntrySize];
    if (!stream->Read(entry, sizeof entry)) {
      OutputDebugStringA("ReadTreeChunk() - The trees chunk is cut short.\n");
      return WorldChunkResult::kRefused;
    }
    const float x = FloatAt(entry, 0);
    const float z = FloatAt(entry, 4);
    if (!std::isfinite(x) || !std::isfinite(z)) {
      OutputDebugStringA("ReadTreeChunk() - Refused a tree whose position is not finite.\n");
      return WorldChunkResult::kRefused;
    }
    // Every entry becomes a record and makes its draws, however many there
    // are: only the draw list stops at 4,000.
    PlaceEntry(x, z, Int32At(entry, 8), &clusters, &scale);
  }
  // The room left in the draw list is split evenly over the grass clusters: 1,000 entries with 500
  // clusters give 3000 / 500 = 6 tufts each, and 100 clusters give 30, capped to 8. Above 4,000
  // entries the result is 0 or negative and ScatterGrass adds nothing.
  int32_t extra = clusters > 0 ? (kMaxTrees - count) / clusters : kMaxScatterPerCluster;
  if (clusters == 0 || extra > kMaxScatterPerCluster) extra = kMaxScatterPerCluster;
  ScatterGrass(count, extra, scale);
  // Set only after everything is placed, so a chunk refused halfway is neither updated nor drawn.
  TreesPlaced = true;
  return WorldChunkResult::kRead;
}

void UpdateTrees() {
  if (!TreesShown()) return;
  const float s = SwayStep();
  const float fade = ElementViewDistanceSq;
  for (TreeRecord* r = TreeListHead; r; r = r->next) {
    Cull(r, EnvLib_ViewerPosition, fade);
    // Hidden records sway as well, so a tree coming into view is already in mid-swing.
    Sway(r, s);
  }
  BuildDrawList();
}

void RenderTrees() {
  if (!TreesShown()) return;
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  // At stage 0 the current colour is the diffuse one, which brings in the material alpha set for
  // each record below.
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
  // Together with the reference of 0, this drops fully transparent pixels, so they write neither
  // colour nor depth.
  device->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_NOTEQUAL);
  device->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0);
  device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);

  // A null surface is a valid choice, so the pointer alone cannot tell that nothing has been set
  // yet; the flag makes the first record always set its texture.
  bool textureSet = false;
  IDirectDrawSurface7* lastTexture = nullptr;
  for (TreeRecord** entry = TreeDrawList; *entry; ++entry) {
    const TreeRecord& r = **entry;
    const TreeKindModels& models = TreeKindSlots[r.kind];
    // A kind may lack a mesh at this level; the record is then skipped, with no other level tried.
    MeshCopy* mesh = models.meshes[r.levelOfDetail];
    if (!mesh) continue;
    // The material is one shared global, so the alpha has to be written and handed to the device
    // again before each record is drawn.
    TreeMaterial.diffuse.a = r.alpha;
    device->SetMaterial(&TreeMaterial);
    SetWorldMatrix(device, r);
    auto* texture = static_cast<TQ_Util::Texture*>(models.texture.Get());
    IDirectDrawSurface7* surface = texture ? texture->surface() : nullptr;
    if (!textureSet || surface != lastTexture) {
      device->SetTexture(0, surface);
      lastTexture = surface;
      textureSet = true;
    }
    for (int32_t g = 0; g < mesh->groupCount; ++g) {
      const MeshGroup& group = mesh->groups[g];
      if (group.indexCount < 3) continue;
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kTreeVertexFormat, mesh->vertices,
                                   static_cast<DWORD>(mesh->vertexCount), group.indices,
                                   static_cast<DWORD>(group.indexCount), 0);
    }
  }

  // The device still holds the last tree's matrix. The states below are put to fixed values, not
  // to those found on entry.
  SetWorldTransformIdentity();
  device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_LINEAR);
  device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_LINEAR);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_WRAP);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, FALSE);
}
