// The demo world's scenery drawn by the OpenGL back end (offscreen): the sky
// dome with its clouds, the pond and the stream in the valley, the hedges
// and the farmyard wall, on the terrain, from a camera standing above the
// valley. The frame is left as a PNG under the build directory for a person
// to look at; a few pixels are checked.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interface/Texture.h"
#include "platform/kit/Image.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "tools/demodata/DemoWorld.h"
#include "world/DividerClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/LandSystemClass.h"
#include "world/RenderPasses.h"
#include "world/SceneSettingsClass.h"
#include "world/SkyClass.h"
#include "world/TexturePathTable.h"
#include "world/WaterAnimClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class SceneryPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    inDemo_ = std::make_unique<testing_support::ScopedCurrentDir>(TAVO_DEMO_DIR);
    texture_testing::ResetManager();
    world_testing::ConnectEnvironmentDevice();
  }
  void TearDown() override {
    UnloadEnvironment();
    delete GameWaterAnim;
    GameWaterAnim = nullptr;
    ShutdownEnvironmentSystem();
    EnvLib_Camera = nullptr;
    EnvLib_World = nullptr;
    SetViewerPosition(0, 0, 0);
    harness_.Close();
    texture_testing::ResetManager();
    inDemo_.reset();
    world_testing::DisconnectEnvironmentDevice();
  }
  // Stands the viewer at `eye` looking at `target` and draws one frame of
  // the passes around the (empty) kit world.
  void DrawFrom(const RwV3d& eye, const RwV3d& target) {
    harness_.LookAt(eye, target);
    SetViewerPosition(eye.x, eye.y, eye.z);
    EnvLib_Sky->Update(0.035f);
    EnvLib_LandSystem->Update(0.035f);
    const D3DCOLOR fog = EnvLib_SceneSettings->FogColour();
    const RwRGBA clear{static_cast<RwUInt8>(fog >> 16), static_cast<RwUInt8>(fog >> 8), static_cast<RwUInt8>(fog), 255};
    ASSERT_TRUE(harness_.BeginFrame(clear));
    RenderPassBeforeWorld();
    RenderPassAfterWorld();
    harness_.EndFrame();
    ASSERT_TRUE(harness_.ReadBack());
  }

  PixelHarness harness_;
  std::unique_ptr<testing_support::ScopedCurrentDir> inDemo_;
};

TEST_F(SceneryPixels, SkyWaterAndDividersOfTheDemoWorld) {
  OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
  RwCameraSetFarClipPlane(harness_.camera(), 1200.0f);
  EnvironmentSetup setup{true, harness_.camera(), harness_.world()};
  ASSERT_TRUE(InitEnvironmentSystem(&setup));
  // As the program's start-up does: the kit finds its pictures on the
  // texture path of the default (low) detail.
  RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
  RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
  SetTextureDetailPaths(0);
  GameWaterAnim = new WaterAnimClass;
  ASSERT_TRUE(LoadEnvironment("models\\world\\Villers Fossard.wld"));
  ASSERT_NE(EnvLib_Sky->CloudTexture(), nullptr);
  ASSERT_NE(DividerClass::ListHead, nullptr);
  ASSERT_TRUE(WaterAnimClass::Record(1).active);

  const float pondX = 332.2f, pondZ = 560.0f;
  const RwV3d eye{pondX - 20.0f, demodata::DemoHeight(pondX - 20.0f, 470.0f) + 14.0f, 470.0f};
  DrawFrom(eye, {pondX + 10.0f, demodata::DemoHeight(pondX, pondZ) + 6.0f, pondZ + 60.0f});
  const std::string png = harness_.WritePng("world-scenery-sky-water-dividers");
  EXPECT_FALSE(png.empty());
  std::printf("frame written to %s\n", png.c_str());

  // Above the hills: the sky's blue, not the fog colour the frame is cleared to.
  const Rgba sky = harness_.Pixel(512, 40);
  EXPECT_GT(sky.b, sky.r + 40) << pixel_testing::Describe(sky);
  const D3DCOLOR fog = EnvLib_SceneSettings->FogColour();
  const Rgba fogColour{static_cast<int>((fog >> 16) & 0xFF), static_cast<int>((fog >> 8) & 0xFF),
                       static_cast<int>(fog & 0xFF), 255};
  EXPECT_FALSE(pixel_testing::Near(sky, fogColour, 20)) << pixel_testing::Describe(sky);
  // The pond in the middle of the lower half: water blue over green ground.
  const Rgba pond = harness_.Pixel(300, 560);
  EXPECT_GT(pond.b, pond.g) << pixel_testing::Describe(pond);
  EXPECT_GT(pond.b, pond.r + 60) << pixel_testing::Describe(pond);

  // What the dividers cover: drawn again without them, those pixels change.
  std::vector<Rgba> with;
  for (int32_t y = 300; y < 768; y += 2) {
    for (int32_t x = 0; x < 1024; x += 2) with.push_back(harness_.Pixel(x, y));
  }
  for (DividerClass* d = DividerClass::ListHead; d; d = d->Next()) d->enabled = false;
  DrawFrom(eye, {pondX + 10.0f, demodata::DemoHeight(pondX, pondZ) + 6.0f, pondZ + 60.0f});
  int32_t changed = 0;
  size_t i = 0;
  for (int32_t y = 300; y < 768; y += 2) {
    for (int32_t x = 0; x < 1024; x += 2) changed += pixel_testing::Near(with[i++], harness_.Pixel(x, y), 12) ? 0 : 1;
  }
  // The fence by the pond runs across the lower half of the frame.
  EXPECT_GT(changed, 300);
  // Without the water the pond's place shows the ground.
  GameWaterAnim->enabled = false;
  DrawFrom(eye, {pondX + 10.0f, demodata::DemoHeight(pondX, pondZ) + 6.0f, pondZ + 60.0f});
  const Rgba ground = harness_.Pixel(300, 560);
  EXPECT_LT(ground.b, ground.g) << pixel_testing::Describe(ground);
}

}  // namespace
