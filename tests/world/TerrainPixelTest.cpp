// The demo world's terrain drawn by the OpenGL back end (offscreen) from a
// fixed camera, with the world's fog and lights: near ground shows its land
// textures lit by the sun, far ground fades into the fog colour, and the
// sky (where no terrain is) is the clear colour, the fog colour. The frame
// is left as a PNG under the build directory for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "interface/Texture.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "tools/demodata/DemoWorld.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/LightSystemClass.h"
#include "world/RenderPasses.h"
#include "world/SceneSettingsClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class TerrainPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    inDemo_ = std::make_unique<testing_support::ScopedCurrentDir>(TAVO_DEMO_DIR);
    texture_testing::ResetManager();
    world_testing::ConnectEnvironmentDevice();
  }
  void TearDown() override {
    // The demo world's placed models live in the harness's kit world.
    UnloadEnvironment();
    ShutdownEnvironmentSystem();
    EnvLib_Camera = nullptr;
    EnvLib_World = nullptr;
    SetViewerPosition(0, 0, 0);
    harness_.Close();
    texture_testing::ResetManager();
    inDemo_.reset();
    world_testing::DisconnectEnvironmentDevice();
  }
  // One frame of the terrain pass, read back.
  void Draw() {
    const D3DCOLOR fog = EnvLib_SceneSettings->FogColour();
    const RwRGBA clear{static_cast<RwUInt8>(fog >> 16), static_cast<RwUInt8>(fog >> 8), static_cast<RwUInt8>(fog), 255};
    ASSERT_TRUE(harness_.BeginFrame(clear));
    RenderPassBeforeWorld();
    harness_.EndFrame();
    ASSERT_TRUE(harness_.ReadBack());
  }
  int Brightness(int32_t x, int32_t y) const {
    const Rgba p = harness_.Pixel(x, y);
    return p.r + p.g + p.b;
  }

  PixelHarness harness_;
  std::unique_ptr<testing_support::ScopedCurrentDir> inDemo_;
};

TEST_F(TerrainPixels, TheDemoWorldWithFogAndLights) {
  OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
  RwCameraSetFarClipPlane(harness_.camera(), 1200.0f);
  EnvironmentSetup setup{true, harness_.camera(), harness_.world()};
  ASSERT_TRUE(InitEnvironmentSystem(&setup));
  ASSERT_TRUE(EnvLib_LandSystem->DetailTexture());
  ASSERT_TRUE(LoadEnvironment("models\\world\\Villers Fossard.wld"));

  // From above the south-west corner, looking north-east over the valley.
  const RwV3d eye{-60.0f, 150.0f, -60.0f};
  harness_.LookAt(eye, {420.0f, 0.0f, 420.0f});
  SetViewerPosition(eye.x, eye.y, eye.z);
  EnvLib_LandSystem->Update(0.035f);
  Draw();
  const std::string png = harness_.WritePng("world-terrain-fog-lights");
  EXPECT_FALSE(png.empty());

  const Rgba fog{176, 186, 200, 255};
  // The top of the frame looks over the land into the clear colour.
  EXPECT_PIXEL_NEAR(harness_, 512, 5, fog, 2);
  // The ground just below the camera is textured and lit: green grass, not fog.
  const Rgba nearGround = harness_.Pixel(512, 740);
  EXPECT_FALSE(pixel_testing::Near(nearGround, fog, 30)) << pixel_testing::Describe(nearGround);
  EXPECT_GT(nearGround.g, nearGround.b) << pixel_testing::Describe(nearGround);
  // The far corner of the land lies deep in the fog.
  int fogged = 0;
  for (int32_t x = 400; x < 624; x += 8) fogged += pixel_testing::Near(harness_.Pixel(x, 300), fog, 40);
  EXPECT_GT(fogged, 0);

  // Without the world's lights (ambient only) the lit ground is darker.
  const int lit = Brightness(512, 740) + Brightness(300, 700) + Brightness(700, 700);
  EnvLib_LightSystem->Clear();
  Draw();
  const int ambientOnly = Brightness(512, 740) + Brightness(300, 700) + Brightness(700, 700);
  EXPECT_LT(ambientOnly + 60, lit);
}

}  // namespace
