// Movement orders, cover cells and paths of a soldier. The path search and
// the path following come with soldier behaviour.
#include "battle/soldier.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "platform/kit/Spline.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

// Stand-in until movement is built with soldier behaviour: the soldier's
// destination becomes the point; no path or action is made.
void soldier::move_to(const RwV3d& point, int32_t, int32_t, int32_t) { personal_destination = point; }

// Stand-in until the cover search is built with soldier behaviour: the
// point's own cell when it lies on the terrain cell grid, else none.
int32_t soldier::find_cover_cell(const RwV3d& point, int32_t, float, int32_t, int32_t) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid) return -1;
  const RwV3d cell = GridFrame.WorldToGrid(point);
  if (!(cell.x >= 0 && cell.z >= 0 && cell.x < static_cast<float>(grid->width) &&
        cell.z < static_cast<float>(grid->height)))
    return -1;
  return grid->CellIndex(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.z));
}

// Stand-in until paths are built with soldier behaviour: the path is freed
// and the soldier's cell leaves the occupancy grid.
void soldier::remove_model() {
  if (path_buffer) RpSplineDestroy(path_buffer);
  path_buffer = nullptr;
  path_cells.clear();
  if (TheOccupancyGrid) TheOccupancyGrid->ClearUnitId(registered_cell, index);
}

// Stand-in until path following is built with soldier behaviour.
void soldier::settle_at_path_end() {}

// Stand-in until object heights are built with soldier behaviour: the ground
// of the land.
void soldier::ground_height(RwV3d& point) const { PlaceOnGround(&point); }
