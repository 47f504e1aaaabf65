// The frame rate of the demo's full battle (280 soldiers) with the whole
// battle interface showing, drawn by the program's OpenGL back end at
// 1024 x 768 (offscreen: SDL's offscreen driver, on a machine without a GPU
// Mesa's software rasteriser; the renderer the context reports is the
// benchmark's label). The program is started in this process on the demo
// install and the battle straight onto the battle screen; the player closes
// the briefing, selects a group with '[' (the battle panel shows its
// soldiers' monitors), every group of his side is sent on toward the enemy
// through the order entry, and Space is held, so that every group's order
// markers and lines show beside the jump map, the message window and the
// panel. After 50 turns of the battle:
//  - BM_FullBattleStep: one whole step of the program's loop (the battle's
//    turn, the session's tick and the frame drawn), waiting for the
//    rasteriser to finish it: what the machine can hold while playing;
//  - BM_FullBattleDraw: the frame alone (Render, waiting for the
//    rasteriser), the battle standing still.
// The counters give frames per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "app/ClassRegistration.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/TestBattle.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battleui/BattlePopUps.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/InGamePanel.h"
#include "battleui/InGameScreen.h"
#include "battleui/OrderEntryController.h"
#include "interface/DirectInputClass.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "platform/kit/Backends.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"
#include "support/TempDir.h"
#include "visuals/MarkerElement.h"

namespace {

constexpr const char* kFullBattle = "game\\battles\\Demo Scenario Two.btl";
constexpr int32_t kCaution = 2;

uint64_t g_clockUs = 1000000;

// One pass of the loop with the clock moved on by the step now due, so that
// every pass runs exactly one step; whether it did.
bool Step() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  g_clockUs += static_cast<uint64_t>(CurrentStepMs()) * 1000;
  return RunLoopPass();
}

void Steps(int count) {
  for (int i = 0; i < count; ++i) Step();
}

// The input script's lines, played from the next frame on.
void Play(const testing_support::TempDir& dir, const std::string& lines, int steps) {
  static int count = 0;
  const std::string path = dir.path() + "/input" + std::to_string(++count) + ".txt";
  std::ofstream(path) << lines;
  platform::input::LoadInputScript(path);
  Steps(steps);
}

// Every able group of the player's side on the way toward the middle of the
// enemy's groups, as one order of the order entry.
void SendEveryGroupOn() {
  const scenario* battle = GetCurrentScenario();
  if (!battle || !TheOrderEntryController || !ThePlayerManager) return;
  const int32_t own = ThePlayerManager->LocalSide();
  TQ_AI::SelectList groups;
  RwV3d enemy{0.0f, 0.0f, 0.0f};
  int32_t enemies = 0;
  for (int32_t g = 0; g < battle->num_groups && IsUnitIndex(g); ++g) {
    const full_group* group = group_table[g];
    if (!group || group->state != 0) continue;
    if (group->side == own) {
      groups.Add(g);
    } else {
      enemy.x += group->centre.x;
      enemy.z += group->centre.z;
      ++enemies;
    }
  }
  if (enemies == 0) return;
  enemy.x /= static_cast<float>(enemies);
  enemy.z /= static_cast<float>(enemies);
  TheOrderEntryController->QueueOrder(new TQ_Net::OrderMove(battleui::LocalSlot(), groups, kCaution, false, enemy));
}

int32_t ShownMarkerElements() {
  int32_t shown = 0;
  for (const MarkerElement* m = MarkerElement::Head(); m; m = m->Next()) shown += m->IsHidden() ? 0 : 1;
  return shown;
}

// The game started once for the program, with the battle on and the whole
// interface showing; empty `whyNot` when it is.
struct BattleOnScreen {
  testing_support::TempDir dir;
  std::string whyNot;
  std::string renderer;
  int32_t markers = 0;
  bool started = false;

  BattleOnScreen() {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("TAVO_HEADLESS", "1", 0);
    ::setenv("TAVO_INSTALL_PATH", TAVO_DEMO_DIR, 0);
    ::setenv("TAVO_START_BATTLE", kFullBattle, 1);
    platform::SetTestClock([] { return g_clockUs; });
    RegisterAllClasses();
    platform::SetWindowVideoEnabled(true);
    kit::UseGlBackend();
    if (GameInit() != 1) {
      whyNot = "the game did not start on OpenGL here: " + kit::GlBackendOpenError();
      return;
    }
    started = true;
    renderer = kit::GlBackendRenderer();
    if (!EnterBattleFromTestHook()) {
      whyNot = "the battle did not start";
      return;
    }
    Step();
    for (int i = 0; i < 100 && TheInGameScreen.IsFading(); ++i) Step();
    // The briefing's close button; '['; Space held from then on.
    Play(dir, "1 cursor 694 486\n2 button 0 down\n4 button 0 up\n", 12);
    Play(dir, "1 key 26 down\n3 key 26 up\n", 10);
    SendEveryGroupOn();
    Play(dir, "1 key 57 down\n", 50);
    markers = ShownMarkerElements();
    if (TheInGameBriefingScreen.onStack) {
      whyNot = "the briefing did not close";
    } else if (!TheInGamePanel.onStack || !PlayerSelection.GetCurrentGroup()) {
      whyNot = "no group is selected on the battle panel";
    } else if (!ShowAllOrderMarkers || markers == 0) {
      whyNot = "no order markers show";
    }
  }
};

BattleOnScreen* g_battle = nullptr;

BattleOnScreen& Battle() {
  static BattleOnScreen battle;
  g_battle = &battle;
  return battle;
}

bool Ready(benchmark::State& state) {
  const BattleOnScreen& battle = Battle();
  if (!battle.whyNot.empty()) {
    state.SkipWithError(battle.whyNot.c_str());
    return false;
  }
  state.SetLabel(battle.renderer + ", " + std::to_string(battle.markers) + " marker elements");
  return true;
}

void BM_FullBattleStep(benchmark::State& state) {
  if (!Ready(state)) return;
  int64_t missed = 0;
  for (auto _ : state) {
    if (!Step()) ++missed;
    kit::FinishGlDrawing();
  }
  if (missed > 0) state.SkipWithError("a pass ran no step");
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullBattleStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

void BM_FullBattleDraw(benchmark::State& state) {
  if (!Ready(state)) return;
  for (auto _ : state) {
    Render();
    kit::FinishGlDrawing();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullBattleDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace

// The game started for the benchmarks shuts down in order before the
// program's objects go.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_battle && g_battle->started) GameShutdown();
  return 0;
}
