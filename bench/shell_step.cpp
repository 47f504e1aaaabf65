// The cost of one empty step of the program: UpdateFrame and Render with no
// battle, through the null drawing back end (what the program itself costs per
// step, before any subsystem has work to do), and the same step of the whole
// started game drawing through OpenGL on Mesa's software rasteriser
// (offscreen: clearing and showing the 1024 x 768 frame).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/AppGlobals.h"
#include "app/ClassRegistration.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "app/RenderingKitStartup.h"
#include "core/AppWindow.h"
#include "interface/Console.h"
#include "platform/kit/Backends.h"
#include "platform/kit/NullBackend.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

void BM_EmptyStep(benchmark::State& state) {
  kit::NullBackend* backend = kit::UseNullBackend();
  if (!StartRenderingKit(nullptr)) {
    state.SkipWithError("the kit did not start");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    UpdateFrame(35);
    benchmark::DoNotOptimize(Render());
    // The null back end keeps every call; drop them now and then.
    if (++steps % 1024 == 0) backend->Clear();
  }
  state.SetItemsProcessed(steps);
  RemoveCameraFromWorld(GameKitWorld, TheCamera.GetRwCamera());
  RpWorldDestroy(GameKitWorld);
  GameKitWorld = nullptr;
  TheCamera.Destroy();
  DestroyConsole();
  StopRenderingKit();
}
BENCHMARK(BM_EmptyStep)->Unit(benchmark::kMicrosecond);

void BM_EmptyStepOffscreen(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("TAVO_HEADLESS", "1", 0);
  ::setenv("TAVO_INSTALL_PATH", TAVO_DEMO_DIR, 0);
  RegisterAllClasses();
  kit::UseGlBackend();
  if (GameInit() != 1) {
    state.SkipWithError("the game did not start on OpenGL here");
    return;
  }
  for (auto _ : state) {
    UpdateFrame(35);
    benchmark::DoNotOptimize(Render());
  }
  GameShutdown();
}
BENCHMARK(BM_EmptyStepOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace
