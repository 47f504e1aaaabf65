/*
 * Runs one simulation step (UpdateFrame), draws one picture (Render) and deals starting stances.
 * UpdateFrame creates the two battle timers before UpdateBattle dereferences them, then publishes
 * the step length in App_StepMs and App_StepSeconds. A stalled or paused session stops the
 * simulation, but both UpdateAll passes still run. Render reads the state left behind and changes
 * none of the timers or stances.
 */
#include "core/shell/FrameUpdate.h"

#include <cstdint>
#include <optional>

#include "core/Stopwatch.h"
#include "core/Updateable.h"
#include "core/shell/AbsentSubsystems.h"
#include "core/shell/ShellCamera.h"
#include "core/shell/ShellGlobals.h"
#include "core/shell/StepLog.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Raster.h"
#include "platform/kit/RenderState.h"
#include "platform/kit/World.h"
#include "platform/win32/Debug.h"
#include "world/Renderable.h"

namespace {

// Both start with period 0 on the first step, so the first spotting pass and
// the first occupancy refresh of the run come at the first step in which a
// battle has started. They are never reset between battles.
std::optional<Stopwatch> g_spotTimer;
std::optional<Stopwatch> g_occupancyTimer;

// The stance SetInitialStances deals next; lives for the whole run.
int32_t g_initialStance = 1;

// Render states take a void*; the integer travels in the pointer's own bits and does not point at
// anything.
void* StateValue(uintptr_t value) { return reinterpret_cast<void*>(value); }

// The simulation part of the battle: only while a battle runs on a loaded world.
void UpdateBattle() {
  // A nonzero ConsoleLosTesting forces a pass on every call, whatever the timer or the scenario's
  // started flag says.
  if ((g_spotTimer->Elapsed() >= g_spotTimer->period && absent::ScenarioStarted()) || ConsoleLosTesting != 0) {
    absent::SpottingPass();
    // The first pass replaces the initial period of 0, so later ones wait kSpottingPeriodMs. Until
    // a pass runs the period stays 0 and the timer is already due.
    g_spotTimer->period = kSpottingPeriodMs;
    g_spotTimer->Start();
  }
  if (g_occupancyTimer->Elapsed() >= g_occupancyTimer->period && absent::ScenarioStarted()) {
    absent::RefreshOccupancy();
    g_occupancyTimer->period = kOccupancyPeriodMs;
    g_occupancyTimer->Start();
  }
  absent::FrameUpdateSoldiers();
  absent::UpdateBattleScenery();
  absent::UpdateTimedEvents();
  absent::RunScenarioAi();
}

}  // namespace

// Emptying the optionals makes the next UpdateFrame create fresh timers with period 0, so both
// passes are due at once again.
void ResetFrameUpdateState() {
  g_spotTimer.reset();
  g_occupancyTimer.reset();
  g_initialStance = 1;
}

int UpdateFrame(int32_t stepMs) {
  shell::LogStep("UpdateFrame");
  if (!g_spotTimer) g_spotTimer.emplace(0);
  if (!g_occupancyTimer) g_occupancyTimer.emplace(0);
  App_StepMs = stepMs;
  // A 35 ms step becomes 0.035 s.
  App_StepSeconds = static_cast<float>(stepMs) * 0.001f;

  const bool stalled = absent::SessionStalled();
  const bool paused = absent::SessionPaused();
  if (!stalled && !paused) {
    SampleFps();
    absent::UpdateOpponent();
    if (!absent::ScenarioEnded()) {
      absent::UpdateRoundsInFlight();
      absent::DecayDangerMap();
      if (App_BattleActive && App_WorldLoaded) UpdateBattle();
    }
  }

  UpdateAll(App_StepSeconds, 0);
  // A stall always stops the camera; a pause stops it unless CameraControlDuringPause allows it.
  // The call sits between the two UpdateAll passes, so pass 1 runs after the camera has moved.
  if (!stalled && (absent::CameraControlDuringPause() || !paused)) absent::UpdateBattleCamera(App_StepSeconds);
  UpdateAll(App_StepSeconds, 1);
  return 1;
}

bool Render() {
  shell::LogStep("Render");
  const RwRGBA fog = absent::FogColour();
  const RwRGBA clear{fog.red, fog.green, fog.blue, 255};
  // A failed clear is only reported; drawing goes on.
  if (!TheCamera.Clear(clear)) OutputDebugStringA("Render() - RwCameraClear failed!\n");

  if (TheCamera.BeginUpdate()) {
    // Packed as 0xAARRGGBB with full alpha: red 16, green 32, blue 48 gives 0xFF102030.
    const uintptr_t fogColour = 0xFF000000u | (static_cast<uint32_t>(fog.red) << 16) |
                                (static_cast<uint32_t>(fog.green) << 8) | static_cast<uint32_t>(fog.blue);
    RwRenderStateSet(rwRENDERSTATEFOGENABLE, StateValue(1));
    RwRenderStateSet(rwRENDERSTATEFOGTABLE, absent::FogTable());
    RwRenderStateSet(rwRENDERSTATEFOGCOLOR, StateValue(fogColour));
    RwRenderStateSet(rwRENDERSTATEFOGTYPE, StateValue(rwFOGTYPELINEAR));
    RenderPassBeforeWorld();
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, StateValue(1));
    if (GameKitWorld) {
      RpWorldRender(GameKitWorld);
      absent::DrawDeferredAtomicsWhenSorted();
    }
    RenderPassAfterWorld();  // ends with the screen stack and the mouse cursor
    TheCamera.DrawConsole();
    TheCamera.DrawStatistics();
    TheCamera.EndUpdate();
  }
  // Comes after EndUpdate, when drawing is complete, and before ShowRaster. It is reached even if
  // BeginUpdate failed.
  if (App_CaptureFrame) {
    RwRaster* raster = TheCamera.GetRwCamera() ? RwCameraGetRaster(TheCamera.GetRwCamera()) : nullptr;
    if (raster) kit::WriteFramePng(App_LastFramePath.c_str(), RwRasterGetWidth(raster), RwRasterGetHeight(raster));
  }
  return TheCamera.ShowRaster(App_hWnd, 0);
}

// Returns the current stance, then advances it only while App_RevealAll is set: from the start 1,
// 2, 0, 1. With the switch off, the same stance is dealt every time.
int32_t NextInitialStance() {
  const int32_t stance = g_initialStance;
  if (App_RevealAll) g_initialStance = (g_initialStance + 1) % 3;
  return stance;
}

// Passes the function itself, so the walk can draw one stance per soldier.
bool SetInitialStances() {
  absent::DealInitialStances(NextInitialStance);
  return true;
}
