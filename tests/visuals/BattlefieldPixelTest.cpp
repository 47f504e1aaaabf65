// Units and effects drawn on a battlefield through the kit's OpenGL back end:
// soldiers of both sides in several poses, a tank, tracers, a muzzle flash,
// explosions and smoke. The frame is left under the build folder
// (pixel-tests/units_and_effects.png) for a person to look at; the test
// checks that units cover their places and that the fire and smoke show.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/GameDatabase.h"
#include "core/Updateable.h"
#include "platform/kit/ChunkTestHelpers.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Image.h"
#include "platform/kit/UserData.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "visuals/BattlefieldScene.h"
#include "world/AtomicTextPlugin.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

constexpr RwRGBA kSky{120, 150, 190, 255};
constexpr RwV3d kEye{-4.0f, 9.0f, -26.0f};
constexpr RwV3d kTarget{0.0f, 1.0f, 12.0f};

class BattlefieldPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_.attachMorePlugins = [] {
      RpHAnimPluginAttach();
      RpUserDataPluginAttach();
      AtomicTextPlugin::Attach();
    };
    OPEN_PIXEL_HARNESS_OR_SKIP(harness_);
    RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
    RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
    RwImageSetPath("textures\\;textures\\effects\\;textures\\Models\\");
    EnvLib_World = harness_.world();
    EnvLib_Device = harness_.device();
    EnvLib_ViewerPosition[0] = kEye.x;
    EnvLib_ViewerPosition[1] = kEye.y;
    EnvLib_ViewerPosition[2] = kEye.z;
    UpdatePass = 0;
    CreateEmptyGameTables();
    LoadGameDatabase();
    opened_ = true;
  }
  void TearDown() override {
    if (!opened_) return;
    scene_.reset();
    FreeGameTables();
    EnvLib_World = nullptr;
    EnvLib_Device = nullptr;
    RwImageSetPath("");
    harness_.Close();
  }

  // Where a world point lands on the screen (the camera's right is the
  // screen's left; its view window is 0.7 x 0.525 at distance 1).
  static std::pair<int32_t, int32_t> Screen(const RwV3d& p) {
    RwV3d at{kTarget.x - kEye.x, kTarget.y - kEye.y, kTarget.z - kEye.z};
    RwV3dNormalize(&at, &at);
    RwV3d up{0, 1, 0};
    RwV3d right;
    RwV3dCrossProduct(&right, &up, &at);
    RwV3dNormalize(&right, &right);
    RwV3dCrossProduct(&up, &at, &right);
    const RwV3d d{p.x - kEye.x, p.y - kEye.y, p.z - kEye.z};
    const float depth = RwV3dDotProduct(&d, &at);
    const float x = RwV3dDotProduct(&d, &right) / depth / 0.7f;
    const float y = RwV3dDotProduct(&d, &up) / depth / 0.525f;
    return {static_cast<int32_t>(512.0f - x * 512.0f), static_cast<int32_t>(384.0f - y * 384.0f)};
  }

  PixelHarness harness_;
  kittest::CapturedDiagnostics quiet_;
  testing_support::ScopedCurrentDir inDemo_{TAVO_DEMO_DIR};
  std::unique_ptr<scene::BattlefieldScene> scene_;
  bool opened_ = false;
};

bool IsGroundOrSky(const Rgba& p) {
  const bool sky = std::abs(p.r - kSky.red) < 8 && std::abs(p.g - kSky.green) < 8 && std::abs(p.b - kSky.blue) < 8;
  const bool grass = std::abs(p.r - 84) < 10 && std::abs(p.g - 115) < 10 && std::abs(p.b - 56) < 10;
  return sky || grass;
}

bool IsFiery(const Rgba& p) { return p.r > 200 && p.g > 90 && p.b < 150 && p.r > p.b + 80; }

TEST_F(BattlefieldPixels, SoldiersATankAndTheEffectsAreDrawn) {
  scene_ = std::make_unique<scene::BattlefieldScene>(16);
  for (int32_t i = 0; i < 20; ++i) scene_->Update(0.035f);
  // Fresh tracers for the ones that landed, drawn from their first step.
  scene_->KeepEffectsRunning();
  scene_->Update(0.035f);
  harness_.LookAt(kEye, kTarget);
  ASSERT_TRUE(harness_.BeginFrame(kSky));
  scene_->Draw(harness_.device());
  harness_.EndFrame();
  ASSERT_TRUE(harness_.ReadBack());
  EXPECT_FALSE(harness_.WritePng("units_and_effects").empty());

  // Each soldier and the tank cover pixels about their feet.
  auto covered = [this](const RwV3d& at, int32_t reach) {
    const auto [cx, cy] = Screen(at);
    int32_t n = 0;
    for (int32_t y = cy - reach; y <= cy + reach; y += 2)
      for (int32_t x = cx - reach / 2; x <= cx + reach / 2; x += 2) n += IsGroundOrSky(harness_.Pixel(x, y)) ? 0 : 1;
    return n;
  };
  for (soldier* s : scene_->Soldiers()) {
    if (s == scene_->Tank()) continue;
    const RwV3d& p = s->models[s->current_model]->GetPosition();
    EXPECT_GT(covered({p.x, p.y + 0.6f, p.z}, 24), 10) << "soldier " << s->index;
  }
  const RwV3d& tank = scene_->Tank()->models[scene_->Tank()->current_model]->GetPosition();
  EXPECT_GT(covered({tank.x, tank.y + 1.2f, tank.z}, 40), 100) << "the tank";
  // Tracers, the flash, explosions and the fire glow.
  int32_t fiery = 0;
  for (int32_t y = 0; y < 768; y += 2)
    for (int32_t x = 0; x < 1024; x += 2) fiery += IsFiery(harness_.Pixel(x, y)) ? 1 : 0;
  EXPECT_GT(fiery, 300);
  // The smoke over its emitters is no longer plain ground or sky.
  EXPECT_GT(covered({0.0f, 4.0f, 53.0f}, 30), 50) << "the smoke";
}

}  // namespace
