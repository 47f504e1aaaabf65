// A soldier's place on the battlefield: its terrain cell with the occupancy,
// danger and mine bookkeeping, its models, the crew that follows a vehicle,
// deployment, halting, stepping through the team's waypoints and the
// reports to its team.
#include <cmath>
#include <cstring>

#include "battle/BattleMessageHooks.h"
#include "battle/PlaceUnitOnGround.h"
#include "battle/SessionLinkHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/DangerMap.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "core/Geometry.h"
#include "interface/ConsoleCommands.h"
#include "platform/crt/Random.h"
#include "world/ClumpWrapperClass.h"
#include "world/ElementTable.h"
#include "world/GridFrame.h"
#include "world/PlaceOnGround.h"

namespace {

constexpr float kTwoPiWrap = 6.2831855f;
// Eight octants divided by a full turn of 2 pi: a heading of 1.6 gives 2.04, which truncates to
// octant 2.
constexpr float kOctantsPerRadian = 1.2732395f;
// Mine chance per mille by stance 0-3; vehicles and crewmen 500.
constexpr int32_t kMineChance[4] = {100, 300, 500, 500};
constexpr int32_t kVehicleMineChance = 500;
constexpr int32_t kSpottedLingerMs = 2000;
constexpr int32_t kDeployCoverTries = 20;
constexpr float kDeployStep = 2.5f;
// Deployment steps away from points without cover toward this point.
constexpr float kDeployTowardX = 180.0f;
constexpr float kDeployTowardZ = 240.0f;
constexpr float kDeployLift = 0.15f;
constexpr int32_t kKilled = 3;

// Corrects by a single turn, so the result is in range only for headings at most one turn outside
// it: -1.0 becomes about 5.28.
float WrapPlacementHeading(float heading) {
  if (heading < 0.0f) return heading + kTwoPiWrap;
  if (heading >= kTwoPiWrap) return heading - kTwoPiWrap;
  return heading;
}

// The heading's octant 0-7; a heading that rounds to a full turn is octant 7.
int32_t OctantOf(float heading) {
  const int32_t octant = static_cast<int32_t>(heading * kOctantsPerRadian);
  if (octant < 0) return 0;
  return octant > 7 ? 7 : octant;
}

// The point's cell (truncated, then kept inside the grid) and its index;
// -1 without a grid.
struct CellOf {
  int32_t column = 0;
  int32_t row = 0;
  int32_t index = -1;
};

// Truncation goes toward zero, so a point less than one cell before the origin already lands in
// column or row 0. Without a grid the column and row are left unclamped and only the index says
// that the cell is invalid.
CellOf CellOfPoint(const RwV3d& point) {
  CellOf cell;
  cell.column = static_cast<int32_t>((point.x - GridFrame.origin.x) * GridFrameRecord::kInverseCellSize);
  cell.row = static_cast<int32_t>((point.z - GridFrame.origin.z) * GridFrameRecord::kInverseCellSize);
  if (const TerrainCellGrid* grid = TheTerrainCellGrid; grid && grid->width > 0 && grid->height > 0) {
    grid->ClampCell(&cell.column, &cell.row);
    cell.index = grid->CellIndex(cell.column, cell.row);
  }
  return cell;
}

// The pitch and roll that tilt a model standing at `point` with `heading` to
// the ground: the slope from the ground at the point (a vehicle: at the point
// less twice the direction) to the ground at the point plus twice the
// direction, forward for the pitch and to the right for the roll.
struct GroundTilt {
  float pitch = 0.0f;
  float roll = 0.0f;
};

// Heading 0 looks along negative z, and adding a quarter turn gives the direction to the right.
// The slope is measured over 2 units for a man and over 4 for a vehicle, whose starting point lies
// as far behind as the end point lies ahead.
GroundTilt TiltToGround(const RwV3d& point, float heading, bool vehicle) {
  constexpr float kReach = 2.0f;
  constexpr float kQuarterTurn = 1.5707963267948966f;
  auto slope = [&](float h) {
    const RwV3d along{std::sin(h) * kReach, 0.0f, -std::cos(h) * kReach};
    RwV3d from{point.x, point.y, point.z};
    if (vehicle) from = RwV3d{point.x - along.x, point.y, point.z - along.z};
    RwV3d to{point.x + along.x, point.y, point.z + along.z};
    PlaceOnGround(&from);
    PlaceOnGround(&to);
    return PitchBetweenPoints(from, to);
  };
  return GroundTilt{slope(heading), slope(heading + kQuarterTurn)};
}

// Without a grid the word is 0, which callers then read as terrain type 0 with no stamp.
uint32_t CellWordOf(int32_t index) { return TheTerrainCellGrid ? TheTerrainCellGrid->CellWordAt(index) : 0; }

const element_record* ElementOf(int32_t terrainType) {
  if (!elements_data_base || terrainType < 0 || terrainType >= kElementTableCapacity) return nullptr;
  return &elements_data_base[terrainType];
}

bool IsMovingAction(int32_t action) { return action == 4 || (action >= 20 && action <= 22); }

}  // namespace

// Sets where the soldier is bound for, not where he stands: the destination and its occupancy mark
// change, while position and registered_cell stay as they are. The second argument is ignored.
void soldier::set_position(const RwV3d& point, float) {
  // The copy is needed because warp_to passes personal_destination itself, which is overwritten
  // below.
  RwV3d placed = point;
  PlaceUnitOnGround(&placed);
  personal_destination = placed;
  occupancy_cell = CellOfPoint(placed).index;
  if (TheOccupancyGrid) TheOccupancyGrid->MarkUnit(occupancy_cell, index);
  last_placed_position = placed;
}

// The three models stand where the soldier stands, facing its way and
// tilted as the shown model is; the models that do not exist yet take their
// place at their first bind.
void soldier::sync_models() {
  // Null when current_model is out of range or not yet created; the models then keep the pitch and
  // roll they have.
  const ClumpWrapperClass* shown =
      current_model >= 0 && current_model < kSoldierModels ? models[current_model] : nullptr;
  for (ClumpWrapperClass* model : models) {
    if (!model) continue;
    model->SetPosition(position);
    model->SetHeading(facing);
    if (shown && model != shown) {
      model->SetPitch(shown->GetPitch());
      model->SetRoll(shown->GetRoll());
    }
  }
}

// Moves the soldier for real. Position, facing, tilt and terrain values are refreshed on each
// call, but the path step, crushing, occupancy, danger and mine work runs only when the cell index
// differs from registered_cell.
void soldier::set_position_and_facing(const RwV3d& point, float heading) {
  heading = WrapPlacementHeading(heading);
  previous_cell_column = cell_column;
  const CellOf cell = CellOfPoint(point);
  cell_column = cell.column;
  cell_row = cell.row;
  RwV3d placed = point;
  ground_height(placed);
  octant = OctantOf(heading);
  facing = heading;
  // Lying, dying and vehicles follow the slope of the ground; the rest stand
  // upright.
  GroundTilt tilt;
  // For everyone else the tilt stays at zero, and writing that zero to the model below straightens
  // a man who has just stood up.
  if (anim.stance == 0 || current_action == kActionDeath || is_vehicle_unit())
    tilt = TiltToGround(placed, heading, is_vehicle_unit());
  if (current_model >= 0 && current_model < kSoldierModels && models[current_model]) {
    models[current_model]->SetPitch(tilt.pitch);
    models[current_model]->SetRoll(tilt.roll);
  }
  // The vehicle record must be current before the crew loop at the end, because place_crewman
  // takes the first mount's facing from mount_facing[0].
  if (is_vehicle_unit()) {
    if (struct vehicle* record = get_vehicle()) {
      record->position = placed;
      record->mount_facing[0] = heading;
      record->pitch = tilt.pitch;
      record->roll = tilt.roll;
    }
  }
  terrain_type = static_cast<int32_t>(CellWordOf(cell.index) & kCellTerrainTypeMask);
  // The stance is an offset into four consecutive words, so stance 2 reads the third one. With an
  // invalid terrain type or stance the previous concealment and protection remain.
  if (const element_record* element = ElementOf(terrain_type); element && anim.stance >= 0 && anim.stance <= 3) {
    stance_concealment = element->words[kElementConcealment + anim.stance];
    stance_protection = element->words[kElementProtection + anim.stance];
  }
  // Must come before the cell-change block: crush searches around position, and the mine crater is
  // blown there.
  position = placed;
  terrain_cell = cell.index;
  if (cell.index != registered_cell) {
    // The step advances only on entering exactly the next cell of the path. At step 3 the soldier
    // must enter path_cells[4]; a cell off the path leaves the step at 3. A negative step is
    // rejected before next is used as an index.
    const size_t next = static_cast<size_t>(path_step) + 1;
    if (path_step >= 0 && next < path_cells.size() && path_cells[next].x == cell.column &&
        path_cells[next].z == cell.row)
      ++path_step;
    // Runs before this vehicle's id is stamped, while the grid still shows who holds the cell
    // being entered.
    if (unit_kind == 2) crush();
    if (TheOccupancyGrid) {
      // registered_cell still names the cell being left here; it is updated only after this block.
      TheOccupancyGrid->ClearUnitId(registered_cell, index);
      TheOccupancyGrid->StampUnitId(cell.index, index);
    }
    if (TheDangerMap) danger_cell = TheDangerMap->CellOfTerrainCell(cell.index);
    if (TheDangerSectorMap) danger_sector = TheDangerSectorMap->SectorOfCell(cell.index);
    const element_record* element = ElementOf(terrain_type);
    // The roll comes last in the condition, so a random number is used up only on mined ground,
    // and once per cell entered: standing still on a mined cell brings no further risk.
    if (element && (element->words[kElementFlags] & kElementMined) && mine_roll()) {
      GetBattleMessageHooks().postGroupEvent(kMessageMine, group);
      if (TheTerrainCellGrid) TheTerrainCellGrid->BlastCrater(position);
      request_team_action(1);
    }
  }
  registered_cell = cell.index;
  sync_models();
  // The crew is carried along on every call, not just on a cell change, since the hull may have
  // turned on the spot. Crewmen whose crew_role is not 1 are left where they are.
  if (is_vehicle_unit()) {
    for (soldier* crewman = next_in_group; crewman; crewman = crewman->next_in_group) {
      if (crewman->crew_role == 1) crewman->place_crewman(point, heading);
    }
  }
}

// Follows the vehicle without the steps that belong to the hull: no occupancy stamp, path step,
// crushing or mine roll. Only the danger cell and sector are updated when the cell changes.
void soldier::place_crewman(const RwV3d& point, float heading) {
  heading = WrapPlacementHeading(heading);
  const CellOf cell = CellOfPoint(point);
  cell_column = cell.column;
  cell_row = cell.row;
  if (cell.index != registered_cell) {
    if (TheDangerMap) danger_cell = TheDangerMap->CellOfTerrainCell(cell.index);
    if (TheDangerSectorMap) danger_sector = TheDangerSectorMap->SectorOfCell(cell.index);
    registered_cell = cell.index;
  }
  terrain_cell = cell.index;
  position = point;
  ground_height(position);
  const int32_t instanceIndex = weapon_slot[0];
  const weapon_instance* instance =
      IsWeaponInstanceIndex(instanceIndex) ? weapon_instance_table[instanceIndex] : nullptr;
  // Without a weapon instance the crewman takes stance 1 and the hull's heading. With an instance
  // that is not on a mount, neither branch runs and his stance, facing and octant stay as they
  // were.
  if (!instance) {
    anim.stance = 1;
    octant = OctantOf(heading);
    facing = heading;
  } else if (instance->vehicle >= 0 && instance->mount >= 0) {
    // A mount weapon: the first mount's crewman sits with the hull's heading,
    // the second's stands at its gun with the second heading; a position
    // with a frame of its own faces where that frame points.
    const struct vehicle* record = get_vehicle();
    if (instance->mount == 0) {
      anim.stance = 1;
      facing = record ? WrapPlacementHeading(record->mount_facing[0]) : heading;
    } else {
      anim.stance = 3;
      facing = record ? WrapPlacementHeading(record->mount_facing[1]) : heading;
    }
    // Flat index of mount and place within the mount. This local hides the member position, which
    // was already set above.
    const int32_t position = instance->mount * kMountPositions + instance->mount_position;
    if (record && instance->mount_position >= 0 && position < kVehiclePositions &&
        record->mount_positions[position].frame)
      facing = record->mount_heading(position);
    octant = OctantOf(facing);
  }
  // Read after the stance has been chosen, because the stance selects the concealment and
  // protection words.
  terrain_type = static_cast<int32_t>(CellWordOf(cell.index) & kCellTerrainTypeMask);
  if (const element_record* element = ElementOf(terrain_type); element && anim.stance >= 0 && anim.stance <= 3) {
    stance_concealment = element->words[kElementConcealment + anim.stance];
    stance_protection = element->words[kElementProtection + anim.stance];
  }
}

// The remainder runs from 0 to 999, so a chance of 300 succeeds on 0 to 299, which is 30 percent.
// A stance outside 0-3 falls back to the vehicle chance.
bool soldier::mine_roll() const {
  int32_t chance = kVehicleMineChance;
  if (!is_vehicle_unit() && crew_role == 0 && anim.stance >= 0 && anim.stance <= 3) chance = kMineChance[anim.stance];
  return static_cast<int32_t>(static_cast<uint32_t>(platform::Rand()) % 1000u) < chance;
}

// The result tells whether the unit is of the crushing kind, not whether anybody was hit: it is
// true even when no battle is running or no grid exists.
bool soldier::crush() {
  if (unit_kind != 2) return false;
  const scenario* battle = GetCurrentScenario();
  if (!battle || !battle->running || !TheOccupancyGrid || !TheTerrainCellGrid) return true;
  const int32_t here = CellOfPoint(position).index;
  for (int32_t i = -1; i < 8; ++i) {
    const int32_t cell = TheOccupancyGrid->NeighbourCell(here, i);
    if (cell < 0) continue;
    const int32_t unit = TheOccupancyGrid->UnitAt(cell);
    if (!IsUnitIndex(unit) || unit == index || !soldier_table[unit]) continue;
    soldier& other = *soldier_table[unit];
    // Own men and crewmen are spared; only infantry of another side is killed.
    if (other.unit_kind == kUnitKindInfantry && other.crew_role == 0 && other.side != side)
      other.apply_hit(0, kKilled, nullptr);
  }
  return true;
}

// An able target comes first. The suppressor is faced only when there is no engagement, marked by
// a distance of -1, and the soldier is under fire. Actions 4 and 21 keep their own facing.
void soldier::face_target() {
  if (current_action == 21 || current_action == 4) return;
  // A fallen man is no target to turn to.
  const soldier* target = IsUnitIndex(fire.target) ? soldier_table[fire.target] : nullptr;
  if (target && target->is_able()) {
    face_point(target->position, 0);
  } else if (fire.distance == -1.0f && under_fire_count != 0 && suppressor) {
    face_point(suppressor->position, 100);
  }
}

void soldier::spot_enemies() {
  const scenario* battle = GetCurrentScenario();
  if (!battle) return;
  for (soldier* other = battle->soldier_list; other; other = other->next_in_battle) {
    // The flag sits on the enemy, not on the observer, so one sighting serves the whole side and
    // the sight test is skipped for those already spotted.
    if (other->side == side || other->spotted) continue;
    if (!can_see(*other)) continue;
    other->spotted = true;
    // The console's reveal switch keeps the linger off, but only while no
    // peer is linked: both machines must linger alike.
    if (!(ConsoleLosTesting != 0 && LocalSwitchesReachSimulation())) other->linger_time = kSpottedLingerMs;
  }
}

// Changes only the warp point, the destination and its occupancy mark. The heading goes to
// set_position, which ignores it, so a caller that wants the soldier moved and turned must also
// call set_position_and_facing.
void soldier::warp_to(const RwV3d& point, float heading) {
  RwV3d placed = point;
  PlaceUnitOnGround(&placed);
  warp_point = placed;
  personal_destination = placed;
  set_position(personal_destination, heading);
}

// The team's answer is itself an action number and is queued at once; a negative answer queues
// nothing. Without a valid team the result is -1.
int32_t soldier::request_team_action(int32_t event) {
  if (!IsUnitIndex(team) || !team_table[team]) return -1;
  const int32_t r = team_table[team]->report(this, event);
  if (r >= 0) queue_action(r, -1, 0, 0);
  return r;
}

// Event 0 steps to the next waypoint or finishes the route, event 1 marks the objective as reached
// and reports event 9 to the team, and any other event returns its value less one.
int32_t soldier::next_waypoint(int32_t event) {
  const full_group* owner = IsUnitIndex(group) ? group_table[group] : nullptr;
  if (event == 1) {
    orders.at_objective = true;
    const struct vehicle* record = get_vehicle();
    const int32_t instanceIndex = weapon_slot[0];
    const weapon_instance* instance =
        IsWeaponInstanceIndex(instanceIndex) ? weapon_instance_table[instanceIndex] : nullptr;
    // The man at the first position of the vehicle's main mount speaks for the vehicle, so its own
    // soldier entry is marked as arrived too.
    if (crew_role != 0 && record && instance && instance->mount_position == 0 &&
        instance->mount == record->main_mount && record->unit_soldier)
      record->unit_soldier->orders.at_objective = true;
    return request_team_action(9);
  }
  if (event != 0) return event - 1;
  // The index names the waypoint to go to next. With three waypoints and index 2 the last leg
  // starts and the index becomes 3, so the next call with event 0 falls through to the end of the
  // route.
  if (waypoint_index >= 0 && waypoint_index < waypoint_count && waypoint_index < kWaypointCapacity) {
    const Waypoint& next = waypoints[waypoint_index];
    move_to(next.point, next.stance, 1, 0);
    terrain_stance();
    ++waypoint_index;
    return -1;
  }
  waypoint_index = 0;
  waypoint_count = 0;
  if (current_action != 23) {
    if (close_in) {
      // While he is firing and close_on_target succeeds, closing in continues and arrival is not
      // reported; otherwise the close-in state is dropped.
      if (fire.firing && close_on_target(1)) return -1;
      close_in = false;
      close_flags[0] = close_flags[1] = false;
    } else if (morale_words[2] != 0) {
      // Forgets both the target and the suppressor, so face_target has nobody left to turn to.
      morale_words[2] = 0;
      under_fire_count = 0;
      suppressor = nullptr;
      fire.target = -1;
      fire.distance = -1.0f;
    } else if (action_words[0] == 2) {
      queue_action(1, -1, 0, 0);
    } else {
      terrain_stance();
    }
  }
  // A move that only clears a cell, or a group in contact, is no arrival: the objective stays
  // unmarked and the team hears nothing.
  if (leave_cell || (owner && owner->orders.contact)) return -1;
  orders.at_objective = true;
  return request_team_action(0);
}

// Returns 0 when no order, close-in or cell clearing asked for a move and none is under way.
// Otherwise it ends the path, goes on to the next waypoint and returns 1.
int32_t soldier::on_path_end() {
  move_end_due = false;
  const full_group* owner = IsUnitIndex(group) ? group_table[group] : nullptr;
  if (owner) {
    const int32_t ownKind = orders.executing ? orders.GetOrderKind(orders.current) : orders.GetStandingOrderKind();
    const AIGroupOrder groupOrder = owner->orders.GetCurrentOrder();
    const bool groupMoving = groupOrder.valid && IsMoveOrderKind(groupOrder.kind);
    if (!IsMoveOrderKind(ownKind) && !groupMoving && !close_in && !leave_cell) {
      if (IsMovingAction(current_action) || path_buffer) {
        // A move that no order accounts for is treated like clearing a cell, so that next_waypoint
        // does not report an objective.
        leave_cell = true;
      } else {
        return 0;
      }
    }
  }
  if (anim.current_anim_number == -1) anim.current_anim_number = 1;
  // Dropped before next_waypoint, which may start a new move whose path must survive.
  drop_path();
  next_waypoint(0);
  // Cleared only after next_waypoint, which reads it to decide whether to report arrival.
  leave_cell = false;
  return 1;
}

// Starts the soldier afresh: the old stamp, path, waypoints and actions go first, then a point
// with cover is sought and he is set down there. Action 1 is queued after both resets, which would
// otherwise be free to discard it.
void soldier::deploy_at(const RwV3d& point, bool useTeamHeading) {
  if (TheOccupancyGrid) TheOccupancyGrid->ClearUnitId(registered_cell, index);
  drop_path();
  move_end_due = false;
  waypoint_index = 0;
  waypoint_count = 0;
  reset_actions();
  reset_pending_queue();
  queue_action(1, -1, 0, 0);

  RwV3d p = point;
  PlaceUnitOnGround(&p);
  const struct team* own = IsUnitIndex(team) ? team_table[team] : nullptr;
  deployment_heading = (useTeamHeading && own) ? own->enemy_heading : 0.0f;
  const int32_t searchKind = anim.stance == 1 ? 1 : (anim.stance == 2 ? 2 : 0);
  // Each failed try shifts the point 2.5 units on both axes, at most 50 in all on each. Near the
  // goal it swings back and forth: x runs 187, 184.5, 182, 179.5, 182. If no try finds cover, the
  // last point is used.
  for (int32_t i = 0; i < kDeployCoverTries; ++i) {
    if (find_cover_cell(p, weapon_check, deployment_heading, searchKind, 0) != -1) break;
    p.x += p.x > kDeployTowardX ? -kDeployStep : kDeployStep;
    p.z += p.z > kDeployTowardZ ? -kDeployStep : kDeployStep;
  }
  p.z += kDeployLift;
  warp_to(p, 0.0f);
  // warp_to has just marked this cell as a destination; a deployed man is not on his way anywhere,
  // so the mark is taken off again.
  if (TheOccupancyGrid) TheOccupancyGrid->UnmarkUnit(occupancy_cell, index);
  // Crewmen are skipped here because they are placed together with their vehicle through
  // place_crewman.
  if (crew_role == 0) set_position_and_facing(p, deployment_heading);
  deployed_position = position;
}

// Stores the point as given, without the ground placement and occupancy mark that set_position
// adds.
void soldier::set_move_target(const RwV3d& point, int32_t) { personal_destination = point; }

int32_t soldier::halt() {
  waypoint_index = 0;
  waypoint_count = 0;
  // Stopped short, not arrived: standing where he stopped ends no move.
  move_end_due = false;
  // Without a path there is no movement to undo, so the current actions are left running.
  if (!path_buffer) return 1;
  drop_path();
  // Makes the present place the destination, replacing the one he was heading for. The -1 heading
  // has no effect, and the mark this sets is removed on the next line.
  warp_to(position, -1.0f);
  if (TheOccupancyGrid) TheOccupancyGrid->UnmarkUnit(CellOfPoint(position).index, index);
  reset_actions();
  queue_action(1, -1, 0, 0);
  return 1;
}

bool soldier::is_destination_behind() const {
  if (unit_kind != 2 || !path_buffer) return false;
  // The sixth path word holds the bits of a float, so it is copied rather than converted.
  float lastWord;
  static_assert(sizeof lastWord == sizeof path_words[5]);
  std::memcpy(&lastWord, &path_words[5], sizeof lastWord);
  // The negated comparison also turns away a value that is not a number.
  if (!placed_flag && !(lastWord < 20.0f)) return false;
  const RwV3d toward{personal_destination.x - position.x, 0.0f, personal_destination.z - position.z};
  // A cosine of -0.5 or less means at least 120 degrees off the facing. Using the cosine makes
  // wrapping the difference unnecessary: directly behind gives -1 and counts, square to the side
  // gives 0 and does not.
  return std::cos(VectorHeading(toward) - facing) <= -0.5f;
}

// Returns true on every path, so the result does not tell whether a move was started. Nothing
// happens unless the cell is stamped and held by another unit, and a soldier already moving or in
// action 12, 13 or 23 is left alone.
bool soldier::leave_occupied_cell() {
  if (!blocked_cell) return true;
  const bool occupied = (CellWordOf(terrain_cell) & kCellStampedBit) != 0;
  const int32_t holder = TheOccupancyGrid ? TheOccupancyGrid->UnitAt(terrain_cell) : -1;
  if (!occupied || holder == -1 || holder == index) return true;
  if (IsMovingAction(current_action) || find_action(21) >= 0) return true;
  for (int32_t busy : {12, 13, 23}) {
    if (current_action == busy || find_action(busy) >= 0) return true;
  }
  // Set before the move so that its end, handled by on_path_end, is not reported as reaching an
  // objective.
  leave_cell = true;
  // Stances 0 and 2 change places for the move, and any other stance becomes 1.
  const int32_t stance = anim.stance == 0 ? 2 : (anim.stance == 2 ? 0 : 1);
  move_to(position, stance, 1, 0);
  return true;
}
