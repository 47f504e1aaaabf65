/*
 * Fills hook sets with small functions that forward to the program's global objects: the options,
 * the session, the chosen battle, the managers, the grids and the screens. A Connect function
 * builds a set on the stack, assigns its members and hands it to the set's own setter, so an
 * unassigned member keeps what the default constructor gave it. The lambdas capture nothing and
 * look their globals up when called, so the wiring can run before those objects exist and follows
 * them when they are replaced. Many answer with a default, false, 0 or -1 while their object is
 * absent; others use it directly and need it to exist by the time of the call.
 */
#include "app/Wiring.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "app/BattleUiWiring.h"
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
#include "battle/SelectList.h"
#include "battle/SessionLinkHooks.h"
#include "battle/SessionTurnHooks.h"
#include "battle/scenario.h"
#include "battle/scenario_file.h"
#include "battle/soldier.h"
#include "battleui/InGamePanel.h"
#include "battleui/InGameScreen.h"
#include "battleui/OrderEntryController.h"
#include "behaviour/CoverBuildHooks.h"
#include "behaviour/DangerMap.h"
#include "behaviour/FogOfWarHooks.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Battle.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/SavedGame.h"
#include "interface/ConsoleCommands.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputHooks.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/SoundPlayer.h"
#include "interface/Texture.h"
#include "net/NetHooks.h"
#include "net/Order.h"
#include "net/Replay.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "net/SessionMessageHooks.h"
#include "net/Transport.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "opponent/CTaskForce.h"
#include "opponent/MapManagerHooks.h"
#include "opponent/PlayerManagerHooks.h"
#include "opponent/TaskForceScreenHooks.h"
#include "screens/DebriefingScreen.h"
#include "screens/FrontEndHooks.h"
#include "screens/LobbyScreen.h"
#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MapScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/StrategicScreen.h"
#include "screens/TaskForceScreen.h"
#include "visuals/EffectControllers.h"
#include "visuals/SelectionRectangle.h"
#include "visuals/SoldierDataGraphicsController.h"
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
  // The null test comes first and cuts the expression short, so a program without a session reads
  // as neither stalled nor paused.
  session.stalled = [] { return Net_Session && Net_Session->stalled; };
  session.paused = [] { return Net_Session && Net_Session->paused; };
  SetSessionFlagHooks(session);

  CameraHeightHooks heights;
  // A temporary CameraHeightHooks{} is asked for the fallback, which keeps the default limit in
  // one place, the hook set's own definition. Asking the installed set instead would come back to
  // this very lambda and recurse without end for as long as the options are missing.
  heights.minimumHeight = [] { return AI_Options ? AI_Options->CameraMinHeight : CameraHeightHooks{}.minimumHeight(); };
  heights.maximumHeight = [] { return AI_Options ? AI_Options->CameraMaxHeight : CameraHeightHooks{}.maximumHeight(); };
  SetCameraHeightHooks(heights);

  CameraTerrainHooks terrain;
  // Valid columns run from 0 to width - 1 and rows from 0 to height - 1: on a grid 64 wide, column
  // 63 is accepted and column 64 refused. On false *index is left as it was, so the caller must
  // test the result before using it.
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
  // Written as "no options, or the option is on", the test gives true until the options exist. The
  // same form is used for treesShown below, so weather and trees both start out shown.
  weather.weatherGlobeOption = [] { return !AI_Options || AI_Options->ShowWeather; };
  SetWeatherGlobeHooks(weather);

  TreeFrameHooks trees;
  trees.treesShown = [] { return !AI_Options || AI_Options->ShowTrees; };
  // Phase and turn length both read 0 without a session. A caller that divides by the turn length
  // has to allow for that.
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
// locations are the chosen battle's; each is held at first by the side
// whose deployment area its square lies in.
void ConnectSceneryBattleHooks() {
  BuildingBattleHooks buildings;
  // Walks the battle's linked list of soldiers and reports the building of those that are in one;
  // a negative building number means none. The callback runs once per soldier, not once per
  // building: three local soldiers in building 4 give mark(4) three times, so mark has to tolerate
  // repeats. Without a battle it is not called at all.
  buildings.markOccupiedBuildings = [](void (*mark)(int32_t)) {
    const scenario* battle = GetCurrentScenario();
    if (!battle) return;
    // Worked out once before the walk, since neither switch depends on the soldier. Either one
    // lifts the side test below, and then buildings held by the other side are marked too.
    const bool everyone = App_RevealAll || (AI_Options && AI_Options->ShowAllUnits);
    for (const soldier* s = battle->soldier_list; s; s = s->next_in_battle) {
      if (s->building >= 0 && (everyone || s->side == LocalSide())) mark(s->building);
    }
  };
  // The cell's word is read, the burning bit is added and the word is written back, so the other
  // bits in it survive. Setting a cell on fire twice changes nothing more, and a square outside
  // the grid is ignored.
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
  // -1 means that no battle is chosen, while 0 is a battle without victory locations; the caller
  // can tell the two apart.
  flags.locationCount = [] { return CurrentBattle() ? CurrentBattle()->GetVictoryLocationCount() : -1; };
  // The index is checked against the same count that locationCount reports, so it runs from 0 to
  // count - 1. The outputs are written after the checks have passed; on false they hold whatever
  // the caller put there.
  flags.location = [](int32_t i, int32_t* x, int32_t* z, int32_t* points) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle || i < 0 || i >= battle->GetVictoryLocationCount()) return false;
    const BK_GameSystem::MapSquare square = battle->GetVictoryLocationPosition(i);
    *x = square.x;
    *z = square.z;
    *points = battle->GetVictoryLocationState(i).pointValue;
    return true;
  };
  // TheMapManager is used here without a null test, unlike the grids and the danger map around it,
  // so it must exist before the flags ask who owns a square.
  flags.queryOwnership = [](int32_t x, int32_t z) { return TheMapManager->QueryOwnership(x, z); };
  // The grid's height is its extent along z, counted in rows, and is handed out as the depth. It
  // has nothing to do with the elevation of the ground.
  flags.terrainGridSize = [](int32_t* width, int32_t* depth) {
    if (!TheTerrainCellGrid) return false;
    *width = TheTerrainCellGrid->width;
    *depth = TheTerrainCellGrid->height;
    return true;
  };
  // The owner arrives unsigned and is stored signed: 0 and 1 stay as they are, while 255 is stored
  // as -1. A cell that the danger map does not have, or a missing map, makes the call do nothing.
  flags.setDangerOwner = [](int32_t cell, uint8_t owner) {
    if (DangerCell* c = TheDangerMap ? TheDangerMap->Cell(cell) : nullptr) c->owner = static_cast<int8_t>(owner);
  };
  // Gives false both when there is no danger map and when the map has no such cell, and leaves
  // *owner alone in either case. ResolveOwner is thus reached with a cell known to exist.
  flags.resolveOwner = [](int32_t cell, int32_t* owner) {
    if (!TheDangerMap || !TheDangerMap->Cell(cell)) return false;
    *owner = TheDangerMap->ResolveOwner(cell);
    return true;
  };
  // The terrain grid turns the square into an index and the occupancy grid is then addressed with
  // that same index, so the two grids must number their cells alike. The blocked bits are added to
  // the flags, which keeps the others; nothing here takes them away again.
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
  // Takes the pair of floats from EnemyDirectionOfPlayer and cuts them down to whole numbers
  // towards zero: 12.7 becomes 12 and -12.7 becomes -12. The locals start at 0, so the outputs are
  // defined even if that call writes nothing. An unknown player gives false with x and z
  // untouched.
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
  // Copies the manager's list entry by entry, in its order, into plain ForceListEntry values. The
  // caller gets a vector of its own, so changing it does not alter the player's force list;
  // removeForceGroups below is the way to do that.
  players.forceListOfPlayer = [](int32_t player) {
    std::vector<ForceListEntry> entries;
    const BKAI::GroupList& list = ThePlayerManager->ForceListOfPlayer(player);
    for (int32_t i = 0; i < list.Count(); ++i) {
      const BKAI::GroupList::Entry* e = list.GetEntry(i);
      entries.push_back(ForceListEntry{e->type, e->count, e->extra});
    }
    return entries;
  };
  // Works on a copy of the player's list: the groups are taken out of the copy, and the manager
  // then receives the result in one MergeForceList call. A type that stands twice in the vector is
  // passed to RemoveGroup twice, so duplicates are not harmless by default.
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
  // SideScoreLevel is an array indexed by side, so the side is checked before it is used as an
  // index. Anything but 0 or 1 gets the default set's answer, as does any side while there are no
  // options.
  manager.sideScoreLevel = [](int32_t side) {
    return AI_Options && (side == 0 || side == 1) ? AI_Options->SideScoreLevel[side]
                                                  : PlayerManagerHooks{}.sideScoreLevel(side);
  };
  // Fills all three outputs from the chosen battle or none of them. The caller passes in lists
  // that it owns, and they are overwritten, not added to.
  manager.battleForces = [](int32_t side, BKAI::GroupList* groups, BKAI::GroupList* reserve, int32_t* points) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle) return false;
    *groups = battle->GetGroupList(side);
    *reserve = battle->GetReserveList(side);
    *points = battle->GetPurchasePoints(side);
    return true;
  };
  SetPlayerManagerHooks(manager);

  MapManagerHooks map;
  map.controlLocationCount = [] { return CurrentBattle() ? CurrentBattle()->GetControlSquareCount() : -1; };
  // Follows the same contract as the victory locations: -1 from the count without a battle,
  // indices from 0 to count - 1, and outputs written on success alone. The square's flag is what
  // leaves here as value.
  map.controlLocation = [](int32_t i, int32_t* x, int32_t* z, int32_t* value, int32_t* side) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle || i < 0 || i >= battle->GetControlSquareCount()) return false;
    const BK_GameSystem::ControlSquare square = battle->GetControlSquare(i);
    *x = square.x;
    *z = square.z;
    *value = square.flag;
    *side = square.side;
    return true;
  };
  map.victoryLocationCount = [] { return CurrentBattle() ? CurrentBattle()->GetVictoryLocationCount() : -1; };
  // Reads the same locations by the same index as the victory flags' hook in
  // ConnectSceneryBattleHooks, but also hands out the current controller. A change to how
  // locations are numbered has to reach both.
  map.victoryLocation = [](int32_t i, int32_t* x, int32_t* z, int32_t* control, int32_t* points) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle || i < 0 || i >= battle->GetVictoryLocationCount()) return false;
    const BK_GameSystem::MapSquare square = battle->GetVictoryLocationPosition(i);
    *x = square.x;
    *z = square.z;
    *control = battle->GetVictoryLocationState(i).currentController;
    *points = battle->GetVictoryLocationState(i).pointValue;
    return true;
  };
  SetMapManagerHooks(map);

  BattleStartHooks start;
  // The battle is tested but the campaign is not, so a chosen battle must come with a current
  // campaign; the early return keeps CurrentCampaign() from being used when nothing is chosen. On
  // false the caller's CurrentBattleFiles stays as it was.
  start.currentBattle = [](CurrentBattleFiles* out) {
    const BK_GameSystem::Battle* battle = CurrentBattle();
    if (!battle) return false;
    out->world = battle->GetWorldFileNameUnstripped();
    out->battle = battle->GetFileName();
    // A later battle of an operation under way takes the groups that
    // survived the one before from the saved game.
    out->operationFresh = CurrentCampaign()->IsCurrentOperationFresh();
    return true;
  };
  start.levelSetting = [] { return AI_Options ? AI_Options->AccuracyLevel : BattleStartHooks{}.levelSetting(); };
  start.gameKind = [] { return AI_Options ? AI_Options->GameKind : BattleStartHooks{}.gameKind(); };
  start.saveFilePath = [] { return BK_GameSystem::SavedGamePathForBattleStart(); };
  start.initMapManager = [] { TheMapManager->Init(); };
  start.setMapSize = [](int32_t width, int32_t depth) { TheMapManager->SetSize(width, depth); };
  // Side 0's control locations go in before side 1's, and the victory
  // locations after both, each held at first by its square's area.
  start.importScenarioPoints = [] {
    TheMapManager->ImportControlAreas();
    TheMapManager->ImportVictoryLocations();
  };
  // One hook runs two steps of the map manager, the cell corners first and the frontiers after
  // them. Keep the pair together and in this order when adding to it.
  start.mapManagerBattleStart = [] {
    TheMapManager->ComputeCellCorners();
    TheMapManager->BuildFrontiers();
  };
  start.shutdownMapManager = [] { TheMapManager->Shutdown(); };
  // Opens the debug log and does no more, whatever the member's name suggests. The computer
  // players have a callback of their own, startComputerPlayers in ConnectSessionHooks.
  start.startPlayers = [] { ThePlayerManager->InitDebugLog(); };
  start.idlePlayers = [] { ThePlayerManager->RequestInput(BKAI::kManagerIdle); };
  start.shutdownPlayers = [] { ThePlayerManager->Shutdown(); };
  SetBattleStartHooks(start);
}

// The options object's settings as the battle, the sound player and the
// console read them; before the options exist each gives its default.
void ConnectOptionHooks() {
  // The form of the null test carries the default. "AI_Options && x" is false before the options
  // exist, so morale is not frozen and variation is not off; "!AI_Options || x" is true, so sound
  // effects are on. Swapping the forms would show only during that early time, which makes the
  // mistake easy to miss. Numbers such as the delays take their default from a temporary hook set
  // instead.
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
  // The two voice settings differ in their defaults: without options the French voices speak
  // French, while the German ones do not speak German.
  sound.frenchVoicesInFrench = [] { return !AI_Options || AI_Options->FrenchVoicesInFrench; };
  sound.germanVoicesInGerman = [] { return AI_Options && AI_Options->GermanVoicesInGerman; };
  SetSoundOptionHooks(sound);

  ConsoleOptionHooks console;
  console.groupRing = [] { return !AI_Options || AI_Options->GroupRing; };
  // Without options the new value is dropped, and groupRing goes on answering true. Once they
  // exist, the value lands in the field that groupCounter further down also reads, so a change
  // from the console reaches both readers at their next call.
  console.setGroupRing = [](bool on) {
    if (AI_Options) AI_Options->GroupRing = on;
  };
  SetConsoleOptionHooks(console);

  // Each machine draws its own side; the free-deployment switch has no key
  // that sets it, so it keeps its stand-in.
  FogOfWarHooks fog;
  // Takes the side from the global PlayerSide, whereas localSide above reads the options'
  // PlayerSide. These are two variables, so code that changes one must see to the other if the fog
  // is to match.
  fog.playerSide = [] { return PlayerSide; };
  fog.revealAll = [] { return AI_Options && AI_Options->ShowAllUnits; };
  fog.viewDistance = [] { return AI_Options ? AI_Options->ViewDistance : FogOfWarHooks{}.viewDistance(); };
  SetFogOfWarHooks(fog);

  MarkOptionHooks marks;
  marks.fallenMarks = [] { return !AI_Options || AI_Options->ShowCasualtyMarks; };
  marks.allSoldierMarks = [] { return !AI_Options || AI_Options->ShowUnitMarks; };
  marks.groupCounter = [] { return !AI_Options || AI_Options->GroupRing; };
  SetMarkOptionHooks(marks);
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
  // The query leaves its hits in the globals CollisionHitList and CollisionHitCount. They are
  // copied out at once, so the caller's vector does not depend on what a later query puts there.
  // Old contents of hits are always cleared, also when nothing was found, and the return value is
  // the query's own answer, not a test of whether the vector is empty.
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

  SelectionRectangleHooks rectangle;
  rectangle.hidden = [] { return TheSelectionRectangle.IsHidden(); };
  rectangle.setFirstCorner = [](const RwV3d& corner) { TheSelectionRectangle.SetFirstCorner(corner); };
  rectangle.show = [] { TheSelectionRectangle.Show(); };
  rectangle.setSecondCorner = [](const RwV3d& corner) { TheSelectionRectangle.SetSecondCorner(corner); };
  // The step length is read from App_StepSeconds at the moment of the update, so the caller need
  // not pass any time along.
  rectangle.update = [] { TheSelectionRectangle.Update(App_StepSeconds); };
  rectangle.hide = [] { TheSelectionRectangle.Hide(); };
  SetSelectionRectangleHooks(rectangle);

  UnitSelectionHooks selection;
  selection.orderEntryControllerExists = [] { return TheOrderEntryController != nullptr; };
  selection.orderModeActive = [] { return TheOrderEntryController && TheOrderEntryController->mode != 0; };
  // The panel hears of the box only if there is a battle, the search succeeds and at least one
  // group is in the list. An empty box therefore makes no call to SelectClickedUnit and does not
  // itself touch the selection.
  selection.selectGroupsInBox = [](const RwV3d& first, const RwV3d& second) {
    scenario* battle = GetCurrentScenario();
    TQ_AI::SelectList groups;
    if (battle && battle->select_groups_in_box(first, second, groups, true) && groups.GetCount() > 0) {
      InGamePanel::SelectClickedUnit(groups);
    }
  };
  selection.soldierOfCollisionBody = [](const void* object) { return SoldierOfHit(object); };
  // A null soldier counts as not local, so the answer for a hit that belongs to no soldier can be
  // passed straight in. hudSelectSoldier ignores null in the same way and hands the panel the
  // soldier's index, not the pointer.
  selection.isLocalSide = [](const soldier* unit) { return unit && unit->side == LocalSide(); };
  selection.hudSelectSoldier = [](const soldier* unit) {
    if (unit) InGamePanel::SelectSoldier(unit->index);
  };
  SetUnitSelectionHooks(selection);

  SoldierMonitorHooks monitors;
  monitors.refreshSoldierMonitors = [](int32_t group) { InGamePanel::HighlightGroup(group); };
  SetSoldierMonitorHooks(monitors);

  ConsoleBattleFileHooks battleFiles;
  battleFiles.saveScenario = [](const char* name) { scenario_file::save_scn(name); };
  SetConsoleBattleFileHooks(battleFiles);

  SoundListenerHooks listener;
  listener.battleRunning = [] { return GetCurrentScenario() && GetCurrentScenario()->running; };
  // Dereferences the camera's position and returns a copy, so the listener gets the place as it
  // was at the call and holds no pointer into the camera.
  listener.cameraPosition = [] { return *TheCamera.GetPosition(); };
  SetSoundListenerHooks(listener);

  ConsoleWorldSettingHooks worldSettings;
  // These members are addresses of the variables themselves, not functions. A write through one
  // takes effect directly, with no check or notice in between, and the variables must outlive the
  // installed hook set.
  worldSettings.weatherGlobeActive = &WeatherGlobeActive;
  worldSettings.weatherGlobeScale = &WeatherGlobeScale;
  worldSettings.waterFrameCount = &WaterMaxFrames;
  worldSettings.waterFrameDivider = &WaterFrameDivider;
  worldSettings.grassClipDistanceSq = &GrassClipDistanceSq;
  SetConsoleWorldSettingHooks(worldSettings);
}

// What the session's messages ask of the players manager, the options
// object and the current campaign: a single battle, an operation or a
// campaign, checked, loaded and sent with all its files. The task-force
// screen keeps its stand-ins until it is built.
void ConnectSessionMessageHooks() {
  SessionMessageHooks messages;
  messages.setLocalPlayer = [](const String& name, int32_t side) { ThePlayerManager->SetLocalPlayer(name, side); };
  // Gathers the options into the form that is sent. It is the counterpart of applySetup below: a
  // setting added to one has to be added to the other, or it is lost on the way. Without options
  // the caller gets a default-constructed setup.
  messages.readSetup = [] {
    TQ_Net::ScenarioSetup s;
    if (!AI_Options) return s;
    const TQ_AI::AIOptionsC& o = *AI_Options;
    s.gameKind = o.GameKind;
    s.timeLimit = o.TimeLimit;
    s.gameSpeed = o.GameSpeed;
    s.sideScoreLevel[0] = o.SideScoreLevel[0];
    s.sideScoreLevel[1] = o.SideScoreLevel[1];
    // The four realism slots are known by position alone: 0 morale, 1 fixed attributes, 2 all
    // units shown, 3 victory location hold. applySetup unpacks them in the same order, so both
    // lists must change together.
    s.realism[0] = o.MoraleOff;
    s.realism[1] = o.FixedSoldierAttributes;
    s.realism[2] = o.ShowAllUnits;
    s.realism[3] = o.VictoryLocationHold;
    s.hostSide = o.PlayerSide;
    s.setupLevel = o.AccuracyLevel;
    s.customBattle = o.SavedGame;
    s.autoPause = o.AutoPause;
    s.autoPauseSeconds = o.AutoPauseSeconds;
    s.cameraWhilePaused = o.PauseControl;
    s.airDelay = o.AirSupportDelay;
    s.artilleryDelay = o.ArtillerySupportDelay;
    s.navalDelay = o.NavalSupportDelay;
    return s;
  };
  // Writes a received setup into the options; without options it is dropped. The switches become
  // true for any value other than 0, so a 2 is stored as true.
  messages.applySetup = [](const TQ_Net::ScenarioSetup& s, int32_t localSide) {
    if (!AI_Options) return;
    TQ_AI::AIOptionsC& o = *AI_Options;
    o.GameKind = s.gameKind;
    o.TimeLimit = s.timeLimit;
    o.GameSpeed = s.gameSpeed;
    o.SideScoreLevel[0] = s.sideScoreLevel[0];
    o.SideScoreLevel[1] = s.sideScoreLevel[1];
    o.MoraleOff = s.realism[0] != 0;
    o.FixedSoldierAttributes = s.realism[1] != 0;
    o.ShowAllUnits = s.realism[2] != 0;
    o.VictoryLocationHold = s.realism[3] != 0;
    // The side comes from the localSide argument and not from the setup's hostSide, which this
    // function does not use. Copying hostSide would give the receiving player the host's own side.
    o.PlayerSide = localSide;
    o.AccuracyLevel = s.setupLevel;
    o.SavedGame = s.customBattle != 0;
    o.AutoPause = s.autoPause != 0;
    o.AutoPauseSeconds = s.autoPauseSeconds;
    o.PauseControl = s.cameraWhilePaused != 0;
    // The three delays go in through setters, unlike the plain assignments above, while readSetup
    // reads them back as fields.
    o.SetAirSupportDelay(s.airDelay);
    o.SetArtillerySupportDelay(s.artilleryDelay);
    o.SetNavalSupportDelay(s.navalDelay);
  };
  messages.currentScenario = [](String* fileName, uint8_t* checksum) {
    const BK_GameSystem::Campaign* campaign = CurrentCampaign();
    if (!campaign) return false;
    *fileName = campaign->GetFileName();
    *checksum = campaign->GetChecksum();
    return true;
  };
  // Picks the checksum function by the kind of game. The last return is spelled uint8_t{0} because
  // the returns of a lambda without a stated type must all agree; a bare 0 would be an int. An
  // unknown kind gives 0, which an 8-bit checksum can also reach, so 0 alone does not prove an
  // unknown kind.
  messages.scenarioChecksum = [](int32_t gameKind, const String& fileName) {
    if (gameKind == BK_GameSystem::kCampaign) return ChecksumCampaignFile(fileName);
    if (gameKind == BK_GameSystem::kOperation) return ChecksumOperationFile(fileName);
    if (gameKind == BK_GameSystem::kSingleBattle) return ChecksumBattleFile(fileName);
    return uint8_t{0};
  };
  messages.loadScenario = [](int32_t gameKind, const String& fileName) {
    // The range test relies on the kinds being numbered without gaps from single battle to
    // campaign. It stands before the &&, so a kind outside the range gives false and
    // SelectScenarioFile is never called for it.
    return gameKind >= BK_GameSystem::kSingleBattle && gameKind <= BK_GameSystem::kCampaign &&
           SelectScenarioFile(fileName.GetNarrow(), gameKind);
  };
  // The campaign lists a file once for every use (a wrapped battle three
  // times); each goes over the link once.
  messages.scenarioFiles = [] {
    // Keeps the first appearance of each name and the campaign's order: A, B, A, A, C comes out as
    // A, B, C. The search is linear for every name, which suits a short list. Without a campaign
    // the result is empty.
    std::vector<String> files;
    if (const BK_GameSystem::Campaign* campaign = CurrentCampaign()) {
      for (const String& file : campaign->GetFileNames()) {
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
      }
    }
    return files;
  };
  messages.scenarioFileList = [](int32_t gameKind, const String& fileName) {
    return ScenarioFileNames(fileName, gameKind);
  };
  SetSessionMessageHooks(messages);

  // The screens' members of this set that no screen fills yet stay
  // stand-ins; the start-of-battle event takes the deployment areas'
  // outlines down.
  NetScreenHooks screens;
  screens.hideOwnership = [] { TheMapManager->HideOwnership(); };
  screens.resendScenarioFiles = TQ_Net::SendScenarioFiles;
  screens.onSurrender = [] { TheInGameScreen.OnSurrender(); };
  screens.onBattleEndAcknowledged = [] { TheInGameScreen.OnBattleEndAcknowledged(); };
  screens.startInGameFade = [] { TheInGameScreen.StartBattleFade(); };
  // The session's notices in the program's one message box.
  screens.closeMessageBox = MessageBoxScreen::CloseIfOpen;
  screens.showMessageBox = [](int32_t textId, int32_t style, void (*onOk)(), void (*onCancel)()) {
    multiplayer::ShowText("Session", static_cast<uint32_t>(textId), style, onOk, onCancel);
  };
  screens.otherPlayerLeft = HandleOtherPlayerLeft;
  screens.onJoinToNextScreen = [] { TheMPJoinScreen.OnJoinToNextScreen(); };
  screens.returnToClientLobby = [] {
    // Does nothing if the join screen is already on top, so a repeated call does not rebuild the
    // stack. Otherwise the stack is emptied before the push, which leaves the join screen as its
    // one window, even if it was already lying further down.
    if (!TheScreenStack || TheScreenStack->TopWindow() == &TheMPJoinScreen) return;
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMPJoinScreen);
  };
  screens.setClientReady = [] { TheMPHostScreen.SetClientReady(); };
  screens.onBothPlayersContinue = [] { TheDebriefingScreen.OnBothPlayersContinue(); };
  screens.onPeerDataLoaded = [] { TheTaskForceScreen.OnPeerDataLoaded(); };
  SetNetScreenHooks(screens);

  // The task-force message stores the other player's choice on the
  // task-force screen and tells it when both choices are in.
  TaskForceScreenHooks taskForce;
  taskForce.setPlayerTaskForce = [](const BKAI::GroupList& offered, const BKAI::GroupList& chosen, int32_t points) {
    TheTaskForceScreen.SetPlayerTaskForce(offered, chosen, points);
  };
  taskForce.onPeerTaskForceReceived = [] { TheTaskForceScreen.OnPeerTaskForceReceived(); };
  SetTaskForceScreenHooks(taskForce);
}

// What the lock-step session asks of the players manager and the options,
// what the battle asks of the session's turn, and the console's network and
// replay commands.
void ConnectSessionHooks() {
  NetPlayerHooks players;
  players.isNetworkGame = [] { return ThePlayerManager->IsNetworkGame(); };
  players.isNetworkClient = [] { return ThePlayerManager->IsNetworkClient(); };
  players.setupVersusComputer = [] { ThePlayerManager->SetupVersusComputer(); };
  players.setupHost = [] { ThePlayerManager->SetupHost(); };
  players.setupClient = [] { ThePlayerManager->SetupClient(); };
  players.setRemotePlayer = [](const String& name) { ThePlayerManager->SetRemotePlayer(name); };
  players.nameOfPlayer = [](int32_t slot) { return ThePlayerManager->NameOfPlayer(slot); };
  players.sideOfPlayer = [](int32_t slot) { return ThePlayerManager->SideOfPlayer(slot); };
  players.startComputerPlayers = [] { ThePlayerManager->StartComputerPlayers(); };
  players.clearForceLists = [] { ThePlayerManager->ClearForceLists(); };
  SetNetPlayerHooks(players);

  NetOptionsHooks options;
  options.playerName = [] { return AI_Options ? AI_Options->PlayerName : NetOptionsHooks{}.playerName(); };
  options.ambience = [] { return AI_Options ? AI_Options->Ambience : NetOptionsHooks{}.ambience(); };
  SetNetOptionsHooks(options);

  // A session that exists but has not started also falls back to the frame's count; the session's
  // turn is used once started is set.
  SessionTurnHooks turns;
  // The session counts the turns of a battle it runs; a battle played
  // without one (headless, by the battle run) counts them on the frame, so
  // that it obeys the same rules.
  turns.currentTurn = [] { return Net_Session && Net_Session->started ? Net_Session->turn : FrameBattleTurns(); };
  SetSessionTurnHooks(turns);

  ConsoleNetworkHooks network;
  // With a session the question goes to that session's own transport; without one it goes to the
  // free function, so the console gets an answer in either case.
  network.isSessionActive = [] {
    return Net_Session ? Net_Session->transport.isSessionActive() : dp_is_session_active();
  };
  network.startTransport = [] { return dp_startup(); };
  network.disconnect = [] {
    if (Net_Session) Net_Session->Disconnect("the console's disconnect command");
  };
  // This is an action as well as an answer: Host() runs as the second half of the test. Without a
  // session nothing is attempted and the result is false.
  network.hostSession = [] { return Net_Session && Net_Session->Host(); };
  SetConsoleNetworkHooks(network);

  ConsoleReplayHooks replays;
  replays.loadReplay = [](const char* file) { return TQ_Net::Replay::Load(String(file)); };
  replays.saveReplay = [](const char* file) { return TQ_Net::Replay::Save(String(file)); };
  // The phase is used twice, to choose the session's queue and to tell the replay which part to
  // copy, and the two must agree. Without a session nothing is copied and the result is false.
  replays.copyReplayToQueue = [](int32_t phase) {
    // The task forces' placements are made again by the battle as it loads,
    // before any replay can run: their recorded copies are left out.
    return Net_Session && TQ_Net::Replay::CopyToQueue(Net_Session->Queue(phase), phase, BKAI::IsTaskForcePlacement);
  };
  replays.resetReplayClock = [] {
    if (Net_Session) Net_Session->ResetTurnCounter();
  };
  SetConsoleReplayHooks(replays);
}

// The screen after the intro: the lobby the command line asked for, which
// makes its session by itself; the set-up screen when the command line's
// name or address was refused; else the main menu.
void ConnectFrontEndHooks() {
  FrontEndHooks frontEnd;
  // The return type is written out because the branches yield pointers to different screen
  // classes, and the casts give both arms of the conditional the common base type. The screens are
  // global objects, so whoever receives the pointer must not delete it.
  frontEnd.initialScreen = []() -> GameWindowClass* {
    switch (App_InitialScreen) {
      case InitialScreen::kHostLobby:
        return TheMPHostScreen.CommandLinePending ? static_cast<GameWindowClass*>(&TheMPHostScreen)
                                                  : static_cast<GameWindowClass*>(&TheMultiplayerScreen);
      case InitialScreen::kJoinScreen:
        return TheMPJoinScreen.CommandLinePending ? static_cast<GameWindowClass*>(&TheMPJoinScreen)
                                                  : static_cast<GameWindowClass*>(&TheMultiplayerScreen);
      default:
        return &TheMainMenuScreen;
    }
  };
  SetFrontEndHooks(frontEnd);
}

}  // namespace

// Running this twice is harmless for the sets filled here, since they are rebuilt from the same
// functions and set again. The nine Connect functions above do not call an installed hook while
// wiring, so they do not depend on one another's order. Where one hook forwards to another set, as
// postBattleEvent does, that set is fetched when the event happens and may be filled later. A new
// group needs its call added here, or its hooks keep their defaults.
void ConnectHooks() {
  ConnectSessionHooks();
  ConnectWorldHooks();
  ConnectBattleHooks();
  ConnectSceneryBattleHooks();
  ConnectPlayerHooks();
  ConnectInterfaceHooks();
  ConnectOptionHooks();
  ConnectSessionMessageHooks();
  ConnectBattleUiHooks();
  ConnectFrontEndHooks();
}
