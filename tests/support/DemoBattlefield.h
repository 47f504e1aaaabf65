#pragma once
// The demo world's ground for the live battle: the terrain cell grid laid
// over the demo install's element grid (288 x 288 cells from the world
// origin: the valley's stream with its banks and marsh, the road fording it,
// fields, copses, a hedge and a minefield), with the occupancy grid and the
// danger maps made again for its size. Movement tests and benchmarks walk
// soldiers over it; every soldier also needs an animation that covers
// ground (SetWalkingAnimation).
#include <cstdint>

#include "battle/AnimationDatabase.h"
#include "battle/VehicleTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "tools/demodata/DemoWorld.h"
#include "world/GridFrame.h"

namespace battle_testing {

// The demo world's size in world units.
inline constexpr float kDemoWorldSize = demodata::kDemoTiles * GridFrameRecord::kTileSize;

// Lays the demo world's element grid into the battle's grids (which must
// exist): cell (x, z) takes the type of the element grid's column x, row z.
inline void LayDemoWorld() {
  const demodata::ElementGridData elements = demodata::DemoElementGrid();
  TerrainCellGrid& grid = *TheTerrainCellGrid;
  grid.SetSize(elements.width, elements.depth);
  GridFrame.SetBounds(demodata::kDemoTiles, demodata::kDemoTiles, elements.width, elements.depth,
                      RwV3d{elements.origin[0], elements.origin[1], elements.origin[2]});
  for (int32_t z = 0; z < elements.depth; ++z) {
    for (int32_t x = 0; x < elements.width; ++x) {
      const uint8_t type = elements
                               .cells[static_cast<std::size_t>(z) * static_cast<std::size_t>(elements.width) +
                                      static_cast<std::size_t>(x)]
                               .type;
      grid.SetCellWord(x, z, type & kCellTerrainTypeMask);
    }
  }
  if (TheOccupancyGrid) TheOccupancyGrid->Build();
  if (TheDangerMap) TheDangerMap->Build();
}

// The soldier plays its set's walk (a vehicle's representative its first
// driving animation), so that it covers ground as it follows a path.
inline void SetWalkingAnimation(soldier& s) {
  int32_t base = 500 * s.anim_set + (s.anim_set >= 16 ? 8000 : 0);
  int32_t number = 19;
  if (s.is_vehicle_unit()) {
    const vehicle* v = s.get_vehicle();
    base = v ? v->facts.words[kVehicleAnimBase] - 1 : 0;
    number = 2;
  }
  s.anim.current_anim_id = base + number;
  s.anim.current_anim_number = number;
  s.anim.move_factor = s.anim.speed_factor = 1.0f;
}

}  // namespace battle_testing
