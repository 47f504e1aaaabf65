// The unit visuals of a full battle: 280 units (279 soldiers of both sides
// in rows, one tank) animated from the demo models and animations, with 64
// tracers, 20 explosions and 25 smoke emitters kept running. Measures one
// tick of the animation and effect update (headless), each half on its own,
// and the drawing of the whole battlefield (the demo world's terrain with
// every unit and effect) at 1024 x 768 through the kit's OpenGL back end
// (Mesa's software rasteriser when there is no GPU).
// Reports milliseconds per tick or frame (the time column); the drawing
// also as frames per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battle/GameDatabase.h"
#include "platform/kit/Backends.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "platform/kit/UserData.h"
#include "platform/win32/Debug.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tools/demodata/ModelBuilder.h"
#include "visuals/BattlefieldScene.h"
#include "interface/Texture.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "world/AtomicTextPlugin.h"
#include "world/LandSystemClass.h"

namespace {

constexpr int32_t kUnits = 279;  // and the tank
constexpr float kStep = 0.035f;

void Quiet() { platform::SetDebugOutputSink([](const char*) {}); }

void ReadDemoTextures() {
  RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
  RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
  RwImageSetPath("textures\\;textures\\effects\\;textures\\Models\\");
}

// The scene without a display: the kit started, nothing drawn.
struct HeadlessBattle {
  HeadlessBattle() {
    Quiet();
    ReadDemoTextures();
    CreateEmptyGameTables();
    LoadGameDatabase();
    scene = std::make_unique<scene::BattlefieldScene>(kUnits);
  }
  ~HeadlessBattle() {
    scene.reset();
    FreeGameTables();
  }
  testing_support::ScopedCurrentDir inDemo{TAVO_DEMO_DIR};
  demodata::ModelKit kit;
  std::unique_ptr<scene::BattlefieldScene> scene;
};

void BM_AnimationAndEffectUpdate(benchmark::State& state) {
  HeadlessBattle battle;
  for (auto _ : state) {
    battle.scene->KeepEffectsRunning();
    battle.scene->Update(kStep);
  }
}
BENCHMARK(BM_AnimationAndEffectUpdate)->Unit(benchmark::kMillisecond);

void BM_AnimationUpdate(benchmark::State& state) {
  HeadlessBattle battle;
  for (auto _ : state) battle.scene->UpdateAnimation(kStep);
}
BENCHMARK(BM_AnimationUpdate)->Unit(benchmark::kMillisecond);

void BM_EffectUpdate(benchmark::State& state) {
  HeadlessBattle battle;
  for (auto _ : state) {
    battle.scene->KeepEffectsRunning();
    battle.scene->UpdateEffects(kStep);
  }
}
BENCHMARK(BM_EffectUpdate)->Unit(benchmark::kMillisecond);

void BM_DrawBattlefield(benchmark::State& state) {
  Quiet();
  testing_support::ScopedCurrentDir inDemo(TAVO_DEMO_DIR);
  pixel_testing::PixelHarness harness;
  harness.attachMorePlugins = [] {
    RpHAnimPluginAttach();
    RpUserDataPluginAttach();
    AtomicTextPlugin::Attach();
  };
  std::string whyNot;
  if (!harness.Open(&whyNot)) {
    state.SkipWithError(("no GL display: " + whyNot).c_str());
    return;
  }
  world_testing::ConnectEnvironmentDevice();
  RwCameraSetFarClipPlane(harness.camera(), 1200.0f);
  EnvironmentSetup setup{true, harness.camera(), harness.world()};
  if (!InitEnvironmentSystem(&setup) || !LoadEnvironment("models\\world\\Villers Fossard.wld")) {
    state.SkipWithError("the demo world did not load");
    return;
  }
  ReadDemoTextures();
  GameLandSystem = EnvLib_LandSystem;
  GameElementMap = EnvLib_ElementMap;
  const RwV3d centre{380.0f, 0.0f, 330.0f};
  RwV3d eye{centre.x, 0.0f, centre.z - 75.0f};
  PlaceOnGround(&eye);
  eye.y += 28.0f;
  SetViewerPosition(eye.x, eye.y, eye.z);
  EnvLib_LandSystem->Update(kStep);
  CreateEmptyGameTables();
  LoadGameDatabase();
  {
    scene::BattlefieldScene battle(kUnits, centre);
    harness.LookAt(eye, battle.At(0.0f, 0.0f, 10.0f));
    std::vector<uint8_t> pixel;
    for (auto _ : state) {
      battle.KeepEffectsRunning();
      battle.Update(kStep);
      harness.BeginFrame(RwRGBA{176, 186, 200, 255});
      battle.Draw(harness.device());
      harness.EndFrame();
      // One pixel read back waits for the frame to be finished.
      kit::ReadGlBackBuffer(0, 0, 1, 1, &pixel);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    harness.ReadBack();
    harness.WritePng("bench_battlefield");
  }
  FreeGameTables();
  GameLandSystem = nullptr;
  GameElementMap = nullptr;
  UnloadEnvironment();
  ShutdownEnvironmentSystem();
  EnvLib_Camera = nullptr;
  EnvLib_World = nullptr;
  harness.Close();
  world_testing::DisconnectEnvironmentDevice();
}
BENCHMARK(BM_DrawBattlefield)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
