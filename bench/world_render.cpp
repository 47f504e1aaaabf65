// Drawing the terrain window of the demo world at 1024 x 768 with the OpenGL
// back end offscreen (Mesa's software rasteriser when there is no GPU): the
// environment's first pass alone (the terrain with its land and detail
// textures, fog and lights) from the camera the pixel test uses, which sees
// the whole world. Reports milliseconds per frame and frames per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/GlBenchScene.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Raster.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"
#include "support/PixelHarness.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"
#include "world/RenderPasses.h"

namespace {

constexpr int kWidth = bench_support::kBenchWidth;
constexpr int kHeight = bench_support::kBenchHeight;

struct Scene {
  bool ready = false;
  std::string error;
  HWND window = nullptr;
  RwCamera* camera = nullptr;

  bool Make() {
    platform::SetDebugOutputSink([](const char*) {});
    if (!bench_support::OpenGlKit("WorldRenderBench", &window, &error)) return false;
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
    pixel_testing::LookAt(frame, {-60, 150, -60}, {420, 0, 420});

    std::filesystem::current_path(TAVO_DEMO_DIR);
    world_testing::ConnectEnvironmentDevice();
    EnvironmentSetup setup{true, camera, world};
    if (!InitEnvironmentSystem(&setup)) return Fail("the environment did not start");
    if (!LoadEnvironment("models\\world\\Villers Fossard.wld")) return Fail("the demo world did not load");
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
    bench_support::FinishAndShow(camera, window);
  }
};

void BM_DrawTerrainWindow(benchmark::State& state) {
  Scene& scene = bench_support::SceneMadeOnce<Scene>();
  bench_support::TimeFrames(state, scene.ready, scene.error, [&scene] { scene.Frame(); });
  if (!scene.ready) return;
  int tiles = 0;
  for (int k = 0; k < EnvLib_LandSystem->tilesX * EnvLib_LandSystem->tilesZ; ++k) {
    tiles += EnvLib_LandSystem->Tiles()[k].visible;
  }
  state.counters["tiles drawn"] = tiles;
}
BENCHMARK(BM_DrawTerrainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
