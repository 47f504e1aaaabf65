// Path requests of a whole battle in one step: the 280 soldiers of a battle
// built from the demo database (30 rifle squads of eight and 10 tanks with
// their crews, spread along both ends of the demo world) each ask for a
// path: to the mirrored point at the far end, across the valley and its
// stream (across:1), or 50 units forward (across:0). Measures the step's requests
// together (crewmen riding in their vehicles ask for none); the counters
// give the searches made, the cells they expanded and the paths found. The
// second measure times the same searches alone, without the waypoints and
// splines a request builds from them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/PathFinder.h"
#include "support/DemoBattlefield.h"
#include "support/DemoForce.h"
#include "support/TestBattleClock.h"
#include "world/GridFrame.h"

namespace {

constexpr float kMapSize = battle_testing::kDemoWorldSize;

struct DemoBattle {
  testing_support::TestBattleClock clock;

  DemoBattle() {
    battle_testing::BuildDemoForce(40.0f, 30.0f, 120.0f, kMapSize - 120.0f, battle_testing::LayDemoWorld);
    for (soldier* s = GetCurrentScenario()->soldier_list; s; s = s->next_in_battle)
      battle_testing::SetWalkingAnimation(*s);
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

int32_t CellOf(float coordinate, float origin) {
  return static_cast<int32_t>(std::floor((coordinate - origin) * GridFrameRecord::kInverseCellSize));
}

void BM_PathSearchesOfOneStep(benchmark::State& state) {
  Battle();
  scenario& battle = *GetCurrentScenario();
  const bool across = state.range(0) != 0;
  // Each soldier's request made once, so that the searches below meet the
  // marks and stamps the requests leave.
  struct Request {
    soldier* unit;
    int32_t start_x, start_z, goal_x, goal_z;
  };
  std::vector<Request> requests;
  const RwV3d& origin = GridFrame.origin;
  for (soldier* s = battle.soldier_list; s; s = s->next_in_battle) {
    if (s->crew_role == 1) continue;
    const RwV3d destination = Destination(*s, across);
    requests.push_back({s, CellOf(s->position.x, origin.x), CellOf(s->position.z, origin.z),
                        CellOf(destination.x, origin.x), CellOf(destination.z, origin.z)});
    s->request_path(s->position, destination);
  }
  OccupancyGrid* occupancy = TheOccupancyGrid;
  int64_t expanded = 0;
  for (auto _ : state) {
    for (const Request& r : requests) {
      // The soldier's own marks lifted and put back, as a request does.
      occupancy->UnmarkUnit(r.unit->occupancy_cell, r.unit->index);
      occupancy->ClearUnitId(r.unit->terrain_cell, r.unit->index);
      ThePathFinder.Search(*r.unit, occupancy, r.start_x, r.start_z, r.goal_x, r.goal_z, PathFinder::kExpansionLimit);
      occupancy->StampUnitId(r.unit->terrain_cell, r.unit->index);
      occupancy->MarkUnit(r.unit->occupancy_cell, r.unit->index);
      expanded += ThePathFinder.Expansions();
    }
  }
  state.counters["searches"] = benchmark::Counter(static_cast<double>(requests.size()));
  state.counters["expanded"] = benchmark::Counter(static_cast<double>(expanded), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_PathRequestsOfOneStep)->ArgName("across")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathSearchesOfOneStep)->ArgName("across")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
