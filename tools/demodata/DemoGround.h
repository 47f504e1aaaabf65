#pragma once
// The terrain cell grid of a demo world made exactly as the game makes it
// when it loads the world: the world's element grid and height field read
// by the world's own classes, the grid frame from the element grid's
// origin, and the element table the install holds (which the caller loads).
#include <cstdint>

#include "behaviour/TerrainCellGrid.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/WorldFileWriter.h"
#include "world/ElementMapClass.h"
#include "world/HeightFieldClass.h"

namespace demodata {

struct DemoGround {
  ElementMapClass map;
  HeightFieldClass heights;
  TerrainCellGrid grid;
};

// Builds `out->grid` for the world of `tiles` x `tiles` land tiles with the
// element grid and land given; a scratch file in `dir` carries the heights
// through the height field's reader. False when a part cannot be made.
bool BuildDemoGround(const InstallDir& dir, const ElementGridData& cells, const LandData& land, int32_t tiles,
                     DemoGround* out);

}  // namespace demodata
