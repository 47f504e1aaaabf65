// The think scheduler of a full battle built from the demo database: 40
// groups (30 rifle squads of eight and 10 tanks with their crews of three,
// 280 soldiers) on a 360 x 360 map. Measures one group pass (every group's
// AI step), one soldier pass (every able soldier's think step) and one
// frame's soldier steps (every soldier's frame update), with the soldier
// behaviour as built so far.
#include <benchmark/benchmark.h>

#include "battle/scenario.h"
#include "battle/soldier.h"
#include "support/DemoForce.h"
#include "support/TestBattleClock.h"

namespace {

struct DemoBattle {
  testing_support::TestBattleClock clock;

  DemoBattle() { battle_testing::BuildDemoForce(20.0f, 8.0f, 60.0f, 300.0f); }
};

DemoBattle& Battle() {
  static DemoBattle battle;
  return battle;
}

void BM_GroupPass(benchmark::State& state) {
  DemoBattle& demo = Battle();
  scenario& battle = *GetCurrentScenario();
  for (auto _ : state) {
    // A new second of game time: the next call runs every group.
    demo.clock.now += 1000;
    battle.run_ai();
  }
  state.counters["groups"] = battle.num_groups;
}

void BM_SoldierPass(benchmark::State& state) {
  DemoBattle& demo = Battle();
  scenario& battle = *GetCurrentScenario();
  demo.clock.now += 1000;
  battle.run_ai();  // the group pass; the clock then stands still
  for (auto _ : state) battle.run_ai();
  state.counters["soldiers"] = battle.num_soldiers;
}

void BM_SoldierFrameUpdate(benchmark::State& state) {
  Battle();
  scenario& battle = *GetCurrentScenario();
  for (auto _ : state) {
    for (soldier* s = battle.soldier_list; s; s = s->next_in_battle) s->frame_update();
  }
  state.counters["soldiers"] = battle.num_soldiers;
}

}  // namespace

BENCHMARK(BM_GroupPass);
BENCHMARK(BM_SoldierPass);
BENCHMARK(BM_SoldierFrameUpdate);
