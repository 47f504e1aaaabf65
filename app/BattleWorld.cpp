#include "app/BattleWorld.h"

#include <string>

#include "app/FrameUpdate.h"
#include "app/RunRecords.h"
#include "battle/BattleStart.h"
#include "battle/SelectList.h"
#include "battle/scenario.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/OrderEntryController.h"
#include "behaviour/DangerMap.h"
#include "behaviour/LineOfSight.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/RoundsInFlight.h"
#include "behaviour/TerrainCellGrid.h"
#include "behaviour/TimedEventTable.h"
#include "core/AppBattleState.h"
#include "core/FileHelpers.h"
#include "core/LogText.h"
#include "core/ObjectStream.h"
#include "interface/InputControllerClass.h"
#include "interface/SoundPlayer.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Files.h"
#include "visuals/MarkerElementController.h"
#include "visuals/MarkerFactory.h"
#include "visuals/OrderMarkersClass.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/CameraControllerClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"
#include "world/LandSystemClass.h"
#include "world/WaterAnimClass.h"

namespace {

template <class T>
void DeleteAndClear(T*& object) {
  delete object;
  object = nullptr;
}

// The map's extent and cell frame from the loaded land, and the camera in
// free flight over the middle of the map, its follow views reset.
void PlaceCameraOverWorld() {
  GridFrame.SetCameraBoundsFromLand();
  PlaceStartCamera();
  TheCamera.ResetControlStates();
  TheCamera.SetFreeMode();
}

// The battle's grids freed, and the timed events with them.
void FreeBattleGrids() {
  TimedEventTable::Clear();
  DeleteAndClear(TheOccupancyGrid);
  DeleteAndClear(TheDangerMap);
  DeleteAndClear(TheDangerSectorMap);
  DeleteAndClear(TheTerrainCellGrid);
}

// The battle's grids over the loaded world, in their order: the terrain
// cells, the danger map with its sectors, the occupancy grid. The timed
// events of an earlier battle are cleared, the battle's weather chosen, and
// the frame's spotting and occupancy timers start afresh, so that both
// machines of a game start the battle alike.
void BuildBattleGrids() {
  FreeBattleGrids();
  TheTerrainCellGrid = new TerrainCellGrid;
  TheTerrainCellGrid->AttachWorld(GameElementMap, GameLandSystem ? GameLandSystem->GetHeightField() : nullptr);
  TheTerrainCellGrid->Build();
  TheDangerSectorMap = new DangerSectorMap;
  TheDangerMap = new DangerMap;
  TheDangerMap->Build();
  TheOccupancyGrid = new OccupancyGrid;
  TheOccupancyGrid->Build();
  TimedEventTable::Clear();
  const scenario* battle = GetCurrentScenario();
  SetBattleWeather(battle ? battle->weather : 0);
  ResetFrameUpdateState();
}

// Why the world the battle names did not load, said once and by its path:
// the battle start's later steps fail for want of it and say no more.
void ReportWorldNotLoaded(const char* path) {
  const std::string name = path ? path : "";
  std::string why;
  if (name.empty()) {
    why = "no world is named";
  } else if (const char* unsafe = platform::WhyUnsafeGamePath(name)) {
    why = "the world \"" + LogText(name) + "\" " + unsafe;
  } else if (FileSizeByName(String(name.c_str())) <= 0) {
    why = "the world \"" + LogText(name) + "\" is missing";
  } else {
    why = "the world \"" + LogText(name) + "\" was refused (the lines above say why)";
  }
  OutputDebugStringA(("LoadBattleWorld - " + why + "; no battle can be fought on it\n").c_str());
}

}  // namespace

void LoadBattleWorld(const char* path) {
  WriteWindowShot("battlefield-load");
  GameWaterAnim = new WaterAnimClass;
  App_WorldName = String(path);
  StripExtension(App_WorldName, App_WorldName);
  // The load goes on without the world: the battle start finds no grid and
  // stops.
  if (!LoadEnvironment(path ? path : "")) ReportWorldNotLoaded(path);

  EnvironmentHandles handles;
  GetEnvironmentHandles(&handles);
  GameLandSystem = handles.landSystem;
  GameSky = handles.sky;
  GameLines = handles.lines;
  GamePLines = handles.plines;
  GameElementMap = handles.elementMap;
  GameProjectiles = handles.projectiles;
  GameMuzzleFlashes = handles.muzzleFlashes;
  GameSmokes = handles.smokes;
  GameDirtKickups = handles.dirtKickups;
  GameLightSystem = handles.lightSystem;
  GameGrenadeExplosions = handles.grenadeExplosions;
  GameTracers = handles.tracers;
  GameSoundPlayer = handles.soundPlayer;
  TheSoundPlayer = handles.soundPlayer;

  TheMarkerElementController = new MarkerElementController;
  TheMarkerFactory = new MarkerFactory;
  TheSoldierMarkers = new SoldierDataGraphicsController;
  TheOrderEntryController = new OrderEntryController;
  TheOrderMarkers = new OrderMarkersClass;
  App_WorldLoaded = true;
  PlaceCameraOverWorld();
  BuildBattleGrids();
  WriteWindowShot("battlefield-loaded");
}

bool UnloadBattleWorld() {
  WriteWindowShot("battlefield-unload");
  // The picked unit, the soldier under the mouse and a drag in progress
  // point into the battle that goes with the world.
  if (TheInputController) {
    TheInputController->FinishBoxSelect();
    TheInputController->SetPickedUnit(nullptr);
    TheInputController->SetSoldierUnderMouse(nullptr);
  }
  DeleteAndClear(GameWaterAnim);
  FreeRoundsInFlight();
  FreeBattleGrids();
  DeleteAndClear(TheOrderMarkers);
  DeleteAndClear(TheOrderEntryController);
  // The battle's lines and selection go with it.
  TheBattleMessageLog().Clear();
  PlayerSelection.Clear();
  DeleteAndClear(TheSoldierMarkers);
  DeleteAndClear(TheMarkerElementController);
  DeleteAndClear(TheMarkerFactory);
  const bool result = UnloadEnvironment();
  // The line pools stay: they live as long as the environment.
  GameSky = nullptr;
  GameLandSystem = nullptr;
  GameElementMap = nullptr;
  GameLightSystem = nullptr;
  GameGrenadeExplosions = nullptr;
  GameTracers = nullptr;
  GameProjectiles = nullptr;
  GameMuzzleFlashes = nullptr;
  GameSmokes = nullptr;
  GameDirtKickups = nullptr;
  GameSoundPlayer = nullptr;
  TheSoundPlayer = nullptr;
  App_WorldLoaded = false;
  WriteWindowShot("battlefield-unloaded");
  return result;
}
