// Units and effects drawn on the demo battlefield through the kit's OpenGL
// back end: soldiers of both sides in several poses, a tank, tracers, a
// muzzle flash, explosions and smoke over the demo world's terrain. The
// frame is left under the build folder (pixel-tests/units_and_effects.png)
// for a person to look at; the test compares it with the bare terrain drawn
// first: units cover their places, fire glows and smoke hangs where its
// emitters are.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "battle/GameDatabase.h"
#include "core/Updateable.h"
#include "interface/Texture.h"
#include "platform/kit/ChunkTestHelpers.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Image.h"
#include "platform/kit/UserData.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "visuals/BattlefieldScene.h"
#include "world/AtomicTextPlugin.h"
#include "world/LandSystemClass.h"
#include "world/SceneSettingsClass.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

// The battle stands on the demo world's open ground.
constexpr RwV3d kCentre{380.0f, 0.0f, 330.0f};

class BattlefieldPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    texture_testing::ResetManager();
    world_testing::ConnectEnvironmentDevice();
    harness_.attachMorePlugins = [] {
      RpHAnimPluginAttach();
      RpUserDataPluginAttach();
      AtomicTextPlugin::Attach();
    };
    OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
    opened_ = true;
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    RwCameraSetFarClipPlane(harness_.camera(), 1200.0f);
    EnvironmentSetup setup{true, harness_.camera(), harness_.world()};
    ASSERT_TRUE(InitEnvironmentSystem(&setup));
    ASSERT_TRUE(LoadEnvironment("models\\world\\demo.wld"));
    RwImageSetPath("textures\\;textures\\effects\\;textures\\Models\\");
    GameLandSystem = EnvLib_LandSystem;
    GameElementMap = EnvLib_ElementMap;
    UpdatePass = 0;
    CreateEmptyGameTables();
    LoadGameDatabase();
  }
  void TearDown() override {
    if (!opened_) return;
    scene_.reset();
    FreeGameTables();
    GameLandSystem = nullptr;
    GameElementMap = nullptr;
    UnloadEnvironment();
    ShutdownEnvironmentSystem();
    EnvLib_Camera = nullptr;
    EnvLib_World = nullptr;
    SetViewerPosition(0, 0, 0);
    RwImageSetPath("");
    harness_.Close();
    texture_testing::ResetManager();
    world_testing::DisconnectEnvironmentDevice();
  }

  void Look() {
    eye_ = Ground(-6.0f, 14.0f, -30.0f);
    target_ = Ground(0.0f, 1.0f, 14.0f);
    harness_.LookAt(eye_, target_);
    SetViewerPosition(eye_.x, eye_.y, eye_.z);
    EnvLib_LandSystem->Update(0.035f);
  }
  static RwV3d Ground(float x, float lift, float z) {
    RwV3d p{kCentre.x + x, 0.0f, kCentre.z + z};
    PlaceOnGround(&p);
    p.y += lift;
    return p;
  }
  // One frame: the terrain, the kit's world, the passes around it.
  std::vector<Rgba> Frame() {
    const D3DCOLOR fog = EnvLib_SceneSettings->FogColour();
    const RwRGBA clear{static_cast<RwUInt8>(fog >> 16), static_cast<RwUInt8>(fog >> 8), static_cast<RwUInt8>(fog), 255};
    EXPECT_TRUE(harness_.BeginFrame(clear));
    if (scene_) {
      scene_->Draw(harness_.device());
    } else {
      RenderPassBeforeWorld();
      RpWorldRender(harness_.world());
      RenderPassAfterWorld();
    }
    harness_.EndFrame();
    EXPECT_TRUE(harness_.ReadBack());
    std::vector<Rgba> pixels;
    pixels.reserve(1024 * 768);
    for (int32_t y = 0; y < 768; ++y)
      for (int32_t x = 0; x < 1024; ++x) pixels.push_back(harness_.Pixel(x, y));
    return pixels;
  }
  // Where a world point lands on the screen (the camera's right is the
  // screen's left; its view window is 0.7 x 0.525 at distance 1).
  std::pair<int32_t, int32_t> Screen(const RwV3d& p) const {
    RwV3d at{target_.x - eye_.x, target_.y - eye_.y, target_.z - eye_.z};
    RwV3dNormalize(&at, &at);
    RwV3d up{0, 1, 0};
    RwV3d right;
    RwV3dCrossProduct(&right, &up, &at);
    RwV3dNormalize(&right, &right);
    RwV3dCrossProduct(&up, &at, &right);
    const RwV3d d{p.x - eye_.x, p.y - eye_.y, p.z - eye_.z};
    const float depth = RwV3dDotProduct(&d, &at);
    const float x = RwV3dDotProduct(&d, &right) / depth / 0.7f;
    const float y = RwV3dDotProduct(&d, &up) / depth / 0.525f;
    return {static_cast<int32_t>(512.0f - x * 512.0f), static_cast<int32_t>(384.0f - y * 384.0f)};
  }

  PixelHarness harness_;
  kittest::CapturedDiagnostics quiet_;
  testing_support::ScopedCurrentDir inDemo_{TAVO_DEMO_DIR};
  std::unique_ptr<scene::BattlefieldScene> scene_;
  RwV3d eye_{0, 0, 0};
  RwV3d target_{0, 0, 1};
  bool opened_ = false;
};

bool Differs(const Rgba& a, const Rgba& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30; }
bool IsFiery(const Rgba& p) { return p.r > 200 && p.g > 90 && p.b < 150 && p.r > p.b + 80; }

TEST_F(BattlefieldPixels, SoldiersATankAndTheEffectsOnTheDemoWorld) {
  Look();
  const std::vector<Rgba> bare = Frame();
  scene_ = std::make_unique<scene::BattlefieldScene>(16, kCentre);
  for (int32_t i = 0; i < 20; ++i) scene_->Update(0.035f);
  // Fresh tracers for the ones that landed, drawn from their first step.
  scene_->KeepEffectsRunning();
  scene_->Update(0.035f);
  Look();
  const std::vector<Rgba> drawn = Frame();
  EXPECT_FALSE(harness_.WritePng("units_and_effects").empty());

  auto changed = [&](const RwV3d& at, int32_t reach) {
    const auto [cx, cy] = Screen(at);
    int32_t n = 0;
    for (int32_t y = std::max(0, cy - reach); y <= std::min(767, cy + reach); y += 2)
      for (int32_t x = std::max(0, cx - reach / 2); x <= std::min(1023, cx + reach / 2); x += 2)
        n += Differs(drawn[static_cast<size_t>(y) * 1024 + x], bare[static_cast<size_t>(y) * 1024 + x]) ? 1 : 0;
    return n;
  };
  for (soldier* s : scene_->Soldiers()) {
    if (s == scene_->Tank()) continue;
    const RwV3d& p = s->models[s->current_model]->GetPosition();
    EXPECT_GT(changed({p.x, p.y + 0.6f, p.z}, 20), 8) << "soldier " << s->index;
  }
  const RwV3d& tank = scene_->Tank()->models[scene_->Tank()->current_model]->GetPosition();
  EXPECT_GT(changed({tank.x, tank.y + 1.2f, tank.z}, 36), 80) << "the tank";
  // Tracers, the flash, explosions and the fire glow.
  int32_t fiery = 0;
  for (size_t i = 0; i < drawn.size(); i += 3) fiery += IsFiery(drawn[i]) && !IsFiery(bare[i]) ? 1 : 0;
  EXPECT_GT(fiery, 300);
  // The explosions left their craters on the demo world's ground (none
  // where they burst over water).
  EXPECT_GT(scene_->holes.Count(), 0);
  EXPECT_LE(scene_->holes.Count(), GrenadeExplosionController::kSlots);
  // Smoke hangs over its emitters.
  EXPECT_GT(changed(scene_->At(0.0f, 4.0f, 53.0f), 30), 40) << "the smoke";
}

}  // namespace
