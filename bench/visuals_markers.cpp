// The order markers and the soldier marks of a full battle: 280 soldiers in
// 40 groups from the demo database, every group carrying an order of one of
// the nine kinds and shown (every group selected; with the show-all key its
// blue order line and the command areas too). Measures one frame of our own
// work, the group order display, the marker elements' rebuild and draw and
// the soldier marks, on a device whose draws go nowhere, so that the figure
// is ours and not a rasteriser's. Reports milliseconds per frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "battle/SelectList.h"
#include "battle/soldier.h"
#include "bench/NowhereRenderer.h"
#include "core/AppBattleState.h"
#include "interface/DirectInputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InputHooks.h"
#include "interface/Texture.h"
#include "platform/kit/Image.h"
#include "platform/kit/ImageCodecs.h"
#include "support/DemoForce.h"
#include "support/TempDir.h"
#include "tools/demodata/ModelBuilder.h"
#include "visuals/Marker.h"
#include "visuals/MarkerElementController.h"
#include "visuals/OrderMarkersClass.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/EnvironmentSystem.h"

namespace {

using bench_support::NowhereRenderer;

constexpr int32_t kGroups = battle_testing::kDemoForceSquads + battle_testing::kDemoForceTanks;

// Every group an order: the kind by its index, toward the enemy.
void GiveOrders() {
  for (int32_t g = 0; g < kGroups; ++g) {
    full_group& group = *group_table[g];
    group.update_centre();
    group.orders.Clear();
    const int32_t kind = g % 9;
    const RwV3d point{group.centre.x + 20.0f, 0.0f, group.centre.z + (group.side ? -40.0f : 40.0f)};
    if (kind >= 3 && kind <= 5) {
      group.orders.AddDefendOrder(false, kind, 0, 40 * g, 25, 90);
    } else if (kind == 7) {
      group.orders.AddGroupOrder(false, kind, 0, (g + 1) % kGroups);
    } else if (kind <= 2) {
      group.orders.AddMoveOrder(false, kind, 0, point);
    } else {
      group.orders.AddPointOrder(false, kind, 0, point);
    }
  }
}

void DrawMarkersAndMarks(benchmark::State& state, bool showAll) {
  testing_support::ScopedCurrentDir inDemo(TAVO_DEMO_DIR);
  demodata::ModelKit kit;
  RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr);
  RwImageSetPath("textures\\;textures\\effects\\;textures\\Models\\");
  NowhereRenderer renderer;
  auto* device = new IDirect3DDevice7(&renderer);
  interface_device_testing::SetDevice(device);
  EnvLib_Device = device;
  battle_testing::BuildDemoForce(60.0f, 12.0f, 100.0f, 220.0f);
  GiveOrders();
  {
    MarkerElementController elements;
    MarkerFactory factory;
    SoldierDataGraphicsController marks;
    OrderMarkersClass display;
    InputControllerClass input(nullptr);
    TheMarkerElementController = &elements;
    TheMarkerFactory = &factory;
    TheSoldierMarkers = &marks;
    TheOrderMarkers = &display;
    TheInputController = &input;
    input.SetPickedUnit(group_table[0]->first_member);
    UnitSelectionHooks entry;
    entry.orderEntryControllerExists = [] { return true; };
    SetUnitSelectionHooks(entry);
    for (int32_t g = 0; g < kGroups; ++g) PlayerSelection.Add(g);
    ShowAllOrderMarkers = showAll ? 1 : 0;
    App_BattleActive = App_WorldLoaded = true;
    for (soldier* s = GetCurrentScenario()->soldier_list; s; s = s->next_in_battle) s->shown = true;

    for (auto _ : state) {
      display.Render();
      elements.Render();
      marks.Render();
    }
    state.counters["markers"] = display.MarkerCount();
    state.counters["vertices/frame"] =
        static_cast<double>(renderer.vertices) / static_cast<double>(std::max<int64_t>(1, state.iterations()));

    display.ReleaseMarkers();
    marks.ReleaseElements();
    PlayerSelection.Clear();
    ShowAllOrderMarkers = 0;
    App_BattleActive = App_WorldLoaded = false;
    SetUnitSelectionHooks({});
    TheInputController = nullptr;
    TheOrderMarkers = nullptr;
    TheSoldierMarkers = nullptr;
    TheMarkerFactory = nullptr;
    TheMarkerElementController = nullptr;
  }
  battle_testing::FreeLiveBattle();
  FreeGameTables();
  EnvLib_Device = nullptr;
  interface_device_testing::SetDevice(nullptr);
  device->Release();
}

void BM_MarkersAndMarksShowAll(benchmark::State& state) { DrawMarkersAndMarks(state, true); }
void BM_MarkersAndMarksSelected(benchmark::State& state) { DrawMarkersAndMarks(state, false); }

BENCHMARK(BM_MarkersAndMarksShowAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkersAndMarksSelected)->Unit(benchmark::kMillisecond);

}  // namespace
