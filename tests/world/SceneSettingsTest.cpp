// Scene settings: defaults, the fog the direct-drawing passes get, the
// camera's fog plane after a scene chunk; and the display gamma ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "interface/DirectInputClass.h"
#include "platform/d3d/KitDevice.h"
#include "platform/kit/Camera.h"
#include "world/DisplayGamma.h"
#include "world/EnvironmentSystem.h"
#include "world/LightSystemClass.h"
#include "world/RenderPasses.h"
#include "world/SceneSettingsClass.h"
#include "world/WorldTestSupport.h"

namespace {

using world_testing::WorldTest;

// Direct3D 7 passes the fog distances as the bits of a float in a DWORD, so they are copied, not
// converted: 0x44A00000 reads as 1280.0.
float FloatOf(DWORD bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

class Scene : public WorldTest {
 protected:
  DWORD State(D3DRENDERSTATETYPE state) {
    DWORD value = 0;
    EnvLib_Device->GetRenderState(state, &value);
    return value;
  }
  // Writes a world file holding just a scene chunk and the end chunk, then loads it. The
  // environment has to be started first.
  bool LoadScene(const demodata::WorldSceneData& scene) {
    demodata::WorldFileWriter w;
    demodata::WriteSceneChunk(w, scene);
    demodata::WriteEndChunk(w);
    return LoadEnvironment(WriteWorld("scene.wld", w).c_str());
  }
};

// The settings object is built on its own here, so the values come from its constructor and not
// from a loaded file.
TEST_F(Scene, DefaultsOfAWorldWithoutASceneChunk) {
  SceneSettingsClass settings;
  const SceneSettingsClass::ChunkValues& v = settings.Values();
  EXPECT_FLOAT_EQ(v.fogStart, 0.8f);
  EXPECT_FLOAT_EQ(v.fogEnd, 0.99f);
  EXPECT_EQ(v.fogColour[0], 198);
  EXPECT_EQ(v.fogColour[1], 166);
  EXPECT_EQ(v.fogColour[2], 208);
  EXPECT_STREQ(v.cloudTexture, "textures\\Sky7.bmp");
  EXPECT_STREQ(v.backgroundTexture, "textures\\SkyBG_Standardblue2.bmp");
  EXPECT_STREQ(v.horizonTexture, "textures\\Horizon2.bmp");
  EXPECT_FLOAT_EQ(v.valueA, -1.0f);
  EXPECT_EQ(settings.sunLight.dltType, D3DLIGHT_DIRECTIONAL);
  EXPECT_FLOAT_EQ(settings.sunLight.dcvDiffuse.g, 0.3f);
  EXPECT_FLOAT_EQ(settings.sunLight.dvDirection.y, -1.0f);
  EXPECT_FLOAT_EQ(settings.sunLight.dvRange, 2000.0f);
  EXPECT_TRUE(settings.sunEnabled);
  EXPECT_FALSE(settings.extraLightEnabled);
  for (int i = 0; i < SceneSettingsClass::kFogTableSize; ++i) ASSERT_EQ(settings.FogTable()[i], 0);
}

TEST_F(Scene, TheDefaultFogRunsFrom1280To1584Units) {
  ASSERT_TRUE(StartEnvironment());
  EnvLib_SceneSettings->ApplyFog();
  EXPECT_EQ(State(D3DRENDERSTATE_FOGENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(State(D3DRENDERSTATE_FOGTABLEMODE), static_cast<DWORD>(D3DFOG_LINEAR));
  // Opaque alpha, then the default colour's bytes: 198 is C6, 166 is A6 and 208 is D0.
  EXPECT_EQ(State(D3DRENDERSTATE_FOGCOLOR), 0xFFC6A6D0u);
  // The settings hold fractions, which the device fog scales by 1600 units: 0.8 gives 1280 and
  // 0.99 gives 1584.
  EXPECT_FLOAT_EQ(FloatOf(State(D3DRENDERSTATE_FOGSTART)), 1280.0f);
  EXPECT_FLOAT_EQ(FloatOf(State(D3DRENDERSTATE_FOGEND)), 1584.0f);
}

TEST_F(Scene, ASceneChunkMovesTheCamerasFogPlaneAndTheDeviceFog) {
  ASSERT_TRUE(StartEnvironment());
  demodata::WorldSceneData scene;
  scene.fogStart = 0.5f;
  scene.fogEnd = 0.75f;
  scene.fogColour[0] = 300;  // out of range: clamped
  scene.fogColour[1] = -4;
  scene.fogColour[2] = 17;
  ASSERT_TRUE(LoadScene(scene));
  // The camera's fog plane scales the same fraction by its own far clip plane, not by the 1600
  // units of the device fog.
  EXPECT_FLOAT_EQ(RwCameraGetFogDistance(camera_), RwCameraGetFarClipPlane(camera_) / 2.0f);
  EnvLib_SceneSettings->ApplyFog();
  EXPECT_FLOAT_EQ(FloatOf(State(D3DRENDERSTATE_FOGSTART)), 800.0f);
  EXPECT_FLOAT_EQ(FloatOf(State(D3DRENDERSTATE_FOGEND)), 1200.0f);
  // After clamping, 300 becomes FF and -4 becomes 00; 17 is 11 in hex.
  EXPECT_EQ(State(D3DRENDERSTATE_FOGCOLOR), 0xFFFF0011u);
  // The next world without a scene chunk keeps this one's settings.
  demodata::WorldFileWriter none;
  demodata::WriteEndChunk(none);
  ASSERT_TRUE(LoadEnvironment(WriteWorld("none.wld", none).c_str()));
  EXPECT_FLOAT_EQ(EnvLib_SceneSettings->Values().fogStart, 0.5f);
}

TEST_F(Scene, WithoutASkyTheSceneChunkStillApplies) {
  ASSERT_TRUE(StartEnvironment(false));
  demodata::WorldSceneData scene;
  scene.fogStart = 0.25f;
  ASSERT_TRUE(LoadScene(scene));
  // The fog plane still follows the chunk's 0.25 when the environment was started with false.
  EXPECT_FLOAT_EQ(RwCameraGetFogDistance(camera_), RwCameraGetFarClipPlane(camera_) * 0.25f);
}

TEST_F(Scene, ThePassesPutFogAndWorldLightsOnTheDevice) {
  ASSERT_TRUE(StartEnvironment());
  // A marker colour unlike the light system's ambient, and fog switched off, so the values found
  // later must come from the pass.
  EnvLib_Device->SetRenderState(D3DRENDERSTATE_AMBIENT, 0x11223344);
  EnvLib_Device->SetRenderState(D3DRENDERSTATE_FOGENABLE, FALSE);
  // Drops the calls made by the set-up, so the search below sees only those of the pass.
  Recorder().calls.clear();
  RenderPassBeforeWorld();  // an empty list: the bracket alone
  bool sawAmbient = false;
  for (const d3d::RecordedCall& c : Recorder().calls) {
    // 0.6 of 255 is 153, which is 99 in hex for each channel.
    if (c.state == d3d::StateKind::kRenderState && c.a == D3DRENDERSTATE_AMBIENT && c.value == 0x99999999u) {
      sawAmbient = true;  // the light system's 0.6 ambient while the pass ran
    }
  }
  EXPECT_TRUE(sawAmbient);
  EXPECT_EQ(State(D3DRENDERSTATE_FOGENABLE), static_cast<DWORD>(TRUE));
  // The lights came off again; the bracket then puts back the ambient state
  // it saved, which it saved after the world's lights went on.
  EXPECT_FALSE(EnvLib_LightSystem->DeviceLightsApplied());
  EXPECT_EQ(State(D3DRENDERSTATE_AMBIENT), 0x99999999u);
}

// Gives the recorder a display with gamma control and starts with no recorded ramps, so a test can
// count the ramps its own calls set. The base SetUp has to come first, since StartEnvironment
// builds on it.
class Gamma : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_TRUE(StartEnvironment());
    Recorder().gammaSupported = true;
    Recorder().ramps.clear();
  }
  void TearDown() override {
    Recorder().gammaSupported = false;
    SetGamma(0.5f);
    WorldTest::TearDown();
  }
};

TEST_F(Gamma, HalfBrightnessIsTheIdentityRamp) {
  SetGamma(0.5f);
  ASSERT_EQ(Recorder().ramps.size(), 1u);
  const DDGAMMARAMP& ramp = Recorder().ramps.back();
  for (int i = 0; i < 256; ++i) {
    // The identity maps 0..255 evenly onto 0..65535, which is 257 per step: entry 128 is 32896.
    ASSERT_EQ(ramp.red[i], i * 65535 / 255) << i;
    ASSERT_EQ(ramp.green[i], ramp.red[i]);
    ASSERT_EQ(ramp.blue[i], ramp.red[i]);
  }
  EXPECT_EQ(ramp.red[255], 65535);
  EXPECT_FLOAT_EQ(DisplayGamma, 0.5f);
}

// Above one half the dark end of the ramp is raised while the top stays at 65535; below one half
// the top is lowered. The tests pin both ends and the limits, 0 and 0.999.
TEST_F(Gamma, BrightnessIsClampedBetweenBlackAndNearlyWhite) {
  SetGamma(0.999f);
  // Kept as a copy, because the next SetGamma adds a ramp and back() then gives that one.
  const DDGAMMARAMP top = Recorder().ramps.back();
  EXPECT_EQ(top.red[0], 65403);  // (0.999 - 0.5) x 131070
  EXPECT_EQ(top.red[255], 65535);
  SetGamma(2.0f);
  // 2.0 is clamped to 0.999, so it must give the same ramp byte for byte.
  EXPECT_EQ(std::memcmp(&Recorder().ramps.back(), &top, sizeof top), 0);
  EXPECT_FLOAT_EQ(DisplayGamma, 0.999f);
  // NaN is listed because it fails every ordered comparison and could slip through a plain clamp;
  // it has to end as black, like zero and below.
  for (float dark : {-1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SetGamma(dark);
    const DDGAMMARAMP& ramp = Recorder().ramps.back();
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp.red[i], 0) << dark << " " << i;
    EXPECT_EQ(DisplayGamma, 0.0f);
  }
  SetGamma(0.25f);
  // 0.25 x 131070 is 32767.5, cut to 32767.
  EXPECT_EQ(Recorder().ramps.back().red[255], 32767);  // the top lowered to a half
}

// The first call, with gamma control still on, sets a known ramp and value. The second must
// neither add a ramp nor store 0.8, so DisplayGamma keeps telling what the display really shows.
TEST_F(Gamma, ADisplayWithoutGammaControlChangesNothing) {
  SetGamma(0.5f);
  Recorder().gammaSupported = false;
  SetGamma(0.8f);
  EXPECT_EQ(Recorder().ramps.size(), 1u);
  EXPECT_FLOAT_EQ(DisplayGamma, 0.5f);
}

}  // namespace
