// The computer opponent's share of the work during the full demo battle of
// 280 soldiers, the computer playing both sides: each step's map analysis
// and players (their task forces and their order dispatch), averaged over
// ten minutes of battle; and one full analysis of the demo battle's
// ownership map (the squares' corners on the ground, both frontiers and the
// nearest pair of opposing squares).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "battle/scenario.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "support/battlerun/BattleRun.h"

namespace {

constexpr int32_t kTenMinutes = 6000;

battle_run::ProgramForBattle& Program() {
  static battle_run::ProgramForBattle program;
  return program;
}

battle_run::BattleSettings FullBattleAgainstItself() {
  battle_run::BattleSettings settings;
  settings.seed = 3;
  settings.stepLimit = kTenMinutes;
  settings.battleFile = battle_run::kFullBattleFile;
  settings.stopAtResult = false;
  settings.hashes = false;
  settings.renderEvery = 0;
  settings.computer[0] = true;
  settings.computer[1] = true;
  return settings;
}

// Each turn the opponent's work is timed as the first call at the turn's
// clock, where whatever is due runs; the frame's own call that follows in
// the step finds nothing left to do at the same clock.
void BM_OpponentWorkPerStep(benchmark::State& state) {
  if (!Program().Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  int64_t steps = 0;
  for (auto _ : state) {
    battle_run::BattleRun run(FullBattleAgainstItself());
    std::string why;
    if (!run.Start(&why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    double seconds = 0.0;
    for (int32_t t = 0; t < kTenMinutes; ++t) {
      const auto begin = std::chrono::steady_clock::now();
      TheMapManager->Update();
      ThePlayerManager->Update();
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      if (!run.Step()) break;
      ++steps;
    }
    state.SetIterationTime(seconds / kTenMinutes);
    state.counters["soldiers"] = GetCurrentScenario()->num_soldiers;
    state.counters["casualties"] = run.Casualties(0) + run.Casualties(1);
  }
  state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_OpponentWorkPerStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_FullMapAnalysis(benchmark::State& state) {
  if (!Program().Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  battle_run::BattleSettings settings = FullBattleAgainstItself();
  battle_run::BattleRun run(settings);
  std::string why;
  if (!run.Start(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  BKAI::COwnershipMap& map = *TheMapManager->GetOwnershipMap();
  size_t pair = 0;
  for (auto _ : state) {
    map.ComputeCellCorners();
    map.BuildFrontiers();
    pair += map.ClosestCellPair().size();
    map.UpdateVictoryHolders();
  }
  benchmark::DoNotOptimize(pair);
  state.counters["squares"] = map.CellCount();
}
BENCHMARK(BM_FullMapAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
