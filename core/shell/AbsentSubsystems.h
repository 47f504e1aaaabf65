#pragma once
// Every call the shell makes into a part of the game that is not built yet,
// in one place. Each function below stands for one call site of start-up,
// shutdown, the message loop, the frame, the render sequence or the battle
// world; its comment says which subsystem fills it and what the real call
// does. Until then each does nothing, and each question answers what holds
// while that part does not exist (no session, no scenario, no screen, no
// world), so the program runs its whole cycle without them.
//
// When a subsystem arrives, its call sites here are replaced by the real
// calls (and the globals named in the comments are declared with the shell's
// globals).
#include <cstdint>

#include "platform/kit/Camera.h"
#include "platform/kit/Math.h"
#include "platform/kit/World.h"

namespace absent {

// ---- Subsystem 2: battle model (the current scenario) ----

// Shutdown step 4, while App_BattleActive: EndBattle(). Besides its own work it
// must end TheInputController's box drag and forget its picked unit
// (FinishBoxSelect, SetPickedUnit(null)): both point into the battle.
void EndBattle();
// current_scenario exists and its ended flag is set.
bool ScenarioEnded();
// current_scenario's started flag.
bool ScenarioStarted();
// The spotting pass: clear every soldier's spotted flag; then
// soldier::spot_enemies for each soldier with facts.unit_class != -1,
// state-block word 1 < 3, weapon-block word 53 not 6, 7 or 8 and crew role
// != 1; then scenario::update_group_alerts (subsystems 2 and 4).
void SpottingPass();
// scenario::run_ai, the per-frame scheduler of soldier and group thinking.
void RunScenarioAi();
// SetInitialStances' walk (subsystems 2 and 7): for each soldier of the
// current scenario with crew role 0, its animation state's stance =
// `nextStance()`, then soldier::play_animation(208, -1); afterwards
// scenario::place_teams.
void DealInitialStances(int32_t (*nextStance)());

// ---- Subsystem 3: battlefield world and scenery ----

// Start-up step 18: GetEnvironmentHandles, then App_SceneSettings,
// App_TextureManager and App_TextureDevice take the scene settings, the
// texture manager and its device.
void CopyEnvironmentHandlesAtStartup();
// Start-up step 19: ApplyTextureSearchPath.
void ApplyTextureSearchPath();
// Start-up step 23: LoadMiniData (tree and element settings, TREE_ALPHASORT).
void LoadMiniData();
// StartRenderingKit: the program's atomic text extension, attached after the
// kit's plug-ins (its result is not checked).
void AttachAtomicTextExtension();
// Shutdown steps 9 and 13.
void FreeTreeModels();
void ClearAllBuildings();
void CleanupAllClumps();
// Render: the fog colour (red, green, blue) of the scene settings
// (App_SceneSettings); black without them.
RwRGBA FogColour();
// Render: the scene settings' 256-byte fog table; null without them.
void* FogTable();
// Render: DrawDeferredAtomics, when the tree alpha-sort setting is on.
void DrawDeferredAtomicsWhenSorted();
// UpdateFrame step 4: CameraControllerClass::Update(seconds) on TheCamera, then
// SetViewerPosition with the camera's position.
void UpdateBattleCamera(float seconds);
// UpdateFrame, battle part: UpdateBuildingCutaway; VictoryFlags::Update, then
// ExplosionDebris::Update.
void UpdateBattleScenery();
// LoadBattleWorld: GameWaterAnim = new WaterAnimClass.
void CreateWaterAnim();
// LoadBattleWorld: LoadEnvironment(path).
void LoadEnvironment(const char* path);
// LoadBattleWorld: GetEnvironmentHandles, then the game-side copies GameLandSystem,
// GameSky, GameLines, GamePLines, GameElementMap, GameProjectiles,
// GameMuzzleFlashes, GameSmokes, GameDirtKickups, GameLightSystem,
// GameGrenadeExplosions, GameTracers, GameSoundPlayer.
void CopyWorldHandles();
// UnloadBattleWorld: delete GameWaterAnim.
void DeleteWaterAnim();
// UnloadBattleWorld: UnloadEnvironment; its result (always true).
bool UnloadEnvironment();
// UnloadBattleWorld: clear the copies (GameLines and GamePLines stay).
void ClearWorldHandles();
// SetCameraBoundsFromLand's inputs: the land system's tile counts along x and
// z, the element map's width and depth in cells and its three grid values
// (the world origin, copied bit for bit). False while no world exists.
struct LandBounds {
  int32_t tilesX = 0;
  int32_t tilesZ = 0;
  int32_t elementWidth = 0;
  int32_t elementDepth = 0;
  uint32_t originBits[3] = {0, 0, 0};
};
bool GetLandBounds(LandBounds* bounds);
// PlaceOnGround: HeightFieldClass::GetHeight(x, z) of the land system's
// height field; false while there is none.
bool GroundHeight(float x, float z, float* height);

// ---- Subsystem 4: soldier behaviour and combat ----

// UpdateFrame: UpdateRoundsInFlight; DangerMap::Decay when a danger map exists.
void UpdateRoundsInFlight();
void DecayDangerMap();
// UpdateFrame, battle part: OccupancyGrid::Refresh.
void RefreshOccupancy();
// UpdateFrame, battle part: soldier::frame_update for every soldier of the
// scenario's soldier list, in list order.
void FrameUpdateSoldiers();
// UpdateFrame, battle part: TimedEventTable::Update.
void UpdateTimedEvents();
// UnloadBattleWorld: FreeRoundsInFlight.
void FreeRoundsInFlight();
// The battle's terrain cell grid: its size in cells and the 32-bit cell word
// of (cx, cz). False while there is no grid.
bool TerrainGridSize(int32_t* width, int32_t* depth);
uint32_t TerrainCellWord(int32_t cx, int32_t cz);

// ---- Subsystem 5: events, orders and network session ----

// Start-up step 22: InitNetSystem (the one TQ_Net::Session from here on).
void InitNetSystem();
// Shutdown step 10: ShutdownNetSystem.
void ShutdownNetSystem();
// The loop, after UpdateFrame: UpdateNetSystem (transport poll, frame
// exchange, turn advance).
void UpdateNetSystem();
// Net_Session's fields; no session: phase 0, not stalled, not paused.
int32_t SessionPhase();
int32_t SessionTurnLengthMs();
bool SessionStalled();
bool SessionPaused();

// ---- Subsystem 6: computer opponent ----

// UpdateFrame: BKAI::CMapManager::Update, then BKAI::CPlayerManager::Update.
void UpdateOpponent();

// ---- Subsystem 7: unit visuals, effects and order markers ----

// LoadBattleWorld: TheMarkerElementController, TheMarkerFactory and
// TheSoldierMarkers are created, in this order.
void CreateMarkerObjects();
// LoadBattleWorld, after the order-entry controller: TheOrderMarkers.
void CreateOrderMarkers();
// UnloadBattleWorld: delete TheOrderMarkers.
void DeleteOrderMarkers();
// UnloadBattleWorld, after the order-entry controller: delete
// TheSoldierMarkers, TheMarkerElementController, TheMarkerFactory, in this order.
void DeleteMarkerObjects();

// ---- Subsystem 9: in-battle interface ----

// LoadBattleWorld: TheOrderEntryController = new OrderEntryController.
void CreateOrderEntryController();
// UnloadBattleWorld: delete TheOrderEntryController.
void DeleteOrderEntryController();
// The frame-rate line: whether TheOrderEntryController exists, and its picked
// ground height and terrain cell word under the mouse.
bool OrderEntryControllerExists();
float PickedGroundHeight();
uint32_t PickedCellWord();

// ---- Subsystem 10: scenarios, campaigns and editor ----

// AI_Options' camera-during-pause flag.
bool CameraControlDuringPause();

// ---- Subsystem 11: front-end and campaign screens ----

// ParseCommandLine: MPHostScreen::SetCommandLineHost(name, address) and
// MPJoinScreen::SetCommandLineJoin(name, address); App_InitialScreen then
// names the screen object the intro pushes.
void SetCommandLineHost(const char* name, const char* address);
void SetCommandLineJoin(const char* name, const char* address);

}  // namespace absent
