// Building cover maps on the demo worlds' ground, made as the game makes it:
// the whole table of the demo battle world (144 x 144 cells) on one thread
// and on every core, and one cell of the demo world (288 x 288 cells), whose
// whole table would take 82,944 times that on one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "battle/GameDatabase.h"
#include "behaviour/CoverCaster.h"
#include "behaviour/CoverMap.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoGround.h"
#include "tools/demodata/DemoWorld.h"

namespace {

struct Grounds {
  testing_support::TempDir scratch;
  demodata::DemoGround battle;
  demodata::DemoGround demo;
  Grounds() {
    platform::SetDebugOutputSink([](const char*) {});
    SetCurrentDirectoryA(TAVO_DEMO_DIR);
    CreateEmptyGameTables();
    LoadElementTable("3d_elements.txt");
    const demodata::InstallDir dir(scratch.path());
    if (!demodata::BuildDemoGround(dir, demodata::DemoElementGrid(), demodata::DemoLand(), demodata::kDemoTiles,
                                   &demo) ||
        !demodata::BuildDemoGround(dir, demodata::DemoBattleElementGrid(), demodata::DemoBattleLand(),
                                   demodata::kDemoBattleTiles, &battle))
      std::abort();
  }
};

Grounds& Ground() {
  static Grounds grounds;
  return grounds;
}

void BM_BattleWorldCoverTable(benchmark::State& state) {
  CoverMap map;
  map.Allocate(&Ground().battle.grid);
  const auto workers = static_cast<int32_t>(state.range(0) > 0 ? state.range(0) : std::thread::hardware_concurrency());
  for (auto _ : state) map.BuildTable(workers, nullptr, nullptr);
  state.counters["cells"] = map.width * map.height;
}
BENCHMARK(BM_BattleWorldCoverTable)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_DemoWorldCoverCell(benchmark::State& state) {
  const TerrainCellGrid& grid = Ground().demo.grid;
  const CoverCaster caster(grid);
  int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(caster.Cast((i * 97) % grid.width, (i * 61) % grid.width));
    ++i;
  }
}
BENCHMARK(BM_DemoWorldCoverCell)->Unit(benchmark::kMillisecond);

}  // namespace
