// Culling and sorting the trees: 4,000 tree and grass records over the
// demo land, one UpdateTrees from the village (tile and distance culling,
// near fade, level of detail, sway, then the back-to-front sort of the draw
// list), on the kit's null back end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/GlBenchScene.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Raster.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "tests/world/EnvironmentDeviceConnection.h"
#include "tools/demodata/DemoWorld.h"
#include "world/EnvironmentSystem.h"
#include "world/TreeSettings.h"
#include "world/TreeUpdaterRenderer.h"

namespace {

constexpr int32_t kTrees = 4000;

// The demo world's land and element grid, with 4,000 trees and grass tufts
// (a fifth of them grass) spread over it: no tuft is scattered, since the
// chunk already holds the draw list's 4,000.
std::vector<uint8_t> ForestWorld() {
  demodata::WorldFileWriter w;
  demodata::WriteHeaderChunk(w, 1);
  demodata::WriteLandChunk(w, demodata::DemoLand(), demodata::LandTextureForm::kInline);
  demodata::WriteDemoElementGrid(w);
  std::vector<demodata::TreeEntryData> trees;
  for (int32_t i = 0; i < kTrees; ++i) {
    const float x = 10.0f + std::fmod(static_cast<float>(i) * 37.17f, 700.0f);
    const float z = 10.0f + std::fmod(static_cast<float>(i) * 91.31f, 700.0f);
    trees.push_back({x, z, i % 5 == 0 ? 26 + i % 4 : i % 25, 1.0f});
  }
  demodata::WriteTreeChunk(w, trees);
  demodata::WriteEndChunk(w);
  return w.Bytes();
}

struct ForestScene {
  bool ready = false;
  std::string error;
  RwCamera* camera = nullptr;

  void Make() {
    platform::SetDebugOutputSink([](const char*) {});
    kit::UseNullBackend();
    RwEngineOpenParams params{nullptr};
    if (!RwEngineInit(nullptr, 0) || !RpWorldPluginAttach() || !RwEngineOpen(&params) || !RwEngineStart()) {
      error = "the kit did not start";
      return;
    }
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA));
    RwBBox box{{3000, 3000, 3000}, {0, 0, 0}};
    world_testing::ConnectEnvironmentDevice();
    EnvironmentSetup setup{false, camera, RpWorldCreate(&box)};
    if (!InitEnvironmentSystem(&setup)) {
      error = "the environment did not start";
      return;
    }
    const std::string dir = std::filesystem::temp_directory_path().string() + "/bench_trees";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    const std::vector<uint8_t> bytes = ForestWorld();
    FILE* f = std::fopen("forest.wld", "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
      error = "the world could not be written";
      return;
    }
    std::fclose(f);
    platform::ClearPathCache();
    for (int32_t t = 0; t < kTreeKinds; ++t) TreeKindMap[t] = t;
    for (int32_t i = 0; i < 4; ++i) TreeLodDistanceSq[i] = 900.0f * static_cast<float>((i + 1) * (i + 1));
    if (!LoadEnvironment("forest.wld")) {
      error = "the world did not load";
      return;
    }
    SetViewerPosition(270.0f, 25.0f, 362.0f);
    ready = true;
  }
};

void BM_CullAndSortTrees(benchmark::State& state) {
  ForestScene& scene = bench_support::SceneMadeOnce<ForestScene>();
  if (!scene.ready) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  int32_t records = 0;
  for (const TreeRecord* r = TreeListHead; r; r = r->next) ++records;
  for (auto _ : state) UpdateTrees();
  int32_t drawn = 0;
  while (TreeDrawList[drawn]) ++drawn;
  state.counters["records"] = records;
  state.counters["in draw list"] = drawn;
}
BENCHMARK(BM_CullAndSortTrees)->Unit(benchmark::kMillisecond);

}  // namespace
