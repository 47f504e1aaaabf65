#pragma once
// Ground for the live battle's 144 x 144 terrain cells, laid out with the
// terrain kinds of the demo install's element table: grass, a stream of
// deep water along z with shallow banks and a ford, a dirt road across,
// two woods with dense cores, a hedge with gaps, a stone wall and wheat
// fields. Movement tests and benchmarks walk soldiers over it; every soldier
// also needs an animation that covers ground (SetWalkingAnimation).
#include <cstdint>

#include "battle/AnimationDatabase.h"
#include "battle/VehicleTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/TerrainCellGrid.h"

namespace battle_testing {

// Rows of the demo element table.
inline constexpr int32_t kDemoGrass = 1;
inline constexpr int32_t kDemoDirtRoad = 2;
inline constexpr int32_t kDemoWheat = 4;
inline constexpr int32_t kDemoLightWoods = 5;
inline constexpr int32_t kDemoDenseWoods = 6;
inline constexpr int32_t kDemoHedge = 7;
inline constexpr int32_t kDemoStoneWall = 8;
inline constexpr int32_t kDemoShallowWater = 11;
inline constexpr int32_t kDemoDeepWater = 12;
// The stream runs along z at these x; its ford and the road cross at these z.
inline constexpr int32_t kDemoStreamX = 70;
inline constexpr int32_t kDemoFordZ = 100;
inline constexpr int32_t kDemoRoadZ = 72;

inline void PaintDemoBattlefield(TerrainCellGrid& grid) {
  auto fill = [&grid](int32_t x0, int32_t x1, int32_t z0, int32_t z1, int32_t type) {
    for (int32_t x = x0; x <= x1; ++x) {
      for (int32_t z = z0; z <= z1; ++z) {
        if (x >= 0 && z >= 0 && x < grid.width && z < grid.height)
          grid.SetCellWord(x, z, (grid.CellWord(x, z) & ~kCellTerrainTypeMask) | static_cast<uint32_t>(type));
      }
    }
  };
  fill(0, grid.width - 1, 0, grid.height - 1, kDemoGrass);
  fill(80, 130, 10, 40, kDemoWheat);
  fill(30, 50, 20, 45, kDemoLightWoods);
  fill(36, 44, 28, 38, kDemoDenseWoods);
  fill(95, 120, 90, 115, kDemoLightWoods);
  fill(102, 112, 98, 108, kDemoDenseWoods);
  for (int32_t x = 10; x <= 60; ++x) {
    if (x % 12 != 0) fill(x, x, 55, 55, kDemoHedge);
  }
  fill(100, 100, 50, 85, kDemoStoneWall);
  fill(0, grid.width - 1, kDemoRoadZ, kDemoRoadZ + 1, kDemoDirtRoad);
  fill(kDemoStreamX - 1, kDemoStreamX + 2, 0, grid.height - 1, kDemoShallowWater);
  fill(kDemoStreamX, kDemoStreamX + 1, 0, grid.height - 1, kDemoDeepWater);
  fill(kDemoStreamX, kDemoStreamX + 1, kDemoFordZ, kDemoFordZ + 4, kDemoShallowWater);
  fill(kDemoStreamX, kDemoStreamX + 1, kDemoRoadZ, kDemoRoadZ + 1, kDemoShallowWater);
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
