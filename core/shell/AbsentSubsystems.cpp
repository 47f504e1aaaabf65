// The call sites of AbsentSubsystems.h. Each body is empty, or answers what
// holds while its subsystem does not exist; the header says what each one
// becomes.
#include "core/shell/AbsentSubsystems.h"

namespace absent {

// ---- Subsystem 2 ----
void EndBattle() {}
// False lets UpdateFrame past its scenario test, so App_BattleActive and App_WorldLoaded alone
// decide whether UpdateBattle runs.
bool ScenarioEnded() { return false; }
// False holds back both timed passes in UpdateBattle; a nonzero ConsoleLosTesting still reaches
// SpottingPass.
bool ScenarioStarted() { return false; }
void SpottingPass() {}
void RunScenarioAi() {}
// The callback is not called, so SetInitialStances leaves the stance sequence where it was.
void DealInitialStances(int32_t (*)()) {}

// ---- Subsystem 3 ----
void CopyEnvironmentHandlesAtStartup() {}
void ApplyTextureSearchPath() {}
void LoadMiniData() {}
void AttachAtomicTextExtension() {}
void FreeTreeModels() {}
void ClearAllBuildings() {}
void CleanupAllClumps() {}
// Render takes the three colour channels from here and supplies alpha 255 itself.
RwRGBA FogColour() { return RwRGBA{0, 0, 0, 255}; }
void* FogTable() { return nullptr; }
void DrawDeferredAtomicsWhenSorted() {}
void UpdateBattleCamera(float) {}
void UpdateBattleScenery() {}
void CreateWaterAnim() {}
void LoadEnvironment(const char*) {}
void CopyWorldHandles() {}
void DeleteWaterAnim() {}
// UnloadBattleWorld hands this value back as its own result.
bool UnloadEnvironment() { return true; }
void ClearWorldHandles() {}
// The struct is left untouched, and SetCameraBoundsFromLand returns on false, so GridFrame keeps
// its previous values.
bool GetLandBounds(LandBounds*) { return false; }
// Nothing is written through the pointer; callers may read the height only after a true result.
bool GroundHeight(float, float, float*) { return false; }

// ---- Subsystem 4 ----
void UpdateRoundsInFlight() {}
void DecayDangerMap() {}
void RefreshOccupancy() {}
void FrameUpdateSoldiers() {}
void UpdateTimedEvents() {}
void FreeRoundsInFlight() {}
// False makes PlaceUnitOnGround return before it asks for a cell word.
bool TerrainGridSize(int32_t*, int32_t*) { return false; }
uint32_t TerrainCellWord(int32_t, int32_t) { return 0; }

// ---- Subsystem 5 ----
void InitNetSystem() {}
void ShutdownNetSystem() {}
void UpdateNetSystem() {}
int32_t SessionPhase() { return 0; }
int32_t SessionTurnLengthMs() { return 35; }
bool SessionStalled() { return false; }
bool SessionPaused() { return false; }

// ---- Subsystem 6 ----
void UpdateOpponent() {}

// ---- Subsystem 7 ----
void CreateMarkerObjects() {}
void CreateOrderMarkers() {}
void DeleteOrderMarkers() {}
void DeleteMarkerObjects() {}

// ---- Subsystem 9 ----
void CreateOrderEntryController() {}
void DeleteOrderEntryController() {}
bool OrderEntryControllerExists() { return false; }
float PickedGroundHeight() { return 0; }
uint32_t PickedCellWord() { return 0; }

// ---- Subsystem 10 ----
bool CameraControlDuringPause() { return false; }

// ---- Subsystem 11 ----
void SetCommandLineHost(const char*, const char*) {}
void SetCommandLineJoin(const char*, const char*) {}

}  // namespace absent
