// One whole frame of the demo battlefield at 1024 x 768 (the program's
// UpdateFrame and Render with the battle's scenery: terrain, sky, water,
// dividers, trees, buildings, victory flags and debris), from the two
// viewpoints of the battlefield pixel tests: once drawn by OpenGL on Mesa's
// software rasteriser (offscreen, waiting for it to finish each frame), and
// once with the rendering kit's null back end and a Direct3D device whose
// draws go nowhere, which is what the frame costs in the game's own code.
// The difference is the rasteriser's (and its driver's) share; the frames
// drawn without one part at a time show which parts it goes to. The GL
// frames' CPU time is the whole process's, the rasteriser's threads
// included, which a busy machine disturbs less than the wall-clock time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/BattleWorld.h"
#include "app/ClassRegistration.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "bench/NowhereRenderer.h"
#include "core/Renderable.h"
#include "platform/d3d/KitDevice.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Raster.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Window.h"
#include "support/DemoScenery.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "tools/demodata/DemoWorld.h"
#include "world/ClumpWrapperClass.h"
#include "world/EnvironmentSystem.h"
#include "world/TreeSettings.h"
#include "world/TreeUpdaterRenderer.h"
#include "world/WorldFileReader.h"
#include "world/WorldFileStream.h"

namespace {

using battlefield_testing::DemoScenery;
using battlefield_testing::Viewpoint;

// What a frame may be drawn without, to see what each part costs.
enum LeftOut { kNothing = -1, kSky, kTerrain, kTrees, kWaterAndDividers, kPlacedModels, kLeftOutCount };
const char* const kLeftOutNames[kLeftOutCount] = {"sky", "terrain", "trees", "water and dividers", "placed models"};

void LeaveOut(int32_t part) {
  if (part == kPlacedModels) {
    for (ClumpWrapperClass* m = ClumpWrapperClass::ListHead; m; m = m->NextWrapper()) m->RemoveFromWorld();
    return;
  }
  for (Renderable* r = RenderableListHead; r; r = r->Next()) {
    const std::string name = r->Name();
    if ((part == kSky && name == "SkyClass") || (part == kTerrain && name == "LandSystem") ||
        (part == kTrees && name == "TreeUpdaterRenderer") ||
        (part == kWaterAndDividers && (name == "WaterAnim" || name == "Divider"))) {
      r->enabled = false;
    }
  }
}

// The game started on the back end chosen, the demo world loaded with its
// battle-start scenery and the camera at the viewpoint, without one part
// when `leftOut` names one; the frames timed.
void TimeBattlefield(benchmark::State& state, const Viewpoint& view, bool gl, int32_t leftOut = kNothing) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("TAVO_HEADLESS", "1", 0);
  ::setenv("TAVO_INSTALL_PATH", TAVO_DEMO_DIR, 1);
  platform::SetDebugOutputSink([](const char*) {});
  platform::SetMessageBoxHook([](const platform::MessageBoxRecord&) { return IDOK; });
  static bool registered = false;
  if (!registered) RegisterAllClasses();
  registered = true;
  bench_support::NowhereRenderer nowhere;
  IDirect3DDevice7* device = nullptr;
  kit::NullBackend* backend = nullptr;
  if (gl) {
    platform::SetWindowVideoEnabled(true);
    kit::UseGlBackend();
  } else {
    platform::SetWindowVideoEnabled(false);
    backend = kit::UseNullBackend();
    device = new IDirect3DDevice7(&nowhere);
    d3d::SetKitDevice(device);
  }
  if (GameInit() != 1) {
    state.SkipWithError("the game did not start here");
    return;
  }
  LoadBattleWorld("models\\world\\Villers Fossard.wld");
  DemoScenery battlefield;
  battlefield.Set();
  DemoScenery::LookFrom(view);
  if (leftOut != kNothing) {
    LeaveOut(leftOut);
    state.SetLabel(std::string("without ") + kLeftOutNames[leftOut]);
  }
  if (device) {
    // The null back end leaves the device's camera to its user: what the
    // GL back end gives it at each camera update, given once here.
    float matrices[2][16];
    d3d::CameraDeviceMatrices(TheCamera.GetRwCamera(), matrices[0], matrices[1]);
    device->SetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<D3DMATRIX*>(matrices[0]));
    device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, reinterpret_cast<D3DMATRIX*>(matrices[1]));
  }
  auto frame = [gl, backend] {
    UpdateFrame(35);
    benchmark::DoNotOptimize(Render());
    if (gl) kit::FinishGlDrawing();
    // The null back end keeps every call it is given.
    if (backend) backend->Clear();
  };
  frame();
  for (auto _ : state) frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  int32_t trees = 0;
  while (TreeDrawList[trees]) ++trees;
  state.counters["trees drawn"] = trees;
  if (!gl)
    state.counters["vertices"] = static_cast<double>(nowhere.vertices) / static_cast<double>(state.iterations() + 1);
  battlefield.Clear();
  UnloadBattleWorld();
  GameShutdown();
  if (device) {
    d3d::SetKitDevice(nullptr);
    device->Release();
  }
}

void BM_BattlefieldFrameGl(benchmark::State& state) {
  TimeBattlefield(state, state.range(0) == 0 ? battlefield_testing::LowView() : battlefield_testing::HighView(), true);
}
BENCHMARK(BM_BattlefieldFrameGl)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(3.0);

void BM_BattlefieldFrameOwnCode(benchmark::State& state) {
  TimeBattlefield(state, state.range(0) == 0 ? battlefield_testing::LowView() : battlefield_testing::HighView(), false);
}
BENCHMARK(BM_BattlefieldFrameOwnCode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Where the rasteriser's time goes: the frame without each part in turn.
void BM_BattlefieldFrameGlWithout(benchmark::State& state) {
  TimeBattlefield(state, state.range(0) == 0 ? battlefield_testing::LowView() : battlefield_testing::HighView(), true,
                  static_cast<int32_t>(state.range(1)));
}
BENCHMARK(BM_BattlefieldFrameGlWithout)
    ->ArgsProduct({{0, 1}, {kSky, kTerrain, kTrees, kWaterAndDividers, kPlacedModels}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(1.5);

}  // namespace
