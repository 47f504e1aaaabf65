#include "battle/PlaceUnitOnGround.h"

#include <cmath>

#include "behaviour/TerrainCellGrid.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

namespace {

// Units stand this far above building ground.
constexpr float kBuildingGroundLift = 0.36f;
// The terrain type is the low 7 bits of a terrain cell word.
constexpr uint32_t kCellTypeMask = 0x7F;

}  // namespace

float UnitLiftForTerrainType(int32_t terrainType) { return IsBuildingGround(terrainType) ? kBuildingGroundLift : 0; }

void PlaceUnitOnGround(RwV3d* position) {
  if (!position) return;
  PlaceOnGround(position);
  // The cell of the point: the GridFrame transform, whatever its last values.
  const float cx = std::floor((position->x - GridFrame.origin.x) * GridFrameRecord::kInverseCellSize);
  const float cz = std::floor((position->z - GridFrame.origin.z) * GridFrameRecord::kInverseCellSize);
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) return;
  if (!(cx >= 0 && cz >= 0 && cx < static_cast<float>(grid->width) && cz < static_cast<float>(grid->height))) return;
  const uint32_t word = grid->CellWord(static_cast<int32_t>(cx), static_cast<int32_t>(cz));
  position->y += UnitLiftForTerrainType(static_cast<int32_t>(word & kCellTypeMask));
}
