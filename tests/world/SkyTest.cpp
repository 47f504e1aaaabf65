// The sky: the dome's shape and fade, the horizon band, cloud drift by time
// and by the viewer's movement, the texture setters with their mask
// companions, and the three layers drawn with their states put back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/kit/Image.h"
#include "support/TempDir.h"
#include "tests/world/WorldTestSupport.h"
#include "world/EnvironmentSystem.h"
#include "world/SessionFlagHooks.h"
#include "world/SkyClass.h"
#include "world/TexturePathTable.h"

namespace {

bool g_held = false;

class Sky : public world_testing::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_held = false;
    SessionFlagHooks flags;
    flags.paused = [] { return g_held; };
    SetSessionFlagHooks(flags);
    ASSERT_TRUE(StartEnvironment(false));
  }
  void TearDown() override {
    sky_.reset();
    inDemo_.reset();
    SetSessionFlagHooks({});
    WorldTest::TearDown();
  }
  // A sky made among the demo install's pictures (the kit path of the low
  // texture detail, where the sky folders are).
  SkyClass& DemoSky() {
    inDemo_ = std::make_unique<testing_support::ScopedCurrentDir>(TAVO_DEMO_DIR);
    SetTextureDetailPaths(0);
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    sky_ = std::make_unique<SkyClass>();
    return *sky_;
  }
  SkyClass& PlainSky() {
    sky_ = std::make_unique<SkyClass>();
    return *sky_;
  }
  static uint32_t Alpha(const SkyVertex& v) { return v.colour >> 24; }

  std::unique_ptr<testing_support::ScopedCurrentDir> inDemo_;
  std::unique_ptr<SkyClass> sky_;
};

TEST_F(Sky, TheDomeRisesToSixtyAtItsCentreAndFadesToItsFloorAtTheCorners) {
  SkyClass& sky = PlainSky();
  const SkyVertex* v = sky.BaseVertices();
  const SkyVertex& centre = v[8 * 17 + 8];
  EXPECT_FLOAT_EQ(centre.y, 60.0f);
  EXPECT_FLOAT_EQ(centre.x, 0.0f);
  EXPECT_EQ(Alpha(centre), 255u);
  EXPECT_EQ(centre.colour & 0xFFFFFFu, 0xFFFFFFu);
  for (int32_t corner : {0, 16, 16 * 17, 16 * 17 + 16}) {
    EXPECT_FLOAT_EQ(v[corner].y, -50.0f) << corner;
    EXPECT_EQ(Alpha(v[corner]), 0u) << corner;
  }
  // Column 0 of row 8: 8 x 21.875 x 2.2 to the side.
  EXPECT_FLOAT_EQ(v[8 * 17].x, -385.0f);
  EXPECT_FLOAT_EQ(v[8 * 17 + 16].u, 16 * 0.1764706f);
  // Out to 3 steps (m = 0.5, 1 - m above 0.4) the clouds are opaque; from
  // there they fade: (1 - m) x 2.5.
  EXPECT_EQ(Alpha(v[8 * 17 + 11]), 255u);
  EXPECT_EQ(Alpha(v[8 * 17 + 12]), 212u);  // m = 2/3
  EXPECT_EQ(Alpha(v[8 * 17 + 13]), 106u);  // m = 5/6
  // The background dome is the same raised x 1.76, its texture once across.
  const SkyVertex* back = sky.BackgroundVertices();
  EXPECT_FLOAT_EQ(back[8 * 17 + 8].y, 60.0f * 1.76f);
  EXPECT_FLOAT_EQ(back[0].y, -50.0f * 1.76f);
  EXPECT_EQ(sky.BackgroundTiling(), 1);
  EXPECT_FLOAT_EQ(back[16].u, 16.0f / 17.0f);
  sky.SetBackgroundTiling(3);
  EXPECT_FLOAT_EQ(back[16 * 17 + 16].v, 48.0f / 17.0f);
}

TEST_F(Sky, DomeAndHorizonIndicesFollowTheirGrids) {
  SkyClass& sky = PlainSky();
  const uint16_t* dome = sky.DomeIndices();
  const uint16_t first[6] = {0, 18, 17, 18, 0, 1};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(dome[i], first[i]) << i;
  // Row 15, column 15: i = 17 x 15 + 15.
  const uint16_t i = 17 * 15 + 15;
  EXPECT_EQ(dome[SkyClass::kDomeIndices - 6], i);
  EXPECT_EQ(dome[SkyClass::kDomeIndices - 1], i + 1);
  EXPECT_EQ(SkyClass::kDomeIndices, 1536);
  EXPECT_EQ(SkyClass::kHorizonIndices, 240);
  const uint16_t* band = sky.HorizonIndices();
  const uint16_t column3[12] = {9, 10, 13, 13, 12, 9, 10, 11, 14, 14, 13, 10};
  for (int32_t k = 0; k < 12; ++k) EXPECT_EQ(band[36 + k], column3[k]) << k;
  // Column 5 stands a quarter turn round: x = 308, and the texture mirrors.
  const SkyVertex* h = sky.HorizonVertices();
  EXPECT_NEAR(h[15].x, 308.0f, 0.001f);
  EXPECT_NEAR(h[15].z, 0.0f, 0.001f);
  EXPECT_FLOAT_EQ(h[15].y, 150.0f);
  EXPECT_EQ(Alpha(h[15]), 0u);
  EXPECT_FLOAT_EQ(h[16].y, 0.0f);
  EXPECT_EQ(Alpha(h[16]), 255u);
  EXPECT_FLOAT_EQ(h[17].v, 0.9f);
  EXPECT_FLOAT_EQ(h[15].u, 0.99f);
  EXPECT_FLOAT_EQ(h[12].u, 0.0f);
}

TEST_F(Sky, CloudsDriftWithTimeAndOneWholeRepeatPer2600UnitsOfTravel) {
  SkyClass& sky = PlainSky();
  sky.Update(3.0f);  // 3 s of 300 s per repeat
  EXPECT_NEAR(sky.CloudScrollU(), 0.01f, 1e-6f);
  EXPECT_FLOAT_EQ(sky.CloudScrollV(), 0.0f);
  const float before = sky.CloudScrollU();
  SetViewerPosition(2600.0f, 40.0f, 1300.0f);
  sky.Update(0.0f);
  EXPECT_NEAR(sky.CloudScrollU(), before, 1e-5f);  // one whole repeat wraps
  EXPECT_NEAR(sky.CloudScrollV(), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(sky.LastViewerHeight(), 36.0f);
  const SkyVertex& v = sky.CloudVertices()[20];
  EXPECT_FLOAT_EQ(v.u, sky.BaseVertices()[20].u + sky.CloudScrollU());
  EXPECT_FLOAT_EQ(v.v, sky.BaseVertices()[20].v + sky.CloudScrollV());
  // Going back wraps the other way, towards zero.
  SetViewerPosition(0.0f, 40.0f, 650.0f);
  sky.Update(0.0f);
  EXPECT_NEAR(sky.CloudScrollV(), 0.25f, 1e-5f);
  EXPECT_LE(sky.CloudScrollU(), 0.0f);
  EXPECT_GT(sky.CloudScrollU(), -1.0f);
}

TEST_F(Sky, WhileTheSessionIsHeldTheCloudsStayWhereTheyAre) {
  SkyClass& sky = PlainSky();
  g_held = true;
  SetViewerPosition(500.0f, 10.0f, 500.0f);
  sky.Update(10.0f);
  EXPECT_FLOAT_EQ(sky.CloudScrollU(), 0.0f);
  EXPECT_FLOAT_EQ(sky.LastViewerHeight(), 0.0f);
}

TEST_F(Sky, EachSetterSaysWhatItTriesAndLoadsWithTheMaskCompanionWhenThereIsOne) {
  SkyClass& sky = DemoSky();
  // The defaults a new sky starts with are in the sky folders; plain ones.
  ASSERT_NE(sky.CloudTexture(), nullptr);
  EXPECT_STREQ(RwTextureGetMaskName(sky.CloudTexture()), "");
  EXPECT_NE(sky.HorizonTexture(), nullptr);
  EXPECT_NE(sky.BackgroundTexture(), nullptr);
  EXPECT_TRUE(Logged("Attempting to set CLOUD Texture: sky7.bmp (cwd="));
  EXPECT_TRUE(Logged("Attempting to set HORIZON Texture: horizon2.bmp\n"));
  EXPECT_TRUE(Logged("Attempting to set BG Texture: skybg_standardblue2.bmp\n"));

  EXPECT_TRUE(sky.SetCloudTexture("demo_clouds.bmp"));
  EXPECT_STREQ(RwTextureGetMaskName(sky.CloudTexture()), "demo_cloudsMask.bmp");
  EXPECT_STREQ(sky.CloudTextureName(), "demo_clouds.bmp");
  // A picture that is not there leaves its layer out.
  EXPECT_FALSE(sky.SetHorizonTexture("no_such_haze.bmp"));
  EXPECT_EQ(sky.HorizonTexture(), nullptr);
}

TEST_F(Sky, ThreeLayersAreDrawnAroundTheViewerAndTheStatesArePutBack) {
  SkyClass& sky = DemoSky();
  SetViewerPosition(100.0f, 50.0f, 200.0f);
  sky.Update(0.0f);
  // As the pass before the kit world leaves it.
  EnvLib_Device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Recorder().calls.clear();
  sky.Render();
  const auto draws = Recorder().Draws();
  ASSERT_EQ(draws.size(), 3u);
  const DWORD format = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  for (const d3d::RecordedCall* d : draws) {
    EXPECT_EQ(d->fvf, format);
    EXPECT_EQ(d->renderStates[D3DRENDERSTATE_ZENABLE], static_cast<DWORD>(FALSE));
    EXPECT_EQ(d->renderStates[D3DRENDERSTATE_ZWRITEENABLE], static_cast<DWORD>(FALSE));
    EXPECT_EQ(d->renderStates[D3DRENDERSTATE_LIGHTING], static_cast<DWORD>(FALSE));
    EXPECT_EQ(d->renderStates[D3DRENDERSTATE_CULLMODE], static_cast<DWORD>(D3DCULL_NONE));
    EXPECT_EQ(d->renderStates[D3DRENDERSTATE_ALPHABLENDENABLE], static_cast<DWORD>(TRUE));
    EXPECT_EQ(d->stageStates[0][D3DTSS_ALPHAOP], static_cast<DWORD>(D3DTOP_MODULATE));
    EXPECT_FLOAT_EQ(d->world._41, 100.0f);
    EXPECT_FLOAT_EQ(d->world._42, 45.0f);
    EXPECT_FLOAT_EQ(d->world._43, 200.0f);
  }
  // Background, then clouds, on the dome; then the band, added on.
  EXPECT_EQ(draws[0]->numVertices, 289u);
  EXPECT_EQ(draws[0]->numIndices, 1536u);
  EXPECT_EQ(draws[1]->numVertices, 289u);
  EXPECT_EQ(draws[2]->numVertices, 63u);
  EXPECT_EQ(draws[2]->numIndices, 240u);
  EXPECT_EQ(draws[2]->renderStates[D3DRENDERSTATE_DESTBLEND], static_cast<DWORD>(D3DBLEND_ONE));
  EXPECT_EQ(draws[1]->renderStates[D3DRENDERSTATE_DESTBLEND], static_cast<DWORD>(D3DBLEND_INVSRCALPHA));

  DWORD value = 0;
  EnvLib_Device->GetRenderState(D3DRENDERSTATE_CULLMODE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));
  EnvLib_Device->GetRenderState(D3DRENDERSTATE_ZENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(TRUE));
  EnvLib_Device->GetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(FALSE));
  EnvLib_Device->GetRenderState(D3DRENDERSTATE_DESTBLEND, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));

  // A layer without its texture is left out.
  sky.SetCloudTexture("");
  Recorder().calls.clear();
  sky.Render();
  EXPECT_EQ(Recorder().Draws().size(), 2u);
}

TEST_F(Sky, TheEnvironmentMakesTheSkyOnlyWhenAskedAndHandsItEachScenesNames) {
  ASSERT_EQ(EnvLib_Sky, nullptr);
  ShutdownEnvironmentSystem();
  ASSERT_TRUE(StartEnvironment(true));
  ASSERT_NE(EnvLib_Sky, nullptr);
  EXPECT_EQ(static_cast<Renderable*>(EnvLib_Sky)->Priority(), -1000);
  EXPECT_EQ(static_cast<Updateable*>(EnvLib_Sky)->Priority(), 1);
  EXPECT_EQ(EnvLib_Sky->Query(), -1);
  demodata::WorldSceneData scene;
  scene.cloudTexture = "clouds_of_the_test.bmp";
  demodata::WorldFileWriter w;
  demodata::WriteSceneChunk(w, scene);
  demodata::WriteEndChunk(w);
  ASSERT_TRUE(LoadEnvironment(WriteWorld("models\\world\\scene.wld", w).c_str()));
  EXPECT_STREQ(EnvLib_Sky->CloudTextureName(), "clouds_of_the_test.bmp");
}

}  // namespace
