// The cost of one empty step of the program: UpdateFrame and Render with no
// battle, through the null drawing back end (what the shell itself costs per
// step, before any subsystem has work to do).
#include <benchmark/benchmark.h>

#include "core/shell/FrameUpdate.h"
#include "core/shell/RenderingKitStartup.h"
#include "core/shell/ShellCamera.h"
#include "core/shell/ShellGlobals.h"
#include "interface/Console.h"
#include "platform/kit/NullBackend.h"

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

}  // namespace
