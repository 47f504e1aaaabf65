// The kit's OpenGL back end: world rendering of clumps (lights, material and
// prelit colours, textures, fog, levels of detail, culling, render
// callbacks, skinning), immediate mode and the character set, read back from
// the offscreen frame buffer and checked at chosen pixels with a tolerance.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d/KitDevice.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/Charset.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Immediate.h"
#include "platform/kit/LODAtomic.h"
#include "platform/kit/Light.h"
#include "platform/kit/Material.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/Skin.h"
#include "platform/kit/Texture.h"
#include "support/PixelHarness.h"
#include "tests/platform/gl/QuadGeometry.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

// The same colour twice, once in the kit's type for clearing and once in the harness's for checks.
// Keep both in step: the blended values expected further down, such as 148, 158, 168, are worked
// out from it too.
constexpr RwRGBA kClearColour{40, 60, 80, 255};
constexpr Rgba kClearRgba{40, 60, 80, 255};

// Camera at (0, 0, -10) looking along +z (world +x on the screen's left).
int32_t ScreenX(float x, float distance) { return static_cast<int32_t>(512.0f - x / (0.7f * distance) * 512.0f); }
// `distance` is counted from the eye, not from the origin, so a point at z = -7 is 3 units away.
// At 10 units the view reaches 5.25 units up and down, which puts y = -2 at row 384 + 146 = 530.
int32_t ScreenY(float y, float distance) { return static_cast<int32_t>(384.0f - y / (0.525f * distance) * 384.0f); }

// All four texels are alike, so a check on a textured quad doesn't depend on where in the texture
// a pixel samples. The bytes go in as red, green, blue, alpha.
RwRaster* SolidRaster(RwRGBA c) {
  RwRaster* r = RwRasterCreate(2, 2, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKWRITE);
  for (int i = 0; i < 4; ++i) {
    p[i * 4] = c.red;
    p[i * 4 + 1] = c.green;
    p[i * 4 + 2] = c.blue;
    p[i * 4 + 3] = c.alpha;
  }
  RwRasterUnlock(r);
  return r;
}

using gl_testing::QuadGeometry;

// The caller owns the reference returned. The tests destroy it as soon as their geometry has been
// made, and the geometry keeps the material alive from then on.
RpMaterial* Material(RwRGBA colour, RwTexture* texture = nullptr) {
  RpMaterial* m = RpMaterialCreate();
  RpMaterialSetColor(m, &colour);
  if (texture) RpMaterialSetTexture(m, texture);
  return m;
}

// Fixture that opens an engine with a world for each test and keeps what the helpers create in
// lists, so that a test which stops early is still cleaned up. The tests add clumps and lights,
// draw through RenderWorld and then check single pixels of the frame read back.
class KitPixels : public ::testing::Test {
 protected:
  void SetUp() override { OPEN_PIXEL_HARNESS_OR_SKIP(harness_); }
  // Runs after a skipped SetUp as well, when the lists are simply empty. Clumps go before the
  // textures they draw with, and the harness closes last because the destroy calls still need the
  // engine.
  void TearDown() override {
    for (RpClump* c : clumps_) RpClumpDestroy(c);
    for (RpLight* l : lights_) {
      // Fetched before the light is destroyed, since AddLight made this frame for the light alone
      // and it has to be destroyed separately.
      RwFrame* f = RpLightGetFrame(l);
      RpLightDestroy(l);
      if (f) RwFrameDestroy(f);
    }
    for (RwTexture* t : textures_) RwTextureDestroy(t);
    harness_.Close();
  }

  // A clump holding one atomic with `geometry` (the clump takes it), placed at `pos`.
  RpAtomic* AddClump(RpGeometry* geometry, RwV3d pos) {
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RwFrameTranslate(frame, &pos, rwCOMBINEREPLACE);
    RpClumpSetFrame(clump, frame);
    RpAtomic* atomic = RpAtomicCreate();
    // The atomic shares the clump's frame, so `pos` places both and there is no second offset to
    // add.
    RpAtomicSetFrame(atomic, frame);
    RpAtomicSetGeometry(atomic, geometry, 0);
    // Gives up the creator's reference only after the atomic has taken its own. A caller must not
    // destroy the geometry again.
    RpGeometryDestroy(geometry);
    RpClumpAddAtomic(clump, atomic);
    RpWorldAddClump(harness_.world(), clump);
    clumps_.push_back(clump);
    return atomic;
  }
  RpLight* AddLight(RwInt32 type, RwRGBAReal colour) {
    RpLight* l = RpLightCreate(type);
    RpLightSetColor(l, &colour);
    RpLightSetFlags(l, rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD);
    RpLightSetFrame(l, RwFrameCreate());  // identity: shines along +z
    RpWorldAddLight(harness_.world(), l);
    lights_.push_back(l);
    return l;
  }
  RwTexture* Texture(RwRGBA c) {
    RwTexture* t = RwTextureCreate(SolidRaster(c));
    RwTextureSetFilterMode(t, rwFILTERNEAREST);
    textures_.push_back(t);
    return t;
  }
  // A failed ASSERT in here leaves only this helper, and the calling test goes on to its pixel
  // checks. The picture is written before those checks, so it is there to look at when one of them
  // fails.
  void RenderWorld(const char* name) {
    ASSERT_TRUE(harness_.BeginFrame(kClearColour));
    RpWorldRender(harness_.world());
    harness_.EndFrame();
    ASSERT_TRUE(harness_.ReadBack());
    harness_.WritePng(name);
  }

  PixelHarness harness_;
  std::vector<RpClump*> clumps_;
  std::vector<RpLight*> lights_;
  std::vector<RwTexture*> textures_;
};

// Ambient 0.25 plus a directional 0.5 falling straight on the quads gives 0.75, so the texel 200,
// 100, 50 is lit to 150, 75, 38 before any fog.
TEST_F(KitPixels, LitTexturedClumpsFadeIntoTheFog) {
  AddLight(rpLIGHTAMBIENT, {0.25f, 0.25f, 0.25f, 1});
  AddLight(rpLIGHTDIRECTIONAL, {0.5f, 0.5f, 0.5f, 1});
  RwTexture* texture = Texture({200, 100, 50, 255});
  const RwUInt32 flags = rpGEOMETRYTEXTURED | rpGEOMETRYNORMALS | rpGEOMETRYLIGHT | rpGEOMETRYMODULATEMATERIALCOLOR;
  // The quads stand 3, 10 and 20 units from the eye: before the fog begins, a quarter into it and
  // three quarters into it. The x positions keep them from covering one another on the screen.
  for (float z : {-7.0f, 0.0f, 10.0f}) {
    RpMaterial* m = Material({255, 255, 255, 255}, texture);
    AddClump(QuadGeometry(0.3f, flags, m), {z < 0 ? 0.6f : z > 0 ? -5.0f : -2.0f, 0, z});
    RpMaterialDestroy(m);
  }
  // The far plane is also where linear fog becomes complete, so this value sets the fog range
  // together with the fog distance below.
  RwCameraSetFarClipPlane(harness_.camera(), 25.0f);
  RwCameraSetFogDistance(harness_.camera(), 5.0f);
  RwRenderStateSet(rwRENDERSTATEFOGENABLE, reinterpret_cast<void*>(TRUE));
  // Packed as alpha, red, green, blue: an opaque blue. That is why the blue channel rises with
  // distance while red and green fall.
  RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(uintptr_t{0xFF0000FF}));
  RwRenderStateSet(rwRENDERSTATEFOGTYPE, reinterpret_cast<void*>(rwFOGTYPELINEAR));
  RenderWorld("kit_lit_fog");
  // Lit: 0.75 of the texture. Fog runs from 5 to 25 units.
  EXPECT_PIXEL_NEAR(harness_, ScreenX(0.6f, 3), 384, (Rgba{150, 75, 38, 255}), 3);
  // At 10 units (25 - 10) / 20 = 0.75 of the object is left: red 150 * 0.75 = 112, blue 37.5 *
  // 0.75 + 255 * 0.25 = 92.
  EXPECT_PIXEL_NEAR(harness_, ScreenX(-2, 10), 384, (Rgba{112, 56, 92, 255}), 4);  // 75 % object
  EXPECT_PIXEL_NEAR(harness_, ScreenX(-5, 20), 384, (Rgba{38, 19, 201, 255}), 4);  // 25 % object
  EXPECT_PIXEL_NEAR(harness_, ScreenX(0.6f, 3), 200, kClearRgba, 1);          // fog leaves the clear alone
}

TEST_F(KitPixels, MipmappedTexturesAverageWhenFarAway) {
  // A 64 x 64 checker of single black and white texels on a quad a few
  // pixels across: with mip levels it reads as grey, point-sampled without.
  const RwInt32 flags[2] = {rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATMIPMAP | rwRASTERFORMATAUTOMIPMAP,
                            rwRASTERTYPETEXTURE | rwRASTERFORMAT8888};
  // The first pass makes the mipmapped quad on the screen's left, the second the plain one on the
  // right. Each is about 7 pixels wide, so one pixel spans some 9 texels.
  for (int i = 0; i < 2; ++i) {
    RwRaster* r = RwRasterCreate(64, 64, 0, flags[i]);
    RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKWRITE);
    for (int k = 0; k < 64 * 64; ++k) {
      // Column plus row decides the colour: texel 0 is black, and both its right neighbour (k = 1)
      // and the one below it (k = 64) are white. Only the top level is written; the smaller ones
      // are left to the automipmap flag.
      RwUInt8 c = ((k % 64) + (k / 64)) % 2 ? 255 : 0;
      p[k * 4] = p[k * 4 + 1] = p[k * 4 + 2] = c;
      p[k * 4 + 3] = 255;
    }
    RwRasterUnlock(r);
    RwTexture* t = RwTextureCreate(r);
    RwTextureSetFilterMode(t, i == 0 ? rwFILTERLINEARMIPLINEAR : rwFILTERNEAREST);
    textures_.push_back(t);
    RpMaterial* m = Material({255, 255, 255, 255}, t);
    AddClump(QuadGeometry(0.05f, rpGEOMETRYTEXTURED, m), {i == 0 ? 0.5f : -0.5f, 0, 0});
    RpMaterialDestroy(m);
  }
  RenderWorld("kit_mipmaps");
  Rgba mipped = harness_.Pixel(ScreenX(0.5f, 10), 384);
  EXPECT_PIXEL_NEAR(harness_, ScreenX(0.5f, 10), 384, (Rgba{128, 128, 128, 255}), 40);
  Rgba sampled = harness_.Pixel(ScreenX(-0.5f, 10), 384);
  // Which texel a point sample hits is left open, so either extreme passes. A value in between
  // would mean that texels had been averaged.
  EXPECT_TRUE(sampled.r < 20 || sampled.r > 235)
      << pixel_testing::Describe(sampled) << " vs " << pixel_testing::Describe(mipped);
}

TEST_F(KitPixels, PrelitColoursAreModulatedByTheMaterialWhenUnlit) {
  RpMaterial* m = Material({128, 255, 255, 255});
  // Red is 255 * 128 / 255 = 128 and green 128 * 255 / 255 = 128, so both channels end up equal
  // for different reasons: one is scaled by the material, the other by the prelit colour.
  AddClump(QuadGeometry(1, rpGEOMETRYPRELIT | rpGEOMETRYMODULATEMATERIALCOLOR, m, {255, 128, 0, 255}), {0, 0, 0});
  RpMaterialDestroy(m);
  // A see-through material blends with what is behind it.
  RpMaterial* glass = Material({255, 255, 255, 128});
  AddClump(QuadGeometry(1, rpGEOMETRYMODULATEMATERIALCOLOR, glass), {-3, 0, 0});
  RpMaterialDestroy(glass);
  RenderWorld("kit_prelit");
  EXPECT_PIXEL_NEAR(harness_, 512, 384, (Rgba{128, 128, 0, 255}), 2);
  // Alpha 128 is about 0.502, so red is 40 + (255 - 40) * 0.502 = 148; green and blue follow in
  // the same way from 60 and 80.
  EXPECT_PIXEL_NEAR(harness_, ScreenX(-3, 10), 384, (Rgba{148, 158, 168, 255}), 3);
}

// Global because a render callback is a plain function that receives nothing but its atomic. Entry
// i counts the calls for g_atomics[i].
int g_rendered[2] = {0, 0};
RpAtomic* g_atomics[2] = {nullptr, nullptr};

RpAtomic* RecordRender(RpAtomic* atomic) {
  for (int i = 0; i < 2; ++i) {
    if (g_atomics[i] == atomic) ++g_rendered[i];
  }
  // The callback replaces the atomic's drawing, so it has to pass the atomic on to the default
  // one, or the red pixel checked by the test would never be drawn.
  return AtomicDefaultRenderCallBack(atomic);
}

TEST_F(KitPixels, OnlyAtomicsInTheViewReachTheirRenderCallbacks) {
  RpMaterial* m = Material({255, 0, 0, 255});
  g_atomics[0] = AddClump(QuadGeometry(1, rpGEOMETRYMODULATEMATERIALCOLOR, m), {0, 0, 0});
  g_atomics[1] = AddClump(QuadGeometry(1, rpGEOMETRYMODULATEMATERIALCOLOR, m), {0, 0, -20});  // behind the eye
  RpMaterialDestroy(m);
  for (RpAtomic* a : g_atomics) RpAtomicSetRenderCallBack(a, RecordRender);
  g_rendered[0] = g_rendered[1] = 0;
  RenderWorld("kit_callbacks");
  EXPECT_EQ(g_rendered[0], 1);
  EXPECT_EQ(g_rendered[1], 0);
  EXPECT_PIXEL_NEAR(harness_, 512, 384, (Rgba{255, 0, 0, 255}), 1);
}

TEST_F(KitPixels, LevelOfDetailFollowsTheCameraDistance) {
  RpMaterial* red = Material({255, 0, 0, 255});
  RpMaterial* green = Material({0, 255, 0, 255});
  RpAtomic* atomic = AddClump(QuadGeometry(1, rpGEOMETRYMODULATEMATERIALCOLOR, red), {0, 0, 0});
  RpGeometry* coarse = QuadGeometry(1, rpGEOMETRYMODULATEMATERIALCOLOR, green);
  // The level holds its own reference to the geometry, which is why `coarse` can be destroyed on
  // the next line and still be drawn.
  ASSERT_NE(RpLODAtomicSetGeometry(atomic, 9, coarse), nullptr);
  RpGeometryDestroy(coarse);
  RpMaterialDestroy(red);
  RpMaterialDestroy(green);
  ASSERT_TRUE(RpLODAtomicSetRange(10.0f));  // 10 units away: the coarsest level
  RenderWorld("kit_lod_far");
  EXPECT_PIXEL_NEAR(harness_, 512, 384, (Rgba{0, 255, 0, 255}), 1);
  // The camera hasn't moved, but 10 units is now a small part of the range, so the atomic's
  // original red geometry is chosen again.
  ASSERT_TRUE(RpLODAtomicSetRange(1000.0f));
  RenderWorld("kit_lod_near");
  EXPECT_PIXEL_NEAR(harness_, 512, 384, (Rgba{255, 0, 0, 255}), 1);
  // The range is set for the whole kit and not per atomic, so it is put back for whatever runs
  // afterwards.
  RpLODAtomicSetRange(kRpLODAtomicDefaultRange);
}

TEST_F(KitPixels, SkinnedAtomicsAreDrawnWhereTheirBonesPutThem) {
  RpMaterial* m = Material({255, 255, 0, 255});
  RpGeometry* g = QuadGeometry(1, rpGEOMETRYMODULATEMATERIALCOLOR, m);
  RpMaterialDestroy(m);
  RwMatrixWeights weights[4];
  RwUInt32 indices[4] = {0, 0, 0, 0};
  // Every vertex follows bone 0 with full weight, so the quad moves exactly as that one matrix
  // does.
  for (RwMatrixWeights& w : weights) w = {1, 0, 0, 0};
  RpSkin* skin = RpSkinCreate(4, 1, weights, indices, nullptr);
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(RpSkinGeometrySetSkin(g, skin), nullptr);
  RpAtomic* atomic = AddClump(g, {0, 0, 0});
  RpHAnimHierarchy* bones = RpHAnimHierarchyCreate(1, nullptr, nullptr, 0, 36);
  ASSERT_NE(bones, nullptr);
  RwMatrixSetIdentity(&bones->pMatrixArray[0]);
  bones->pMatrixArray[0].pos = {-3, 0, 0};  // the bone moved 3 units to the screen's right
  RpSkinAtomicSetHAnimHierarchy(atomic, bones);
  // The bounding sphere is the bind pose's: keep it in view.
  RenderWorld("kit_skinned");
  EXPECT_PIXEL_NEAR(harness_, ScreenX(-3, 10), 384, (Rgba{255, 255, 0, 255}), 1);
  // The moved quad covers about 73 pixels to either side of column 731, so the middle of the
  // screen must be empty. Drawing the unskinned vertices would fill it.
  EXPECT_PIXEL_NEAR(harness_, 512, 384, kClearRgba, 1);
  // The atomic lives until TearDown, so it is detached before the hierarchy it points to is
  // destroyed.
  RpSkinAtomicSetHAnimHierarchy(atomic, nullptr);
  RpHAnimHierarchyDestroy(bones);
}

TEST_F(KitPixels, Immediate2DPutsPixelCentresOnWholeNumbers) {
  ASSERT_TRUE(harness_.BeginFrame(kClearColour));
  // With pixel centres on whole numbers, edges at 99.5 and 299.5 take in columns 100 to 299, and
  // 199.5 to 259.5 rows 200 to 259. The checks below look at the corners just inside and just
  // outside.
  ASSERT_TRUE(pixel_testing::DrawScreenRectangle(99.5f, 199.5f, 299.5f, 259.5f, RwRGBA{0, 0, 255, 255}));
  // A 3-D line through immediate mode, drawn over the rest.
  RwIm3DVertex line[2];
  RwIm3DVertexSetPos(&line[0], 3, -2, 0);
  RwIm3DVertexSetPos(&line[1], -3, -2.01f, 0);
  for (RwIm3DVertex& l : line) RwIm3DVertexSetRGBA(&l, 0, 255, 0, 255);
  ASSERT_NE(RwIm3DTransform(line, 2, nullptr, rwIM3D_VERTEXRGBA), nullptr);
  ASSERT_TRUE(RwIm3DRenderLine(0, 1));
  RwIm3DEnd();
  harness_.EndFrame();
  ASSERT_TRUE(harness_.ReadBack());
  harness_.WritePng("kit_immediate");
  const Rgba kBlue{0, 0, 255, 255};
  EXPECT_PIXEL_NEAR(harness_, 100, 200, kBlue, 1);
  EXPECT_PIXEL_NEAR(harness_, 299, 259, kBlue, 1);
  EXPECT_PIXEL_NEAR(harness_, 99, 200, kClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 300, 259, kClearRgba, 1);
  EXPECT_PIXEL_NEAR(harness_, 100, 260, kClearRgba, 1);
  int green = 0;
  // The exact row of a thin line is up to the rasteriser, so rows 528 to 532 are searched and one
  // green pixel is enough.
  for (int32_t y = ScreenY(-2, 10) - 2; y <= ScreenY(-2, 10) + 2; ++y) {
    green += pixel_testing::Near(harness_.Pixel(512, y), Rgba{0, 255, 0, 255}, 2) ? 1 : 0;
  }
  EXPECT_GE(green, 1);
}

TEST_F(KitPixels, CharacterSetPrintsGlyphsInTheirCells) {
  RwRGBA white{255, 255, 255, 255};
  // Opaque black, unlike the clear colour, so that a cell's background can be told from a place
  // where nothing was printed.
  RwRGBA black{0, 0, 0, 255};
  RtCharset* charset = RtCharsetCreate(&white, &black);
  ASSERT_NE(charset, nullptr);
  RtCharsetDesc desc;
  ASSERT_NE(RtCharsetGetDesc(charset, &desc), nullptr);
  EXPECT_EQ(desc.width, 8);
  EXPECT_EQ(desc.height, 14);
  ASSERT_TRUE(harness_.BeginFrame(kClearColour));
  ASSERT_NE(RtCharsetPrint(charset, "AI", 16, 32), nullptr);
  harness_.EndFrame();
  ASSERT_TRUE(harness_.ReadBack());
  harness_.WritePng("kit_charset");
  RtCharsetDestroy(charset);
  const Rgba kWhite{255, 255, 255, 255};
  const Rgba kBlack{0, 0, 0, 255};
  // "A": top row .###. at glyph row 0 (cell row 4), columns 1..3 (cell x 2..4).
  EXPECT_PIXEL_NEAR(harness_, 18, 36, kWhite, 1);
  EXPECT_PIXEL_NEAR(harness_, 20, 36, kWhite, 1);
  EXPECT_PIXEL_NEAR(harness_, 17, 36, kBlack, 1);
  EXPECT_PIXEL_NEAR(harness_, 16, 32, kBlack, 1);  // the cell's background
  EXPECT_PIXEL_NEAR(harness_, 17, 42, kWhite, 1);  // the left leg, glyph row 6
  // "I": the middle column of the next cell.
  EXPECT_PIXEL_NEAR(harness_, 24 + 3, 39, kWhite, 1);
  // Two cells of 8 pixels from x = 16 end before column 32, and one row of 14 from y = 32 ends
  // before row 46.
  EXPECT_PIXEL_NEAR(harness_, 32, 40, kClearRgba, 1);  // past the text
  EXPECT_PIXEL_NEAR(harness_, 16, 46, kClearRgba, 1);  // below the cells
}

TEST_F(KitPixels, KitRenderStatesAreTheDevicesRenderStates) {
  ASSERT_TRUE(harness_.BeginFrame(kClearColour));
  IDirect3DDevice7* device = GetKitD3DDevice();
  ASSERT_EQ(device, harness_.device());
  DWORD v = 0;
  // Read before the test sets any state, so this checks what the kit itself put on the device.
  device->GetRenderState(D3DRENDERSTATE_CULLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CW));  // the kit culls back faces
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, reinterpret_cast<void*>(FALSE));
  RwRenderStateSet(rwRENDERSTATEZTESTENABLE, reinterpret_cast<void*>(FALSE));
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, reinterpret_cast<void*>(rwBLENDONE));
  RwRenderStateSet(rwRENDERSTATEFOGCOLOR, reinterpret_cast<void*>(uintptr_t{0xFF102030}));
  RwRenderStateSet(rwRENDERSTATECULLMODE, reinterpret_cast<void*>(rwCULLMODECULLNONE));
  struct Case {
    D3DRENDERSTATETYPE state;
    DWORD want;
  } cases[] = {{D3DRENDERSTATE_ZWRITEENABLE, FALSE},
               {D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
               {D3DRENDERSTATE_DESTBLEND, D3DBLEND_ONE},
               {D3DRENDERSTATE_FOGCOLOR, 0xFF102030},
               {D3DRENDERSTATE_CULLMODE, D3DCULL_NONE}};
  for (const Case& c : cases) {
    device->GetRenderState(c.state, &v);
    EXPECT_EQ(v, c.want) << c.state;
  }
  RwTexture* t = Texture({1, 2, 3, 255});
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwTextureGetRaster(t));
  IDirectDrawSurface7* bound = nullptr;
  device->GetTexture(0, &bound);
  EXPECT_EQ(bound, GetRasterSurface(RwTextureGetRaster(t)));
  // GetTexture adds a reference to the surface it returns, which has to be given back here.
  if (bound) bound->Release();
  // Unbinds the raster while it still exists; TearDown destroys its texture later.
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, nullptr);
  harness_.EndFrame();
}

TEST_F(KitPixels, VideoModesStartWithTheWindow) {
  RwVideoMode mode;
  ASSERT_GE(RwEngineGetNumVideoModes(), 1);
  ASSERT_NE(RwEngineGetVideoModeInfo(&mode, 0), nullptr);
  EXPECT_EQ(mode.width, 1024);
  EXPECT_EQ(mode.height, 768);
  EXPECT_EQ(mode.flags & rwVIDEOMODEEXCLUSIVE, 0u);
  // Mode 0 is the window itself, and all modes after it must be exclusive. With a single mode the
  // loop checks nothing and the test still passes.
  for (RwInt32 i = 1; i < RwEngineGetNumVideoModes(); ++i) {
    ASSERT_NE(RwEngineGetVideoModeInfo(&mode, i), nullptr);
    EXPECT_NE(mode.flags & rwVIDEOMODEEXCLUSIVE, 0u);
  }
}

}  // namespace
