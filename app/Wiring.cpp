#include "app/Wiring.h"

#include "app/BattleWorld.h"
#include "app/CurrentBattle.h"
#include "app/FpsLine.h"
#include "app/FrameUpdate.h"
#include "battle/BattleMessageHooks.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/BattleStartHooks.h"
#include "battle/BattleWorldHooks.h"
#include "battle/CameraTargets.h"
#include "battle/PlayerHooks.h"
#include "battle/SessionLinkHooks.h"
#include "battle/scenario.h"
#include "battle/scenario_file.h"
#include "battle/soldier.h"
#include "battleui/OrderEntryController.h"
#include "behaviour/CoverBuildHooks.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/AppBattleState.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "interface/ConsoleCommands.h"
#include "interface/InputHooks.h"
#include "interface/SoundPlayer.h"
#include "interface/Texture.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "opponent/PlayerManagerHooks.h"
#include "screens/FrontEndHooks.h"
#include "screens/MainMenuScreen.h"
#include "visuals/EffectControllers.h"
#include "world/BuildingBattleHooks.h"
#include "world/CameraClass.h"
#include "world/CameraControllerClass.h"
#include "world/CameraControllerHooks.h"
#include "world/Collideable.h"
#include "world/DisplayGamma.h"
#include "world/EffectControllerHooks.h"
#include "world/EnvironmentSystem.h"
#include "world/SessionFlagHooks.h"
#include "world/TreeFrameHooks.h"
#include "world/TreeUpdaterRenderer.h"
#include "world/VictoryFlagHooks.h"
#include "world/WaterAnimClass.h"
#include "world/WeatherGlobeClass.h"
#include "world/WeatherGlobeHooks.h"

namespace {

void ConnectWorldHooks() {
  CameraStatisticsHooks statistics;
  statistics.drawFrameRateLine = [](RwCamera* camera) { return DrawFpsLine(camera); };
  SetCameraStatisticsHooks(statistics);

  SessionFlagHooks session;
  session.stalled = [] { return Net_Session && Net_Session->stalled; };
  session.paused = [] { return Net_Session && Net_Session->paused; };
  SetSessionFlagHooks(session);

  CameraHeightHooks heights;
  heights.minimumHeight = [] { return AI_Options ? AI_Options->CameraMinHeight : CameraHeightHooks{}.minimumHeight(); };
  heights.maximumHeight = [] { return AI_Options ? AI_Options->CameraMaxHeight : CameraHeightHooks{}.maximumHeight(); };
  SetCameraHeightHooks(heights);

  CameraTerrainHooks terrain;
  terrain.cellIndex = [](int32_t column, int32_t row, int32_t* index) {
    const TerrainCellGrid* grid = TheTerrainCellGrid;
    if (!grid || column < 0 || row < 0 || column >= grid->width || row >= grid->height) return false;
    *index = grid->CellIndex(column, row);
    return true;
  };
  SetCameraTerrainHooks(terrain);

  CameraFollowHooks follow;
  follow.group = DescribeGroupForCamera;
  follow.soldier = DescribeSoldierForCamera;
  follow.vehicleRepresentative = FindVehicleRepresentative;
  follow.soldierRecord = SoldierRecord;
  SetCameraFollowHooks(follow);

  WeatherGlobeHooks weather;
  weather.scenarioWeather = [] { return GetCurrentScenario() ? GetCurrentScenario()->weather : 0; };
  weather.weatherGlobeOption = [] { return !AI_Options || AI_Options->ShowWeather; };
  SetWeatherGlobeHooks(weather);

  TreeFrameHooks trees;
  trees.treesShown = [] { return !AI_Options || AI_Options->ShowTrees; };
  trees.sessionPhase = [] { return Net_Session ? Net_Session->phase : 0; };
  trees.turnLengthMs = [] { return Net_Session ? Net_Session->turnLength : 0; };
  SetTreeFrameHooks(trees);

  EffectControllerHooks effects;
  effects.create = [] { CreateEffectControllers(); };
  effects.clearAll = [] { ClearEffectControllers(); };
  effects.destroy = [] { DeleteEffectControllers(); };
  SetEffectControllerHooks(effects);
}

// What the buildings and the victory flags read of the battle. The victory
// locations are the chosen battle's; until the computer opponent's ownership
// map is built, a location is held by the side the battle file gives it.
void ConnectSceneryBattleHooks() {
  BuildingBattleHooks buildings;
  buildings.markOccupiedBuildings = [](void (*mark)(int32_t)) {
    const scenario* battle = GetCurrentScenario();
    if (!battle) return;
    const bool everyone = App_RevealAll || (AI_Options && AI_Options->ShowAllUnits);
    for (const soldier* s = battle->soldier_list; s; s = s->next_in_battle) {
      if (s->building >= 0 && (everyone || s->side == LocalSide())) mark(s->building);
    }
  };
  buildings.setCellOnFire = [](int32_t x, int32_t z) {
    TerrainCellGrid* grid = TheTerrainCellGrid;
    if (grid && grid->Contains(x, z)) grid->SetCellWord(x, z, grid->CellWord(x, z) | kCellBurningBit);
  };
  // The element grid's tile, the cell word and the occupancy grid's copy
  // take the type together.
  buildings.setCellTerrainType = [](int32_t x, int32_t z, int32_t type) {
    TerrainCellGrid* grid = TheTerrainCellGrid;
    if (grid && grid->Contains(x, z)) grid->SetTerrainType(grid->CellIndex(x, z), type);
  };
  SetBuildingBattleHooks(buildings);

  VictoryFlagHooks flags;
  flags.locationCount = [] { return CurrentBattle() ? CurrentBattle()->GetVictoryLocationCount() : -1; };
  flags.location = [](int32_t i, int32_t* x, int32_t* z, int32_t* points) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle || i < 0 || i >= battle->GetVictoryLocationCount()) return false;
    const BK_GameSystem::MapSquare square = battle->GetVictoryLocationPosition(i);
    *x = square.x;
    *z = square.z;
    *points = battle->GetVictoryLocationState(i).pointValue;
    return true;
  };
  flags.queryOwnership = [](int32_t x, int32_t z) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    for (int32_t i = 0; battle && i < battle->GetVictoryLocationCount(); ++i) {
      if (battle->GetVictoryLocationPosition(i) != BK_GameSystem::MapSquare{x, z}) continue;
      const int32_t side = battle->GetVictoryLocationState(i).initialController;
      return side == 0 || side == 1 ? side : -1;
    }
    return -1;
  };
  flags.terrainGridSize = [](int32_t* width, int32_t* depth) {
    if (!TheTerrainCellGrid) return false;
    *width = TheTerrainCellGrid->width;
    *depth = TheTerrainCellGrid->height;
    return true;
  };
  flags.setDangerOwner = [](int32_t cell, uint8_t owner) {
    if (DangerCell* c = TheDangerMap ? TheDangerMap->Cell(cell) : nullptr) c->owner = static_cast<int8_t>(owner);
  };
  flags.resolveOwner = [](int32_t cell, int32_t* owner) {
    if (!TheDangerMap || !TheDangerMap->Cell(cell)) return false;
    *owner = TheDangerMap->ResolveOwner(cell);
    return true;
  };
  flags.closeCellToVehicles = [](int32_t x, int32_t z) {
    const TerrainCellGrid* grid = TheTerrainCellGrid;
    OccupancyGrid* occupancy = TheOccupancyGrid;
    if (!grid || !occupancy || !grid->Contains(x, z)) return;
    if (OccupancyCell* c = occupancy->Cell(grid->CellIndex(x, z))) c->flags |= kOccupancyBlockedMask;
  };
  flags.battleRunning = [] { return GetCurrentScenario() && GetCurrentScenario()->running; };
  // Captures and losses go to the log the battle's own messages go to.
  flags.postBattleEvent = [](int32_t code, int32_t side) { GetBattleMessageHooks().postBattleEvent(code, side); };
  SetVictoryFlagHooks(flags);
}

void ConnectBattleHooks() {
  BattleWorldHooks world;
  world.loadBattleWorld = [](const char* path) { LoadBattleWorld(path); };
  world.unloadBattleWorld = [] { return UnloadBattleWorld(); };
  SetBattleWorldHooks(world);

  SessionLinkHooks link;
  link.sessionConnected = [] { return Net_Session && Net_Session->connected; };
  SetSessionLinkHooks(link);

  CoverBuildHooks cover;
  cover.renderFrame = [] { Render(); };
  SetCoverBuildHooks(cover);
}

// What the battle asks of the players manager, what the players manager
// asks of the options and the chosen battle, and what the battle start asks
// of the chosen battle, the options and the computer opponent.
void ConnectPlayerHooks() {
  PlayerHooks players;
  players.playerOfSide = [](int32_t side) { return ThePlayerManager->PlayerOfSide(side); };
  players.sideOfPlayer = [](int32_t player) { return ThePlayerManager->SideOfPlayer(player); };
  players.playerHome = [](int32_t player, int32_t* x, int32_t* z) {
    if (!ThePlayerManager->PlayerAt(player)) return false;
    float dx = 0.0f;
    float dz = 0.0f;
    ThePlayerManager->EnemyDirectionOfPlayer(player, &dx, &dz);
    *x = static_cast<int32_t>(dx);
    *z = static_cast<int32_t>(dz);
    return true;
  };
  players.onGroupOrdersDone = [](int32_t group) { ThePlayerManager->StartGroup(group); };
  players.isNetworkGame = [] { return ThePlayerManager->IsNetworkGame(); };
  players.playerCount = [] { return ThePlayerManager->PlayerCount(); };
  players.forceListOfPlayer = [](int32_t player) {
    std::vector<ForceListEntry> entries;
    const BKAI::GroupList& list = ThePlayerManager->ForceListOfPlayer(player);
    for (int32_t i = 0; i < list.Count(); ++i) {
      const BKAI::GroupList::Entry* e = list.GetEntry(i);
      entries.push_back(ForceListEntry{e->type, e->count, e->extra});
    }
    return entries;
  };
  players.removeForceGroups = [](int32_t player, const std::vector<int32_t>& types) {
    BKAI::GroupList working = ThePlayerManager->ForceListOfPlayer(player);
    for (int32_t type : types) working.RemoveGroup(type);
    ThePlayerManager->MergeForceList(player, working);
  };
  players.buyComputerForces = [] { ThePlayerManager->BuyComputerForces(); };
  SetPlayerHooks(players);

  PlayerManagerHooks manager;
  manager.playerName = [] { return AI_Options ? AI_Options->PlayerName : PlayerManagerHooks{}.playerName(); };
  manager.gameKind = [] { return AI_Options ? AI_Options->GameKind : PlayerManagerHooks{}.gameKind(); };
  manager.sideScoreLevel = [](int32_t side) {
    return AI_Options && (side == 0 || side == 1) ? AI_Options->SideScoreLevel[side]
                                                  : PlayerManagerHooks{}.sideScoreLevel(side);
  };
  manager.battleForces = [](int32_t side, BKAI::GroupList* groups, BKAI::GroupList* reserve, int32_t* points) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle) return false;
    *groups = battle->GetGroupList(side);
    *reserve = battle->GetReserveList(side);
    *points = battle->GetPurchasePoints(side);
    return true;
  };
  SetPlayerManagerHooks(manager);

  BattleStartHooks start;
  start.currentBattle = [](CurrentBattleFiles* out) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle) return false;
    out->world = battle->GetWorldFileNameUnstripped();
    out->battle = battle->GetFileName();
    // Without a campaign every battle stands alone: nothing was saved.
    out->operationFresh = true;
    return true;
  };
  start.levelSetting = [] { return AI_Options ? AI_Options->AccuracyLevel : BattleStartHooks{}.levelSetting(); };
  start.gameKind = [] { return AI_Options ? AI_Options->GameKind : BattleStartHooks{}.gameKind(); };
  start.saveFilePath = [] { return AI_Options ? AI_Options->GetSaveFilePath() : String(); };
  start.initMapManager = [] { TheMapManager->Init(); };
  start.setMapSize = [](int32_t width, int32_t depth) { TheMapManager->SetSize(width, depth); };
  start.importScenarioPoints = [] {
    TheMapManager->ImportScenarioPoints();
    TheMapManager->ImportScenarioAreas();
  };
  start.mapManagerBattleStart = [] { TheMapManager->AnalyseBattleStart(); };
  start.shutdownMapManager = [] { TheMapManager->Shutdown(); };
  start.startPlayers = [] { ThePlayerManager->InitDebugLog(); };
  start.idlePlayers = [] { ThePlayerManager->RequestInput(BKAI::kManagerIdle); };
  start.shutdownPlayers = [] { ThePlayerManager->Shutdown(); };
  SetBattleStartHooks(start);
}

// The options object's settings as the battle, the sound player and the
// console read them; before the options exist each gives its default.
void ConnectOptionHooks() {
  BattleOptionsHooks battle;
  battle.moraleFrozen = [] { return AI_Options && AI_Options->MoraleOff; };
  battle.variationOff = [] { return AI_Options && AI_Options->FixedSoldierAttributes; };
  battle.localSide = [] { return AI_Options ? AI_Options->PlayerSide : BattleOptionsHooks{}.localSide(); };
  battle.artilleryDelay = [] {
    return AI_Options ? AI_Options->ArtillerySupportDelay : BattleOptionsHooks{}.artilleryDelay();
  };
  battle.airDelay = [] { return AI_Options ? AI_Options->AirSupportDelay : BattleOptionsHooks{}.airDelay(); };
  battle.navalDelay = [] { return AI_Options ? AI_Options->NavalSupportDelay : BattleOptionsHooks{}.navalDelay(); };
  battle.soundEffectsOn = [] { return !AI_Options || AI_Options->EngineSounds; };
  SetBattleOptionsHooks(battle);

  SoundOptionHooks sound;
  sound.musicOn = [] { return !AI_Options || AI_Options->MusicOn; };
  sound.ambience = [] { return AI_Options ? AI_Options->Ambience : SoundOptionHooks{}.ambience(); };
  sound.frenchVoicesInFrench = [] { return !AI_Options || AI_Options->FrenchVoicesInFrench; };
  sound.germanVoicesInGerman = [] { return AI_Options && AI_Options->GermanVoicesInGerman; };
  SetSoundOptionHooks(sound);

  ConsoleOptionHooks console;
  console.groupRing = [] { return !AI_Options || AI_Options->GroupRing; };
  console.setGroupRing = [](bool on) {
    if (AI_Options) AI_Options->GroupRing = on;
  };
  SetConsoleOptionHooks(console);
}

void ConnectInterfaceHooks() {
  EnvironmentDeviceHooks device;
  device.device = [] { return EnvLib_Device; };
  SetEnvironmentDeviceHooks(device);

  PauseHooks pause;
  pause.sessionPaused = [] { return Net_Session && Net_Session->paused; };
  pause.pauseControl = [] { return AI_Options && AI_Options->PauseControl; };
  SetPauseHooks(pause);

  GammaHooks gamma;
  gamma.setGamma = [](float brightness) { SetGamma(brightness); };
  SetGammaHooks(gamma);

  WorldPickHooks pick;
  pick.battleCamera = [] { return TheCamera.GetRwCamera(); };
  pick.findAgainstLineAll = [](const RwV3d& start, const RwV3d& end, int32_t mask, std::vector<PickHit>& hits) {
    const bool hit = Collideable::FindAgainstLineAll(start, end, mask);
    hits.clear();
    for (int32_t i = 0; i < CollisionHitCount; ++i) {
      const CollisionHit& record = CollisionHitList[i];
      hits.push_back(PickHit{record.tag, record.type, RwV3d{record.x, record.y, record.z}});
    }
    return hit;
  };
  SetWorldPickHooks(pick);

  UnitSelectionHooks selection;
  selection.orderEntryControllerExists = [] { return TheOrderEntryController != nullptr; };
  selection.orderModeActive = [] { return TheOrderEntryController && TheOrderEntryController->mode != 0; };
  SetUnitSelectionHooks(selection);

  ConsoleBattleFileHooks battleFiles;
  battleFiles.saveScenario = [](const char* name) { scenario_file::save_scn(name); };
  SetConsoleBattleFileHooks(battleFiles);

  SoundListenerHooks listener;
  listener.battleRunning = [] { return GetCurrentScenario() && GetCurrentScenario()->running; };
  listener.cameraPosition = [] { return *TheCamera.GetPosition(); };
  SetSoundListenerHooks(listener);

  ConsoleWorldSettingHooks worldSettings;
  worldSettings.weatherGlobeActive = &WeatherGlobeActive;
  worldSettings.weatherGlobeScale = &WeatherGlobeScale;
  worldSettings.waterFrameCount = &WaterMaxFrames;
  worldSettings.waterFrameDivider = &WaterFrameDivider;
  worldSettings.grassClipDistanceSq = &GrassClipDistanceSq;
  SetConsoleWorldSettingHooks(worldSettings);
}

// The screen after the intro. The command line's lobbies are not screens
// yet, so every choice of App_InitialScreen opens the main menu.
void ConnectFrontEndHooks() {
  FrontEndHooks frontEnd;
  frontEnd.initialScreen = []() -> GameWindowClass* { return &TheMainMenuScreen; };
  SetFrontEndHooks(frontEnd);
}

}  // namespace

void ConnectHooks() {
  ConnectWorldHooks();
  ConnectBattleHooks();
  ConnectSceneryBattleHooks();
  ConnectPlayerHooks();
  ConnectInterfaceHooks();
  ConnectOptionHooks();
  ConnectFrontEndHooks();
}
