// Models: reading every model (and every animation) of the demo install
// directory from its file, and the per-frame update of 500 placed models
// (frame rebuild and collision-part spheres) of a soldier and a tank.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Updateable.h"
#include "platform/kit/Image.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "tools/demodata/DemoModels.h"
#include "tools/demodata/ModelBuilder.h"
#include "tools/demodata/ModelWriter.h"
#include "world/ClumpWrapperClass.h"
#include "world/EnvironmentSystem.h"
#include "world/ModelFile.h"

namespace {

namespace fs = std::filesystem;

// The demo install's files with one of the extensions, relative to it.
std::vector<std::string> DemoFiles(const char* lower, const char* upper) {
  std::vector<std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(TAVO_DEMO_DIR) / "models")) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == lower || ext == upper)) {
      files.push_back(fs::relative(e.path(), TAVO_DEMO_DIR).string());
    }
  }
  return files;
}

// The kit as the game sets it up for models: BMP and PNG pictures found
// through the high-detail texture folders; the readers' messages kept quiet.
void SetUpPictures() {
  platform::SetDebugOutputSink([](const char*) {});
  RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
  RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr);
  RwImageSetPath(
      "textures\\;textures\\effects\\;textures\\buildings\\;textures\\Models\\;textures\\Trees\\;"
      "textures\\Water\\");
}

// Every model with its textures, each read anew (nothing else holds them).
void BM_ReadEveryDemoModel(benchmark::State& state) {
  demodata::ModelKit kit;
  SetUpPictures();
  const fs::path previous = fs::current_path();
  fs::current_path(TAVO_DEMO_DIR);
  const std::vector<std::string> files = DemoFiles(".dff", ".DFF");
  for (auto _ : state) {
    for (const std::string& f : files) {
      RpClump* clump = ReadClumpFromFile(f.c_str(), nullptr);
      if (!clump) state.SkipWithError(("cannot read " + f).c_str());
      RpClumpDestroy(clump);
    }
  }
  state.counters["models"] = static_cast<double>(files.size());
  fs::current_path(previous);
}
BENCHMARK(BM_ReadEveryDemoModel)->Unit(benchmark::kMillisecond);

void BM_ReadEveryDemoAnimation(benchmark::State& state) {
  demodata::ModelKit kit;
  SetUpPictures();
  const fs::path previous = fs::current_path();
  fs::current_path(TAVO_DEMO_DIR);
  const std::vector<std::string> files = DemoFiles(".anm", ".ANM");
  for (auto _ : state) {
    for (const std::string& f : files) RpHAnimAnimationDestroy(RpHAnimAnimationRead(f.c_str()));
  }
  state.counters["animations"] = static_cast<double>(files.size());
  fs::current_path(previous);
}
BENCHMARK(BM_ReadEveryDemoAnimation)->Unit(benchmark::kMillisecond);

// 500 placed models, half soldiers (one part) and half tanks (read with
// tagged parts), spread over the map and turning a little each frame.
void BM_UpdatePlacedModels(benchmark::State& state) {
  demodata::ModelKit kit;
  platform::SetDebugOutputSink([](const char*) {});
  RwBBox box{{5000, 5000, 5000}, {-5000, -5000, -5000}};
  EnvLib_World = RpWorldCreate(&box);
  UpdatePass = 0;
  std::vector<uint8_t> images[2];
  RpClump* soldier = demodata::BuildSoldier(0);
  RpClump* tank = demodata::BuildTank(0);
  images[0] = demodata::WriteClump(soldier);
  images[1] = demodata::WriteClump(tank);
  RpClumpDestroy(soldier);
  RpClumpDestroy(tank);
  const int32_t count = static_cast<int32_t>(state.range(0));
  std::vector<ClumpWrapperClass*> models;
  for (int32_t i = 0; i < count; ++i) {
    const std::vector<uint8_t>& bytes = images[i % 2];
    RwMemory block{static_cast<uint8_t*>(std::malloc(bytes.size())), static_cast<uint32_t>(bytes.size())};
    std::memcpy(block.start, bytes.data(), bytes.size());
    auto* w = new ClumpWrapperClass;
    w->LoadClumpFromMemory(&block, false, i % 2 == 0 ? -1 : ClumpWrapperClass::kTaggedParts);
    w->SetPosition({static_cast<float>(i % 25) * 30.0f, 0, static_cast<float>(i / 25) * 30.0f});
    models.push_back(w);
  }
  float heading = 0;
  for (auto _ : state) {
    heading += 0.01f;
    for (ClumpWrapperClass* w : models) {
      w->SetHeading(heading);
      w->Update(0.035f);
    }
  }
  benchmark::DoNotOptimize(models.front()->Spheres().Root().x);
  for (ClumpWrapperClass* w : models) {
    w->RemoveFromWorld();
    delete w;
  }
  RpWorldDestroy(EnvLib_World);
  EnvLib_World = nullptr;
}
BENCHMARK(BM_UpdatePlacedModels)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
