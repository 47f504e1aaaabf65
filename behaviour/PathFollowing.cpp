// A soldier walking its path, once a tick: how far it gets, its turns and
// its animation clock, the vehicle's moving parts, the step along the
// spline, and the look at the cells ahead (other units in the way, water,
// obstacles to climb).
#include <cmath>

#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/MovementReads.h"
#include "core/Geometry.h"
#include "platform/kit/Spline.h"
#include "world/ClumpWrapperClass.h"
#include "world/Collideable.h"
#include "world/GridFrame.h"

namespace {

using movement::ElementWord;

// Closer than this to its destination a soldier without a path has arrived.
constexpr float kArrived = 0.8f;
constexpr float kPaceGrowth = 1.02f;
constexpr float kPaceRegain = 1.1f;
constexpr float kPaceKeep = 0.96f;
constexpr float kSlowestPace = 0.2f;
constexpr int32_t kLookAheadCells = 4;
// The climb over an obstacle: what it looks for and how.
constexpr int32_t kClimbRequest = 206;
constexpr int32_t kClimbAnimation = 53;
constexpr int32_t kClimbDelay = -10;
constexpr int32_t kLowObstacleLimit = 13;
constexpr float kClimbLookFrom = 1.1f;
constexpr float kClimbLookTo = 3.0f;
constexpr float kClimbLookUp = 0.5f;
constexpr float kClimbReach = 2.5f;
constexpr int32_t kObstacleMask = 2;

// One step of each direction code, 0-7.
constexpr int32_t kCodeX[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t kCodeZ[8] = {0, -1, -1, -1, 0, 1, 1, 1};

bool InsideGrid(const TerrainCellGrid& grid, int32_t x, int32_t z) {
  return x >= 0 && z >= 0 && x < grid.width && z < grid.height;
}

// The unit stamped on cell (x, z) other than `self`; -1 none.
int32_t OtherUnitOn(const TerrainCellGrid& grid, int32_t x, int32_t z, int32_t self) {
  if (!TheOccupancyGrid || !InsideGrid(grid, x, z)) return -1;
  const int32_t unit = TheOccupancyGrid->UnitAt(grid.CellIndex(x, z));
  return unit == self ? -1 : unit;
}

float HeadingOf(const RwV3d& direction, bool reverse) {
  float heading = VectorHeading(direction);
  if (reverse) heading += kPi;
  return heading;
}

}  // namespace

void soldier::follow_path() {
  if (crew_role == 1) return;
  anim.tick_factor = 1.0f;
  moving = path_buffer != nullptr;
  const float d = move_speed();
  turn_hull();
  turn_on_spot();
  advance_animation(d);
  struct vehicle* v = is_vehicle_unit() ? get_vehicle() : nullptr;
  if (v) {
    v->spin_wheels(0.0f);
    if (unit_kind == 2) {
      v->traverse_mounts();
      v->turn_turret();
    }
  }
  const bool turning = current_action == kActionTurn;
  if (!path_buffer) {
    const float dx = personal_destination.x - position.x;
    const float dz = personal_destination.z - position.z;
    if (std::sqrt(dx * dx + dz * dz) >= kArrived || turning) {
      if ((unit_kind == 1 || unit_kind == 2) && turning) {
        RwV3d forward{std::sin(facing), 0.0f, -std::cos(facing)};
        const int32_t slot = current_model >= 0 && current_model < kSoldierModels ? current_model : 0;
        if (const ClumpWrapperClass* model = models[slot]) model->GetForward(&forward);
        const RwV3d next{position.x + forward.x * d, position.y, position.z + forward.z * d};
        const RwV3d cell = GridFrame.WorldToGrid(next);
        const TerrainCellGrid* grid = TheTerrainCellGrid;
        if (grid && cell.x >= 0.0f && cell.z >= 0.0f && cell.x < static_cast<float>(grid->width) &&
            cell.z < static_cast<float>(grid->height))
          set_position_and_facing(next, facing);
      }
    } else if (move_end_due && movement::CurrentStride(*this) != 0.0f && movement::BattleRunning()) {
      // Standing at its destination in an animation with a stride, it has
      // arrived; before the battle begins nobody arrives: an order given
      // during the deployment waits for the battle. It arrives once a move:
      // a tank at rest keeps the stride its driving gave the animation it
      // plays, and one halted where it stands has not arrived at all.
      on_path_end();
    }
    return;
  }

  path_param_step = (d == 0.0f || turning) ? 0.0f : d / path_length;
  const bool reverse = anim.play_override == -1;
  if (v) v->spin_wheels(reverse ? -d : d);
  anim.pace *= kPaceGrowth;
  if (anim.pace > anim.pace_limit) anim.pace = anim.pace_limit;
  if (look_ahead() == 0) path_param += path_param_step;
  if (path_param > 1.0f) path_param = 1.0f;
  RwV3d point{0.0f, 0.0f, 0.0f};
  RwV3d direction{0.0f, 0.0f, 0.0f};
  // A unit in the way may have cost him his path (no new one to be found):
  // he stays where he stands. Nothing is placed where no path leads.
  if (!RpSplineFindPosition(path_buffer, rpSPLINEPATHSMOOTH, path_param, &point, &direction)) return;
  if (anim.frame_index != anim.last_applied_frame || is_vehicle_unit()) anim.last_applied_frame = anim.frame_index;
  if (path_param < 1.0f) {
    float heading = facing;
    const int32_t head = action_queue[0].kind;
    const int32_t next = action_queue[1].kind;
    if (current_action == kActionMove && head != kActionTurn && head != kActionFire && next != kActionTurn &&
        next != kActionFire)
      heading = HeadingOf(direction, reverse);
    set_position_and_facing(point, heading);
    return;
  }
  path_param -= 1.0f;
  if (anim.speed_factor > 0.0f) {
    // A vehicle backing up keeps facing away from where it goes.
    set_position_and_facing(point, HeadingOf(direction, reverse));
    on_path_end();
  }
}

int32_t soldier::look_ahead() {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  if (!grid || path_cells.empty()) return 0;
  const int32_t last = static_cast<int32_t>(path_cells.size()) - 1;
  // The next cells; beyond the end the last repeats and counts as none.
  // Copies: resolving a blocked cell below may ask for a new path, which
  // replaces the path's cells.
  PathCell copies[kLookAheadCells] = {};
  const PathCell* ahead[kLookAheadCells] = {};
  const PathCell* before = nullptr;
  for (int32_t i = 0; i < kLookAheadCells; ++i) {
    int32_t k = path_step + i;
    if (k > last) k = last;
    if (k < 0) k = 0;
    copies[i] = path_cells[static_cast<std::size_t>(k)];
    const PathCell* c = &copies[i];
    if (!before || c->x != before->x || c->z != before->z) ahead[i] = c;
    before = c;
  }
  const bool infantry = unit_kind == kUnitKindInfantry;

  const PathCell* first = ahead[0];
  if (first && (first->x != cell_column || first->z != cell_row) && OtherUnitOn(*grid, first->x, first->z, index) >= 0)
    resolve_blocking(grid->CellIndex(first->x, first->z));
  // A path given up there leaves nothing ahead to look at.
  if (!path_buffer) return 0;

  float f = 1.0f;
  if (infantry) {
    if (first && OtherUnitOn(*grid, first->x, first->z, index) >= 0) f = 0.8f;
    if (ahead[1] && OtherUnitOn(*grid, ahead[1]->x, ahead[1]->z, index) >= 0) f *= 0.95f;
  } else {
    for (int32_t i = 0; i < 2; ++i) {
      const PathCell* c = ahead[i];
      if (!c) continue;
      // The cell and its two neighbours across the direction of travel.
      int32_t acrossX = 0;
      int32_t acrossZ = 0;
      if (c->direction >= 0 && c->direction < 8) {
        acrossX = -kCodeZ[c->direction];
        acrossZ = kCodeX[c->direction];
      }
      for (int32_t side = -1; side <= 1; ++side) {
        if (side != 0 && acrossX == 0 && acrossZ == 0) continue;
        if (OtherUnitOn(*grid, c->x + side * acrossX, c->z + side * acrossZ, index) >= 0) f *= i == 0 ? 0.95f : 0.8f;
      }
    }
  }
  if (f >= kPaceKeep) {
    anim.pace *= kPaceRegain;
    if (anim.pace > anim.pace_limit) anim.pace = anim.pace_limit;
  } else {
    anim.pace *= f;
    if (anim.pace < kSlowestPace) anim.pace = kSlowestPace;
  }

  if (!infantry) return 0;
  auto typeOf = [grid](const PathCell* c) {
    return c ? static_cast<int32_t>(grid->CellWord(c->x, c->z) & kCellTerrainTypeMask) : -1;
  };
  if (anim.stance == 0 &&
      (typeOf(ahead[0]) == movement::kTerrainWater || typeOf(ahead[1]) == movement::kTerrainWater)) {
    StanceState::ChangeStance(*this, 1);
    queue_action(kActionMove, -1, 0, 0);
  }
  for (int32_t i = 0; i < 2; ++i) {
    bool climbing = anim.current_anim_number == kClimbAnimation;
    for (const ActionHistoryEntry& entry : target_memory) climbing = climbing || entry.arg == kClimbRequest;
    if (climbing || !ahead[i]) continue;
    const int32_t type = typeOf(ahead[i]);
    if (!(ElementWord(type, kElementFlags) & kElementObstacle) ||
        ElementWord(type, kElementHeight) >= kLowObstacleLimit)
      continue;
    const RwV3d forward{std::sin(facing), 0.0f, -std::cos(facing)};
    const RwV3d from{position.x + forward.x * kClimbLookFrom, position.y + kClimbLookUp,
                     position.z + forward.z * kClimbLookFrom};
    const RwV3d to{position.x + forward.x * kClimbLookTo, position.y + kClimbLookUp,
                   position.z + forward.z * kClimbLookTo};
    if (!Collideable::FindAgainstLineAll(from, to, kObstacleMask)) continue;
    float nearest = -1.0f;
    for (int32_t h = 0; h < CollisionHitCount; ++h) {
      const CollisionHit& hit = CollisionHitList[h];
      const float dx = hit.x - position.x;
      const float dy = hit.y - position.y;
      const float dz = hit.z - position.z;
      const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (nearest < 0.0f || distance < nearest) nearest = distance;
    }
    if (nearest < 0.0f || nearest > kClimbReach) continue;
    if (anim.stance == 0 || anim.stance == 1) {
      anim.previous_stance = anim.stance;
      anim.stance = 2;
    }
    anim.obstacle_code = kClimbAnimation;
    queue_action(-1, kClimbRequest, kClimbDelay, 0);
    // One climb is enough for both cells.
    break;
  }
  return 0;
}
