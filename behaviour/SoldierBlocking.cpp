// The small soldier operations beside spotting: letting go of a target,
// resolving another unit in the way of a path, pausing before moving on,
// and the accessors order execution and movement read.
#include <algorithm>
#include <cmath>

#include "battle/AnimationDatabase.h"
#include "battle/UnitTables.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/MovementReads.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "world/ClumpWrapperClass.h"

namespace {

constexpr float kBlockingHalfPi = 1.5707964f;
// Relation codes of two units.
constexpr int32_t kRelationEnemy = 4;
constexpr int32_t kRelationOtherVehicle = 8;
constexpr int32_t kRelationOwnVehicle = 16;
// A unit whose stride is below this stands.
constexpr float kStandingStride = 0.1f;
// A destination this close to a standing unit, on both axes, moves.
constexpr float kDestinationClearance = 2.6f;
constexpr int32_t kCoverRadius = 3;
// The other unit speeds up, this one slows down.
constexpr float kOtherSpeedUp = 1.4f;
constexpr float kOwnSlowDown = 0.5f;
constexpr float kBlockedSlowestPace = 0.3f;
constexpr int32_t kPauseMs = 3000;

// Ground covered per second of the animation the unit plays; 0 for none.
float Stride(const soldier& s) {
  const int32_t id = s.anim.current_anim_id;
  if (!anim_data_base || id < 0 || id >= kAnimRecordCount) return 0.0f;
  const int32_t record = AnimIdIndex[id];
  if (record < 0 || record >= kAnimRecordCount) return 0.0f;
  return AnimGroundSpeed(anim_data_base[record]);
}

}  // namespace

void soldier::release_target() {
  if (IsUnitIndex(fire.target) && soldier_table[fire.target]) {
    soldier& target = *soldier_table[fire.target];
    if (target.under_fire_count > 0) --target.under_fire_count;
  }
  fire.target = -1;
  if (suppressor) {
    suppressor->cease_fire();
    suppressor = nullptr;
  }
  close_in = false;
  close_flags[0] = close_flags[1] = false;
}

bool soldier::pause_then_move() {
  reset_actions();
  queue_action(kActionRest, -1, 0, 0);
  queue_action(kActionMove, -1, kPauseMs, 0);
  current_action = kActionRest;
  return true;
}

int32_t soldier::resolve_blocking(int32_t cell) {
  const int32_t unit = TheOccupancyGrid ? TheOccupancyGrid->UnitAt(cell) : -1;
  soldier* other = IsUnitIndex(unit) ? soldier_table[unit] : nullptr;
  if (!other || other == this) return 0;
  const int32_t relation = (is_vehicle_unit() ? kRelationOwnVehicle : 0) + (other->side != side ? kRelationEnemy : 0) +
                           (other->is_vehicle_unit() ? kRelationOtherVehicle : 0);
  const bool passable = TheTerrainCellGrid && (TheTerrainCellGrid->CellWordAt(cell) & kCellPassableBit) != 0;
  // A new path to the destination; without one, a pause. Within a cell of
  // his destination the search finds none because he needs none: his move
  // ends where he stands, as at the end of his path, and his arrival is
  // told, where a pause would only find him there again.
  const auto replan = [this] {
    request_path(position, personal_destination);
    if (path_buffer) return;
    if (movement::WithinNoPathDistance(position, personal_destination)) {
      on_path_end();
    } else {
      pause_then_move();
    }
  };

  float apart = std::fabs(movement::ModelHeading(*this) - movement::ModelHeading(*other));
  if (apart > kPi) apart = kTwoPi - apart;
  if (apart > kBlockingHalfPi) {
    if (!passable) replan();
    return relation;
  }
  const float ownStride = Stride(*this);
  const float otherStride = Stride(*other);
  if (otherStride < kStandingStride) {
    if (passable) return 0;
    if (std::fabs(personal_destination.x - other->position.x) <= kDestinationClearance &&
        std::fabs(personal_destination.z - other->position.z) <= kDestinationClearance)
      find_cover_cell(personal_destination, kCoverRadius, group_heading, anim.stance, 0);
    replan();
    return 0;
  }
  other->anim.pace = std::min(other->anim.pace * kOtherSpeedUp, other->anim.pace_limit);
  anim.pace *= kOwnSlowDown;
  const int32_t result = otherStride >= ownStride ? 1 : 0;
  if (anim.pace >= kBlockedSlowestPace) return result;
  if ((!is_vehicle_unit() || relation + 1 > 15) && !passable) replan();
  anim.pace = anim.pace_limit;
  return result;
}

bool soldier::has_current_order() const {
  return orders.current >= 0 && orders.current < kOrderListCapacity && orders.slots[orders.current].valid;
}

AIGroupOrder soldier::current_order() const {
  if (orders.executing && orders.IsValidIndex(orders.current)) return orders.slots[orders.current];
  return orders.standing_order;
}

uint8_t soldier::team_flag() const {
  if (!IsUnitIndex(team) || !team_table[team]) return 0;
  return team_table[team]->kind_flag ? 1 : 0;
}
