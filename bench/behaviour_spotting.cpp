// One spotting pass of the frame on the demo world (288 x 288 terrain cells,
// its ground made as the game makes it, clear weather): 140 soldiers a side,
// side 0 spread over the western third facing east, side 1 over the
// eastern third facing west, every spotted flag cleared and then every
// soldier testing every enemy not yet spotted. A second pass has both sides
// turned away from each other: every soldier tests all 140 enemies and sees
// none (the view test stops at the field of view), a third has both facing
// each other in heavy fog, where nobody is seen at all and every line is
// walked until the fog stops it.
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/GameDatabase.h"
#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/LineOfSight.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "support/LiveBattle.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoGround.h"
#include "tools/demodata/DemoWorld.h"
#include "world/ElementTable.h"

namespace {

constexpr int32_t kPerSide = 140;
constexpr float kEast = 1.5707964f;
constexpr float kWest = 4.712389f;

struct Battlefield {
  testing_support::TempDir scratch;
  demodata::DemoGround demo;
  Battlefield() {
    platform::SetDebugOutputSink([](const char*) {});
    SetCurrentDirectoryA(TAVO_DEMO_DIR);
    CreateEmptyGameTables();
    LoadElementTable("3d_elements.txt");
    if (!demodata::BuildDemoGround(demodata::InstallDir(scratch.path()), demodata::DemoElementGrid(),
                                   demodata::DemoLand(), demodata::kDemoTiles, &demo))
      std::abort();
    TheTerrainCellGrid = &demo.grid;
    scenario& battle = battle_testing::NewLiveBattle();
    soldier** link = &battle.soldier_list;
    for (int32_t i = 0; i < 2 * kPerSide; ++i) {
      auto* s = new soldier;
      s->AddRef();
      s->index = i;
      soldier_table[i] = s;
      *link = s;
      link = &s->next_in_battle;
      const int32_t side = i / kPerSide;
      const int32_t k = i % kPerSide;
      s->side = side;
      s->condition = kConditionFit;
      s->anim.stance = 2;
      for (float& eye : s->soldier_factors) eye = 1.7f;
      const float x = 40.0f + 20.0f * static_cast<float>(k % 14) + (side ? 380.0f : 0.0f);
      const float z = 60.0f + 60.0f * static_cast<float>(k / 14);
      s->position = RwV3d{x, 0.0f, z};
      float ground = 0.0f;
      demo.heights.GetHeight(x, z, &ground);
      s->position.y = ground;
      s->facing = side ? kWest : kEast;
    }
  }
};

Battlefield& Field() {
  static Battlefield field;
  return field;
}

void SpottingPass(benchmark::State& state, float side0Facing, float side1Facing, int32_t weather) {
  Field();
  for (int32_t i = 0; i < 2 * kPerSide; ++i) soldier_table[i]->facing = i < kPerSide ? side0Facing : side1Facing;
  WeatherObscuration = weather;
  int32_t spotted = 0;
  for (auto _ : state) {
    scenario& battle = *GetCurrentScenario();
    for (soldier* s = battle.soldier_list; s; s = s->next_in_battle) s->spotted = false;
    for (soldier* s = battle.soldier_list; s; s = s->next_in_battle) s->spot_enemies();
    spotted = 0;
    for (soldier* s = battle.soldier_list; s; s = s->next_in_battle) spotted += s->spotted;
  }
  state.counters["spotted"] = spotted;
}

void BM_SpottingPass(benchmark::State& state) { SpottingPass(state, kEast, kWest, 2); }
BENCHMARK(BM_SpottingPass)->Unit(benchmark::kMillisecond);

void BM_SpottingPassTurnedAway(benchmark::State& state) { SpottingPass(state, kWest, kEast, 2); }
BENCHMARK(BM_SpottingPassTurnedAway)->Unit(benchmark::kMillisecond);

void BM_SpottingPassHeavyFog(benchmark::State& state) { SpottingPass(state, kEast, kWest, 20); }
BENCHMARK(BM_SpottingPassHeavyFog)->Unit(benchmark::kMillisecond);

}  // namespace
