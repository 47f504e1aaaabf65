// Drawing the terrain window of the demo world at 1024 x 768 with the OpenGL
// back end offscreen (Mesa's software rasteriser when there is no GPU): the
// environment's first pass alone (the terrain with its land and detail
// textures, fog and lights) from the camera the pixel test uses, which sees
// the whole world. Reports milliseconds per frame and frames per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Raster.h"
#include "platform/kit/World.h"
#include "platform/kit/gl/GlBackend.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/Renderable.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

struct Scene {
  bool ready = false;
  std::string error;
  HWND window = nullptr;
  RwCamera* camera = nullptr;

  bool Make() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SetDebugOutputSink([](const char*) {});
    platform::SetWindowVideoEnabled(true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "WorldRenderBench";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "WorldRenderBench", "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                             nullptr);
    if (!window) return Fail("no window");
    kit::UseGlBackend();
    RwEngineInit(nullptr, 0);
    RpWorldPluginAttach();
    RwEngineOpenParams params{window};
    if (!RwEngineOpen(&params)) return Fail("no GL context: " + kit::CurrentGlBackend()->openError());
    RwEngineStart();
    camera = RwCameraCreate();
    RwFrame* frame = RwFrameCreate();
    RwCameraSetFrame(camera, frame);
    RwCameraSetRaster(camera, RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(kWidth, kHeight, 0, rwRASTERTYPEZBUFFER));
    RwV2d view{0.7f, 0.525f};
    RwCameraSetViewWindow(camera, &view);
    RwCameraSetNearClipPlane(camera, 0.5f);
    RwCameraSetFarClipPlane(camera, 1200.0f);
    RwBBox box{{3000, 3000, 3000}, {0, 0, 0}};
    RpWorld* world = RpWorldCreate(&box);
    RpWorldAddCamera(world, camera);
    // From above the corner of the land at (0, 0), looking over all of it.
    RwMatrix* m = RwFrameGetMatrix(frame);
    RwV3d at{480, -150, 480};
    RwV3dNormalize(&at, &at);
    RwV3d up{0, 1, 0}, right;
    RwV3dCrossProduct(&right, &up, &at);
    RwV3dNormalize(&right, &right);
    RwV3dCrossProduct(&up, &at, &right);
    m->right = right;
    m->up = up;
    m->at = at;
    m->pos = RwV3d{-60, 150, -60};
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(frame);

    std::filesystem::current_path(TAVO_DEMO_DIR);
    EnvironmentSetup setup{true, camera, world};
    if (!InitEnvironmentSystem(&setup)) return Fail("the environment did not start");
    if (!LoadEnvironment("models\\world\\demo.wld")) return Fail("the demo world did not load");
    SetViewerPosition(-60, 150, -60);
    EnvLib_LandSystem->Update(0.035f);
    ready = true;
    return true;
  }
  bool Fail(const std::string& why) {
    error = why;
    return false;
  }

  void Frame() {
    RwRGBA fog{176, 186, 200, 255};
    RwCameraClear(camera, &fog, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
    if (RwCameraBeginUpdate(camera)) {
      RenderPassBeforeWorld();
      RwCameraEndUpdate(camera);
    }
    // Wait for the rasteriser, so the time is the frame's, then present.
    kit::CurrentGlBackend()->context()->gl().Finish();
    RwCameraShowRaster(camera, window, 0);
  }
};

Scene& TheScene() {
  static Scene scene;
  static bool tried = false;
  if (!tried) {
    tried = true;
    scene.Make();
  }
  return scene;
}

void BM_DrawTerrainWindow(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.ready) {
    state.SkipWithError(("no GL display: " + scene.error).c_str());
    return;
  }
  scene.Frame();  // textures uploaded before timing
  for (auto _ : state) scene.Frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  int tiles = 0;
  for (int k = 0; k < EnvLib_LandSystem->TilesX() * EnvLib_LandSystem->TilesZ(); ++k) {
    tiles += EnvLib_LandSystem->Tiles()[k].visible;
  }
  state.counters["tiles drawn"] = tiles;
}
BENCHMARK(BM_DrawTerrainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
