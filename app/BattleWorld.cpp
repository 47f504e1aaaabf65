#include "app/BattleWorld.h"

#include "battleui/OrderEntryController.h"
#include "behaviour/RoundsInFlight.h"
#include "core/AppBattleState.h"
#include "core/FileHelpers.h"
#include "interface/InputControllerClass.h"
#include "interface/SoundPlayer.h"
#include "visuals/MarkerElementController.h"
#include "visuals/MarkerFactory.h"
#include "visuals/OrderMarkersClass.h"
#include "visuals/SoldierDataGraphicsController.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/WaterAnimClass.h"

namespace {

template <class T>
void DeleteAndClear(T*& object) {
  delete object;
  object = nullptr;
}

}  // namespace

void LoadBattleWorld(const char* path) {
  GameWaterAnim = new WaterAnimClass;
  App_WorldName = String(path);
  StripExtension(App_WorldName, App_WorldName);
  LoadEnvironment(path ? path : "");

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
}

bool UnloadBattleWorld() {
  // The picked unit and a drag in progress point into the battle that goes
  // with the world.
  if (TheInputController) {
    TheInputController->FinishBoxSelect();
    TheInputController->SetPickedUnit(nullptr);
  }
  DeleteAndClear(GameWaterAnim);
  FreeRoundsInFlight();
  DeleteAndClear(TheOrderMarkers);
  DeleteAndClear(TheOrderEntryController);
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
  return result;
}
