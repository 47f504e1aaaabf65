// Deferred see-through models: which atomics are see-through (prelit alpha,
// material alpha, textures with alpha by raster format), the far-to-near
// list filled during the kit's world render and emptied after it, the
// switch, and the level-of-detail test of tree models.
#include <gtest/gtest.h>

#include <vector>

#include "interface/DirectInputClass.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Clump.h"
#include "platform/kit/Material.h"
#include "platform/kit/Raster.h"
#include "platform/kit/UserData.h"
#include "tests/world/WorldTestSupport.h"
#include "world/DeferredAtomics.h"
#include "world/TreeSettings.h"

namespace {

// Global because a render callback receives the atomic and nothing else. The order of the entries
// is the order of drawing, and SetUp empties the list for each test.
std::vector<RpAtomic*> g_drawn;

// Stands in for real drawing, so a test sees when an atomic would be drawn. It returns the atomic,
// as the callback type asks.
RpAtomic* RecordDraw(RpAtomic* atomic) {
  g_drawn.push_back(atomic);
  return atomic;
}

// Keeps one clump and an open camera update for each test. The tests add atomics, register the
// see-through ones, redirect the clump's render callbacks, and then call RpAtomicRender themselves
// in a chosen order.
class SeeThrough : public world_testing::WorldTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, since plugins have to be attached before the engine is opened.
    // TagTreeLevel needs the user data on frames.
    attachPlugins_ = [] { RpUserDataPluginAttach(); };
    WorldTest::SetUp();
    see_through_testing::Reset();
    g_drawn.clear();
    clump_ = RpClumpCreate();
    RpClumpSetFrame(clump_, RwFrameCreate());
    // Left open for the whole test, so that atomics are rendered inside a camera update as in a
    // real frame; TearDown closes it.
    ASSERT_TRUE(RwCameraBeginUpdate(camera_));
  }
  void TearDown() override {
    // The update ends before the clump and the base fixture's camera go away.
    RwCameraEndUpdate(camera_);
    RpClumpDestroy(clump_);
    see_through_testing::Reset();
    // The switch and the tree settings are globals that outlive the fixture. They return to fixed
    // values here so that one test's bands do not reach the next.
    SeeThroughSortEnabled = 1;
    TreeLodLevelCount = 0;
    for (float& l : TreeLodDistanceSq) l = 0.0f;
    ElementViewDistanceSq = 225.0f;
    WorldTest::TearDown();
  }
  // An atomic of one small triangle at distance `z` in front of the camera,
  // with one material of `alpha`, drawn through the recording callback.
  RpAtomic* AddAtomic(float z, uint8_t alpha = 255, RwTexture* texture = nullptr, bool prelit = false,
                      uint8_t prelitAlpha = 255) {
    // The colour array exists only if the prelit flag is given at creation, so the flag has to
    // match the branch below.
    RpGeometry* g = RpGeometryCreate(3, 1, rpGEOMETRYPOSITIONS | (prelit ? rpGEOMETRYPRELIT : 0u));
    RwV3d* v = RpMorphTargetGetVertices(RpGeometryGetMorphTarget(g, 0));
    v[0] = {-0.1f, 0, 0};
    v[1] = {0.1f, 0, 0};
    v[2] = {0, 0.1f, 0};
    if (prelit) {
      RwRGBA* c = RpGeometryGetPreLightColors(g);
      for (int32_t i = 0; i < 3; ++i) c[i] = RwRGBA{200, 200, 200, 255};
      // One vertex of three gets the alpha, so a check that looked at an average or at another
      // vertex alone would miss it.
      c[0].alpha = prelitAlpha;
    }
    RpMaterial* m = RpMaterialCreate();
    const RwRGBA colour{255, 255, 255, alpha};
    RpMaterialSetColor(m, &colour);
    RpMaterialSetTexture(m, texture);
    RpGeometryAddMaterial(g, m);
    // Drops this function's own reference; the geometry holds the material from here on. The same
    // goes for the geometry once the atomic has it.
    RpMaterialDestroy(m);
    RpGeometryUnlock(g);
    RpAtomic* a = RpAtomicCreate();
    RwFrame* f = RwFrameCreate();
    const RwV3d at{0, 0, z};
    RwFrameTranslate(f, &at, rwCOMBINEREPLACE);
    // Under the clump's frame, so the clump takes it along when destroyed.
    RwFrameAddChild(RpClumpGetFrame(clump_), f);
    RpAtomicSetFrame(a, f);
    RpAtomicSetGeometry(a, g, 0);
    RpGeometryDestroy(g);
    // Has to be set before the clump is redirected, because the redirected callbacks end in the
    // one the atomic had, and that is how deferred draws reach g_drawn.
    RpAtomicSetRenderCallBack(a, RecordDraw);
    RpClumpAddAtomic(clump_, a);
    return a;
  }
  // A texture of 2 x 2 pixels in `format`, every pixel `pixel` (raw bytes).
  static RwTexture* Texture(RwInt32 format, uint32_t pixel, bool paletted = false, uint8_t paletteAlpha = 255) {
    // A paletted raster stores one index byte per pixel, whatever the format of its palette
    // entries.
    const RwInt32 depth = paletted ? 8 : kit::RasterFormatDepth(format);
    RwRaster* r = RwRasterCreate(2, 2, depth, rwRASTERTYPETEXTURE | format | (paletted ? rwRASTERFORMATPAL8 : 0));
    if (paletted) {
      // The pixels of a paletted raster are left unwritten and the pixel argument is ignored, so
      // the outcome rests on the palette. Only entry 255, the last, can be see-through, which
      // means the whole palette has to be looked at.
      RwRGBA* palette = RwRasterLockPalette(r, 0);
      for (int32_t i = 0; i < 256; ++i) palette[i] = RwRGBA{10, 20, 30, 255};
      palette[255].alpha = paletteAlpha;
      RwRasterUnlockPalette(r);
    } else {
      RwUInt8* p = RwRasterLock(r, 0, 0);
      const int32_t bytes = depth / 8;
      for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 2; ++x) {
          for (int32_t b = 0; b < bytes; ++b) {
            // Writes the low byte first: 0xC8102030 is stored as 30 20 10 C8, with alpha in the
            // last byte. Rows are stepped by the stride, which may be wider than two pixels.
            p[y * RwRasterGetStride(r) + x * bytes + b] = static_cast<RwUInt8>(pixel >> (8 * b));
          }
        }
      }
      RwRasterUnlock(r);
    }
    // The caller owns the returned reference and destroys it once a material holds the texture.
    return RwTextureCreate(r);
  }
  // Stores the tag as the single integer of a user-data array on the atomic's frame. In the tests
  // below 22000 and 22001 mark tree levels 0 and 1.
  static void TagTreeLevel(RpAtomic* atomic, int32_t tag) {
    RwFrame* f = RpAtomicGetFrame(atomic);
    const RwInt32 i = RwFrameAddUserDataArray(f, "lod", rpINTUSERDATA, 1);
    RpUserDataArraySetInt(RwFrameGetUserDataArray(f, i), 0, tag);
  }

  RpClump* clump_ = nullptr;
};

TEST_F(SeeThrough, WhatMakesAnAtomicSeeThrough) {
  struct Case {
    const char* what;
    uint8_t alpha;
    RwTexture* texture;
    bool prelit;
    uint8_t prelitAlpha;
    bool seeThrough;
  };
  // Alpha 254 is the least step below opaque. The two 1555 values differ in the top bit alone,
  // 0x9234 being 0x1234 with 0x8000 set, so that bit decides.
  const Case cases[] = {
      {"opaque, untextured", 255, nullptr, false, 255, false},
      {"material alpha 254", 254, nullptr, false, 255, true},
      {"prelit alpha 254 on one vertex", 255, nullptr, true, 254, true},
      {"prelit, all opaque", 255, nullptr, true, 255, false},
      {"8888 texture, all opaque", 255, Texture(rwRASTERFORMAT8888, 0xFF102030u), false, 255, false},
      {"8888 texture with alpha 200", 255, Texture(rwRASTERFORMAT8888, 0xC8102030u), false, 255, true},
      {"888 texture (no alpha in its format)", 255, Texture(rwRASTERFORMAT888, 0x00102030u), false, 255, false},
      {"1555 texture, alpha bit clear", 255, Texture(rwRASTERFORMAT1555, 0x1234u), false, 255, true},
      {"1555 texture, alpha bit set", 255, Texture(rwRASTERFORMAT1555, 0x9234u), false, 255, false},
      {"paletted 8888, one entry see-through", 255, Texture(rwRASTERFORMAT8888, 0, true, 0), false, 255, true},
      {"paletted 8888, every entry opaque", 255, Texture(rwRASTERFORMAT8888, 0, true, 255), false, 255, false},
  };
  for (const Case& c : cases) {
    // The atomics stay in the clump after their check, which is why the count below is 5: one for
    // each row that expects see-through.
    RpAtomic* a = AddAtomic(10.0f, c.alpha, c.texture, c.prelit, c.prelitAlpha);
    if (c.texture) RwTextureDestroy(c.texture);  // the material holds it
    EXPECT_EQ(AtomicIsSeeThrough(a), c.seeThrough) << c.what;
  }
  RpAtomic* bare = RpAtomicCreate();
  EXPECT_FALSE(AtomicIsSeeThrough(bare));  // no geometry
  RpAtomicDestroy(bare);
  FindSeeThroughAtomics(clump_);
  EXPECT_EQ(SeeThroughAtomicCount(), 5);
  FindSeeThroughAtomics(clump_);
  EXPECT_EQ(SeeThroughAtomicCount(), 5);  // each atomic once
}

// The atomics are rendered near, opaque, far. The opaque one is drawn on the spot, while the other
// two wait in a list ordered from far to near, so the order of the calls has no effect on theirs.
TEST_F(SeeThrough, SeeThroughAtomicsWaitAndAreDrawnFarthestFirstAfterTheOpaqueOnes) {
  RpAtomic* near = AddAtomic(10.0f, 100);
  RpAtomic* opaque = AddAtomic(15.0f);
  RpAtomic* far = AddAtomic(20.0f, 100);
  FindSeeThroughAtomics(clump_);
  RedirectAtomicRender(clump_, 1);
  EXPECT_EQ(RpAtomicGetRenderCallBack(near), DeferredAtomicRender);
  for (RpAtomic* a : {near, opaque, far}) RpAtomicRender(a);
  EXPECT_EQ(g_drawn, std::vector<RpAtomic*>{opaque});
  ASSERT_EQ(DeferredAtomicCount(), 2);
  EXPECT_EQ(DeferredAtomicAt(0), far);
  // Draws the list from its head and leaves it empty, ready for the next frame.
  DrawDeferredAtomics();
  EXPECT_EQ(g_drawn, (std::vector<RpAtomic*>{opaque, far, near}));
  EXPECT_EQ(DeferredAtomicCount(), 0);
}

// Follows the insertion: first alone, then second ahead of it at the same distance, then farther
// at the head. Equal distances thus come out in the reverse of the order they were rendered in.
TEST_F(SeeThrough, AnAtomicAsFarAsOneListedGoesBeforeIt) {
  RpAtomic* first = AddAtomic(10.0f, 100);
  RpAtomic* second = AddAtomic(10.0f, 100);
  RpAtomic* farther = AddAtomic(30.0f, 100);
  AddAllAtomicsSeeThrough(clump_);
  RedirectAtomicRender(clump_, 1);
  for (RpAtomic* a : {first, second, farther}) RpAtomicRender(a);
  DrawDeferredAtomics();
  EXPECT_EQ(g_drawn, (std::vector<RpAtomic*>{farther, second, first}));
}

TEST_F(SeeThrough, WithTheSwitchOffEverythingIsDrawnAtOnceInTheKitsOrder) {
  RpAtomic* near = AddAtomic(10.0f, 100);
  RpAtomic* far = AddAtomic(20.0f, 100);
  FindSeeThroughAtomics(clump_);
  RedirectAtomicRender(clump_, 1);
  // Turned off after the redirect, so the switch must be read at each render and not when the
  // callbacks are set.
  SeeThroughSortEnabled = 0;
  for (RpAtomic* a : {near, far}) RpAtomicRender(a);
  EXPECT_EQ(g_drawn, (std::vector<RpAtomic*>{near, far}));
  EXPECT_EQ(DeferredAtomicCount(), 0);
  // The pass-through draw of a clump redirected without deferring.
  RedirectAtomicRender(clump_, 0);
  EXPECT_EQ(RpAtomicGetRenderCallBack(near), PassThroughAtomicRender);
  SeeThroughSortEnabled = 1;
  // The switch is on again and the atomic is still in the see-through set, yet it is drawn at
  // once. This also shows that a second redirect keeps the recording callback, and does not take
  // the first redirect's callback for the original.
  RpAtomicRender(near);
  EXPECT_EQ(g_drawn.size(), 3u);
}

TEST_F(SeeThrough, AModelThatGoesTakesItsAtomicsOutOfTheSet) {
  AddAtomic(10.0f, 100);
  FindSeeThroughAtomics(clump_);
  EXPECT_EQ(SeeThroughAtomicCount(), 1);
  // Called while the clump still has its atomics, since the clump is what leads to the entries
  // that must go.
  ForgetSeeThroughAtomics(clump_);
  EXPECT_EQ(SeeThroughAtomicCount(), 0);
}

// Distances are squared: 900 is 30 units and 3600 is 60. With three levels the bands are 25 to
// 900, 900 to 3600, and 3600 upwards. Both ends belong to a band, so at exactly 900 levels 0 and 1
// are both shown and no gap opens between them. Level 7 has a far limit of 0 and is hidden at 100;
// level 12 is shown.
TEST_F(SeeThrough, TreeLevelsOfDetailAreDrawnOnlyInTheirDistanceBand) {
  TreeLodDistanceSq[0] = 900.0f;
  TreeLodDistanceSq[1] = 3600.0f;
  TreeLodLevelCount = 3;
  struct Case {
    float d;
    int32_t level;
    bool visible;
  };
  const Case cases[] = {
      {24.9f, 0, false}, {25.0f, 0, true},   {900.0f, 0, true},   {900.5f, 0, false},  {899.0f, 1, false},
      {900.0f, 1, true}, {3600.0f, 1, true}, {3601.0f, 1, false}, {3599.0f, 2, false}, {3600.0f, 2, true},
      {1e6f, 2, true},   {100.0f, 7, false}, {100.0f, 12, true},
  };
  for (const Case& c : cases) EXPECT_EQ(TreeLodVisible(c.d, c.level), c.visible) << c.d << " level " << c.level;
  // The 3-D elements' far setting hides everything nearer than it.
  ElementViewDistanceSq = 5625.0f;
  // 5000 is inside level 2's own band, which starts at 3600, so the element setting alone hides
  // it.
  EXPECT_FALSE(TreeLodVisible(5000.0f, 2));
  EXPECT_TRUE(TreeLodVisible(5625.0f, 2));
  ElementViewDistanceSq = 100.0f;
  EXPECT_TRUE(TreeLodVisible(400.0f, 0));
  // One level: it is the last and has no distance before it, so it has no
  // lower limit; the other levels keep their bands.
  TreeLodLevelCount = 1;
  // Past level 0's far limit of 900, which no longer counts now that it is the last level. Level 1
  // still ends at 3600, so it is hidden at the same distance.
  EXPECT_TRUE(TreeLodVisible(5000.0f, 0));
  EXPECT_FALSE(TreeLodVisible(10.0f, 0));
  EXPECT_TRUE(TreeLodVisible(2000.0f, 1));
  EXPECT_FALSE(TreeLodVisible(5000.0f, 1));
  // No levels (the settings' default), or more than ten: no level is the
  // last, so each keeps its band and the far ones are hidden.
  for (const int32_t count : {0, 40}) {
    SCOPED_TRACE(count);
    TreeLodLevelCount = count;
    EXPECT_TRUE(TreeLodVisible(900.0f, 0));
    EXPECT_FALSE(TreeLodVisible(1000.0f, 0));
    EXPECT_FALSE(TreeLodVisible(1e6f, 2));
    // Gives level 9 a near limit of 100. A distance of 150 is beyond that, so it is hidden by the
    // far side, which a last level would not have.
    TreeLodDistanceSq[8] = 100.0f;
    EXPECT_FALSE(TreeLodVisible(150.0f, 9));
    // Cleared so that the second count starts from the same table.
    TreeLodDistanceSq[8] = 0.0f;
  }
}

// All three stand at a squared distance of 400. The band test comes before the choice to defer:
// level 1 is dropped and reaches neither the screen nor the list, level 0 is in its band and waits
// for being see-through, and the atomic with a foreign tag skips the band test and is drawn at
// once.
TEST_F(SeeThrough, ATaggedTreeAtomicOutsideItsBandIsNotDrawnAtAll) {
  TreeLodDistanceSq[0] = 900.0f;
  TreeLodDistanceSq[1] = 3600.0f;
  TreeLodLevelCount = 3;
  RpAtomic* level1 = AddAtomic(20.0f);  // 400: nearer than its band
  TagTreeLevel(level1, 22001);
  RpAtomic* level0 = AddAtomic(20.0f, 100);
  TagTreeLevel(level0, 22000);
  RpAtomic* other = AddAtomic(20.0f);
  TagTreeLevel(other, 21001);  // not a tree's tag
  FindSeeThroughAtomics(clump_);
  RedirectAtomicRender(clump_, 1);
  for (RpAtomic* a : {level1, level0, other}) RpAtomicRender(a);
  EXPECT_EQ(g_drawn, std::vector<RpAtomic*>{other});
  EXPECT_EQ(DeferredAtomicCount(), 1);
  DrawDeferredAtomics();
  EXPECT_EQ(g_drawn.back(), level0);
}

}  // namespace
