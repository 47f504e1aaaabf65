/*
 * Brings a battle world up, takes it down again, and finds where a point stands on its terrain.
 * Loading ends by setting App_WorldLoaded, which UpdateFrame tests together with App_BattleActive
 * before it runs the battle. GridFrame is filled by a separate call, SetCameraBoundsFromLand, and
 * PlaceUnitOnGround uses its origin to turn a world position into a terrain cell.
 */
#include "core/shell/BattleWorld.h"

#include <bit>
#include <cmath>

#include "battle/ElementTable.h"
#include "core/FileHelpers.h"
#include "core/shell/AbsentSubsystems.h"
#include "core/shell/ShellGlobals.h"
#include "interface/InputControllerClass.h"

String App_WorldName;
GridFrameRecord GridFrame;

namespace {

// Units stand this far above building ground.
constexpr float kBuildingGroundLift = 0.36f;
// The terrain type is the low 7 bits of a terrain cell word.
constexpr uint32_t kCellTypeMask = 0x7F;

}  // namespace

void LoadBattleWorld(const char* path) {
  absent::CreateWaterAnim();
  App_WorldName = String(path);
  // Source and destination are the same string, so the extension is cut in place.
  StripExtension(App_WorldName, App_WorldName);
  absent::LoadEnvironment(path ? path : "");
  // The handles are fetched from the environment, so this follows LoadEnvironment.
  absent::CopyWorldHandles();
  absent::CreateMarkerObjects();
  absent::CreateOrderEntryController();
  absent::CreateOrderMarkers();
  // Set last, so the flag is not raised while the per-world objects are still being created.
  App_WorldLoaded = true;
}

bool UnloadBattleWorld() {
  // The picked unit and a drag in progress point into the battle that goes
  // with the world.
  if (TheInputController) {
    TheInputController->FinishBoxSelect();
    TheInputController->SetPickedUnit(nullptr);
  }
  absent::DeleteWaterAnim();
  absent::FreeRoundsInFlight();
  absent::DeleteOrderMarkers();
  absent::DeleteOrderEntryController();
  absent::DeleteMarkerObjects();
  // The result is held because the handles and the loaded flag must still be cleared before
  // returning.
  const bool result = absent::UnloadEnvironment();
  absent::ClearWorldHandles();
  App_WorldLoaded = false;
  return result;
}

// Two tiles along x give extentX 360 and innerExtentX 358. An element width of 144 cells gives
// cellMin.x 4 and cellMax.x 140; on y the upper limit is 80 - 4 = 76.
void GridFrameRecord::SetBounds(int32_t tilesX, int32_t tilesZ, int32_t elementWidth, int32_t elementDepth,
                                const RwV3d& worldOrigin) {
  extentX = static_cast<float>(tilesX) * kTileSize;
  extentZ = static_cast<float>(tilesZ) * kTileSize;
  innerExtentX = extentX - 2;
  innerExtentZ = extentZ - 2;
  cellMin = RwV3d{kMargin, kMargin, kMargin};
  cellMax = RwV3d{static_cast<float>(elementWidth) - kMargin, static_cast<float>(kHeightLevels) - kMargin,
                  static_cast<float>(elementDepth) - kMargin};
  margin = RwV3d{kMargin, kMargin, kMargin};
  cellSize = kCellSize;
  inverseCellSize = kInverseCellSize;
  origin = worldOrigin;
}

void GridFrameRecord::SetCameraBoundsFromLand() {
  absent::LandBounds land;
  if (!absent::GetLandBounds(&land)) return;
  // The element map stores the origin as three words that are floats.
  const RwV3d worldOrigin{std::bit_cast<float>(land.originBits[0]), std::bit_cast<float>(land.originBits[1]),
                          std::bit_cast<float>(land.originBits[2])};
  SetBounds(land.tilesX, land.tilesZ, land.elementWidth, land.elementDepth, worldOrigin);
}

// The result keeps its fraction: with origin.x 100 and a filled frame, x = 111 gives 4.4. Before
// SetBounds has run, the scale is 0 and every point maps to 0.
RwV3d GridFrameRecord::WorldToGrid(const RwV3d& p) const {
  return RwV3d{(p.x - origin.x) * inverseCellSize, (p.y - origin.y) * inverseCellSize,
               (p.z - origin.z) * inverseCellSize};
}

RwV3d GridFrameRecord::GridToWorld(const RwV3d& p) const {
  return RwV3d{p.x * cellSize + origin.x, p.y * cellSize + origin.y, p.z * cellSize + origin.z};
}

void PlaceOnGround(RwV3d* position) {
  if (!position) return;
  float height;
  // height has no initial value and is read only when GroundHeight returns true.
  if (absent::GroundHeight(position->x, position->z, &height)) position->y = height;
}

// The range test comes before the lookup because the type indexes the element table directly.
float UnitLiftForTerrainType(int32_t terrainType) {
  if (!elements_data_base || terrainType < 0 || terrainType >= kElementTableCapacity) return 0;
  return (elements_data_base[terrainType].words[kElementFlags] & kElementBuildingGround) ? kBuildingGroundLift : 0;
}

void PlaceUnitOnGround(RwV3d* position) {
  if (!position) return;
  PlaceOnGround(position);
  // The cell of the point: the GridFrame transform, whatever its last values.
  const float cx = std::floor((position->x - GridFrame.origin.x) * GridFrameRecord::kInverseCellSize);
  // floor, not a plain cast, keeps points just below the origin off the grid: -0.2 becomes -1,
  // where a cast would give 0.
  const float cz = std::floor((position->z - GridFrame.origin.z) * GridFrameRecord::kInverseCellSize);
  int32_t width = 0, depth = 0;
  if (!absent::TerrainGridSize(&width, &depth)) return;
  // Tested as floats, before the casts, since converting an out-of-range float to int32_t is
  // undefined. The negated form also turns away NaN, which fails each comparison.
  if (!(cx >= 0 && cz >= 0 && cx < static_cast<float>(width) && cz < static_cast<float>(depth))) return;
  const uint32_t word = absent::TerrainCellWord(static_cast<int32_t>(cx), static_cast<int32_t>(cz));
  // Added to the height PlaceOnGround has just set. A cell word of 0x83 masks to type 3.
  position->y += UnitLiftForTerrainType(static_cast<int32_t>(word & kCellTypeMask));
}
