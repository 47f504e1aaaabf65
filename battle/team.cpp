/*
 * Keeps a team of soldiers acting as one unit: it takes in members, seats a vehicle's crew, and
 * deploys, moves, aims and fires them together. add_member links each soldier into the list from
 * first_member and notes him in member_indices; his place there is also his bit in the smoke debt.
 * The team's identity fields must be set before members join, since add_member copies them, and
 * bind_crew needs the vehicle record and the members in place. fire_smoke_at opens a debt of
 * postponed smoke shots, fire_owed_smoke pays it off one man at a time, and settle_smoke_owed
 * keeps count and mask in step.
 */
#include "battle/team.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "battle/GroupTable.h"
#include "battle/PlayerHomePoint.h"
#include "battle/ShuffleIndices.h"
#include "battle/SoldierNames.h"
#include "battle/SupplyFactor.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "core/Geometry.h"
#include "world/PlaceOnGround.h"

namespace {

// Where the members of an infantry team stand around its deployment point,
// in turn (x, z).
constexpr int32_t kDeploymentOffsets = 10;
constexpr float kDeploymentOffset[kDeploymentOffsets][2] = {{0.0f, 0.0f},  {1.5f, 1.5f}, {-1.5f, -1.5f}, {-1.5f, 1.5f},
                                                            {1.5f, -1.5f}, {0.0f, 2.0f}, {0.0f, -2.0f},  {-2.0f, 0.0f},
                                                            {2.0f, 0.0f},  {1.0f, 3.0f}};
// Formation moves use the deployment offsets, then 20 places at the point.
constexpr int32_t kMoveOffsets = 30;
constexpr int32_t kTeamSmokeType = 3;
// Starting value for the search for the smallest shortfall: it is large so that std::min replaces
// it with the first real one.
constexpr int32_t kNoShortfall = 10000;
// The slot whose fire counts against the team's smoke rounds.
constexpr int32_t kTeamGrenadeSlot = 3;
// Mode of a turn that an unsuccessful engage makes.
constexpr int32_t kFaceAfterFailedEngage = 101;

// An index outside the table gives no offset at all. move_members relies on this for places 10 to
// 29, which land on the point itself. The y part is 0, so the height stays that of the base point.
RwV3d Offset(int32_t i) {
  if (i < 0 || i >= kDeploymentOffsets) return RwV3d{0.0f, 0.0f, 0.0f};
  return RwV3d{kDeploymentOffset[i][0], 0.0f, kDeploymentOffset[i][1]};
}

RwV3d Plus(const RwV3d& a, const RwV3d& b) { return RwV3d{a.x + b.x, a.y + b.y, a.z + b.z}; }
RwV3d Minus(const RwV3d& a, const RwV3d& b) { return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The distance in whole units (the length truncated).
int32_t WholeDistance(const RwV3d& a, const RwV3d& b) {
  // Dropping the fraction shifts both range limits: 120.9 counts as 120 and still passes a maximum
  // of 120, while 19.9 counts as 19 and fails a minimum of 20.
  RwV3d d = Minus(a, b);
  return static_cast<int32_t>(RwV3dLength(&d));
}

// A missing record counts as out of action, so callers may dereference the record once this
// answers false.
bool VehicleOutOfAction(const vehicle* record) { return !record || record->immobilised || record->destroyed; }

// The crewman who mans the position (mount x 4 + position), null none.
soldier* CrewmanAt(const vehicle& record, int32_t post) {
  // The post is not range-checked here; ForEachSmokePosition builds it from its own loop bounds.
  // With four positions to a mount, mount 1 position 2 is post 6.
  const int32_t index = record.crew_post[post];
  if (!IsUnitIndex(index)) return nullptr;
  return soldier_table[index];
}

// The smoke candidates of a vehicle team in their order (mount 2 positions
// 3..0, then mount 1 positions 3..0): calls `visit(crewman, weapon row)` for
// each until it answers true; returns whether one did.
template <typename Visit>
bool ForEachSmokePosition(const vehicle& record, Visit visit) {
  // Both loops count down, so where several positions qualify, the one with the highest mount,
  // then the highest position, is offered first.
  for (int32_t m = kVehicleMounts - 1; m >= 0; --m) {
    for (int32_t p = kMountPositions - 1; p >= 0; --p) {
      if (record.mount_weapon[m][p] == -1 || !record.holds_rounds(m, p, kTeamSmokeType)) continue;
      soldier* crewman = CrewmanAt(record, m * kMountPositions + p);
      if (!crewman) continue;
      // The row comes from the crewman's slot 0, into which bind_crew writes the weapon mounted at
      // his post.
      const weapon_facts* row = WeaponRowAt(crewman->weapon_index(0));
      if (!row) continue;
      if (visit(*crewman, *row)) return true;
    }
  }
  return false;
}

// The crewman who fires the vehicle's smoke at that distance: the first
// smoke position whose weapon reaches it; null for none.
soldier* SmokeGunner(const vehicle& record, int32_t distance) {
  soldier* gunner = nullptr;
  ForEachSmokePosition(record, [&](soldier& crewman, const weapon_facts& row) {
    // Both limits are inclusive. Answering false sends the search on to the next position;
    // answering true ends it.
    if (row.words[kWeaponMinRange] > distance || distance > row.words[kWeaponSmokeRange]) return false;
    gunner = &crewman;
    return true;
  });
  return gunner;
}

// The member's bit among the members who may fire a shot of the smoke
// owed: his place in joining order (none past the 64th).
uint64_t MemberBit(const soldier& member) {
  // A result of 0 stands for nobody: a soldier without a team or without an entry in
  // member_indices adds nothing to the mask and matches nothing in it. The third to join has i = 2
  // and so bit value 4. The array ends at 60 entries; the test against 64 keeps the shift within
  // the mask if it is ever enlarged.
  const team* own = IsUnitIndex(member.team) ? team_table[member.team] : nullptr;
  if (!own) return 0;
  for (int32_t i = 0; i < own->member_count && i < kTeamMemberIndices && i < 64; ++i) {
    if (own->member_indices[i] == member.index) return uint64_t{1} << i;
  }
  return 0;
}

// He was refused the smoke for his pause alone: once it is over he could
// fire it, and so he owes it.
bool OwesForPause(soldier& member, const RwV3d& point, bool allowGrenade) {
  // Asked only after engage_point has refused him. A man who is not in his pause was refused for
  // some other reason and owes nothing.
  return member.fire_paused() && member.could_engage_point(point, true, allowGrenade);
}

// Role groups of order_members, by facts word 24.
bool RoleIn(int32_t role, std::initializer_list<int32_t> roles) {
  return std::find(roles.begin(), roles.end(), role) != roles.end();
}

}  // namespace

// Clears only part of the record. Side, group, member_count, member_indices and the waypoints keep
// their values, and add_member reads several of these. Dropping first_member does not touch the
// soldiers themselves; their own links are cleared when they next join a team.
void team::reset(int32_t slot) {
  index = slot;
  reset_name_record(name_record);
  for (int32_t& s : member_slots) s = -1;
  group_type_values[0] = group_type_values[1] = -1;
  state = 0;
  first_member = nullptr;
  next_team = nullptr;
  next_in_group = nullptr;
  kind_flag = false;
  unit_kind = 0;
  vehicle_record = nullptr;
  identity_words[0] = identity_words[1] = -1;
  centre_words[2] = 0;
  for (int32_t i = 4; i < 9; ++i) centre_words[i] = 0;
  fire_words[0] = fire_words[1] = fire_words[4] = 0;
  fire_words[7] = fire_words[8] = -1;
  // Zeroing the count is enough to cancel the debt, because fire_owed_smoke looks at it before it
  // reads the mask.
  smoke_owed = 0;
}

void team::attach_vehicle(int32_t vehicleId) {
  scenario* battle = GetCurrentScenario();
  // With no current battle, or no slot from add_vehicle, the method returns quietly and the team
  // stays without a new record.
  if (!battle) return;
  const int32_t slot = battle->add_vehicle();
  if (slot < 0) return;
  struct vehicle& record = *vehicle_table[slot];
  record.reset_name();
  const int32_t row = FindVehicleIndex(vehicleId);
  record.reset_state(slot);
  // The supply factor is looked up by side, so the team's side has to be set before the vehicle is
  // attached.
  record.init_from_facts(*this, row, SupplyFactorOfSide(side));
}

void team::add_member(int32_t soldierIndex, bool equip, const soldier* veteran) {
  if (!IsUnitIndex(soldierIndex) || !soldier_table[soldierIndex]) return;
  soldier& member = *soldier_table[soldierIndex];
  // Cleared before linking, so that he ends the list. A link left from an earlier team would pull
  // that team's members in behind him.
  member.next_in_team = nullptr;
  // Walks the links rather than the soldiers, so an empty list needs no special case. Joining at
  // the tail keeps the first joiner as head, and bind_crew makes that man the crew's head.
  soldier** link = &first_member;
  while (*link) link = &(*link)->next_in_team;
  *link = &member;
  if (IsUnitIndex(group) && group_table[group]) group_table[group]->add_member(soldierIndex);

  // The ten identity words from the team's index on.
  member.team = index;
  member.group = group;
  member.identity_word = group_word;
  member.vehicle = vehicle;
  member.unit_class_code = vehicle_word;
  member.side = side;
  member.owner_player = owner_player;
  member.name_list = name_list;
  member.variant = variant;
  member.category = category;
  // Read before the count goes up, so numbering starts at 0 and matches his place in
  // member_indices.
  member.team_number = member_count;

  if (equip) {
    member.reset_for_battle();
    // This is what turns the team into a vehicle team: is_vehicle_team tests unit_kind, so its
    // answer can change as soon as the vehicle's representative has joined.
    if (member.is_vehicle_unit()) unit_kind = member.unit_kind;
    // A veteran of another unit id is ignored, and the soldier gets a fresh name and values as if
    // none had been given.
    if (veteran && veteran->facts.words[kFactsUnitId] == member.facts.words[kFactsUnitId]) {
      member.set_name(veteran->get_name());
      member.facts.words[kUnitFactsRank] = veteran->facts.words[kUnitFactsRank];
      member.update_facts_class();
      for (int32_t w = 8; w <= 14; ++w) member.facts.words[w] = veteran->facts.words[w];
      for (int32_t w = kFactsTallyFirst; w < kFactsTallyFirst + kFactsTallyCount; ++w)
        member.facts.words[w] = veteran->facts.words[w];
      for (int32_t w = kFactsMedalFirst; w < kFactsMedalFirst + kFactsMedalCount; ++w)
        member.facts.words[w] = veteran->facts.words[w];
    } else {
      char name[kSoldierNameSize] = {};
      if (member.is_vehicle_unit() && vehicle_record) {
        // Copies at most one byte less than the buffer holds. The buffer starts zeroed, so the
        // name stays terminated even when the vehicle's name fills it.
        std::memcpy(name, vehicle_record->name, std::min<size_t>(sizeof name - 1, sizeof vehicle_record->name));
      } else {
        PickSoldierName(member.name_list, name);
      }
      member.set_name(String(name));
      member.update_facts_class();
      member.complete_facts();
    }
  }
  // Members past the sixtieth are still linked and counted but have no entry here. Loops that run
  // to member_count therefore also test the array's bound, and MemberBit gives such a man no bit.
  if (member_count < kTeamMemberIndices) member_indices[member_count] = soldierIndex;
  ++member_count;
}

void team::bind_crew() {
  struct vehicle* record = vehicle_record;
  if (!record) return;
  soldier* head = first_member;
  // The crew the vehicle's damage counts down: every man of the team able
  // to serve when it boards.
  record->crew_alive = 0;
  // The order of the list matters: the representative creates the mount weapons when the loop
  // reaches him, before the crewmen who joined after him read mount_weapon.
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (member->is_vehicle_unit()) {
      record->create_mount_weapons();
      record->crew_head = head;
      member->crew_head = head;
      continue;
    }
    if (member->is_able()) ++record->crew_alive;
    member->crew_role = 1;
    member->crew_head = head;
    member->shown = false;
    // His first weapon word is his post in the vehicle. With four positions to a mount, post 6
    // gives 6 / 4 = mount 1 and 6 % 4 = position 2. A post out of range leaves his slot and
    // position alone, though he still counts as crew.
    const int32_t post = member->class_data.words[kUnitDataWeapon0];
    if (post >= 0 && post < kVehiclePositions) {
      member->weapon_slot[0] = record->mount_weapon[post / kMountPositions][post % kMountPositions];
      member->crew_position = post;
    }
    member->default_weapon_slot = 0;
    // Raises the head to the highest rank aboard: a head of rank 2 with crewmen of ranks 3 and 5
    // ends at 5. His own facts are changed, not a copy.
    if (head && member->facts.words[kUnitFactsRank] > head->facts.words[kUnitFactsRank])
      head->facts.words[kUnitFactsRank] = member->facts.words[kUnitFactsRank];
  }
  // Comes after the loop, when each crewman with a valid post has his crew_position.
  record->assign_crew();
}

bool team::check_weapons() {
  if (IsUnitIndex(group) && group_table[group] && Group_data_base) {
    const int32_t row = group_table[group]->name_record.id;
    if (row >= 0 && row < Group_data_base->count) {
      group_type_values[0] = Group_data_base->rows[row].words[kGroupTeamValue];
      group_type_values[1] = Group_data_base->rows[row].words[kGroupTypeClass];
    }
  }
  if (!is_vehicle_team()) {
    // Stops at the first member with a valid weapon. The flag is not cleared here, so once set it
    // skips this search on later calls.
    for (int32_t i = 0; i < member_count && i < kTeamMemberIndices && !weapon_flag; ++i) {
      const int32_t m = member_indices[i];
      if (IsUnitIndex(m) && soldier_table[m] && WeaponRowAt(soldier_table[m]->weapon_index(0))) weapon_flag = true;
    }
  }
  // A vehicle team's members get the check whether or not the flag is set; an infantry team's only
  // if some member has a valid slot-0 weapon.
  if (is_vehicle_team() || weapon_flag) {
    for (soldier* member = first_member; member; member = member->next_in_team) member->weapon_check = 5;
  }
  return true;
}

void team::update_centre() {
  // Without members both counts would be 0 and the division below would have nothing to divide by.
  if (!first_member) return;
  RwV3d sum{0.0f, 0.0f, 0.0f};
  int32_t count = 0;
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (!member->is_able()) continue;
    sum = Plus(sum, member->position);
    ++count;
  }
  centre_of_able_members = count > 0;
  // No able member is left, so the sum is still zero and the second pass can add up everyone.
  if (count == 0) {
    for (soldier* member = first_member; member; member = member->next_in_team) {
      sum = Plus(sum, member->position);
      ++count;
    }
  }
  const float n = static_cast<float>(count);
  // With able members at x 2 and x 6 the centre lies at x 4; a fallen one at x 30 does not pull
  // it.
  centre = RwV3d{sum.x / n, sum.y / n, sum.z / n};
  // The mean of the members' heights need not lie on the terrain, so the averaged point is put on
  // the ground last.
  PlaceOnGround(&centre);
}

float team::compute_enemy_heading(const RwV3d& point) const {
  const scenario* battle = GetCurrentScenario();
  // Used as a direction as it stands; the point is not subtracted from it, unlike the average of
  // enemy centres below.
  RwV3d direction = GetPlayerHomePoint(side);
  if (battle && battle->running) {
    RwV3d sum{0.0f, 0.0f, 0.0f};
    int32_t count = 0;
    for (const team* other = battle->team_list; other; other = other->next_team) {
      if (other->side == side) continue;
      // Each team of another side weighs the same, whatever its size or state.
      sum = Plus(sum, other->centre);
      ++count;
    }
    // Without an enemy team the home vector stands in.
    if (count > 0) {
      const float n = static_cast<float>(count);
      direction = Minus(RwV3d{sum.x / n, sum.y / n, sum.z / n}, point);
    }
  }
  return VectorHeading(direction);
}

void team::deploy() {
  centre = deployment_point;
  enemy_heading = compute_enemy_heading(deployment_point);
  // The group has a single heading, so the team deployed last in the group decides it.
  if (IsUnitIndex(group) && group_table[group]) group_table[group]->threat_heading = enemy_heading;
  int32_t offset = 0;
  for (soldier* member = first_member; member; member = member->next_in_team) {
    member->deploy_at(Plus(deployment_point, Offset(offset)), true);
    // Ten offsets are handed out in turn, so an eleventh member stands where the first does. A
    // vehicle team stays at offset 0, which puts the vehicle and its crew on the point itself.
    if (!is_vehicle_team()) offset = (offset + 1) % kDeploymentOffsets;
  }
}

void team::move_members(int32_t stance, int32_t delay) {
  // Fills ordered_members with roles 0 and 9 in front, which makes them the first to get a place
  // and the shortest start window.
  order_members(0);
  const int32_t* shuffled = member_count > 0 ? ShuffleIndices(member_count) : nullptr;
  int32_t t = 0;
  int32_t d = 1;
  for (int32_t k = 0; k < member_count && k < kTeamOrderedMembers; ++k) {
    soldier* member = ordered_members[k];
    if (!member) continue;
    // Crewmen are carried by their vehicle and get no move of their own. A skipped member uses up
    // no place and does not widen the window for those behind him.
    if (member->crew_role != 0 || !member->is_able()) {
      member->fire.firing = false;
      continue;
    }
    RwV3d target = deployment_point;
    // A lone soldier goes to the exact point. For more, the shuffle varies who gets which place:
    // in a team of 12, place 7 is 2 units to the side at x -2, while places 10 and 11 fall on the
    // point.
    if (!is_vehicle_team() && member_count >= 2) {
      const int32_t place = shuffled[t];
      if (place < kMoveOffsets) target = Plus(target, Offset(place));
    }
    // The third value is the spread of the move's random start delay (the
    // move draws r % spread + base): members set off within a window that
    // widens by 1.5 s per member, not at fixed steps.
    member->move_to(target, stance, delay + d + 500, 0);
    member->waypoint_index = 1;
    d += 1500;
    if (!is_vehicle_team()) t = t >= 9 ? 0 : t + 1;
  }
  // Only the kind changes; the entry keeps the target of the order before it.
  fire_orders[0].kind = kFireOrderAfterMove;
}

int32_t team::report(soldier* member, int32_t event) {
  if (!IsUnitIndex(group) || !group_table[group]) return -1;
  return group_table[group]->on_team_event(this, member, event);
}

void team::face_point(const RwV3d& point, int32_t v) {
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (!member->is_able()) continue;
    // Of those in a vehicle only the representative turns, and only while the vehicle is in
    // action. Crewmen are passed over.
    if (member->vehicle >= 0) {
      if (!member->is_vehicle_unit() || VehicleOutOfAction(member->get_vehicle())) continue;
    }
    member->face_point(point, 0);
    if (v != -1) member->model_words[2] = v;
  }
}

void team::engage_target(const RwV3d& point, soldier* target) {
  const team* targetTeam = nullptr;
  int32_t targetGroup = -1;
  bool vehicleTarget = false;
  const scenario* battle = GetCurrentScenario();
  if (target) {
    if (IsUnitIndex(target->team)) targetTeam = team_table[target->team];
    const int32_t g = target->group;
    // A group that is destroyed or outside the battle's count leaves targetGroup at -1, and the
    // members then share one target instead of each picking his own.
    if (battle && g >= 0 && g < battle->num_groups && IsUnitIndex(g) && group_table[g] &&
        group_table[g]->state != kGroupDestroyed)
      targetGroup = g;
    if (targetTeam && targetTeam->is_vehicle_team()) {
      vehicleTarget = true;
      // Firing at a crewman means firing at his vehicle, so the vehicle's own unit takes his place
      // as target.
      if (target->crew_role != 0 && targetTeam->vehicle_record && targetTeam->vehicle_record->unit_soldier)
        target = targetTeam->vehicle_record->unit_soldier;
    }
  }
  if (is_vehicle_team() && VehicleOutOfAction(vehicle_record)) return;

  soldier* turnCursor = targetTeam ? targetTeam->first_member : nullptr;
  soldier* sharedTarget = nullptr;
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (!member->is_able() || member->unit_kind != kUnitKindInfantry) continue;
    // Read afresh for each member, because a grenade fired earlier in this loop may have spent the
    // last round.
    const bool smoke = smoke_rounds > 0;
    bool engaged = false;
    soldier* candidate = target;
    if (target && vehicleTarget) {
      engaged = member->engage_unit(target->index, smoke);
    } else if (target && targetGroup >= 0) {
      // Each member picks his own enemy in the group. If his pick is missing or not able, he takes
      // the next man of the target team in turn: with A, B and C there, four such members get A,
      // B, C and A again.
      const int32_t picked = member->pick_target_in_group(targetGroup);
      candidate = IsUnitIndex(picked) ? soldier_table[picked] : nullptr;
      if (!candidate || !candidate->is_able()) {
        candidate = turnCursor;
        if (turnCursor) turnCursor = turnCursor->next_in_team ? turnCursor->next_in_team : targetTeam->first_member;
      }
      engaged = candidate && member->engage_unit(candidate->index, smoke);
    } else if (target) {
      // Everyone fires at the head of the target's team, or at the target himself if he has no
      // team.
      if (!sharedTarget) sharedTarget = targetTeam ? targetTeam->first_member : target;
      candidate = sharedTarget;
      engaged = candidate && member->engage_unit(candidate->index, smoke);
    } else {
      engaged = member->engage_point(point, smoke, false);
    }
    if (engaged) {
      if (member->fire.slot == kTeamGrenadeSlot) count_smoke_round();
    } else if (!is_vehicle_team()) {
      // Only infantry turn after a refusal, toward the man they were to engage or else toward the
      // point.
      member->face_point(candidate ? candidate->position : point, kFaceAfterFailedEngage);
    }
  }
  FireOrderEntry& order = fire_orders[0];
  order.kind = kFireOrderAfterEngage;
  // The order remembers the target's team by its centre, not the single soldier. Without a team,
  // the given point is stored and team and side become -1.
  if (target && targetTeam) {
    order.target_position = targetTeam->centre;
    order.target_team = targetTeam->index;
    order.target_side = targetTeam->side;
  } else {
    order.target_position = point;
    order.target_team = -1;
    order.target_side = -1;
  }
}

bool team::smoke_in_range(const RwV3d* point, int32_t& shortfall) {
  shortfall = kNoShortfall;
  if (!point) return false;
  bool result = true;
  if (!is_vehicle_team()) {
    for (soldier* member = first_member; member; member = member->next_in_team) {
      if (!member->is_able() || !member->carries_smoke()) continue;
      // Each man is measured from his own position. The first who reaches ends the search, so on
      // true the shortfall may still hold an earlier man's value.
      const int32_t distance = WholeDistance(member->position, *point);
      if (member->can_smoke_at(distance)) return true;
      result = false;
      // Keeps the smallest gap: a man 130 away with reach 100 lacks 30, another at 110 with the
      // same reach lacks 10, and the answer is 10.
      shortfall = std::min(shortfall, distance - member->max_smoke_range());
    }
    return result;
  }
  if (VehicleOutOfAction(vehicle_record)) return false;
  const int32_t distance = WholeDistance(centre, *point);
  const bool found = ForEachSmokePosition(*vehicle_record, [&](soldier&, const weapon_facts& row) {
    if (row.words[kWeaponMinRange] <= distance && distance <= row.words[kWeaponSmokeRange]) return true;
    result = false;
    shortfall = std::min(shortfall, distance - row.words[kWeaponSmokeRange]);
    return false;
  });
  return found || result;
}

bool team::fire_smoke_at(const RwV3d* point) {
  // A new smoke order cancels what was left of the last one, even when no point is given.
  smoke_owed = 0;
  smoke_owed_by = 0;
  if (!point) return false;
  const int32_t distance = WholeDistance(centre, *point);
  const int32_t v = 2 * distance;
  if (!is_vehicle_team()) {
    face_point(*point, v);
    // A quarter of the team is to fire, but at least one man: 11 members give 2 shots, 3 members
    // give 1.
    int32_t n = std::max(member_count / 4, 1);
    bool result = false;
    for (soldier* member = first_member; member && n > 0; member = member->next_in_team) {
      // Whether his smoke reaches is measured from where he stands: the
      // team's centre may lie within his reach while he does not.
      if (!member->is_able() || !member->carries_smoke() ||
          !member->can_smoke_at(WholeDistance(member->position, *point)))
        continue;
      if (member->engage_point(*point, true, true)) {
        --n;
        result = true;
      } else if (OwesForPause(*member, *point, true)) {
        // Men in their pause do not lower n, so the loop goes on looking for others who can fire
        // now and may note more men than shots are wanted.
        smoke_owed_by |= MemberBit(*member);
      }
    }
    // n is now the number of shots not fired. If 2 were wanted, 1 was fired and 3 men were paused,
    // 1 shot is owed and any of the 3 may fire it.
    settle_smoke_owed(n);
    return result;
  }
  if (VehicleOutOfAction(vehicle_record)) return false;
  // The crew fire from the vehicle.
  if (soldier* gunner = SmokeGunner(*vehicle_record, WholeDistance(vehicle_record->position, *point))) {
    if (gunner->engage_point(*point, true, false)) return true;
    if (OwesForPause(*gunner, *point, false)) {
      smoke_owed_by = MemberBit(*gunner);
      settle_smoke_owed(1);
    }
    // Also the answer when the shot is only postponed; smoke_owed above 0 tells the two cases
    // apart.
    return false;
  }
  // No smoke position reaches the point, so the vehicle only turns toward it.
  face_point(*point, v);
  return false;
}

team::OwedSmoke team::fire_owed_smoke(soldier& member, const RwV3d& point) {
  if (smoke_owed <= 0 || !member.is_able()) return OwedSmoke::None;
  const bool vehicleTeam = is_vehicle_team();
  soldier* firer = &member;
  if (vehicleTeam) {
    // The representative tries for the gunner the smoke is owed.
    if (!member.is_vehicle_unit() || VehicleOutOfAction(vehicle_record)) return OwedSmoke::None;
    firer = nullptr;
    // At most one bit is set for a vehicle team, that of the gunner chosen by fire_smoke_at.
    for (soldier* m = first_member; m && !firer; m = m->next_in_team) {
      if (smoke_owed_by & MemberBit(*m)) firer = m;
    }
    if (!firer) return OwedSmoke::None;
  } else if (!(smoke_owed_by & MemberBit(member))) {
    return OwedSmoke::None;
  }
  // Waiting leaves the debt as it is, so he can try again later. A man who is no longer able falls
  // through and loses his claim below.
  if (firer->is_able() && firer->fire_paused()) return OwedSmoke::Waiting;
  const bool fired = firer->is_able() && firer->engage_point(point, true, !vehicleTeam);
  // Fired or refused for what lasts, the shot is his no longer.
  smoke_owed_by &= ~MemberBit(*firer);
  // His bit must be gone before this call, which counts the men left. With 2 shots owed by three
  // men, one firing leaves 1 owed by two. With 2 owed by two men, one refused for good leaves 1.
  settle_smoke_owed(fired ? smoke_owed - 1 : smoke_owed);
  return fired ? OwedSmoke::Fired : OwedSmoke::None;
}

void team::settle_smoke_owed(int32_t owed) {
  // Each man owes one shot at most, so 3 shots owed by 2 men become 2. When nothing is left, the
  // mask is cleared too and nobody keeps a claim.
  smoke_owed = std::min(owed, std::popcount(smoke_owed_by));
  if (smoke_owed <= 0) {
    smoke_owed = 0;
    smoke_owed_by = 0;
  }
}

void team::pass_waypoints() {
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (!member->is_able()) continue;
    // The path starts over from its first waypoint. The count is handed on as it stands, while
    // copying stops at the array's capacity.
    member->waypoint_index = 0;
    member->waypoint_count = waypoint_count;
    for (int32_t i = 0; i < waypoint_count && i < kWaypointCapacity; ++i) member->waypoints[i] = waypoints[i];
  }
}

void team::add_move_order(bool relative, int32_t kind, int32_t turn, const RwV3d& offset) {
  orders.AddRelativeMove(relative, kind, turn, centre, offset);
}

// An order is appended only behind a move. After any other last order, a request to append reaches
// the list as false; the group and defend orders below follow the same rule.
void team::add_point_order(bool append, int32_t kind, int32_t turn, const RwV3d& point) {
  orders.AddPointOrder(append && orders.LastIsMove(), kind, turn, point);
}

void team::add_group_order(bool append, int32_t kind, int32_t turn, int32_t targetGroup) {
  orders.AddGroupOrder(append && orders.LastIsMove(), kind, turn, targetGroup);
}

void team::add_defend_order(bool append, int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc) {
  orders.AddDefendOrder(append && orders.LastIsMove(), kind, turn, facing, radius, arc);
}

// Counts everyone who joined, able or not: 10 members give 3 rounds, 2 members give 1.
void team::init_smoke_rounds() { smoke_rounds = is_vehicle_team() ? 0 : std::max(member_count / 3, 1); }

void team::count_smoke_round() {
  if (smoke_rounds > 0) --smoke_rounds;
}

// Sets the smoke rounds anew from the member count, so calling it also restores rounds already
// spent.
bool team::refresh() {
  update_centre();
  init_smoke_rounds();
  return true;
}

bool team::get_max_direct_fire_range(int32_t& minimum, int32_t& range) const {
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (!member->is_able()) continue;
    const weapon_facts* row = WeaponRowAt(member->weapon_index(0));
    if (!row) continue;
    const int32_t category = row->words[kWeaponCategory];
    // The first able member with a weapon of category 1 or 3 settles the answer, even if a later
    // one shoots farther. When none is found, both outputs are left untouched.
    if (category != 1 && category != 3) continue;
    minimum = row->words[kWeaponMinRange];
    range = 0;
    for (int32_t w = kWeaponRange0; w < kWeaponRange0 + 5; ++w) range = std::max(range, row->words[w]);
    return true;
  }
  return false;
}

int32_t team::find_longest_range_weapon(int32_t& minimum, int32_t& range) const {
  minimum = 0;
  range = 0;
  int32_t best = -1;
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (!member->is_able()) continue;
    const int32_t weapon = member->weapon_index(0);
    const weapon_facts* row = WeaponRowAt(weapon);
    if (!row) continue;
    const int32_t category = row->words[kWeaponCategory];
    if (category < 1 || category > 3) continue;
    for (int32_t w = kWeaponRange0; w < kWeaponRange0 + 5; ++w) {
      // The first range seen is taken even if it is 0, so a usable weapon is reported whatever its
      // values. Afterwards only a strictly longer range wins: of two weapons reaching 500, the
      // earlier member's stays, along with its minimum.
      if (best != -1 && row->words[w] <= range) continue;
      best = weapon;
      range = row->words[w];
      minimum = row->words[kWeaponMinRange];
    }
  }
  return best;
}

void team::destroy_all() {
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (member->condition >= kConditionFit && member->condition <= kConditionIncapacitated)
      member->apply_hit(0, 3, nullptr);
  }
  state = 5;
}

void team::surrender_all() {
  for (soldier* member = first_member; member; member = member->next_in_team) {
    if (member->condition >= kConditionFit && member->condition <= kConditionIncapacitated) member->surrender();
  }
  state = 2;
}

void team::order_members(int32_t mode) {
  // Unused places stay null, and move_members skips them.
  for (soldier*& slot : ordered_members) slot = nullptr;
  int32_t filled = 0;
  auto take = [&](std::initializer_list<int32_t> roles) {
    for (soldier* member = first_member; member && filled < kTeamOrderedMembers; member = member->next_in_team) {
      // Each pass walks the whole list, so members of one pass keep their team order. In mode 0,
      // roles 1, 0, 8, 5, 0 come out as 0, 0, 8, 1, 5. A role that no pass names is left out, and
      // filling stops at 30.
      if (RoleIn(member->facts.words[kFactsRole], roles)) ordered_members[filled++] = member;
    }
  };
  if (mode == 0) {
    take({0, 9});
    take({8});
    take({1, 2, 3});
    take({4, 5, 6, 7, 10, 11});
  } else if (mode == 1) {
    take({1, 2, 3});
    take({8});
    take({4, 5, 6, 7, 10, 11});
    take({0, 9});
  } else {
    for (soldier* member = first_member; member && filled < kTeamOrderedMembers; member = member->next_in_team)
      ordered_members[filled++] = member;
  }
}
