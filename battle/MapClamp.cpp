/*
 * Clamps in cell space first and grounds the point second, so the height is read at the final x
 * and z.
 */
#include "battle/MapClamp.h"

#include "behaviour/TerrainCellGrid.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

void ClampPointIntoMapFlat(RwV3d& point) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) return;
  RwV3d cell = GridFrame.WorldToGrid(point);
  grid->ClampCell(&cell);
  point = GridFrame.GridToWorld(cell);
}

void ClampPointIntoMap(RwV3d& point) {
  ClampPointIntoMapFlat(point);
  PlaceOnGround(&point);
}
