// From the program's start to the main menu's first frame with the intro
// skipped (Space held from the start), drawing through OpenGL on Mesa's
// software rasteriser (offscreen), on the demo install: start-up, the intro
// video's and splash picture's first frames, the 0.2 s hand-over and the
// main menu's load and first frame. Shutdown is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/ClassRegistration.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "interface/InterfaceControllerClass.h"
#include "platform/input/SyntheticInput.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Window.h"
#include "screens/MainMenuScreen.h"
#include "support/TempDir.h"

namespace {

// One pass of the message loop: the window's messages, then the loop's step
// when its time has come.
void Pass() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  RunLoopPass();
}

void BM_StartToMainMenu(benchmark::State& state) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("TAVO_HEADLESS", "1", 0);
  ::setenv("TAVO_INSTALL_PATH", TAVO_DEMO_DIR, 0);
  RegisterAllClasses();
  platform::SetWindowVideoEnabled(true);
  kit::UseGlBackend();
  // Space held from the first frame on, as a player skipping the intro.
  testing_support::TempDir dir;
  const std::string script = dir.path() + "/skip.txt";
  std::ofstream(script) << "1 key 57 down\n";
  int64_t passes = 0;
  double startSeconds = 0.0;
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    if (GameInit() != 1) {
      state.SkipWithError("the game did not start on OpenGL here");
      return;
    }
    startSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    platform::input::LoadInputScript(script);
    int32_t limit = 1000000;
    while (TheScreenStack && TheScreenStack->TopWindow() != &TheMainMenuScreen && --limit > 0) {
      Pass();
      ++passes;
    }
    // The menu's first frame.
    Pass();
    state.PauseTiming();
    const bool shown = TheScreenStack->TopWindow() == &TheMainMenuScreen;
    GameShutdown();
    platform::input::ResetSyntheticInput();
    if (!shown) {
      state.SkipWithError("the main menu did not show");
      return;
    }
    state.ResumeTiming();
  }
  state.counters["start-up s"] = benchmark::Counter(startSeconds, benchmark::Counter::kAvgIterations);
  state.counters["loop passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
