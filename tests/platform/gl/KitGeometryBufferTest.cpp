// The GL back end keeps unchanged geometry in GL buffer objects between
// draws: an edit after the first draw must still show (read back from the
// frame buffer), and the buffers must go with their geometry and with the
// engine. Each check runs with buffer objects and with the arrays drawn from
// memory (a context without buffer objects).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/kit/Atomic.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Geometry.h"
#include "platform/kit/Material.h"
#include "platform/kit/Raster.h"
#include "platform/kit/Texture.h"
#include "platform/kit/gl/GlBackend.h"
#include "support/PixelHarness.h"
#include "tests/platform/gl/QuadGeometry.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

constexpr RwRGBA kBackground{40, 60, 80, 255};
constexpr Rgba kBackgroundRgba{40, 60, 80, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// The harness's camera sits at (0, 0, -10) looking along +z (world +x on the
// screen's left); the quads lie in z = 0.
int32_t ScreenX(float x) { return static_cast<int32_t>(512.0f - x / (0.7f * 10.0f) * 512.0f); }
int32_t ScreenY(float y) { return static_cast<int32_t>(384.0f - y / (0.525f * 10.0f) * 384.0f); }

// 2 x 2 texels: the left column red, the right one green.
RwTexture* RedGreenTexture() {
  RwRaster* r = RwRasterCreate(2, 2, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  RwUInt8* p = RwRasterLock(r, 0, rwRASTERLOCKWRITE);
  for (int i = 0; i < 4; ++i) {
    bool left = i % 2 == 0;
    p[i * 4] = left ? 255 : 0;
    p[i * 4 + 1] = left ? 0 : 255;
    p[i * 4 + 2] = 0;
    p[i * 4 + 3] = 255;
  }
  RwRasterUnlock(r);
  RwTexture* t = RwTextureCreate(r);
  RwTextureSetFilterMode(t, rwFILTERNEAREST);
  return t;
}

// An unlit, prelit, textured quad of half-size 1 around the origin facing
// the camera, every vertex sampling the texture's red column: drawn red.
RpGeometry* Quad(RpMaterial* material) {
  RpGeometry* g =
      gl_testing::QuadGeometry(1.0f, rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED | rpGEOMETRYMODULATEMATERIALCOLOR, material);
  RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, rwTEXTURECOORDINATEINDEX0);
  for (int i = 0; i < 4; ++i) uv[i] = {0.25f, 0.5f};
  return g;
}

void Resphere(RpGeometry* g) {
  RpMorphTarget* t = RpGeometryGetMorphTarget(g, 0);
  RwSphere sphere;
  RpMorphTargetCalcBoundingSphere(t, &sphere);
  RpMorphTargetSetBoundingSphere(t, &sphere);
}

class KitGeometryBuffers : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
    backend_ = kit::CurrentGlBackend();
    ASSERT_NE(backend_, nullptr);
    backend_->renderer()->AllowBufferObjects(GetParam());
    buffered_ = backend_->renderer()->bufferObjects();
    if (GetParam() && !buffered_) GTEST_SKIP() << "the GL context has no buffer objects";
    texture_ = RedGreenTexture();
    RwRGBA white{255, 255, 255, 255};
    material_ = RpMaterialCreate();
    RpMaterialSetColor(material_, &white);
    RpMaterialSetTexture(material_, texture_);
  }
  void TearDown() override {
    for (RpClump* c : clumps_) RpClumpDestroy(c);
    if (material_) RpMaterialDestroy(material_);
    if (texture_) RwTextureDestroy(texture_);
    harness_.Close();
  }

  // A clump in the world drawing `g` (which it shares) at the origin.
  RpClump* AddClump(RpGeometry* g) {
    RpClump* clump = RpClumpCreate();
    RwFrame* frame = RwFrameCreate();
    RpClumpSetFrame(clump, frame);
    RpAtomic* atomic = RpAtomicCreate();
    RpAtomicSetFrame(atomic, frame);
    RpAtomicSetGeometry(atomic, g, 0);
    RpClumpAddAtomic(clump, atomic);
    RpWorldAddClump(harness_.world(), clump);
    clumps_.push_back(clump);
    return clump;
  }
  void Destroy(RpClump* clump) {
    RpWorldRemoveClump(harness_.world(), clump);
    RpClumpDestroy(clump);
    clumps_.erase(std::find(clumps_.begin(), clumps_.end(), clump));
  }
  void Render() {
    ASSERT_TRUE(harness_.BeginFrame(kBackground));
    RpWorldRender(harness_.world());
    harness_.EndFrame();
    ASSERT_TRUE(harness_.ReadBack());
  }

  PixelHarness harness_;
  kit::GlBackend* backend_ = nullptr;
  bool buffered_ = false;
  RwTexture* texture_ = nullptr;
  RpMaterial* material_ = nullptr;
  std::vector<RpClump*> clumps_;
};

struct Pixel {
  int32_t x, y;
  Rgba colour;
};

struct EditCase {
  const char* name;
  void (*edit)(RpGeometry* g);
  Pixel after[2];
};

const EditCase kEdits[] = {
    {"vertices between lock and unlock",
     [](RpGeometry* g) {
       RpGeometryLock(g, 0);  // this kit keeps no lock modes
       RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
       for (int i = 0; i < 4; ++i) v[i].x -= 3;  // to the screen's right
       Resphere(g);
       RpGeometryUnlock(g);
     },
     {{ScreenX(-3), 384, kRed}, {512, 384, kBackgroundRgba}}},
    {"members written directly, then unlocked",
     [](RpGeometry* g) {
       for (RwV3d& v : g->morphTargets[0].verts) v.x += 3;  // to the screen's left
       RpGeometryUnlock(g);
     },
     {{ScreenX(3), 384, kRed}, {512, 384, kBackgroundRgba}}},
    {"transformed",
     [](RpGeometry* g) {
       RwMatrix m;
       RwMatrixSetIdentity(&m);
       m.pos = {0, 2.5f, 0};
       RpGeometryTransform(g, &m);
     },
     {{512, ScreenY(2.5f), kRed}, {512, 384, kBackgroundRgba}}},
    {"prelit colours",
     [](RpGeometry* g) {
       RwRGBA* c = RpGeometryGetPreLightColors(g);
       for (int i = 0; i < 4; ++i) c[i] = {0, 0, 255, 255};  // blue light: red texel turns black
     },
     {{512, 384, {0, 0, 0, 255}}, {ScreenX(3), 384, kBackgroundRgba}}},
    {"texture coordinates",
     [](RpGeometry* g) {
       RwTexCoords* uv = RpGeometryGetVertexTexCoords(g, rwTEXTURECOORDINATEINDEX0);
       for (int i = 0; i < 4; ++i) uv[i] = {0.75f, 0.5f};
     },
     {{512, 384, kGreen}, {ScreenX(3), 384, kBackgroundRgba}}},
    {"triangles",
     [](RpGeometry* g) {
       RpTriangle* t = RpGeometryGetTriangles(g);
       RpGeometryTriangleSetVertexIndices(g, &t[1], 0, 1, 2);  // the upper left half is gone
     },
     {{ScreenX(0.5f), ScreenY(0.5f), kBackgroundRgba}, {ScreenX(-0.5f), ScreenY(-0.5f), kRed}}},
};

TEST_P(KitGeometryBuffers, GeometryEditedAfterItsFirstDrawIsDrawnAsEdited) {
  for (const EditCase& c : kEdits) {
    SCOPED_TRACE(c.name);
    RpGeometry* g = Quad(material_);
    RpClump* clump = AddClump(g);
    Render();
    EXPECT_PIXEL_NEAR(harness_, 512, 384, kRed, 1);
    EXPECT_PIXEL_NEAR(harness_, ScreenX(0.5f), ScreenY(0.5f), kRed, 1);
    // Drawn again unchanged: still the same.
    Render();
    EXPECT_PIXEL_NEAR(harness_, 512, 384, kRed, 1);
    c.edit(g);
    Render();
    for (const Pixel& p : c.after) EXPECT_PIXEL_NEAR(harness_, p.x, p.y, p.colour, 1);
    RpGeometryDestroy(g);
    Destroy(clump);
  }
}

TEST_P(KitGeometryBuffers, BuffersGoWithTheirGeometryAndWithTheEngine) {
  const int32_t before = kitgl::GlRenderer::LiveBuffers();
  const int32_t perGeometry = buffered_ ? 2 : 0;  // vertices, indices
  RpGeometry* alone = Quad(material_);
  RpGeometry* shared = Quad(material_);
  RpClump* first = AddClump(alone);
  RpClump* second = AddClump(shared);
  RpClump* third = AddClump(shared);
  RpGeometryDestroy(alone);  // the atomics hold them now
  RpGeometryDestroy(shared);
  EXPECT_EQ(kitgl::GlRenderer::LiveBuffers(), before);  // made at the first draw
  Render();
  EXPECT_EQ(backend_->keptGeometries(), 2u);
  EXPECT_EQ(kitgl::GlRenderer::LiveBuffers(), before + 2 * perGeometry);
  Render();  // not made again
  EXPECT_EQ(kitgl::GlRenderer::LiveBuffers(), before + 2 * perGeometry);

  Destroy(first);
  EXPECT_EQ(backend_->keptGeometries(), 1u);
  EXPECT_EQ(kitgl::GlRenderer::LiveBuffers(), before + perGeometry);
  Destroy(second);  // the third atomic still draws the shared geometry
  EXPECT_EQ(kitgl::GlRenderer::LiveBuffers(), before + perGeometry);
  Render();
  EXPECT_PIXEL_NEAR(harness_, 512, 384, kRed, 1);

  // Closing the engine frees what the still living geometry had in GL.
  RpWorldRemoveClump(harness_.world(), third);
  harness_.Close();
  EXPECT_EQ(kitgl::GlRenderer::LiveBuffers(), 0);
}

INSTANTIATE_TEST_SUITE_P(FromBuffersAndFromMemory, KitGeometryBuffers, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BufferObjects" : "ClientArrays";
                         });

}  // namespace
