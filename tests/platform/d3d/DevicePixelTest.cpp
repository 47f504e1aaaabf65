// The Direct3D 7 device drawing on the GL back end: pixels read back from
// the offscreen 1024 x 768 frame buffer and checked with a tolerance.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/d3d/Direct3DDevice.h"
#include "platform/d3d/KitDevice.h"
#include "platform/kit/Backends.h"
#include "platform/kit/gl/GlBackend.h"
#include "support/PixelHarness.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

// Vertex formats the game draws with.
struct LitVertex {  // XYZ | NORMAL | TEX1 (0x112)
  float x, y, z, nx, ny, nz, u, v;
};
struct TerrainVertex {  // XYZ | NORMAL | TEX3
  float x, y, z, nx, ny, nz, u0, v0, u1, v1, u2, v2;
};
struct LineVertex {  // XYZ | DIFFUSE
  float x, y, z;
  DWORD colour;
};
struct ScreenVertex {  // XYZRHW | DIFFUSE | TEX1 (0x144)
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};
static_assert(sizeof(LitVertex) == 32 && sizeof(TerrainVertex) == 48 && sizeof(ScreenVertex) == 28);

constexpr DWORD kLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr DWORD kTerrainFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX3;
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr RwRGBA kDeviceClear{40, 60, 80, 255};
constexpr Rgba kDeviceClearRgba{40, 60, 80, 255};

// The camera sits at (0, 0, -10) looking along +z: world +x is on the
// screen's left, and a point (x, y, 0) lands on pixel (512 - 73.1 x,
// 384 - 73.1 y).
int32_t DeviceScreenX(float x) { return static_cast<int32_t>(512.0f - x * 512.0f / 7.0f); }
int32_t DeviceScreenY(float y) { return static_cast<int32_t>(384.0f - y * 384.0f / 5.25f); }

// A quad facing the camera in the plane z, from x0 to x1 (world), wound
// counter-clockwise on the screen, u running with world x.
std::vector<LitVertex> LitQuad(float x0, float y0, float x1, float y1, float z) {
  return {{x0, y0, z, 0, 0, -1, 0, 1},
          {x1, y0, z, 0, 0, -1, 1, 1},
          {x1, y1, z, 0, 0, -1, 1, 0},
          {x0, y1, z, 0, 0, -1, 0, 0}};
}
WORD kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// A texture surface of the device's DirectDraw object, filled from 16 or 32
// bit pixels given row by row.
IDirectDrawSurface7* MakeTexture(IDirect3DDevice7* device, DWORD w, DWORD h, const DDPIXELFORMAT& format,
                                 const std::vector<uint32_t>& pixels) {
  IDirectDrawSurface7* target = nullptr;
  if (device->GetRenderTarget(&target) != D3D_OK) return nullptr;
  IDirectDraw7* dd = nullptr;
  target->GetDDInterface(reinterpret_cast<void**>(&dd));
  target->Release();
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof desc;
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = w;
  desc.dwHeight = h;
  desc.ddpfPixelFormat = format;
  desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
  desc.ddsCaps.dwCaps2 = DDSCAPS2_TEXTUREMANAGE;
  IDirectDrawSurface7* surface = nullptr;
  HRESULT hr = dd->CreateSurface(&desc, &surface, nullptr);
  dd->Release();
  if (hr != DD_OK) return nullptr;
  DDSURFACEDESC2 locked{};
  locked.dwSize = sizeof locked;
  surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
  auto* bytes = static_cast<uint8_t*>(locked.lpSurface);
  DWORD bpp = format.dwRGBBitCount / 8;
  for (DWORD y = 0; y < h; ++y) {
    for (DWORD x = 0; x < w; ++x) {
      uint32_t p = pixels[y * w + x];
      std::memcpy(bytes + y * static_cast<DWORD>(locked.lPitch) + x * bpp, &p, bpp);
    }
  }
  surface->Unlock(nullptr);
  return surface;
}

class DevicePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
    ASSERT_TRUE(harness_.BeginFrame(kDeviceClear));
    device_ = GetKitD3DDevice();
    ASSERT_NE(device_, nullptr);
    // The state the game's render passes set up (a plain unlit draw).
    D3DMATRIX identity{};
    identity._11 = identity._22 = identity._33 = identity._44 = 1;
    device_->SetTransform(D3DTRANSFORMSTATE_WORLD, &identity);
    device_->SetRenderState(D3DRENDERSTATE_LIGHTING, FALSE);
    device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTFN_POINT);
    device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  }
  void TearDown() override {
    for (IDirectDrawSurface7* s : surfaces_) s->Release();
    if (device_) {
      device_->SetTexture(0, nullptr);
      device_->SetTexture(1, nullptr);
    }
    harness_.Close();
  }
  // Ends the frame, reads it back and keeps a picture of it.
  void Finish(const char* name) {
    harness_.EndFrame();
    ASSERT_TRUE(harness_.ReadBack());
    harness_.WritePng(name);
  }
  // Lighting on, a 0x20 grey ambient and a material of `diffuse` (ambient
  // white), no light yet.
  void LightUp(const D3DCOLORVALUE& diffuse) {
    device_->SetRenderState(D3DRENDERSTATE_LIGHTING, TRUE);
    device_->SetRenderState(D3DRENDERSTATE_AMBIENT, 0xFF202020);
    D3DMATERIAL7 m{};
    m.diffuse = diffuse;
    m.ambient = {1, 1, 1, 1};
    device_->SetMaterial(&m);
  }
  // LightUp, and light 0 on: a half-white sun shining onto faces that look
  // at the camera. Returns the sun, for a test to change.
  D3DLIGHT7 LightBySun(const D3DCOLORVALUE& diffuse) {
    LightUp(diffuse);
    D3DLIGHT7 sun{};
    sun.dltType = D3DLIGHT_DIRECTIONAL;
    sun.dcvDiffuse = {0.5f, 0.5f, 0.5f, 1};
    sun.dvDirection = {0, 0, 1};  // away from the camera: onto faces looking at it
    device_->SetLight(0, &sun);
    device_->LightEnable(0, TRUE);
    return sun;
  }
  IDirectDrawSurface7* Keep(IDirectDrawSurface7* s) {
    if (s) surfaces_.push_back(s);
    return s;
  }

  PixelHarness harness_;
  IDirect3DDevice7* device_ = nullptr;
  std::vector<IDirectDrawSurface7*> surfaces_;
};

TEST_F(DevicePixels, ClearsToTheCameraColour) {
  Finish("device_clear");
  EXPECT_PIXEL_NEAR(harness_, 0, 0, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 1023, 767, kDeviceClearRgba, 1);
}

TEST_F(DevicePixels, AlphaTestedSpriteShowsOnlyItsOpaqueTexels) {
  // 4444 texture, two texels: clear white on the left of u, opaque red on the right.
  IDirectDrawSurface7* sprite = Keep(MakeTexture(device_, 2, 1, d3d::PixelFormat4444(), {0x0FFF, 0xFF00}));
  ASSERT_NE(sprite, nullptr);
  device_->SetTexture(0, sprite);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHATESTENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_NOTEQUAL);
  device_->SetRenderState(D3DRENDERSTATE_ALPHAREF, 0);
  std::vector<LitVertex> quad = LitQuad(2, -2, -2, 2, 0);  // u = 0 on the screen's left
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, quad.data(), 4, kQuadIndices, 6, 0), D3D_OK);
  Finish("device_alpha_test");
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(1), DeviceScreenY(0), kDeviceClearRgba, 2);  // clear texel: discarded
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-1), DeviceScreenY(0), (Rgba{255, 0, 0, 255}), 2);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-3), DeviceScreenY(0), kDeviceClearRgba, 2);  // beside the quad
}

TEST_F(DevicePixels, AlphaBlendedSpriteMixesWithTheBackground) {
  // 1555 texel without its alpha bit, then 8888 at half alpha.
  IDirectDrawSurface7* half = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat8888(), {0x80FFFFFF}));
  device_->SetTexture(0, half);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  std::vector<LitVertex> quad = LitQuad(2, -2, -2, 2, 0);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, quad.data(), 4, kQuadIndices, 6, 0);
  // Additive: one, one.
  device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE);
  std::vector<LitVertex> right = LitQuad(-4, -2, -6, 2, 0);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, right.data(), 4, kQuadIndices, 6, 0);
  Finish("device_alpha_blend");
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(0), DeviceScreenY(0), (Rgba{148, 158, 168, 255}), 3);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-5), DeviceScreenY(0), (Rgba{168, 188, 208, 255}), 3);
}

TEST_F(DevicePixels, DetailTextureAddsSignedOverTheModulatedBase) {
  // Stage 0: a 565 grey base times the diffuse colour; stage 1 adds the
  // detail texture's texel minus a half, from the second coordinate set.
  IDirectDrawSurface7* base = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat565(), {0x8410}));
  IDirectDrawSurface7* detail = Keep(MakeTexture(device_, 2, 1, d3d::PixelFormat8888(), {0xFFC0C0C0, 0xFF404040}));
  device_->SetTexture(0, base);
  device_->SetTexture(1, detail);
  device_->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  device_->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
  device_->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADDSIGNED);
  device_->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
  device_->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
  device_->SetTextureStageState(1, D3DTSS_MINFILTER, D3DTFN_POINT);
  device_->SetTextureStageState(1, D3DTSS_MAGFILTER, D3DTFG_POINT);
  TerrainVertex v[4] = {{2, -2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                        {-2, -2, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0},
                        {-2, 2, 0, 0, 1, 0, 1, 1, 1, 1, 0, 0},
                        {2, 2, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0}};
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kTerrainFvf, v, 4, kQuadIndices, 6, 0), D3D_OK);
  device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  // The detail stage switched off again: the plain base.
  for (TerrainVertex& t : v) t.x -= 4.5f;
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kTerrainFvf, v, 4, kQuadIndices, 6, 0);
  Finish("device_detail_texture");
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(1), DeviceScreenY(0), (Rgba{196, 194, 196, 255}), 4);  // 132 + 192 - 128
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-1), DeviceScreenY(0), (Rgba{68, 66, 68, 255}), 4);    // 132 + 64 - 128
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-4.5f), DeviceScreenY(0), (Rgba{132, 130, 132, 255}), 3);
}

TEST_F(DevicePixels, LineListDrawsOverEverythingWithDepthOff) {
  std::vector<LitVertex> wall = LitQuad(3, -3, -3, 3, -5);  // nearer than the line
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, wall.data(), 4, kQuadIndices, 6, 0);
  device_->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  LineVertex lines[4] = {
      {4, 1.02f, 0, 0xFFFF0000}, {-4, 1.02f, 0, 0xFFFF0000}, {4, -1.02f, 0, 0xFF00FF00}, {-4, -1.02f, 0, 0xFF00FF00}};
  ASSERT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, D3DFVF_XYZ | D3DFVF_DIFFUSE, lines, 4, 0), D3D_OK);
  Finish("device_lines");
  // At z = 0 the lines lie at y = +-1.02 world: rows 384 -+ 74.6.
  auto rowHas = [&](int32_t x, int32_t y0, int32_t y1, Rgba want) {
    for (int32_t y = y0; y <= y1; ++y) {
      if (pixel_testing::Near(harness_.Pixel(x, y), want, 2)) return true;
    }
    return false;
  };
  EXPECT_TRUE(rowHas(512, 307, 311, Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(rowHas(512, 457, 461, Rgba{0, 255, 0, 255}));
  EXPECT_PIXEL_NEAR(harness_, 512, 384, (Rgba{255, 255, 255, 255}), 2);  // the untextured wall
}

TEST_F(DevicePixels, ScreenVerticesPutPixelCentresOnWholeNumbers) {
  // Corners moved by -0.5 cover exactly pixels 100..299 x 200..259.
  DWORD red = 0xFFFF0000;
  ScreenVertex v[4] = {{99.5f, 199.5f, 0, 2, red, 0, 0},
                       {299.5f, 199.5f, 0, 2, red, 1, 0},
                       {99.5f, 259.5f, 0, 2, red, 0, 1},
                       {299.5f, 259.5f, 0, 2, red, 1, 1}};
  WORD indices[6] = {0, 3, 2, 0, 1, 3};
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kScreenFvf, v, 4, indices, 6, 0), D3D_OK);
  // A viewport clips pre-transformed vertices without moving them.
  D3DVIEWPORT7 saved;
  device_->GetViewport(&saved);
  D3DVIEWPORT7 clip{600, 0, 50, 768, 0, 1};
  ASSERT_EQ(device_->SetViewport(&clip), D3D_OK);
  for (ScreenVertex& s : v) s.x += 500;  // 600..799
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kScreenFvf, v, 4, indices, 6, 0);
  device_->SetViewport(&saved);
  Finish("device_screen_vertices");
  const Rgba kRed{255, 0, 0, 255};
  EXPECT_PIXEL_NEAR(harness_, 100, 200, kRed, 1);
  EXPECT_PIXEL_NEAR(harness_, 299, 259, kRed, 1);
  EXPECT_PIXEL_NEAR(harness_, 99, 200, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 300, 259, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 100, 199, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 100, 260, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 600, 220, kRed, 1);
  EXPECT_PIXEL_NEAR(harness_, 649, 220, kRed, 1);
  EXPECT_PIXEL_NEAR(harness_, 650, 220, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 599, 220, kDeviceClearRgba, 1);
}

TEST_F(DevicePixels, CullModesDropTrianglesByScreenWinding) {
  // Left quad counter-clockwise on the screen, right quad clockwise.
  std::vector<LitVertex> ccw = LitQuad(5, -1, 3, 1, 0);
  std::vector<LitVertex> cw = LitQuad(-3, -1, -5, 1, 0);
  WORD reversed[6] = {0, 2, 1, 0, 3, 2};
  struct Case {
    DWORD cull;
    float y;
    bool ccwDrawn;
    bool cwDrawn;
  } cases[] = {{D3DCULL_NONE, 3, true, true}, {D3DCULL_CW, 0, true, false}, {D3DCULL_CCW, -3, false, true}};
  for (const Case& c : cases) {
    device_->SetRenderState(D3DRENDERSTATE_CULLMODE, c.cull);
    for (LitVertex& v : ccw) v.y += c.y;
    for (LitVertex& v : cw) v.y += c.y;
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, ccw.data(), 4, kQuadIndices, 6, 0);
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, cw.data(), 4, reversed, 6, 0);
    for (LitVertex& v : ccw) v.y -= c.y;
    for (LitVertex& v : cw) v.y -= c.y;
  }
  Finish("device_cull");
  const Rgba kWhite{255, 255, 255, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cull);
    EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(4), DeviceScreenY(c.y), c.ccwDrawn ? kWhite : kDeviceClearRgba, 1);
    EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-4), DeviceScreenY(c.y), c.cwDrawn ? kWhite : kDeviceClearRgba, 1);
  }
}

TEST_F(DevicePixels, WireframeDrawsOnlyTheEdges) {
  device_->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_WIREFRAME);
  std::vector<LitVertex> quad = LitQuad(3, -3, -3, 3, 0);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, quad.data(), 4, kQuadIndices, 6, 0);
  device_->SetRenderState(D3DRENDERSTATE_FILLMODE, D3DFILL_SOLID);
  Finish("device_wireframe");
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(1.5f), DeviceScreenY(-1), kDeviceClearRgba, 1);  // inside a triangle
  int lit = 0;
  for (int32_t x = DeviceScreenX(3) - 2; x <= DeviceScreenX(3) + 2; ++x) {
    lit += pixel_testing::Near(harness_.Pixel(x, 384), Rgba{255, 255, 255, 255}, 1) ? 1 : 0;
  }
  EXPECT_GE(lit, 1);  // the left edge
}

TEST_F(DevicePixels, DeviceLightsAndMaterialLightTheVertices) {
  const D3DLIGHT7 sun = LightBySun({1, 0.5f, 1, 1});
  D3DLIGHT7 off = sun;
  off.dcvDiffuse = {1, 0, 0, 1};
  device_->SetLight(1, &off);
  device_->LightEnable(1, FALSE);
  std::vector<LitVertex> quad = LitQuad(2, -2, -2, 2, 0);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, quad.data(), 4, kQuadIndices, 6, 0);
  device_->LightEnable(0, FALSE);
  Finish("device_lights");
  // 0x20 ambient (0.125) + 0.5 diffuse (times 0.5 in green).
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(0), DeviceScreenY(0), (Rgba{160, 96, 160, 255}), 3);
}

// The lights a draw uses are worked out once while they stay the same: a
// light set or switched between two draws lights the next draw.
TEST_F(DevicePixels, ALightChangedBetweenDrawsLightsTheNextDraw) {
  D3DLIGHT7 sun = LightBySun({1, 1, 1, 1});
  D3DLIGHT7 red = sun;
  red.dcvDiffuse = {1, 0, 0, 1};
  device_->SetLight(1, &red);
  auto draw = [this](float x) {
    std::vector<LitVertex> quad = LitQuad(x + 1, -1, x - 1, 1, 0);
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, quad.data(), 4, kQuadIndices, 6, 0);
  };
  draw(5);
  sun.dcvDiffuse = {0.25f, 0.25f, 0.25f, 1};
  device_->SetLight(0, &sun);
  draw(0);
  device_->LightEnable(0, FALSE);
  device_->LightEnable(1, TRUE);
  draw(-5);
  device_->LightEnable(1, FALSE);
  Finish("device_lights_changed");
  // 0x20 ambient (0.125) and the light's diffuse.
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(5), DeviceScreenY(0), (Rgba{160, 160, 160, 255}), 3);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(0), DeviceScreenY(0), (Rgba{96, 96, 96, 255}), 3);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-5), DeviceScreenY(0), (Rgba{255, 32, 32, 255}), 3);
}

// A point or spot light adds nothing to a vertex beyond its range, however
// few lights are on; within it, it lights at its attenuation.
TEST_F(DevicePixels, PointLightsLightOnlyWithinTheirRange) {
  LightUp({1, 1, 1, 1});
  auto lamp = [this](DWORD slot, float x, float z, float range, const D3DCOLORVALUE& colour) {
    D3DLIGHT7 l{};
    l.dltType = D3DLIGHT_POINT;
    l.dcvDiffuse = colour;
    l.dvPosition = {x, 0, z};
    l.dvRange = range;
    l.dvAttenuation0 = 1;
    device_->SetLight(slot, &l);
    device_->LightEnable(slot, TRUE);
  };
  // A half-red lamp 4 units in front of the left quad, every corner within
  // its range of 5; a green one 9 units in front of the right quad with a
  // range of 2, reaching neither.
  lamp(0, 4, -4, 5, {0.5f, 0, 0, 1});
  lamp(1, -4, -9, 2, {0, 1, 0, 1});
  for (float x : {4.0f, -4.0f}) {
    std::vector<LitVertex> quad = LitQuad(x + 1, -1, x - 1, 1, 0);
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, quad.data(), 4, kQuadIndices, 6, 0);
  }
  device_->LightEnable(0, FALSE);
  device_->LightEnable(1, FALSE);
  Finish("device_light_range");
  // Each corner sees the red lamp at 4 / sqrt(18) off the normal: 0x20
  // ambient (0.125) + 0.5 x 0.943 red. The right quad has the ambient alone.
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(4), DeviceScreenY(0), (Rgba{152, 32, 32, 255}), 3);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-4), DeviceScreenY(0), (Rgba{32, 32, 32, 255}), 3);
}

TEST_F(DevicePixels, TableFogRunsInWorldUnits) {
  device_->SetRenderState(D3DRENDERSTATE_FOGENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_FOGTABLEMODE, D3DFOG_LINEAR);
  device_->SetRenderState(D3DRENDERSTATE_FOGCOLOR, 0xFF0000FF);
  float start = 5, end = 15;
  DWORD bits;
  std::memcpy(&bits, &start, 4);
  device_->SetRenderState(D3DRENDERSTATE_FOGSTART, bits);
  std::memcpy(&bits, &end, 4);
  device_->SetRenderState(D3DRENDERSTATE_FOGEND, bits);
  // White quads 4, 10 and 20 units from the eye: clear, half and all fog.
  std::vector<LitVertex> nearQuad = LitQuad(1.4f, -0.4f, 1.0f, 0.4f, -6);
  std::vector<LitVertex> midQuad = LitQuad(0.5f, -0.5f, -0.5f, 0.5f, 0);
  std::vector<LitVertex> farQuad = LitQuad(-5, -1, -7, 1, 10);
  for (auto* q : {&nearQuad, &midQuad, &farQuad}) {
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, q->data(), 4, kQuadIndices, 6, 0);
  }
  device_->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
  Finish("device_fog");
  EXPECT_PIXEL_NEAR(harness_, 512 - static_cast<int32_t>(1.2f * 512 / (0.7f * 4)), 384, (Rgba{255, 255, 255, 255}), 3);
  EXPECT_PIXEL_NEAR(harness_, 512, 384, (Rgba{128, 128, 255, 255}), 4);
  EXPECT_PIXEL_NEAR(harness_, 512 + static_cast<int32_t>(6.0f * 512 / (0.7f * 20)), 384, (Rgba{0, 0, 255, 255}), 3);
}

TEST_F(DevicePixels, DrawsWhollyBeyondOneSideOfTheViewAreLeftOut) {
  const kitgl::GlRenderer* renderer = kit::CurrentGlBackend()->renderer();
  const int64_t before = renderer->DrawsOutsideView();
  // Around the whole view, far off: every corner lies beyond two sides, but
  // no side has all four beyond it.
  std::vector<LitVertex> around = LitQuad(40, -40, -40, 40, 5);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, around.data(), 4, kQuadIndices, 6, 0);
  EXPECT_EQ(renderer->DrawsOutsideView(), before);
  // Wholly past the screen's left edge (x above 7 at z = 0), and behind the
  // camera; then one reaching a pixel over that edge.
  IDirectDrawSurface7* red = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat8888(), {0xFFFF0000}));
  device_->SetTexture(0, red);
  std::vector<LitVertex> past = LitQuad(9, -1, 7.2f, 1, 0);
  std::vector<LitVertex> behind = LitQuad(1, -1, -1, 1, -11);
  std::vector<LitVertex> edge = LitQuad(9, -1, 6.98f, 1, 0);
  for (auto* q : {&past, &behind, &edge}) {
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, q->data(), 4, kQuadIndices, 6, 0);
  }
  EXPECT_EQ(renderer->DrawsOutsideView(), before + 2);
  Finish("device_outside_view");
  EXPECT_PIXEL_NEAR(harness_, 512, 384, (Rgba{255, 255, 255, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 0, DeviceScreenY(0), (Rgba{255, 0, 0, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 3, DeviceScreenY(0), (Rgba{255, 255, 255, 255}), 1);
}

TEST_F(DevicePixels, ALimitKeepsDrawsInsideItsRectangleUntilItEnds) {
  const DWORD red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
  auto screenQuad = [this](float left, float top, float right, float bottom, DWORD colour) {
    ScreenVertex v[4] = {{left - 0.5f, top - 0.5f, 0, 1, colour, 0, 0},
                         {right - 0.5f, top - 0.5f, 0, 1, colour, 1, 0},
                         {left - 0.5f, bottom - 0.5f, 0, 1, colour, 0, 1},
                         {right - 0.5f, bottom - 0.5f, 0, 1, colour, 1, 1}};
    WORD indices[6] = {0, 3, 2, 0, 1, 3};
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kScreenFvf, v, 4, indices, 6, 0);
  };
  // Everything but the bottom band: the world and the screen alike.
  kit::LimitDrawing(0, 0, 1024, 620);
  std::vector<LitVertex> around = LitQuad(40, -40, -40, 40, 5);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, around.data(), 4, kQuadIndices, 6, 0);
  screenQuad(100, 600, 300, 700, red);
  // A limit of nothing lets nothing through.
  kit::LimitDrawing(0, 0, 0, 768);
  screenQuad(400, 600, 500, 700, green);
  kit::EndDrawingLimit();
  screenQuad(600, 600, 700, 700, blue);
  Finish("device_draw_limit");
  EXPECT_PIXEL_NEAR(harness_, 512, 300, (Rgba{255, 255, 255, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 512, 619, (Rgba{255, 255, 255, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 512, 620, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 200, 619, (Rgba{255, 0, 0, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 200, 620, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 450, 610, (Rgba{255, 255, 255, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 450, 650, kDeviceClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 650, 610, (Rgba{0, 0, 255, 255}), 1);
  EXPECT_PIXEL_NEAR(harness_, 650, 690, (Rgba{0, 0, 255, 255}), 1);
}

TEST_F(DevicePixels, ABackdropIsDrawnAfterItsCoverOnlyWhereTheCoverLeftItOpen) {
  const kitgl::GlRenderer* renderer = kit::CurrentGlBackend()->renderer();
  const int64_t kept = renderer->BackdropDrawsKept();
  IDirectDrawSurface7* halfRed = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat8888(), {0x80FF0000}));
  IDirectDrawSurface7* green = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat8888(), {0xFF00FF00}));
  IDirectDrawSurface7* halfBlue = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat8888(), {0x800000FF}));
  device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // The backdrop: half-clear red over the whole view, blended, no depth.
  device_->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device_->SetTexture(0, halfRed);
  kit::BeginBackdrop();
  std::vector<LitVertex> around = LitQuad(40, -40, -40, 40, 5);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, around.data(), 4, kQuadIndices, 6, 0);
  kit::EndBackdrop();
  EXPECT_EQ(renderer->BackdropDrawsKept(), kept + 1);
  // The cover: opaque green over the screen's left half, then half-clear
  // blue blended across the middle, over the green and over the backdrop.
  device_->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  kit::BeginBackdropCover();
  device_->SetTexture(0, green);
  std::vector<LitVertex> left = LitQuad(7.5f, -6, 0, 6, 0);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, left.data(), 4, kQuadIndices, 6, 0);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device_->SetTexture(0, halfBlue);
  std::vector<LitVertex> middle = LitQuad(1, -2, -3, 2, 0);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, middle.data(), 4, kQuadIndices, 6, 0);
  kit::EndBackdropCover();
  Finish("device_backdrop");
  // As if drawn in order: the green replaced the red, the blue blends over
  // whichever lay there.
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(3), DeviceScreenY(4), (Rgba{0, 255, 0, 255}), 2);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-5), DeviceScreenY(4), (Rgba{148, 30, 40, 255}), 3);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(0.5f), DeviceScreenY(0), (Rgba{0, 127, 128, 255}), 3);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-2), DeviceScreenY(0), (Rgba{74, 15, 148, 255}), 3);
}

TEST_F(DevicePixels, AKeptBackdropComesOutBeforeAnyDrawThatDoesNotCoverIt) {
  IDirectDrawSurface7* halfRed = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat8888(), {0x80FF0000}));
  IDirectDrawSurface7* green = Keep(MakeTexture(device_, 1, 1, d3d::PixelFormat8888(), {0xFF00FF00}));
  device_->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
  device_->SetTexture(0, halfRed);
  kit::BeginBackdrop();
  std::vector<LitVertex> around = LitQuad(40, -40, -40, 40, 5);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, around.data(), 4, kQuadIndices, 6, 0);
  kit::EndBackdrop();
  // Opaque green over the left half, drawn as no cover: over the red.
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
  device_->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
  device_->SetTexture(0, green);
  std::vector<LitVertex> left = LitQuad(7.5f, -6, 0, 6, 0);
  device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, kLitFvf, left.data(), 4, kQuadIndices, 6, 0);
  Finish("device_backdrop_uncovered");
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(3), DeviceScreenY(4), (Rgba{0, 255, 0, 255}), 2);
  EXPECT_PIXEL_NEAR(harness_, DeviceScreenX(-5), DeviceScreenY(4), (Rgba{148, 30, 40, 255}), 3);
}

TEST_F(DevicePixels, GammaControlIsAbsentOnAnOffscreenDisplay) {
  // The "no gamma control" path: the primary surface offers no gamma
  // interface when the display takes no ramp.
  IDirectDrawSurface7* target = nullptr;
  device_->GetRenderTarget(&target);
  IDirectDraw7* dd = nullptr;
  target->GetDDInterface(reinterpret_cast<void**>(&dd));
  target->Release();
  IDirectDrawSurface7* primary = dd->Primary();
  void* gamma = nullptr;
  HRESULT hr = primary->QueryInterface(IID_IDirectDrawGammaControl, &gamma);
  if (hr == S_OK) {
    static_cast<IDirectDrawGammaControl*>(gamma)->Release();
    GTEST_SKIP() << "this display takes gamma ramps";
  }
  EXPECT_EQ(hr, E_NOINTERFACE);
  EXPECT_EQ(gamma, nullptr);
  dd->Release();
  harness_.EndFrame();
}

}  // namespace
