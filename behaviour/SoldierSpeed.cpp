// How far a soldier or vehicle moves in a tick and how it turns: speed by
// terrain and stance, a vehicle's speed with its gear, the hull's turn and
// the turn on the spot; and the two placement answers the battle model
// asks of a soldier, its ground height and the stance its terrain forces.
// All of it runs in the lock-step tick and draws nothing.
#include <bit>
#include <cmath>

#include "battle/VehicleTable.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/MovementReads.h"
#include "core/AppStep.h"
#include "core/Geometry.h"
#include "world/Buildings.h"
#include "world/PlaceOnGround.h"

namespace {

using movement::ElementWord;

// Infantry speed by stance on top of the terrain's percentage.
constexpr float kInfantryStanceSpeed[3] = {2.5f, 1.48257f, 1.11111f};
// A kind-1 vehicle's walking animations and their speeds by stance.
constexpr float kCarrierSpeed[3] = {0.203f, 0.962f, 1.5f};
// The stride every tank animation takes while the tank drives.
constexpr float kTankStride = 2.021f;
constexpr float kAcceleration = 0.7083f;
constexpr int32_t kVehicleTopSpeed = 28;
constexpr int32_t kSpeedHullTurnRate = 29;
constexpr float kSpeedDegreesToRadians = 0.017453292f;
constexpr float kTurnFrames = 15.0f;
// Without a building found, building ground stands this far above the land.
constexpr float kFloorWithoutBuilding = 0.2f;

bool IsCarrierWalk(int32_t number) { return number == 2 || number == 15 || number == 19 || number == 25; }

// Whether the wanted heading still lies on the side the turn goes to.
bool StillTurning(float heading, float wanted, bool turnLeft) {
  bool side = heading > wanted;
  if (std::fabs(heading - wanted) > kPi) side = !side;
  return side == turnLeft;
}

}  // namespace

float soldier::move_speed() {
  SoldierAnimState& a = anim;
  a.tick_factor = a.pace;
  if (unit_kind == 1) {
    if (IsCarrierWalk(a.current_anim_number)) {
      const int32_t stance = a.stance;
      a.move_factor = a.speed_factor = (stance == 1 || stance == 2) ? kCarrierSpeed[stance] : kCarrierSpeed[0];
    } else {
      a.move_factor = 0.0f;
      a.speed_factor = 1.0f;
    }
  }
  anim_record* record = movement::CurrentAnimRecord(*this);
  const float seconds = App_StepSeconds;
  float d = 0.0f;
  if (a.move_factor != 0.0f) {
    const int32_t type = movement::TerrainTypeAt(position);
    if (is_vehicle_unit()) {
      const int32_t w = ElementWord(type, kElementVehicleSpeed + movement::MobilityClass(*this));
      if (w != 0) a.tick_factor = static_cast<float>(w) * 0.01f * a.pace;
    } else {
      // A stance the table has no column for leaves the terrain out.
      const int32_t stance = a.stance;
      const int32_t w = (stance >= 0 && stance <= 2) ? ElementWord(type, kElementInfantrySpeed + stance) : 0;
      if (w != 0) a.tick_factor = static_cast<float>(w) * 0.01f * a.pace * kInfantryStanceSpeed[stance];
      d = movement::CurrentStride(*this) * a.tick_factor * seconds;
    }
  }
  if (is_vehicle_unit()) {
    d = 0.0f;
    struct vehicle* v = get_vehicle();
    if (path_buffer && v) {
      // The record is the animation's, shared by every unit playing it for
      // the rest of the battle; the next battle's load puts the files'
      // ground speed back.
      if (unit_kind == 2 && record) record->words[kAnimGroundSpeed] = std::bit_cast<int32_t>(kTankStride);
      float target = VehicleFloat(v->facts, kVehicleTopSpeed);
      const float g = v->gear_factor(target);
      if (v->speed > target) {
        v->speed = target;
      } else {
        v->speed += seconds * g * kAcceleration;
      }
      const float stride = record ? AnimGroundSpeed(*record) : 0.0f;
      if (stride == 0.0f) {
        a.tick_factor = 1.0f;
      } else {
        d = v->speed * a.tick_factor * seconds;
        a.tick_factor = d / (seconds * stride);
      }
    }
  }
  if (d == 0.0f) a.tick_factor = 1.0f;
  return d;
}

void soldier::turn_hull() {
  if (unit_kind != 2) return;
  struct vehicle* v = get_vehicle();
  if (!v) return;
  if (current_action != kActionTurn) {
    v->hull_turn_step = 0.0f;
    return;
  }
  anim.speed_factor = 1.0f;
  float rate = VehicleFloat(v->facts, kSpeedHullTurnRate);
  if (path_buffer) anim.speed_factor = v->gear_factor(rate);
  float step = App_StepSeconds * rate * kSpeedDegreesToRadians;
  if (anim.turn_left) step = -step;
  if (facing == wanted_heading) {
    step = 0.0f;
  } else if (StillTurning(facing, wanted_heading, anim.turn_left)) {
    facing += step;
  } else {
    // Reached or passed: it ends on the wanted heading.
    facing = wanted_heading;
    step = 0.0f;
  }
  v->hull_turn_step = step;
}

void soldier::turn_on_spot() {
  if (unit_kind == 2 || crew_role == 1 || current_action != kActionTurn) return;
  SoldierAnimState& a = anim;
  const float seconds = App_StepSeconds;
  if (unit_kind == 1) {
    const float step = seconds * movement::kCarrierTurnRate;
    facing += a.turn_left ? -step : step;
    if (StillTurning(facing, wanted_heading, a.turn_left)) {
      a.speed_factor = a.tick_factor = 1.0f;
    } else {
      facing = wanted_heading;
      a.speed_factor = a.tick_factor = 0.0f;
    }
    return;
  }
  const anim_record* record = movement::CurrentAnimRecord(*this);
  const int32_t frames = record ? record->words[kAnimFrameCount] : 0;
  // An animation without frames gives no turn rate.
  if (frames <= 0) return;
  const float step = kTurnFrames / static_cast<float>(frames) * seconds * kPi;
  facing += a.turn_left ? -step : step;
  // Kept within a full turn both ways, so that a turn across north ends.
  if (facing > kTwoPi) facing -= kTwoPi;
  if (facing < 0.0f) facing += kTwoPi;
  if (!StillTurning(facing, wanted_heading, a.turn_left)) {
    facing = wanted_heading;
    a.speed_factor = a.tick_factor = 0.0f;
  }
}

void soldier::ground_height(RwV3d& point) {
  const TerrainCellGrid* grid = TheTerrainCellGrid;
  int32_t cell = -1;
  int32_t type = 0;
  if (grid && grid->width > 0 && grid->height > 0) {
    int32_t x = cell_column;
    int32_t z = cell_row;
    grid->ClampCell(&x, &z);
    cell = grid->CellIndex(x, z);
    type = static_cast<int32_t>(grid->CellWordAt(cell) & kCellTerrainTypeMask);
  }
  if (ElementWord(type, kElementFlags) & kElementBuildingGround) {
    const scenario* battle = GetCurrentScenario();
    if (building < 0 || !battle || !battle->started) building = FindBuildingIdAtTile(cell);
    if (building >= 0) {
      point.y = BuildingFloorHeight(building);
    } else {
      PlaceOnGround(&point);
      point.y += kFloorWithoutBuilding;
    }
    return;
  }
  building = -1;
  PlaceOnGround(&point);
}

int32_t soldier::terrain_stance() {
  if (unit_kind == kUnitKindInfantry && terrain_type == movement::kTerrainCrouch) StanceState::ChangeStance(*this, 1);
  return anim.stance;
}
