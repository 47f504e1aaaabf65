// Path requests of a whole battle in one step: the 280 soldiers of a battle
// built from the demo database (30 rifle squads of eight and 10 tanks with
// their crews, spread along both ends of the demo world) each ask for a
// path: to the mirrored point at the far end, across the valley and its
// stream (across:1), or 50 units forward (across:0). Measures the step's requests
// together (crewmen riding in their vehicles ask for none); the counters
// give the searches made, the cells they expanded and the paths found.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "battle/GameDatabase.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/PathFinder.h"
#include "core/AppStep.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "support/DemoBattlefield.h"
#include "support/LiveBattle.h"
#include "support/TestBattleClock.h"

namespace {

constexpr int32_t kSquads = 30;
constexpr int32_t kTanks = 10;
constexpr float kMapSize = battle_testing::kDemoWorldSize;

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
    battle_testing::LayDemoWorld();
    for (int32_t g = 0; g < kSquads + kTanks; ++g) {
      const bool tank = g >= kSquads;
      full_group& group = *group_table[battle.add_group()];
      group.reset_for_scenario();
      group.side = g % 2;
      group.owner_player = g % 2;
      group.team_deployment_point =
          RwV3d{40.0f + 30.0f * static_cast<float>(g % 20), 0.0f, g % 2 ? kMapSize - 120.0f : 120.0f};
      group.set_up_from_type(tank ? (g % 2 ? 12003 : 1003) : 1001, nullptr);
    }
    battle.build_side_lists(0);
    battle.build_side_lists(1);
    battle.place_teams();
    battle.running = battle.started = true;
    App_StepMs = 100;
    App_StepSeconds = 0.1f;
    for (soldier* s = battle.soldier_list; s; s = s->next_in_battle) battle_testing::SetWalkingAnimation(*s);
  }
};

DemoBattle& Battle() {
  static DemoBattle battle;
  return battle;
}

// Each soldier's destination: across the map and the stream, or 50 units
// toward the enemy (an advance).
RwV3d Destination(const soldier& s, bool across) {
  if (across) return RwV3d{kMapSize - s.position.x, 0.0f, kMapSize - s.position.z};
  return RwV3d{s.position.x, 0.0f, s.position.z + (s.side == 0 ? 50.0f : -50.0f)};
}

void BM_PathRequestsOfOneStep(benchmark::State& state) {
  Battle();
  scenario& battle = *GetCurrentScenario();
  const bool across = state.range(0) != 0;
  int64_t searches = 0;
  int64_t expanded = 0;
  int64_t found = 0;
  for (auto _ : state) {
    for (soldier* s = battle.soldier_list; s; s = s->next_in_battle) {
      if (s->crew_role == 1) continue;
      s->request_path(s->position, Destination(*s, across));
      ++searches;
      expanded += ThePathFinder.Expansions();
      if (s->path_buffer) ++found;
    }
  }
  state.counters["searches"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kAvgIterations);
  state.counters["expanded"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
  state.counters["paths"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_PathRequestsOfOneStep)->ArgName("across")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
