/*
 * Builds and draws a textured ribbon between two points, in the world or on the overlay map. The
 * setters raise the dirty flag, Update lays the vertices through LayRibbon, and Draw sends them
 * with indices that are built once in the constructor. SetRenderStates has to run before Draw,
 * which sets nothing but the texture. The world ribbon follows the ground in many segments, while
 * the map ribbon is a single quad already in screen coordinates. All living elements are chained
 * in one list that starts at Head.
 */
#include "visuals/MarkerElement.h"

#include <cmath>

#include "behaviour/TerrainCellGrid.h"
#include "interface/Texture.h"
#include "platform/kit/RenderState.h"
#include "visuals/MarkerElementController.h"
#include "world/ElementTable.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/HeightFieldClass.h"
#include "world/LandSystemClass.h"
#include "world/RenderPasses.h"
#include "world/WaterAnimClass.h"

namespace {

MarkerElement* g_firstMarkerElement = nullptr;
OverlayMapHooks g_overlayMap;

// The low seven bits of a cell word hold the element type; the other bits are dropped before
// comparing.
constexpr uint32_t kMarkerCellTypeMask = 0x7F;
constexpr int32_t kWaterTypeA = 11;
constexpr int32_t kWaterTypeB = 12;
constexpr float kBuildingLift = 0.36f;
constexpr float kAboveWater = 0.1f;
constexpr DWORD kOverlayVertexFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kOpaqueWhite = 0xFFFFFFFFu;

bool SameVectorBits(const RwV3d& a, const RwV3d& b) { return std::memcmp(&a, &b, sizeof(RwV3d)) == 0; }

// The ribbon's sample points along start -> end (y of start), with the
// side vector of half-width h; `height` gives each point's y.
template <class Vertex, class Height, class Place>
void LayRibbon(const RwV3d& start, const RwV3d& end, int32_t n, float h, Vertex* vertices, Height height, Place place) {
  // Writes 2n + 2 vertices: n + 1 along one edge with v = 0, then n + 1 along the other with v =
  // 1. From x = 0 to x = 10 with n = 4 and h = 0.625, the step is 2.5, and i = 1 gives vertex 1 at
  // (2.5, -0.625) and vertex 6 at (2.5, 0.625) in x and z, both with u = 0.25.
  RwV3d d{end.x - start.x, 0.0f, end.z - start.z};
  const float length = std::sqrt(d.x * d.x + d.z * d.z);
  const float step = n > 0 ? length / static_cast<float>(n) : 0.0f;
  // A zero-length ribbon keeps a zero direction: every point at the start.
  RwV3d u{0.0f, 0.0f, 0.0f};
  if (length > 0.0f) u = RwV3d{d.x / length, 0.0f, d.z / length};
  // The direction turned a quarter circle in the ground plane and scaled to half the width.
  const RwV3d s{u.z * h, 0.0f, -u.x * h};
  for (int32_t i = 0; i <= n; ++i) {
    const float along = static_cast<float>(i) * step;
    const float px = start.x + along * u.x;
    const float pz = start.z + along * u.z;
    // Sampled once on the centre line and used for both edges, so the ribbon stays level across
    // its width.
    const float y = height(px, pz);
    const float t = n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f;
    place(vertices[i], px + s.x, y, pz + s.z, t, 0.0f);
    place(vertices[n + 1 + i], px - s.x, y, pz - s.z, t, 1.0f);
  }
}

float TerrainHeight(float x, float z, bool* inside) {
  float y = 0.0f;
  *inside = false;
  // Without a height field the result is 0 and inside stays false, which tells MarkerGroundHeight
  // to skip the cell lookup.
  if (const HeightFieldClass* field = GameLandSystem ? GameLandSystem->GetHeightField() : nullptr)
    *inside = field->GetHeight(x, z, &y);
  return y;
}

}  // namespace

void SetOverlayMapHooks(const OverlayMapHooks& hooks) { g_overlayMap = hooks; }
const OverlayMapHooks& GetOverlayMapHooks() { return g_overlayMap; }

float MarkerTerrainHeight(float x, float z) {
  bool inside = false;
  return TerrainHeight(x, z, &inside);
}

// Terrain height corrected for what the cell holds. Wherever the cell cannot be found, the plain
// terrain height is returned.
float MarkerGroundHeight(float x, float z) {
  bool inside = false;
  float y = TerrainHeight(x, z, &inside);
  if (!inside) return y;
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) return y;
  // floor and not a cast: -0.3 must become -1 and fail the range test, where a cast would make it
  // cell 0.
  const float cx = std::floor((x - GridFrame.origin.x) * GridFrameRecord::kInverseCellSize);
  const float cz = std::floor((z - GridFrame.origin.z) * GridFrameRecord::kInverseCellSize);
  // Checked while still floats, so that huge values and NaN never reach the integer casts below.
  if (!(cx >= 0 && cz >= 0 && cx < static_cast<float>(grid->width) && cz < static_cast<float>(grid->height))) return y;
  const int32_t type =
      static_cast<int32_t>(grid->CellWord(static_cast<int32_t>(cx), static_cast<int32_t>(cz)) & kMarkerCellTypeMask);
  if (IsBuildingGround(type)) y += kBuildingLift;
  // Replaces the height instead of adding to it, since the terrain under water is the bed and the
  // ribbon belongs on the surface.
  if (type == kWaterTypeA || type == kWaterTypeB) y = WaterLevel + kAboveWater;
  return y;
}

// ---- MarkerElement ----

MarkerElement::MarkerElement(int32_t segments, int32_t textureIndex)
    : segments_(segments), vertexCount_(2 * segments + 2), indexCount_(6 * segments), textureIndex_(textureIndex) {
  // With no controller or an index out of range the texture stays empty, and both Draw methods
  // then return early.
  if (TheMarkerElementController && textureIndex >= 0 && textureIndex < kTextureCount)
    texture_.AssignPointer(TheMarkerElementController->GetTexture(textureIndex));
  // New elements go to the front, so the list runs from newest to oldest.
  next_ = g_firstMarkerElement;
  if (g_firstMarkerElement) g_firstMarkerElement->previous_ = this;
  g_firstMarkerElement = this;
}

MarkerElement::~MarkerElement() {
  texture_.Release();
  if (previous_) previous_->next_ = next_;
  if (next_) next_->previous_ = previous_;
  // The first element has no previous one to relink, so the head itself must move on; otherwise
  // Head would return a deleted element.
  if (g_firstMarkerElement == this) g_firstMarkerElement = next_;
}

const ClassInfo* MarkerElement::GetClassInfo() const { return StaticClassInfo(); }
const ClassInfo* MarkerElement::StaticClassInfo() {
  static const ClassInfo info(Object::StaticClassInfo(), "MarkerElement");
  return &info;
}

MarkerElement* MarkerElement::Head() { return g_firstMarkerElement; }

void MarkerElement::Update(float /*seconds*/) { dirty_ = false; }

void MarkerElement::BuildIndices(WORD* indices) const {
  const int32_t n = segments_;
  for (int32_t i = 0; i < n; ++i) {
    // Two triangles per segment, joining edge vertices i and i + 1 to their partners n + 1 further
    // on. For n = 1 the indices are 0, 2, 3 and 0, 3, 1. This must match the vertex order of
    // LayRibbon.
    WORD* out = indices + 6 * i;
    out[0] = static_cast<WORD>(i);
    out[1] = static_cast<WORD>(n + i + 1);
    out[2] = static_cast<WORD>(n + i + 2);
    out[3] = static_cast<WORD>(i);
    out[4] = static_cast<WORD>(n + i + 2);
    out[5] = static_cast<WORD>(i + 1);
  }
}

void MarkerElement::SetStart(const RwV3d& point) {
  if (SameVectorBits(point, start_)) return;
  start_ = point;
  dirty_ = true;
}

void MarkerElement::SetEnd(const RwV3d& point) {
  if (SameVectorBits(point, end_)) return;
  end_ = point;
  dirty_ = true;
}

TQ_Util::Texture* MarkerElement::GetTexture() const { return static_cast<TQ_Util::Texture*>(texture_.Get()); }

float MarkerElement::HalfWidth(float narrow, float wide) const {
  // An index outside the texture range gets the narrow width.
  return textureIndex_ >= kFirstWideTexture && textureIndex_ < kTextureCount ? wide : narrow;
}

void MarkerElement::SetSharedRenderStates(IDirect3DDevice7* device) const {
  void* off = nullptr;
  // The null pointer is the value 0, RenderWare's way of passing FALSE. With the depth test off,
  // ribbons show through hills and buildings in front of them.
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, off);
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, off);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  // Without the flag the destination blend stays as the device has it.
  if (blend_) device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
}

// ---- WorldMarkerElement ----

WorldMarkerElement::WorldMarkerElement(int32_t textureIndex) : MarkerElement(kSegments, textureIndex) {
  // All positions are zero, so drawing before the first Update gives empty triangles and shows
  // nothing.
  for (EffectVertex& v : vertices_) v = EffectVertex{0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  BuildIndices(indices_);
}

const ClassInfo* WorldMarkerElement::GetClassInfo() const { return StaticClassInfo(); }
const ClassInfo* WorldMarkerElement::StaticClassInfo() {
  static const ClassInfo info(MarkerElement::StaticClassInfo(), "WorldMarkerElement");
  return &info;
}

void WorldMarkerElement::Update(float seconds) {
  MarkerElement::Update(seconds);
  if (!GameLandSystem) return;
  // Half widths: the ribbon is 1.25 units wide, or 5 with a wide texture.
  LayRibbon(start_, end_, segments_, HalfWidth(0.625f, 2.5f), vertices_, MarkerGroundHeight,
            [](EffectVertex& v, float x, float y, float z, float u, float tv) {
              v = EffectVertex{x, y, z, 0.0f, 1.0f, 0.0f, u, tv};
            });
}

void WorldMarkerElement::SetRenderStates() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  SetSharedRenderStates(device);
  // The vertices are already in world space, so a matrix left by an earlier draw would move the
  // ribbon.
  SetWorldTransformIdentity();
}

void WorldMarkerElement::Draw() {
  TQ_Util::Texture* texture = GetTexture();
  IDirect3DDevice7* device = EnvLib_Device;
  if (!texture || !device) return;
  device->SetTexture(0, texture->surface());
  DrawEffectTriangles(device, vertices_, vertexCount_, indices_, indexCount_);
}

// ---- OverlayMapMarkerElement ----

OverlayMapMarkerElement::OverlayMapMarkerElement(int32_t textureIndex) : MarkerElement(1, textureIndex) {
  // The 2.0 (reciprocal w) and the white colour are set only here; Update writes just position and
  // texture coordinates.
  for (OverlayVertex& v : vertices_) v = OverlayVertex{0.0f, 0.0f, 0.0f, 2.0f, kOpaqueWhite, 0.0f, 0.0f};
  BuildIndices(indices_);
}

const ClassInfo* OverlayMapMarkerElement::GetClassInfo() const { return StaticClassInfo(); }
const ClassInfo* OverlayMapMarkerElement::StaticClassInfo() {
  static const ClassInfo info(MarkerElement::StaticClassInfo(), "OverlayMapMarkerElement");
  return &info;
}

void OverlayMapMarkerElement::Update(float seconds) {
  MarkerElement::Update(seconds);
  if (!GameLandSystem) return;
  // Plain terrain height, without the building and water corrections the world ribbon uses.
  const auto height = [](float x, float z) {
    bool inside = false;
    return TerrainHeight(x, z, &inside);
  };
  LayRibbon(start_, end_, segments_, HalfWidth(1.25f, 10.0f), vertices_, height,
            [](OverlayVertex& v, float x, float y, float z, float u, float tv) {
              RwV3d point{x, y, z};
              // The hook changes the point in place and leaves the map position in x and z, which
              // become screen x and y.
              GetOverlayMapHooks().worldToMap(&point);
              // Direct3D 7 puts pixel centres at whole coordinates, so half a pixel is taken off
              // to line texels up with pixels: 100 becomes 99.5.
              v.x = point.x - 0.5f;
              v.y = point.z - 0.5f;
              v.z = 0.0f;
              v.u = u;
              v.v = tv;
            });
}

void OverlayMapMarkerElement::SetRenderStates() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  // No world transform is needed: XYZRHW vertices skip the transform stage.
  SetSharedRenderStates(device);
}

void OverlayMapMarkerElement::Draw() {
  TQ_Util::Texture* texture = GetTexture();
  IDirect3DDevice7* device = EnvLib_Device;
  if (!texture || !device) return;
  device->SetTexture(0, texture->surface());
  // Drawn directly, as these vertices have their own layout; the format flags must stay in step
  // with OverlayVertex.
  device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kOverlayVertexFormat, vertices_, static_cast<DWORD>(vertexCount_),
                               indices_, static_cast<DWORD>(indexCount_), 0);
}
