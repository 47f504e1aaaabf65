// The demo battle at full size, played headless through the program's
// frame: 280 soldiers (each side's infantry squads, mortars, a tank and an
// anti-tank gun) on the demo world, spotting, finding paths,
// moving, firing and taking hits. Measures one step of the battle once the
// forces are moving on each other (after `kWarmUpTurns`), and ten minutes
// of game time (6,000 turns of 100 ms) from the start. Also the battle's
// start from its file (the demo install holds the world's cover cache), and
// its end-of-battle evaluation with the battle's end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "battle/BattleStart.h"
#include "battle/scenario.h"
#include "opponent/CPlayerManager.h"
#include "support/battlerun/BattleRun.h"

namespace {

constexpr int32_t kWarmUpTurns = 300;
constexpr int32_t kTenMinutes = 6000;

battle_run::ProgramForBattle& Program() {
  static battle_run::ProgramForBattle program;
  return program;
}

battle_run::BattleSettings FullBattle(int32_t turns) {
  battle_run::BattleSettings settings;
  settings.seed = 3;
  settings.stepLimit = turns;
  settings.battleFile = battle_run::kFullBattleFile;
  settings.stopAtResult = false;
  settings.hashes = false;
  // The simulation alone: nothing drawn.
  settings.renderEvery = 0;
  return settings;
}

void BM_FullBattleStep(benchmark::State& state) {
  if (!Program().Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  std::unique_ptr<battle_run::BattleRun> run;
  std::string why;
  auto begin = [&] {
    run.reset();
    run = std::make_unique<battle_run::BattleRun>(FullBattle(1 << 30));
    if (!run->Start(&why)) return false;
    for (int32_t t = 0; t < kWarmUpTurns; ++t) run->Step();
    return true;
  };
  if (!begin()) {
    state.SkipWithError(why.c_str());
    return;
  }
  state.counters["soldiers"] = GetCurrentScenario()->num_soldiers;
  for (auto _ : state) {
    run->Step();
  }
  state.counters["turn"] = run->Turns();
  state.counters["casualties"] = run->Casualties(0) + run->Casualties(1);
}
BENCHMARK(BM_FullBattleStep)->Unit(benchmark::kMillisecond);

void BM_TenMinutesOfBattle(benchmark::State& state) {
  if (!Program().Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  int32_t casualties = 0;
  for (auto _ : state) {
    battle_run::BattleRun run(FullBattle(kTenMinutes));
    std::string why;
    if (!run.Start(&why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    run.RunToEnd();
    casualties = run.Casualties(0) + run.Casualties(1);
  }
  state.counters["casualties"] = casualties;
}
BENCHMARK(BM_TenMinutesOfBattle)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// StartBattle of the full battle: the world, grids, cover map read from its
// cache, 280 soldiers, buildings, flags and first stances. The battle before
// is taken down outside the measurement.
void BM_StartFullBattle(benchmark::State& state) {
  if (!Program().Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  battle_run::BattleSettings settings;
  settings.battleFile = battle_run::kFullBattleFile;
  for (auto _ : state) {
    state.PauseTiming();
    EndBattle();
    if (!battle_run::ChooseBattle(settings)) {
      state.SkipWithError("the full battle's file did not load");
      return;
    }
    state.ResumeTiming();
    if (!StartBattle()) {
      state.SkipWithError("the full battle did not start");
      return;
    }
  }
  state.counters["soldiers"] = GetCurrentScenario()->num_soldiers;
  EndBattle();
}
BENCHMARK(BM_StartFullBattle)->Unit(benchmark::kMillisecond);

// The end of the full battle after a minute of fighting: the players
// manager's evaluation (captures, experience, medals) and EndBattle.
void BM_EvaluateAndEndFullBattle(benchmark::State& state) {
  if (!Program().Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  double evaluation = 0.0;
  double end = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<battle_run::BattleRun>(FullBattle(1 << 30));
    std::string why;
    if (!run->Start(&why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    for (int32_t t = 0; t < 600; ++t) run->Step();
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    GetCurrentScenario()->end_battle();
    ThePlayerManager->FinishBattle();
    benchmark::DoNotOptimize(ThePlayerManager->BattleResult(0));
    const auto evaluated = std::chrono::steady_clock::now();
    EndBattle();
    const auto ended = std::chrono::steady_clock::now();
    state.PauseTiming();
    evaluation += std::chrono::duration<double, std::milli>(evaluated - begin).count();
    end += std::chrono::duration<double, std::milli>(ended - evaluated).count();
    run.reset();
    state.ResumeTiming();
  }
  // Milliseconds per iteration of each share.
  state.counters["evaluation_ms"] = evaluation / static_cast<double>(state.iterations());
  state.counters["end_ms"] = end / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EvaluateAndEndFullBattle)->Unit(benchmark::kMillisecond)->Iterations(3);
