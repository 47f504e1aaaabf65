#include "app/FrameUpdate.h"

#include <cstdint>
#include <optional>

#include "app/AppGlobals.h"
#include "app/RunRecords.h"
#include "app/StepLog.h"
#include "battle/SessionLinkHooks.h"
#include "battle/UnitTable.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/TimedEventTable.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/Stopwatch.h"
#include "core/Updateable.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Raster.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "world/Buildings.h"
#include "world/CameraControllerClass.h"
#include "world/DeferredAtomics.h"
#include "world/EnvironmentSystem.h"
#include "world/ExplosionDebris.h"
#include "world/GameKitWorld.h"
#include "world/GameWorldHandles.h"
#include "world/RenderPasses.h"
#include "world/SceneSettingsClass.h"
#include "world/VictoryFlags.h"

namespace {

// Both start with period 0 on the first step, so the first spotting pass and
// the first occupancy refresh of the run come at the first step in which a
// battle has started. They are never reset between battles.
std::optional<Stopwatch> g_spotTimer;
std::optional<Stopwatch> g_occupancyTimer;
// The turns the battle has run since it began (FrameBattleTurns).
int64_t g_battleTurns = 0;

void* StateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

bool SessionStalled() { return Net_Session && Net_Session->stalled; }
bool SessionPaused() { return Net_Session && Net_Session->paused; }

// A soldier looks for enemies when it has a unit class, is shown fit or
// wounded, is not in one of the states 6-8 and does not ride in a vehicle.
bool Spots(const soldier& member) {
  return member.facts.words[kUnitFactsUnitClass] != -1 && member.shown_condition < 3 && member.status != 6 &&
         member.status != 7 && member.status != 8 && member.crew_role != 1;
}

// Every soldier's spotted flag cleared, then every soldier that spots marks
// the enemies it sees.
void SpotEnemies(scenario& battle) {
  for (soldier* member = battle.soldier_list; member; member = member->next_in_battle) member->spotted = false;
  for (soldier* member = battle.soldier_list; member; member = member->next_in_battle) {
    if (Spots(*member)) member->spot_enemies();
  }
}

// Every soldier's step, in the order of the scenario's soldier list.
void FrameUpdateSoldiers(scenario& battle) {
  for (soldier* member = battle.soldier_list; member; member = member->next_in_battle) member->frame_update();
}

// The spotting pass, then the groups' alerts.
void SpottingPass(scenario& battle) {
  app::LogStep("SpottingPass");
  SpotEnemies(battle);
  battle.update_group_alerts();
}

// The simulation part of the battle: only while a battle runs on a loaded
// world, which always has a scenario.
void UpdateBattle() {
  scenario* battle = GetCurrentScenario();
  if (!battle) return;
  // Line-of-sight testing spots every step, but only while no peer is linked.
  const bool losTesting = ConsoleLosTesting != 0 && LocalSwitchesReachSimulation();
  if ((g_spotTimer->Elapsed() >= g_spotTimer->period && battle->started) || losTesting) {
    SpottingPass(*battle);
    g_spotTimer->period = kSpottingPeriodMs;
    g_spotTimer->Start();
  }
  if (g_occupancyTimer->Elapsed() >= g_occupancyTimer->period && battle->started) {
    if (TheOccupancyGrid) TheOccupancyGrid->Refresh();
    g_occupancyTimer->period = kOccupancyPeriodMs;
    g_occupancyTimer->Start();
  }
  FrameUpdateSoldiers(*battle);
  UpdateBuildingCutaway();
  if (TheVictoryFlags) TheVictoryFlags->Update(LocalSide());
  if (TheExplosionDebris) TheExplosionDebris->Update();
  TimedEventTable::Update();
  battle->run_ai();
  if (battle->started) ++g_battleTurns;
}

}  // namespace

// The side this machine commands; side 0 before any player is set up.
int32_t LocalSide() {
  const int32_t side = ThePlayerManager ? ThePlayerManager->LocalSide() : -1;
  return side >= 0 ? side : 0;
}

void ResetFrameUpdateState() {
  g_spotTimer.reset();
  g_occupancyTimer.reset();
  g_battleTurns = 0;
}

int64_t FrameBattleTurns() { return g_battleTurns; }

int UpdateFrame(int32_t stepMs) {
  app::LogStep("UpdateFrame");
  if (!g_spotTimer) g_spotTimer.emplace(0);
  if (!g_occupancyTimer) g_occupancyTimer.emplace(0);
  App_StepMs = stepMs;
  App_StepSeconds = static_cast<float>(stepMs) * 0.001f;

  const bool stalled = SessionStalled();
  const bool paused = SessionPaused();
  if (!stalled && !paused) {
    SampleFps();
    TheMapManager->Update();
    ThePlayerManager->Update();
    if (!(GetCurrentScenario() && GetCurrentScenario()->ended)) {
      UpdateRoundsInFlight();
      if (TheDangerMap) TheDangerMap->Decay();
      if (App_BattleActive && App_WorldLoaded) {
        UpdateBattle();
        RecordBattleStep();
      }
    }
  }

  UpdateAll(App_StepSeconds, 0);
  const bool cameraDuringPause = AI_Options && AI_Options->PauseControl;
  if (!stalled && (cameraDuringPause || !paused)) {
    TheCamera.Update(App_StepSeconds);
    const RwV3d* position = TheCamera.GetPosition();
    SetViewerPosition(position->x, position->y, position->z);
  }
  UpdateAll(App_StepSeconds, 1);
  return 1;
}

namespace {

// Draws one frame into the camera's raster.
void DrawFrame() {
  // Black while there are no scene settings (the environment not started).
  RwRGBA fog{0, 0, 0, 255};
  if (App_SceneSettings) {
    const int32_t* colour = App_SceneSettings->Values().fogColour;
    fog =
        RwRGBA{static_cast<RwUInt8>(colour[0]), static_cast<RwUInt8>(colour[1]), static_cast<RwUInt8>(colour[2]), 255};
  }
  if (!TheCamera.Clear(fog)) OutputDebugStringA("Render() - RwCameraClear failed!\n");

  if (TheCamera.BeginUpdate()) {
    const uintptr_t fogColour = 0xFF000000u | (static_cast<uint32_t>(fog.red) << 16) |
                                (static_cast<uint32_t>(fog.green) << 8) | static_cast<uint32_t>(fog.blue);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEFOGTABLE, App_SceneSettings ? App_SceneSettings->FogTable() : nullptr);
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, StateValue(fogColour));
    RwRenderStateSet(rwRENDERSTATEFOGTYPE, StateValue(rwFOGTYPELINEAR));
    // Under a screen whose background covers the whole picture (the front
    // end's menus) the sky and the world would be painted over entirely:
    // their passes run (for what they keep up to date) but draw nothing.
    const bool worldHidden = TheScreenStack && TheScreenStack->CoversScreen();
    kit::SetDrawingDiscarded(worldHidden);
    // Nor does anything drawn before the stack under the windows' opaque
    // backgrounds along the screen's edges (the battle panel): the drawing
    // stops at their edge until the stack draws (it lifts the limit).
    if (TheScreenStack && !worldHidden) {
      const RECT open = TheScreenStack->OpenArea();
      if (open.left > 0 || open.top > 0 || open.right < App_ScreenWidth || open.bottom < App_ScreenHeight) {
        kit::LimitDrawing(open.left, open.top, open.right - open.left, open.bottom - open.top);
      }
    }
    RenderPassBeforeWorld();
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(1));
    if (GameKitWorld) {
      RpWorldRender(GameKitWorld);
      if (SeeThroughSortEnabled) DrawDeferredAtomics();
    }
    kit::SetDrawingDiscarded(false);
    RenderPassAfterWorld();  // ends with the screen stack and the mouse cursor
    kit::EndDrawingLimit();
    TheCamera.DrawConsole();
    TheCamera.DrawStatistics();
    TheCamera.EndUpdate();
  }
}

bool WriteFrame(const std::string& path) {
  RwRaster* raster = TheCamera.GetRwCamera() ? RwCameraGetRaster(TheCamera.GetRwCamera()) : nullptr;
  return raster && kit::WriteFramePng(path.c_str(), RwRasterGetWidth(raster), RwRasterGetHeight(raster));
}

}  // namespace

bool Render() {
  app::LogStep("Render");
  DrawFrame();
  if (!App_CapturePath.empty()) WriteFrame(App_CapturePath);
  return TheCamera.ShowRaster(App_hWnd, 0);
}

bool RenderToFile(const std::string& path) {
  DrawFrame();
  return WriteFrame(path);
}
