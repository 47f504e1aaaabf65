// Drawing speed of the kit's OpenGL back end with the Direct3D 7 device
// beside it, offscreen at 1024 x 768 (SDL's offscreen driver, Mesa's software
// rasteriser when there is no GPU): a world of 200 textured, lit and fogged
// clumps of 1,000 triangles each, then a 2-D overlay of 500 textured,
// blended sprites drawn one by one as the interface draws its pictures.
// Reports milliseconds per frame (the time column) and frames per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/GlBenchScene.h"
#include "platform/d3d/Direct3DDevice.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Light.h"
#include "platform/kit/Material.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Texture.h"
#include "platform/kit/World.h"
#include "platform/win32/Window.h"

namespace {

// Draws one composite frame over and over and times it: a fogged world goes through the kit's own
// calls, then a sprite overlay goes straight to the device that the kit's back end hands out.
// Scene::Make builds everything beforehand, so Scene::Frame only clears, renders and shows. Frame
// uses the camera, world, device and sprites without checking them, so it depends on a Make that
// succeeded, which the ready flag records. World and overlay share one device, so render states
// set for the overlay reach the next frame's world unless they are put back.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kClumps = 200;
constexpr int kSprites = 500;
// A 25 x 20 grid of quads: 1,000 triangles.
constexpr int kCellsX = 25;
constexpr int kCellsY = 20;

// The squares are 8 texels wide, so size 64 gives 8 by 8 of them. Texels are addressed as (y *
// size + x) * 4, which takes the rows to follow each other without padding: texel (8, 1) of 64
// lies at byte 288 and is dark, since 1 + 0 is odd.
RwRaster* Checker(int size) {
  RwRaster* r = RwRasterCreate(size, size, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKWRITE);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      bool light = ((x / 8) + (y / 8)) % 2 == 0;
      RwUInt8* q = p + (y * size + x) * 4;
      q[0] = light ? 200 : 90;
      q[1] = light ? 180 : 120;
      q[2] = light ? 120 : 60;
      q[3] = 255;
    }
  }
  RwRasterUnlock(r);
  return r;
}

// A gently curved sheet, 2 x 1.6 units, facing the camera.
RpGeometry* Sheet(RpMaterial* material) {
  const int vx = kCellsX + 1;
  const int vy = kCellsY + 1;
  RpGeometry* g = RpGeometryCreate(
      vx * vy, kCellsX * kCellsY * 2,
      rpGEOMETRYPOSITIONS | rpGEOMETRYNORMALS | rpGEOMETRYTEXTURED | rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR);
  RpMorphTarget* t = RpGeometryGetMorphTarget(g, 0);
  RwV3d* v = RpMorphTargetGetVertices(t);
  RwV3d* n = RpMorphTargetGetVertexNormals(t);
  RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, rwTEXTURECOORDINATEINDEX0);
  for (int y = 0; y < vy; ++y) {
    for (int x = 0; x < vx; ++x) {
      // x runs from 1 down to -1 as fx grows, and the middle of the sheet bulges 0.3 towards
      // negative z, where the camera is. The normal leans with the cosine of the same angle, so at
      // fx = 0.5 it points straight along -z.
      float fx = static_cast<float>(x) / kCellsX;
      float fy = static_cast<float>(y) / kCellsY;
      float bulge = 0.3f * std::sin(fx * 3.14159f);
      v[y * vx + x] = {1.0f - 2.0f * fx, fy * 1.6f - 0.8f, -bulge};
      RwV3d normal{0.3f * std::cos(fx * 3.14159f), 0, -1};
      RwV3dNormalize(&n[y * vx + x], &normal);
      uv[y * vx + x] = {fx * 2, fy * 2};
    }
  }
  RpTriangle* tris = RpGeometryGetTriangles(g);
  int k = 0;
  for (int y = 0; y < kCellsY; ++y) {
    for (int x = 0; x < kCellsX; ++x) {
      // The quad's corners: with 26 vertices to a row, the first quad has a = 0, b = 1, c = 26, d
      // = 27 and gives triangles (0, 1, 27) and (0, 27, 26), both wound the same way. The highest
      // index is 545, well within 16 bits. k moves on only in the material call, so both calls for
      // a triangle address the same slot.
      RwUInt16 a = static_cast<RwUInt16>(y * vx + x);
      RwUInt16 b = static_cast<RwUInt16>(a + 1);
      RwUInt16 c = static_cast<RwUInt16>(a + vx);
      RwUInt16 d = static_cast<RwUInt16>(c + 1);
      RpGeometryTriangleSetVertexIndices(g, &tris[k], a, b, d);
      RpGeometryTriangleSetMaterial(g, &tris[k++], material);
      RpGeometryTriangleSetVertexIndices(g, &tris[k], a, d, c);
      RpGeometryTriangleSetMaterial(g, &tris[k++], material);
    }
  }
  // The sphere is computed from the positions, so this has to come after the vertex loop.
  RwSphere sphere;
  RpMorphTargetCalcBoundingSphere(t, &sphere);
  RpMorphTargetSetBoundingSphere(t, &sphere);
  return g;
}

// The field order must match D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, the format Frame names
// when drawing: the device reads these 28 bytes by that layout, not by field name.
struct ScreenVertex {
  float x, y, z, rhw;
  DWORD colour;
  float u, v;
};

// The scene, made once for all runs.
struct Scene {
  // Set at the very end of Make, so it stays false when the kit cannot be opened; error then holds
  // the reason for the benchmark to report.
  bool ready = false;
  std::string error;
  HWND window = nullptr;
  RwCamera* camera = nullptr;
  RpWorld* world = nullptr;
  IDirect3DDevice7* device = nullptr;
  IDirectDrawSurface7* spriteTexture = nullptr;
  std::vector<ScreenVertex> sprites;

  bool Make() {
    if (!bench_support::OpenGlKit("KitRenderBench", &window, &error)) return false;
    device = kit::GlBackendDevice();

    camera = RwCameraCreate();
    RwFrame* frame = RwFrameCreate();
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPEZBUFFER));
    // Half the width and height seen at distance 1. The ratio 0.7 : 0.525 is 4 : 3, the same as
    // 1024 : 768, so nothing is stretched.
    RwV2d view{0.7f, 0.525f};
    RwCameraSetViewWindow(camera, &view);
    RwCameraSetNearClipPlane(camera, 0.5f);
    RwCameraSetFarClipPlane(camera, 60.0f);
    // Linear fog runs from here to the far plane at 60: rows up to depth 20 are clear, and the
    // last one at 44 is (44 - 20) / 40 = 60% fogged.
    RwCameraSetFogDistance(camera, 20.0f);
    // The upper corner comes first, then the lower one.
    RwBBox box{{1000, 1000, 1000}, {-1000, -1000, -1000}};
    world = RpWorldCreate(&box);
    RpWorldAddCamera(world, camera);

    RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
    RwRGBAReal dim{0.3f, 0.3f, 0.3f, 1};
    RpLightSetColor(ambient, &dim);
    RpLightSetFlags(ambient, rpLIGHTLIGHTATOMICS);
    RpWorldAddLight(world, ambient);
    RpLight* sun = RpLightCreate(rpLIGHTDIRECTIONAL);
    // Added to the ambient 0.3, a surface square to the sun reaches 1.0, 1.0, 0.9, so full light
    // does not overflow.
    RwRGBAReal bright{0.7f, 0.7f, 0.6f, 1};
    RpLightSetColor(sun, &bright);
    RpLightSetFlags(sun, rpLIGHTLIGHTATOMICS);
    RwFrame* sunFrame = RwFrameCreate();
    RwV3d axis{1, 0, 0};
    // A directional light shines along its frame's look-at axis; the 30 degree turn tilts it while
    // still lighting the side that faces the camera.
    RwFrameRotate(sunFrame, &axis, 30, rwCOMBINEREPLACE);
    RpLightSetFrame(sun, sunFrame);
    RpWorldAddLight(world, sun);

    RwTexture* texture = RwTextureCreate(Checker(64));
    RwTextureSetFilterMode(texture, rwFILTERLINEAR);
    // 20 columns by 10 rows of sheets, 8 to 44 units away: all in view.
    for (int i = 0; i < kClumps; ++i) {
      RpMaterial* m = RpMaterialCreate();
      RpMaterialSetTexture(m, texture);
      // Red and blue stay within 155 to 254, so the casts never wrap. Clump 3 gets red 155 + 11 =
      // 166 and blue 155 + 59 = 214.
      RwRGBA tint{static_cast<RwUInt8>(155 + (i * 37) % 100), 255, static_cast<RwUInt8>(155 + (i * 53) % 100), 255};
      RpMaterialSetColor(m, &tint);
      RpGeometry* g = Sheet(m);
      // The geometry's triangles now hold the material, so the creating reference can go; the
      // geometry is let go the same way once the atomic has it.
      RpMaterialDestroy(m);
      RpClump* clump = RpClumpCreate();
      RwFrame* f = RwFrameCreate();
      int column = i % 20;
      int row = i / 20;
      float depth = 8.0f + static_cast<float>(row) * 4.0f;
      // Offsets grow with depth, so a column keeps its place on screen in every row. Column 0 is
      // centred at -9.5 * 0.07 = -0.665 of the depth, just inside the view's 0.7; clump 0 lands at
      // (-5.32, -0.96, 8).
      RwV3d pos{(static_cast<float>(column) - 9.5f) * depth * 0.07f, (static_cast<float>(i % 3) - 1.0f) * depth * 0.12f,
                depth};
      RwFrameTranslate(f, &pos, rwCOMBINEREPLACE);
      RpClumpSetFrame(clump, f);
      RpAtomic* atomic = RpAtomicCreate();
      RpAtomicSetFrame(atomic, f);
      RpAtomicSetGeometry(atomic, g, 0);
      RpGeometryDestroy(g);
      RpClumpAddAtomic(clump, atomic);
      RpWorldAddClump(world, clump);
    }
    RwTextureDestroy(texture);  // the materials hold it

    // The sprites: one 16-bit texture, 500 quads of 24 x 24 pixels.
    IDirectDrawSurface7* target = nullptr;
    // The DirectDraw object that creates surfaces is reached through the device's render target.
    // Both getters add a reference, hence the two releases.
    device->GetRenderTarget(&target);
    IDirectDraw7* dd = nullptr;
    target->GetDDInterface(reinterpret_cast<void**>(&dd));
    target->Release();
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    desc.dwWidth = desc.dwHeight = 32;
    desc.ddpfPixelFormat = d3d::PixelFormat4444();
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE;
    dd->CreateSurface(&desc, &spriteTexture, nullptr);
    dd->Release();
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    spriteTexture->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr);
    for (int y = 0; y < 32; ++y) {
      // lPitch counts bytes and may exceed the 64 that a row of texels needs, so the row is found
      // through a byte pointer before the cast.
      auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch);
      for (int x = 0; x < 32; ++x) {
        int dx = x - 16, dy = y - 16;
        // An opaque disc of radius 14 around (16, 16), with alpha in the top four bits: texel (16,
        // 3) gives 169 and becomes 0xFFC4, while the corner gives 512 and stays 0x0FC4, fully
        // transparent.
        int alpha = dx * dx + dy * dy < 196 ? 15 : 0;
        row[x] = static_cast<uint16_t>((alpha << 12) | 0x0FC4);
      }
    }
    spriteTexture->Unlock(nullptr);
    for (int i = 0; i < kSprites; ++i) {
      // Scattered but the same on every run, and wholly on screen: the right edge is at most
      // 1022.5 and the bottom 762.5. Direct3D 7 puts pixel centres on whole coordinates, so the
      // half-pixel shift lays the edges between pixels.
      float x = static_cast<float>((i * 97) % 1000) - 0.5f;
      float y = static_cast<float>((i * 61) % 740) - 0.5f;
      DWORD c = 0xC0FFFFFF;
      sprites.push_back({x, y, 0, 2, c, 0, 0});
      sprites.push_back({x + 24, y, 0, 2, c, 1, 0});
      sprites.push_back({x, y + 24, 0, 2, c, 0, 1});
      sprites.push_back({x + 24, y + 24, 0, 2, c, 1, 1});
    }
    ready = true;
    return true;
  }
  bool Fail(const std::string& why) {
    error = why;
    return false;
  }

  void Frame() {
    RwRGBA fog{160, 170, 190, 255};
    RwCameraClear(camera, &fog, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    if (RwCameraBeginUpdate(camera)) {
      RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(TRUE));
      // The clear colour 160, 170, 190 again, as ARGB, so distant sheets fade into the background.
      RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(uintptr_t{0xFFA0AABE}));
      RwRenderStateSet(rwRENDERSTATEFOGTYPE, reinterpret_cast<void*>(rwFOGTYPELINEAR));
      RpWorldRender(world);
      // The overlay, as the interface draws its pictures.
      device->SetRenderState(D3DRENDERSTATE_ZENABLE, FALSE);
      // With depth testing and writing both off, sprites cover the world and each other purely in
      // drawing order.
      device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, FALSE);
      device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, TRUE);
      device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
      device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
      device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
      device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      // Texture alpha times vertex alpha: inside the disc 0xC0 leaves about 75% sprite over 25%
      // background, outside it nothing shows.
      device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
      device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
      device->SetTexture(0, spriteTexture);
      // Corners are stored top left, top right, bottom left, bottom right, so the two triangles
      // share the diagonal 0 to 3.
      WORD indices[6] = {0, 3, 2, 0, 1, 3};
      for (int i = 0; i < kSprites; ++i) {
        // One call per sprite is the load being measured, so batching would change the figure.
        // Sprite i starts at vertex i * 4, which relies on Make pushing exactly four per sprite.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, &sprites[i * 4],
                                     4, indices, 6, 0);
      }
      // The next frame's world needs depth testing and writing back on and blending off.
      device->SetTexture(0, nullptr);
      device->SetRenderState(D3DRENDERSTATE_ZENABLE, TRUE);
      device->SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, TRUE);
      device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, FALSE);
      RwCameraEndUpdate(camera);
    }
    bench_support::FinishAndShow(camera, window);
  }
};

void BM_KitRenderFrame(benchmark::State& state) {
  Scene& scene = bench_support::SceneMadeOnce<Scene>();
  bench_support::TimeFrames(state, scene.ready, scene.error, [&scene] { scene.Frame(); });
  state.counters["triangles"] = kClumps * kCellsX * kCellsY * 2;
  state.counters["sprites"] = kSprites;
}
// Wall-clock time also counts waiting for the driver or its rasteriser threads, which this
// thread's CPU time would miss.
BENCHMARK(BM_KitRenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
