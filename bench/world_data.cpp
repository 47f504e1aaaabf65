// The world's data side on the kit's null back end: loading the demo world
// and a world of the largest size the land takes (16 x 16 tiles, 2,880
// units a side, every tile level full, 16 land textures of 128 x 128 pixels
// inline), 10,000 terrain segment queries and a million height look-ups on
// the demo world. Each load is followed by an unload (timed too).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/NullBackend.h"
#include "platform/kit/Raster.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "tools/demodata/DemoWorld.h"
#include "tools/demodata/TerrainBuilder.h"
#include "world/Collideable.h"
#include "world/EnvironmentSystem.h"
#include "world/LandSystemClass.h"

namespace {

// Times loading, terrain collision and height look-ups against worlds that are built in memory,
// saved to a scratch directory and read back by relative path. The benchmarks share one engine and
// environment, started on first use and kept until the program ends. Each benchmark loads the
// world it needs and unloads it again, so the next one finds the environment empty. Random inputs
// come from fixed seeds and are prepared before the timed loop.
constexpr int32_t kLargestTiles = 16;
constexpr int kSegmentQueries = 10000;
constexpr int kHeightLookups = 1000000;

// The parent directories come first because opening an ofstream does not create them; a file left
// by an earlier run is overwritten.
void Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> LargestWorld() {
  // Heights stay between 5 and 55, since the product of sine and cosine lies within -1 to 1.
  auto height = [](float x, float z) { return 30.0f + 25.0f * std::sin(x / 170.0f) * std::cos(z / 230.0f); };
  // The last function yields 0 to 15, matching the 16 textures added below: column 15, row 3 gives
  // 18 % 16 = 2.
  demodata::LandData land =
      demodata::BuildLand(kLargestTiles, kLargestTiles, height, [](int32_t c, int32_t r) { return (c + r) % 16; });
  // Every level as full as a level may be.
  for (demodata::LandTileData& tile : land.tiles) tile.levels[1] = tile.levels[2] = tile.levels[0];
  for (int a = 0; a < 16; ++a) {
    demodata::LandTextureEntryData entry;
    // Halved after each level, so the levels measure 128, 64, 32 and so on.
    int32_t size = 128;
    for (auto& level : entry.levels) {
      level = demodata::MakeLandTexture(size, [a](int32_t x, int32_t y) {
        // Adding a makes the 16 textures differ. The mask keeps the sum inside its eight bits: x =
        // 127 with a = 15 gives 269, which wraps to 13 instead of carrying into the bits above.
        return static_cast<uint32_t>(((x * 2 + a) & 0xFF) << 16 | ((y * 2) & 0xFF) << 8 | 0x40);
      });
      size /= 2;
    }
    land.textures.push_back(entry);
  }
  demodata::WorldFileWriter w;
  demodata::WriteHeaderChunk(w, 1);
  demodata::WriteLandChunk(w, land, demodata::LandTextureForm::kInline);
  demodata::WriteSceneChunk(w, demodata::DemoScene());
  demodata::WriteLightsChunk(w, demodata::DemoLights());
  demodata::WriteEndChunk(w);
  return w.Bytes();
}

// A started environment in a scratch install directory holding both worlds.
struct Setup {
  std::string dir;
  size_t largestBytes = 0;
  Setup() {
    platform::SetDebugOutputSink([](const char*) {});
    kit::UseNullBackend();
    RwEngineOpenParams params{nullptr};
    RwEngineInit(nullptr, 0);
    // Plugins have to be attached after RwEngineInit and before RwEngineOpen, because they extend
    // the engine's object layouts.
    RpWorldPluginAttach();
    RwEngineOpen(&params);
    RwEngineStart();
    RwCamera* camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA));
    // RwBBox takes its upper corner first. 3000 leaves room around the largest land's 2,880 units.
    RwBBox box{{3000, 3000, 3000}, {0, 0, 0}};
    EnvironmentSetup setup{true, camera, RpWorldCreate(&box)};
    InitEnvironmentSystem(&setup);
    dir = (std::filesystem::temp_directory_path() / "tavo-bench-world").string();
    Save(dir + "/models/world/demo.wld", demodata::DemoWorldFile());
    const std::vector<uint8_t> largest = LargestWorld();
    largestBytes = largest.size();
    Save(dir + "/models/world/largest.wld", largest);
    // The benchmarks name their worlds relative to the install directory, so the whole process
    // moves there; the cache is cleared afterwards so that no earlier path look-up is reused.
    std::filesystem::current_path(dir);
    platform::ClearPathCache();
  }
};

Setup& TheSetup() {
  // The library may call a benchmark function several times while it settles the iteration count;
  // the static keeps the engine from being started again.
  static Setup setup;
  return setup;
}

void BM_LoadDemoWorld(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) {
    if (!LoadEnvironment("models\\world\\demo.wld")) state.SkipWithError("the demo world did not load");
    UnloadEnvironment();
  }
}
BENCHMARK(BM_LoadDemoWorld)->Unit(benchmark::kMillisecond);

void BM_LoadLargestWorld(benchmark::State& state) {
  const Setup& setup = TheSetup();
  for (auto _ : state) {
    if (!LoadEnvironment("models\\world\\largest.wld")) state.SkipWithError("the largest world did not load");
    UnloadEnvironment();
  }
  state.counters["tiles"] = kLargestTiles * kLargestTiles;
  state.counters["MB"] = static_cast<double>(setup.largestBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadLargestWorld)->Unit(benchmark::kMillisecond);

// The segments the game asks about: drops to the ground under a point,
// short lines of sight between soldiers, long picking rays from the camera.
std::vector<std::pair<RwV3d, RwV3d>> Segments() {
  // A fixed seed gives the same segments on every run, so timings can be compared.
  std::mt19937 random(7);
  // Starting points keep 5 units inside the 720-unit square, but an offset can carry a sight
  // line's far end outside it, from -55 to 775.
  std::uniform_real_distribution<float> place(5.0f, 715.0f), offset(-60.0f, 60.0f);
  std::vector<std::pair<RwV3d, RwV3d>> segments;
  for (int i = 0; i < kSegmentQueries; ++i) {
    const float x = place(random), z = place(random);
    const float h = demodata::DemoHeight(x, z);
    // The three kinds alternate; of 10,000 segments, 3,334 are drops and 3,333 each are sight
    // lines and picking rays.
    switch (i % 3) {
      case 0:
        segments.push_back({{x, h + 50.0f, z}, {x, h - 50.0f, z}});
        break;
      case 1: {
        const float x2 = x + offset(random), z2 = z + offset(random);
        // Both ends sit 1.6 above the ground, so only terrain rising between them can block the
        // line.
        segments.push_back({{x, h + 1.6f, z}, {x2, demodata::DemoHeight(x2, z2) + 1.6f, z2}});
        break;
      }
      default:
        // The ray ends 5 units below the surface, so it has to pass through the ground to reach
        // its end.
        segments.push_back({{-60.0f, 150.0f, -60.0f}, {x, h - 5.0f, z}});
        break;
    }
  }
  return segments;
}

void BM_TerrainSegmentQueries(benchmark::State& state) {
  TheSetup();
  LoadEnvironment("models\\world\\demo.wld");
  const std::vector<std::pair<RwV3d, RwV3d>> segments = Segments();
  int64_t hits = 0;
  for (auto _ : state) {
    for (const auto& [from, to] : segments) hits += Collideable::FindAgainstLineAll(from, to, kCollideTerrain);
  }
  benchmark::DoNotOptimize(hits);
  state.counters["queries"] = kSegmentQueries;
  // Dividing by the iterations makes the share independent of how long the benchmark ran: 15,000
  // hits over two passes give 0.75.
  state.counters["hit share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kSegmentQueries);
  UnloadEnvironment();
}
BENCHMARK(BM_TerrainSegmentQueries)->Unit(benchmark::kMillisecond);

void BM_HeightLookups(benchmark::State& state) {
  TheSetup();
  LoadEnvironment("models\\world\\demo.wld");
  const HeightFieldClass& field = *EnvLib_LandSystem->GetHeightField();
  std::vector<std::pair<float, float>> points;
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(0.0f, 720.0f);
  // Drawn beforehand so that the generator's cost stays out of the timing. The count is a power of
  // two, which lets the mask with 4095 wrap the index cheaply: look-up 4096 uses point 0 again.
  for (int i = 0; i < 4096; ++i) points.emplace_back(place(random), place(random));
  float sum = 0.0f;
  for (auto _ : state) {
    for (int i = 0; i < kHeightLookups; ++i) {
      float h;
      const auto& p = points[static_cast<size_t>(i) & 4095u];
      field.GetHeight(p.first, p.second, &h);
      sum += h;
    }
  }
  // Using the sum keeps the compiler from dropping the look-ups as dead code.
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kHeightLookups);
  UnloadEnvironment();
}
BENCHMARK(BM_HeightLookups)->Unit(benchmark::kMillisecond);

}  // namespace
