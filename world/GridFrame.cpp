/*
 * Keeps the map's extents and the scale between world and grid coordinates in one shared record.
 * SetCameraBoundsFromLand feeds the loaded land and element map to SetBounds, which must run
 * before the conversions give meaningful results.
 */
#include "world/GridFrame.h"

#include "world/ElementMapClass.h"
#include "world/GameWorldHandles.h"
#include "world/LandSystemClass.h"

GridFrameRecord GridFrame;

void GridFrameRecord::SetBounds(int32_t tilesX, int32_t tilesZ, int32_t elementWidth, int32_t elementDepth,
                                const RwV3d& worldOrigin) {
  extentX = static_cast<float>(tilesX) * kTileSize;
  extentZ = static_cast<float>(tilesZ) * kTileSize;
  innerExtentX = extentX - 2;
  innerExtentZ = extentZ - 2;
  // Cell limits are in grid units, pulled in by kMargin on each side; a width of 100 gives 100 -
  // kMargin.
  cellMin = RwV3d{kMargin, kMargin, kMargin};
  cellMax = RwV3d{static_cast<float>(elementWidth) - kMargin, static_cast<float>(kHeightLevels) - kMargin,
                  static_cast<float>(elementDepth) - kMargin};
  margin = RwV3d{kMargin, kMargin, kMargin};
  cellSize = kCellSize;
  inverseCellSize = kInverseCellSize;
  origin = worldOrigin;
}

void GridFrameRecord::SetCameraBoundsFromLand() {
  // Without both objects the previous bounds stay in force.
  if (!GameLandSystem || !GameElementMap) return;
  const float* o = GameElementMap->origin;
  SetBounds(GameLandSystem->tilesX, GameLandSystem->tilesZ, GameElementMap->width, GameElementMap->depth,
            RwV3d{o[0], o[1], o[2]});
}

RwV3d GridFrameRecord::WorldToGrid(const RwV3d& p) const {
  return RwV3d{(p.x - origin.x) * inverseCellSize, (p.y - origin.y) * inverseCellSize,
               (p.z - origin.z) * inverseCellSize};
}

// Undoes WorldToGrid: scale first, then add the origin.
RwV3d GridFrameRecord::GridToWorld(const RwV3d& p) const {
  return RwV3d{p.x * cellSize + origin.x, p.y * cellSize + origin.y, p.z * cellSize + origin.z};
}
