#pragma once
// What the movement code reads of the terrain cell grid, the occupancy
// grid and the animation table, in one place: the cell word's bits, a
// cell's element record, the occupancy grid's vehicle blocks and marks, the
// record of the animation a soldier plays and the heading its model shows;
// and whether the battle runs.
#include <cmath>
#include <cstdint>

#include "battle/AnimationDatabase.h"
#include "battle/VehicleTable.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "world/ClumpWrapperClass.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"

namespace movement {

// Bits of the terrain cell word.
inline constexpr uint32_t kBurningBit = kCellBurningBit;
// The cell counts as free even when marked or stamped.
inline constexpr uint32_t kPassableBit = kCellPassableBit;
inline constexpr uint32_t kMarkedBit = kCellMarkedBit;
inline constexpr uint32_t kStampedBit = kCellStampedBit;

// A destination closer than a cell needs no path: the soldier is there.
inline constexpr float kNoPathDistance = 2.5f;
inline bool WithinNoPathDistance(const RwV3d& from, const RwV3d& to) {
  const float dx = to.x - from.x;
  const float dy = to.y - from.y;
  const float dz = to.z - from.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) < kNoPathDistance;
}

// Whether the current battle runs: begun, and neither paused nor over.
// During the deployment nobody takes an automatic action or arrives.
inline bool BattleRunning() {
  const scenario* battle = GetCurrentScenario();
  return battle && battle->running;
}

// A kind-1 vehicle turns on the spot at this rate, radians a second.
inline constexpr float kCarrierTurnRate = 0.22439769f;

// The terrain types the movement code knows by number.
inline constexpr int32_t kTerrainWater = 11;
inline constexpr int32_t kTerrainCrouch = 17;
inline constexpr int32_t kTerrainRough = 19;
inline constexpr int32_t kTerrainShellHole = 59;

// The element record of a terrain type, null before the table exists.
inline const element_record* ElementOf(int32_t terrainType) {
  if (!elements_data_base || terrainType < 0 || terrainType >= kElementTableCapacity) return nullptr;
  return &elements_data_base[terrainType];
}

// Word `word` of a terrain type's element record, 0 without one.
inline int32_t ElementWord(int32_t terrainType, int32_t word) {
  const element_record* e = ElementOf(terrainType);
  return e ? e->words[word] : 0;
}

// The terrain type of the cell under a world point (kept inside the grid);
// 0 without a grid.
inline int32_t TerrainTypeAt(const RwV3d& point) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || grid->width <= 0 || grid->height <= 0) return 0;
  int32_t x = static_cast<int32_t>((point.x - GridFrame.origin.x) * GridFrameRecord::kInverseCellSize);
  int32_t z = static_cast<int32_t>((point.z - GridFrame.origin.z) * GridFrameRecord::kInverseCellSize);
  grid->ClampCell(&x, &z);
  return static_cast<int32_t>(grid->CellWord(x, z) & kCellTerrainTypeMask);
}

// The animation record of the animation the soldier plays; null for none.
inline anim_record* CurrentAnimRecord(const soldier& s) {
  const int32_t id = s.anim.current_anim_id;
  if (!anim_data_base || id < 0 || id >= kAnimRecordCount) return nullptr;
  const int32_t record = AnimIdIndex[id];
  if (record < 0 || record >= kAnimRecordCount) return nullptr;
  return &anim_data_base[record];
}

// Ground covered by one second of the soldier's animation; 0 for none.
inline float CurrentStride(const soldier& s) {
  const anim_record* record = CurrentAnimRecord(s);
  return record ? AnimGroundSpeed(*record) : 0.0f;
}

// Whether a unit is stamped on the cell (the cell word's bit, or the
// occupancy grid's unit id).
inline bool IsStamped(uint32_t word, const OccupancyGrid* occupancy, int32_t cell) {
  return (word & kStampedBit) || (occupancy && occupancy->UnitAt(cell) >= 0);
}

// A vehicle's mobility class (its column of the terrain speeds), kept
// within the five columns; 0 for infantry.
inline int32_t MobilityClass(const soldier& s) {
  const vehicle* v = s.is_vehicle_unit() ? s.get_vehicle() : nullptr;
  if (!v) return 0;
  const int32_t m = v->facts.words[kVehicleTerrainClass];
  return m < 0 ? 0 : (m > 4 ? 4 : m);
}

// A cell is blocked for vehicles of mobility class m: the occupancy grid's
// blocked bit (set at its build where the eight cells around are not all
// open to the class). Without an occupancy grid the terrain cell grid
// answers the same question itself.
inline bool BlockedForClass(const TerrainCellGrid& grid, int32_t x, int32_t z, int32_t m) {
  if (!grid.Contains(x, z)) return true;
  const OccupancyGrid* occupancy = TheOccupancyGrid;
  if (occupancy && occupancy->width == grid.width && occupancy->height == grid.height)
    return occupancy->BlockedFor(grid.CellIndex(x, z), m);
  return !grid.VehicleFree(x, z, m);
}

// The side of a cell's occupancy mark (2 for none) and whether infantry set
// it; no mark without an occupancy grid.
inline int32_t MarkSide(int32_t cell) { return TheOccupancyGrid ? TheOccupancyGrid->MarkSide(cell) : kOccupancyNoSide; }
inline bool InfantryMark(int32_t cell) { return TheOccupancyGrid && TheOccupancyGrid->InfantryMark(cell); }

// The heading of the model shown, else the soldier's own.
inline float ModelHeading(const soldier& s) {
  if (s.current_model >= 0 && s.current_model < kSoldierModels && s.models[s.current_model])
    return s.models[s.current_model]->GetHeading();
  return s.facing;
}

}  // namespace movement
