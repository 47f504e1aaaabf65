// Battle start, the map view's load and the battle's end.
#include "battle/BattleStart.h"

#include <algorithm>
#include <string>

#include "battle/BattleMessageHooks.h"
#include "battle/BattleStartHooks.h"
#include "battle/BattleWorldHooks.h"
#include "battle/EndOfBattle.h"
#include "battle/InitialStances.h"
#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/scenario_file.h"
#include "behaviour/CoverMap.h"
#include "behaviour/TerrainCellGrid.h"
#include "behaviour/TimedEventTable.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/ErrorBox.h"
#include "core/ParserClass.h"
#include "core/PerformanceTimer.h"
#include "interface/ConsoleCommands.h"
#include "interface/InputControllerClass.h"
#include "interface/Texture.h"
#include "platform/win32/Debug.h"
#include "visuals/ShellHole.h"
#include "visuals/UnitModels.h"
#include "world/Buildings.h"
#include "world/CameraControllerClass.h"
#include "world/ExplosionDebris.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/VictoryFlags.h"
#include "world/WeatherGlobeClass.h"

namespace {

constexpr int32_t kBattleBegun = 0;
constexpr int32_t kBattleOver = 1;
constexpr int32_t kTrainingKind = 3;

template <class T>
void DeleteAndClear(T*& object) {
  delete object;
  object = nullptr;
}

// The loading time is not counted as battle time.
void RestartBattleClock() {
  App_BattleTimeMs = 0;
  App_LastSampleMs = GetTimeMs();
}

// The world and its grids are there: the battle's grids are built with it.
bool WorldReady() {
  if (App_WorldLoaded && TheTerrainCellGrid) return true;
  ShowErrorBox("Need a Main World at this time");
  return false;
}

// Whether the current battle names files that can be read: checked before
// anything of the battle loaded now is touched.
bool CurrentBattleReadable() {
  CurrentBattleFiles files;
  if (!GetBattleStartHooks().currentBattle(&files)) {
    OutputDebugStringA("StartBattle - there is no current battle; nothing was started\n");
    return false;
  }
  ParserClass parser;
  if (!parser.ParseFile(files.battle)) {
    OutputDebugStringA(("StartBattle - the battle file " + std::string(files.battle.GetNarrow()) +
                        " cannot be read; nothing was started\n")
                           .c_str());
    return false;
  }
  return true;
}

// Everything of a battle or map view: the map manager, the players
// manager's battle when `players` is set, the world, the per-battle
// objects, the records and the scenario itself.
void FreeLoadedBattle(bool players) {
  const BattleStartHooks& hooks = GetBattleStartHooks();
  hooks.shutdownMapManager();
  if (players) hooks.shutdownPlayers();
  if (App_WorldLoaded) GetBattleWorldHooks().unloadBattleWorld();
  GameLines = nullptr;
  DeleteAndClear(TheCoverMap);
  DeleteAndClear(TheWeatherGlobe);
  DeleteAndClear(TheExplosionDebris);
  DeleteAndClear(TheVictoryFlags);
  DeleteAndClear(TheShellHole);
  if (scenario* battle = GetCurrentScenario()) {
    free_group_chain(battle->after_battle_groups);
    battle->after_battle_groups = nullptr;
    battle->free_soldiers();
    battle->free_weapon_instances();
  }
  current_scenario.AssignPointer(nullptr);
  ClearAllBuildings();
  TQ_Util::Texture::EvictManagedTextures();
  App_BattleActive = false;
}

// The previous battle or map view, if any, goes first. The players stay:
// the new battle is built from their force lists, and the battle's start
// hands them the new battle.
void NewScenario() {
  if (GetCurrentScenario() || App_WorldLoaded) FreeLoadedBattle(false);
  current_scenario.AssignPointer(new scenario);
}

}  // namespace

// Over the middle of the map, this high, looking almost straight ahead.
void PlaceStartCamera() {
  constexpr float kStartCameraHeight = 50.0f;
  constexpr float kStartCameraYaw = 0.01f;
  constexpr float kStartCameraPitch = 0.01f;
  TheCamera.SetPosition(GridFrame.extentX * 0.5f, kStartCameraHeight, GridFrame.extentZ * 0.5f);
  TheCamera.SetOrientation(kStartCameraYaw, kStartCameraPitch, 0.0f);
}

bool StartBattle() {
  if (!CurrentBattleReadable()) return false;
  NewScenario();
  DeleteAndClear(TheCoverMap);
  TheExplosionDebris = new ExplosionDebris;
  TheVictoryFlags = new VictoryFlags;
  TheShellHole = new ShellHole;
  if (!GetCurrentScenario()->start()) {
    EndBattle();
    return false;
  }
  TheCamera.ResetControlStates();
  App_BattleActive = true;
  return true;
}

bool LoadBattleWorldForMap() {
  if (!CurrentBattleReadable()) return false;
  NewScenario();
  if (!GetCurrentScenario()->start_for_map()) {
    EndBattle();
    return false;
  }
  TheCamera.ResetControlStates();
  TheCamera.SetFreeMode();
  return true;
}

void RunSettingsConsoleLines() {
  const int32_t count = std::clamp(scenario_file::console_line_count, 0, scenario_file::kConsoleLines);
  for (int32_t i = 0; i < count; ++i) ExecuteConsoleCommand(scenario_file::console_lines[i].GetNarrow());
}

void EndBattle() { FreeLoadedBattle(true); }

bool scenario::start() {
  FaceTextureCount = CountFaceTextures();
  scenario_file::reset_scenario_settings();
  if (!scenario_file::load()) return false;
  DeleteAndClear(TheWeatherGlobe);
  TheWeatherGlobe = new WeatherGlobeClass;
  if (TheInputController) TheInputController->SetPickedUnit(soldier_table[0]);
  // Without the world the grids the placement and the cover need do not
  // exist: the start stops here.
  if (!WorldReady()) return false;
  TheCoverMap = new CoverMap;
  if (!TheCoverMap->Allocate()) {
    // A world that did not load leaves the grid empty; its load said why.
    OutputDebugStringA(
        TheTerrainCellGrid->width > 0 && TheTerrainCellGrid->height > 0
            ? "scenario::start - the cover map could not be made for the world's grid\n"
            : "scenario::start - the world holds no ground (it did not load); the battle is not started\n");
    return false;
  }
  TheCoverMap->LoadOrBuild();
  RegisterBuildingsInTileMap();
  build_side_lists(0);
  build_side_lists(1);
  SetInitialStances();
  TimedEventTable::InitFirstCategory();
  PlaceStartCamera();
  RestartBattleClock();
  running = started = defeat_decided = ended = false;
  defeated_side = -1;
  training = GetBattleStartHooks().gameKind() == kTrainingKind;
  support_queue.clear();
  GetBattleStartHooks().mapManagerBattleStart();
  if (TheVictoryFlags) TheVictoryFlags->StampTiles();
  GetBattleStartHooks().startPlayers();
  return true;
}

bool scenario::start_for_map() {
  scenario_file::reset_scenario_settings();
  CurrentBattleFiles files;
  if (GetBattleStartHooks().currentBattle(&files) && !files.world.IsEmpty()) {
    GetBattleWorldHooks().loadBattleWorld(files.world.GetNarrow());
  }
  if (TheInputController) TheInputController->SetPickedUnit(nullptr);
  if (!WorldReady()) return false;
  TimedEventTable::InitFirstCategory();
  TimedEventTable::AddTimer(0);
  PlaceStartCamera();
  RestartBattleClock();
  return true;
}

bool scenario::begin_battle() {
  running = true;
  started = true;
  if (training) GetBattleStartHooks().idlePlayers();
  GetBattleMessageHooks().postBattleEvent(kBattleBegun, -1);
  return true;
}

bool scenario::pause_battle() {
  running = false;
  return true;
}

bool scenario::resume_battle() {
  if (started && !ended) running = true;
  return true;
}

bool scenario::end_battle() {
  if (ended) return true;
  running = false;
  ended = true;
  GetBattleMessageHooks().postBattleEvent(kBattleOver, -1);
  return true;
}
