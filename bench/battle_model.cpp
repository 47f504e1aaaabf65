// The think scheduler of a full battle built from the demo database: 40
// groups (30 rifle squads of eight and 10 tanks with their crews of three,
// 280 soldiers) on a 360 x 360 map. Measures one group pass (every group's
// AI step) and one soldier pass (every able soldier's think step, with the
// soldier behaviour as built so far).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "battle/GameDatabase.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "core/AppStep.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "support/LiveBattle.h"
#include "support/TestBattleClock.h"

namespace {

constexpr int32_t kSquads = 30;
constexpr int32_t kTanks = 10;

struct DemoBattle {
  testing_support::TestBattleClock clock;

  DemoBattle() {
    platform::SetDebugOutputSink([](const char*) {});
    platform::SetMessageBoxHook([](const platform::MessageBoxRecord&) { return IDOK; });
    const char* env = std::getenv("TAVO_INSTALL_PATH");
    SetCurrentDirectoryA(env && *env ? env : TAVO_DEMO_DIR);
    CreateEmptyGameTables();
    LoadGameDatabase();
    scenario& battle = battle_testing::NewLiveBattle();
    battle_testing::MakeBattleGrids();
    for (int32_t g = 0; g < kSquads + kTanks; ++g) {
      const bool tank = g >= kSquads;
      full_group& group = *group_table[battle.add_group()];
      group.reset_for_scenario();
      group.side = g % 2;
      group.owner_player = g % 2;
      group.team_deployment_point = RwV3d{20.0f + 8.0f * static_cast<float>(g % 20), 0.0f, g % 2 ? 300.0f : 60.0f};
      group.set_up_from_type(tank ? (g % 2 ? 12003 : 1003) : 1001, nullptr);
    }
    battle.build_side_lists(0);
    battle.build_side_lists(1);
    battle.place_teams();
    battle.running = battle.started = true;
    App_StepMs = 100;
  }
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

}  // namespace

BENCHMARK(BM_GroupPass);
BENCHMARK(BM_SoldierPass);
