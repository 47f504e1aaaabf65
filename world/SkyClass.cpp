/*
 * Builds and draws a sky of three layers around the viewer: a background dome, a cloud dome and a
 * horizon band. The constructor loads the default textures and computes the vertices and indices
 * once; both domes share one index list. Update turns elapsed time and viewer movement into a
 * texture scroll and writes it into the cloud vertices, and Render draws the layers back to front
 * with the depth test off. A layer whose texture pointer is null is skipped, so a failed load
 * costs only that layer. Render takes its height from the last Update that was not held.
 */
#include "core/Geometry.h"
#include "world/SkyClass.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Immediate.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "world/EnvironmentSystem.h"
#include "world/RenderPasses.h"
#include "world/SessionFlagHooks.h"
#include "world/TexturePathTable.h"

namespace {

constexpr const char* kSkyName = "SkyClass";
constexpr const char* kDefaultClouds = "sky7.bmp";
constexpr const char* kDefaultBackground = "skybg_standardblue2.bmp";
constexpr const char* kDefaultHorizon = "horizon2.bmp";

// Must match SkyVertex field by field: three position floats, the packed colour, then one u, v
// pair. Direct3D works out the 24-byte vertex stride from these flags.
constexpr DWORD kSkyVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// The dome's shape: grid spacing, the sphere it is cut from, its floor and
// how far it is stretched sideways; the background dome stands higher.
constexpr float kDomeSpacing = 21.875f;
constexpr float kDomeFlatten = 1.7f;
constexpr float kDomeSphereSquared = 122500.0f;
constexpr float kDomeDrop = 290.0f;
constexpr float kDomeFloor = -50.0f;
constexpr float kDomeSpread = 2.2f;
constexpr float kDomeUvStep = 0.1764706f;
constexpr float kBackgroundRaise = 1.76f;
// The clouds fade out over the outer part of the dome.
constexpr float kFadeRadius = 6.0f;
constexpr float kFadeStart = 0.4f;
constexpr float kFadeScale = 2.5f;

// The horizon band: radius, half height and the mirrored u of odd columns.
constexpr float kHorizonRadius = 308.0f;
constexpr float kHorizonHalfHeight = 150.0f;
constexpr float kHorizonOddU = 0.99f;

// The clouds drift one texture repeat in 300 seconds, and one repeat per
// 2,600 units the viewer moves.
constexpr float kScrollPerSecond = 0.0033333334f;
constexpr float kScrollPerUnit = 0.00038461538f;
constexpr float kViewerHeightShare = 0.9f;

// The alpha byte is zero so that WhiteWithAlpha can OR one in: alpha 106 gives 0x6AFFFFFF.
constexpr uint32_t kWhite = 0x00FFFFFFu;

uint32_t WhiteWithAlpha(uint32_t alpha) { return (alpha << 24) | kWhite; }

// The value less its integer part (towards zero).
float Fraction(float value) { return value - std::trunc(value); }

void SaySky(const std::string& text) { OutputDebugStringA(text.c_str()); }

// Takes the pointer by reference to null it: Render then skips the layer, and a second call does
// nothing.
void DestroyTexture(RwTexture*& texture) {
  if (texture) RwTextureDestroy(texture);
  texture = nullptr;
}

}  // namespace

SkyClass::SkyClass() : Updateable(kUpdatePriority, kSkyName), Renderable(kRenderPriority, kSkyName) {
  SetCloudTexture(kDefaultClouds);
  SetBackgroundTexture(kDefaultBackground);
  SetHorizonTexture(kDefaultHorizon);
  BuildDome();
  BuildHorizon();
}

SkyClass::~SkyClass() {
  DestroyTexture(cloudTexture_);
  DestroyTexture(horizonTexture_);
  DestroyTexture(backgroundTexture_);
}

// Fills the base, cloud and background vertices in one pass over the grid. Row 8, column 8 is the
// dome's top, straight above the origin that Render moves to the viewer.
void SkyClass::BuildDome() {
  for (int32_t r = 0; r < kDomeSide; ++r) {
    for (int32_t c = 0; c < kDomeSide; ++c) {
      const float a = static_cast<float>(c - 8) * kDomeSpacing;
      const float b = static_cast<float>(r - 8) * kDomeSpacing;
      const float d = kDomeFlatten * std::sqrt(a * a + b * b);
      // At the centre d is 0, so y = 350 - 290 = 60. Seven cells out along an axis, d = 1.7 x
      // 153.125 = 260.3 and y is about -56, which the next test lifts to the floor of -50. Further
      // out, towards the corners, the root's argument turns negative and gives NaN; the test is
      // written as a negated >= because a NaN fails every ordered comparison.
      float y = std::sqrt(kDomeSphereSquared - d * d) - kDomeDrop;
      // Outside the sphere the root has no value: the dome's floor.
      if (!(y >= kDomeFloor)) y = kDomeFloor;
      const float dc = static_cast<float>(c - 8), dr = static_cast<float>(r - 8);
      float m = std::sqrt(dc * dc + dr * dr) / kFadeRadius;
      m = m < 0.0f ? 0.0f : (m > 1.0f ? 1.0f : m);
      // Opaque up to 3.6 cells from the centre, then a linear fade to nothing at 6 cells. Five
      // cells out, m = 0.833 and alpha = 0.167 x 2.5 = 0.417, stored as 106. The two branches meet
      // at 1.0, so no edge shows.
      const float alpha = 1.0f - m > kFadeStart ? 1.0f : (1.0f - m) * kFadeScale;
      SkyVertex& v = baseVertices_[r * kDomeSide + c];
      v.x = a * kDomeSpread;
      v.y = y;
      v.z = b * kDomeSpread;
      v.colour = WhiteWithAlpha(static_cast<uint32_t>(alpha * 255.0f));
      v.u = static_cast<float>(c) * kDomeUvStep;
      v.v = static_cast<float>(r) * kDomeUvStep;
      // The base copy keeps the unscrolled coordinates; Update writes only to the cloud copy.
      cloudVertices_[r * kDomeSide + c] = v;
      SkyVertex& back = backgroundVertices_[r * kDomeSide + c];
      back = v;
      // Only the height differs: the top rises from 60 to 105.6 and the floor drops from -50 to
      // -88. The colour, and with it the fade, is shared with the clouds.
      back.y = y * kBackgroundRaise;
    }
  }
  // Has to follow the loop, which has just given the background the clouds' texture coordinates;
  // this call replaces them.
  SetBackgroundTiling(1);
  int32_t n = 0;
  for (int32_t r = 0; r < kDomeSide - 1; ++r) {
    for (int32_t c = 0; c < kDomeSide - 1; ++c) {
      // The square's corners are i, i + 1, i + 17 (next row) and i + 18, and both triangles share
      // the diagonal from i to i + 18. The highest index is 288, well within 16 bits.
      const auto i = static_cast<uint16_t>(kDomeSide * r + c);
      const uint16_t triangles[6] = {
          i, static_cast<uint16_t>(i + 18), static_cast<uint16_t>(i + 17), static_cast<uint16_t>(i + 18),
          i, static_cast<uint16_t>(i + 1)};
      for (uint16_t index : triangles) domeIndices_[n++] = index;
    }
  }
  domeIndexCount_ = n;
}

void SkyClass::BuildHorizon() {
  for (int32_t j = 0; j < kHorizonColumns; ++j) {
    // Each column is a twentieth of a turn, 18 degrees, after the last. Column 20 lands on column
    // 0 again and closes the ring without indices that wrap round.
    const float theta = static_cast<float>(j) * 0.05f * kTwoPi;
    const float x = kHorizonRadius * std::sin(theta);
    const float z = kHorizonRadius * std::cos(theta);
    // Since u runs 0 to 0.99 and back to 0, neighbouring panels mirror each other and their edges
    // match. Column 20 is even like column 0, so the closing seam matches too.
    const float u = j % 2 == 0 ? 0.0f : kHorizonOddU;
    // The alpha is 0 at the top and bottom edges and 255 in the middle, so the band fades out both
    // ways.
    horizonVertices_[3 * j + 0] = SkyVertex{x, kHorizonHalfHeight, z, WhiteWithAlpha(0), u, 0.1f};
    horizonVertices_[3 * j + 1] = SkyVertex{x, 0.0f, z, WhiteWithAlpha(255), u, 0.5f};
    horizonVertices_[3 * j + 2] = SkyVertex{x, -kHorizonHalfHeight, z, WhiteWithAlpha(0), u, 0.9f};
  }
  int32_t n = 0;
  for (int32_t k = 0; k < kHorizonColumns - 1; ++k) {
    const auto i = static_cast<uint16_t>(3 * k);
    // Vertices i to i + 2 are this column from top to bottom, i + 3 to i + 5 the next one. The
    // first six indices make the upper panel, the last six the lower.
    const uint16_t triangles[12] = {
        i,
        static_cast<uint16_t>(i + 1),
        static_cast<uint16_t>(i + 4),
        static_cast<uint16_t>(i + 4),
        static_cast<uint16_t>(i + 3),
        i,
        static_cast<uint16_t>(i + 1),
        static_cast<uint16_t>(i + 2),
        static_cast<uint16_t>(i + 5),
        static_cast<uint16_t>(i + 5),
        static_cast<uint16_t>(i + 4),
        static_cast<uint16_t>(i + 1),
    };
    for (uint16_t index : triangles) horizonIndices_[n++] = index;
  }
  horizonIndexCount_ = n;
}

void SkyClass::SetBackgroundTiling(int32_t n) {
  backgroundTiling_ = n;
  for (int32_t r = 0; r < kDomeSide; ++r) {
    for (int32_t c = 0; c < kDomeSide; ++c) {
      SkyVertex& v = backgroundVertices_[r * kDomeSide + c];
      // The divisor is the vertex count, 17, not the 16 squares: with n = 1 the last column gets u
      // = 16 / 17 = 0.94.
      v.u = static_cast<float>(c * n) / static_cast<float>(kDomeSide);
      v.v = static_cast<float>(r * n) / static_cast<float>(kDomeSide);
    }
  }
}

bool SkyClass::SetCloudTexture(const char* name) { return SetTexture(kClouds, name); }
bool SkyClass::SetHorizonTexture(const char* name) { return SetTexture(kHorizon, name); }
bool SkyClass::SetBackgroundTexture(const char* name) { return SetTexture(kBackground, name); }

bool SkyClass::SetTexture(Layer layer, const char* name) {
  // Copied before anything is overwritten, so a caller may pass the pointer that CloudTextureName
  // returns. Null is treated as an empty name, which clears the layer.
  const std::string wanted = name ? name : "";
  RwTexture** texture = &cloudTexture_;
  char* stored = cloudName_;
  if (layer == kClouds) {
    char cwd[260] = {};
    GetCurrentDirectoryA(sizeof cwd, cwd);
    SaySky("Attempting to set CLOUD Texture: " + wanted + " (cwd=" + cwd + ")\n");
  } else if (layer == kHorizon) {
    texture = &horizonTexture_;
    stored = horizonName_;
    SaySky("Attempting to set HORIZON Texture: " + wanted + "\n");
  } else {
    texture = &backgroundTexture_;
    stored = backgroundName_;
    SaySky("Attempting to set BG Texture: " + wanted + "\n");
  }
  // The old texture goes before the new one is read, so a failed load leaves the layer empty
  // rather than showing the previous picture. The name is stored either way, cut to 199
  // characters.
  DestroyTexture(*texture);
  std::snprintf(stored, kNameSize, "%s", wanted.c_str());
  if (wanted.empty()) return false;

  // The alpha companion: the name without its extension, then "Mask.bmp".
  std::string stem = wanted;
  const size_t dot = stem.find_last_of('.');
  const size_t slash = stem.find_last_of("\\/");
  // A dot counts as the start of an extension only after the last slash, so a dot in a folder name
  // is left alone: "sky7.bmp" gives "sky7Mask.bmp".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
  const std::string mask = stem + "Mask.bmp";
  // Opened only to learn whether the mask exists; the kit reads it again by name.
  if (FILE* file = OpenOnTexturePath(mask.c_str())) {
    std::fclose(file);
    *texture = RwTextureRead(wanted.c_str(), mask.c_str());
  } else {
    *texture = RwTextureRead(wanted.c_str(), nullptr);
  }
  return *texture != nullptr;
}

void SkyClass::Update(float seconds) {
  // The last position is not refreshed while held, so movement made meanwhile enters the scroll in
  // one step at the next running update.
  if (SessionStalledOrPaused()) return;
  const float x = EnvLib_ViewerPosition[0], y = EnvLib_ViewerPosition[1], z = EnvLib_ViewerPosition[2];
  // Whole repeats are dropped because they do not change a repeating picture, and small values
  // keep float precision. Three seconds and 26 units along x add 0.01 + 0.01 = 0.02. The sign is
  // kept, so the scroll stays between -1 and 1.
  scrollU_ = Fraction(scrollU_ + seconds * kScrollPerSecond + (x - lastX_) * kScrollPerUnit);
  scrollV_ = Fraction(scrollV_ + (z - lastZ_) * kScrollPerUnit);
  lastX_ = x;
  lastY_ = y * kViewerHeightShare;
  lastZ_ = z;
  for (int32_t i = 0; i < kDomeVertices; ++i) {
    // Computed from the base coordinates each time, so rounding errors do not pile up in the
    // vertices.
    cloudVertices_[i].u = baseVertices_[i].u + scrollU_;
    cloudVertices_[i].v = baseVertices_[i].v + scrollV_;
  }
}

void SkyClass::Render() {
  IDirect3DDevice7* device = EnvLib_Device;
  if (!device) return;
  // An empty immediate-mode line first: the kit flushes its own state.
  RwIm3DVertex origin[2] = {};
  if (RwIm3DTransform(origin, 2, nullptr, 0)) {
    RwIm3DRenderLine(0, 1);
    RwIm3DEnd();
  }

  D3DMATRIX place{};
  place._11 = place._22 = place._33 = place._44 = 1.0f;
  // Direct3D multiplies row vectors, so the translation sits in the fourth row. x and z are read
  // live, while the height is Update's 0.9 share: for a viewer at height 100 the sky's origin is
  // at 90.
  place._41 = EnvLib_ViewerPosition[0];
  place._42 = lastY_;
  place._43 = EnvLib_ViewerPosition[2];
  device->SetTransform(D3DTRANSFORMSTATE_WORLD, &place);

  device->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
  // The viewer stands inside the domes and the band, so triangles must show whichever way they
  // wind.
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  // With no depth written, scenery drawn later is not hidden by the sky, however near its vertices
  // are.
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  // Multiplies the vertex alpha by the texture's alpha; without it the fades stored in the
  // vertices would have no effect.
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
  SetDefaultMaterial();

  // The land drawn next covers most of the sky: what it covers is not drawn.
  kit::BeginBackdrop();
  if (backgroundTexture_) {
    SetDeviceTexture(backgroundTexture_);
    // The last count is of indices, not triangles: 1,536 for 512 triangles.
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kSkyVertexFormat, backgroundVertices_, kDomeVertices, domeIndices_,
                                 static_cast<DWORD>(domeIndexCount_), 0);
  }
  if (cloudTexture_) {
    SetDeviceTexture(cloudTexture_);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kSkyVertexFormat, cloudVertices_, kDomeVertices, domeIndices_,
                                 static_cast<DWORD>(domeIndexCount_), 0);
  }
  if (horizonTexture_) {
    // The horizon adds its light to the layers behind it instead of covering them. The factor is
    // put back straight after, for whatever blends next.
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
    SetDeviceTexture(horizonTexture_);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kSkyVertexFormat, horizonVertices_, kHorizonVertices,
                                 horizonIndices_, static_cast<DWORD>(horizonIndexCount_), 0);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  kit::EndBackdrop();

  // These are fixed values, not the ones found on entry, so code drawing after the sky starts from
  // this state.
  device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
  device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CW);
  device->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
}
