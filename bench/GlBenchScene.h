#pragma once
// What the drawing benchmarks share: a hidden 1024 x 768 window (SDL's
// offscreen driver unless another is chosen: Mesa's software rasteriser when
// there is no GPU) with the kit engine started on its OpenGL back end, the
// end of a timed frame, and the timing loop.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <functional>
#include <string>

#include "platform/kit/Backends.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/World.h"
#include "platform/win32/Window.h"

namespace bench_support {

inline constexpr int kBenchWidth = 1024;
inline constexpr int kBenchHeight = 768;

inline LRESULT QuietWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// The window (class `windowClass`) and the started engine; false, with why,
// when either cannot be had.
inline bool OpenGlKit(const char* windowClass, HWND* window, std::string* whyNot) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::SetWindowVideoEnabled(true);
  WNDCLASSA wc{};
  wc.lpfnWndProc = QuietWindowProc;
  wc.lpszClassName = windowClass;
  RegisterClassA(&wc);
  *window = CreateWindowExA(0, windowClass, "bench", WS_POPUP, 0, 0, kBenchWidth, kBenchHeight, nullptr, nullptr,
                            nullptr, nullptr);
  if (!*window) {
    *whyNot = "no window";
    return false;
  }
  kit::UseGlBackend();
  RwEngineInit(nullptr, 0);
  RpWorldPluginAttach();
  RwEngineOpenParams params{*window};
  if (!RwEngineOpen(&params)) {
    *whyNot = "no GL context: " + kit::GlBackendOpenError();
    return false;
  }
  RwEngineStart();
  return true;
}

// Waits for the rasteriser, so the time is the frame's, then presents.
inline void FinishAndShow(RwCamera* camera, HWND window) {
  kit::FinishGlDrawing();
  RwCameraShowRaster(camera, window, 0);
}

// The benchmark program's scene, made on first use (once, also when making
// it fails: its Make says so).
template <class Scene>
Scene& SceneMadeOnce() {
  static Scene scene;
  static const bool made = (scene.Make(), true);
  (void)made;
  return scene;
}

// One untimed frame (textures uploaded), then the timed ones, counted as
// frames per second; skipped with `whyNot` when the scene is not ready.
inline void TimeFrames(benchmark::State& state, bool ready, const std::string& whyNot,
                       const std::function<void()>& frame) {
  if (!ready) {
    state.SkipWithError(("no GL display: " + whyNot).c_str());
    return;
  }
  frame();
  for (auto _ : state) frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace bench_support
