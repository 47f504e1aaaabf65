// The options file: loading options.sav (read, checked, taken over with the
// load rules) and saving it (a changed setting written through a temporary
// file and renamed), as start-up, the options screen and shutdown do.
#include <benchmark/benchmark.h>

#include "gamesystem/AIOptionsC.h"
#include "gamesystem/GameSystemClasses.h"
#include "support/TempDir.h"

namespace {

void BM_LoadOptions(benchmark::State& state) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir inside(dir.path());
  RegisterGameSystemClasses();
  TQ_AI::AIOptionsC options;
  LoadOptions(&options);
  SaveOptions(&options);
  for (auto _ : state) {
    TQ_AI::AIOptionsC loaded;
    LoadOptions(&loaded);
    benchmark::DoNotOptimize(loaded.CameraMaxHeight);
  }
}
BENCHMARK(BM_LoadOptions)->Unit(benchmark::kMicrosecond);

void BM_SaveOptions(benchmark::State& state) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir inside(dir.path());
  RegisterGameSystemClasses();
  TQ_AI::AIOptionsC options;
  LoadOptions(&options);
  for (auto _ : state) {
    // A change each time, so every save writes the file.
    options.MusicOn = !options.MusicOn;
    SaveOptions(&options);
  }
}
BENCHMARK(BM_SaveOptions)->Unit(benchmark::kMicrosecond);

}  // namespace
