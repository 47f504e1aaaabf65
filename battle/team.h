#pragma once
// team: a fire team or a vehicle crew: a list of soldiers inside a group that
// moves, deploys, takes orders and fires together. A vehicle team holds the
// vehicle's representative and its crewmen and refers to the vehicle's
// record. Teams live in team_table (280 slots); the index is the identity.
// A plain record; battle/README.md lists every field with its users.
#include <cstdint>

#include "battle/AIGroupOrderList.h"
#include "battle/NameRecord.h"
#include "battle/Waypoint.h"
#include "platform/kit/Math.h"

class soldier;
struct vehicle;

inline constexpr int32_t kTeamMemberIndices = 60;
inline constexpr int32_t kTeamOrderedMembers = 30;
inline constexpr int32_t kTeamMemberSlots = 30;
inline constexpr int32_t kTeamFireOrders = 3;
// Fire-order kinds the team writes into its first entry.
inline constexpr int32_t kFireOrderAfterMove = 13;
inline constexpr int32_t kFireOrderAfterEngage = 14;

// One entry of the team's fire orders. Empty: kind 0, position 0, team and
// side -1, word 0, flag false.
struct FireOrderEntry {
  int32_t kind = 0;
  RwV3d target_position{0.0f, 0.0f, 0.0f};
  int32_t target_team = -1;
  int32_t target_side = -1;
  int32_t word = 0;
  bool flag = false;
};

struct team {
  // Construction defaults as below; member indices and member slots -1.
  team() {
    for (int32_t& member : member_indices) member = -1;
    for (int32_t& slot : member_slots) slot = -1;
  }
  team(const team&) = delete;
  team& operator=(const team&) = delete;

  // Prepares a team-table entry for reuse under `slot`: name record, member
  // slots, group-type values, state, links, kind and vehicle record as new.
  void reset(int32_t slot);
  // Creates the team's vehicle record for the vehicle id and binds the team
  // and its crew to it.
  void attach_vehicle(int32_t vehicleId);
  // Soldier `soldierIndex` joins the team (and its group); with `equip` it is
  // reset and equipped for the battle, taking a veteran's name and record
  // when one of the same unit id is given, else a new name and personal
  // values.
  void add_member(int32_t soldierIndex, bool equip, const soldier* veteran);
  // Binds a vehicle team's members to its vehicle; nothing without one.
  void bind_crew();
  // Group-type values, weapon flag and every member's weapon check. True.
  bool check_weapons();

  // The average position of the able members (of all members when none is
  // able) on the ground; unchanged for a team without members.
  void update_centre();
  // Heading toward the enemy from the point: the other side's teams while
  // the battle runs, else the home vector of the team's side.
  // The field enemy_heading keeps its result at deployment.
  float compute_enemy_heading(const RwV3d& point) const;
  // Places each member at the deployment point plus its deployment offset,
  // facing the enemy.
  void deploy();
  // Sends the able members to the deployment point in formation, member k
  // after delay + 1,500 k + 501 ms.
  void move_members(int32_t stance, int32_t delay);
  // Passes a member's event to its group; the action the member queues, -1
  // none.
  int32_t report(soldier* member, int32_t event);
  // Every able member turns to the point; v != -1 becomes its think word.
  void face_point(const RwV3d& point, int32_t v);
  // Every able infantry member engages the unit (or the point without one).
  void engage_target(const RwV3d& point, soldier* target);
  // Whether the team can put smoke on the point (false without one);
  // otherwise `shortfall` is the smallest range its candidates lack
  // (10,000 when it has none).
  bool smoke_in_range(const RwV3d* point, int32_t& shortfall);
  // Puts smoke on the point; true when some member or mount fires. Each
  // man's reach is measured from where he fires, and each fires one shot
  // at most. The shots it meant to fire and could not because their men
  // (or its gunner) were in their pause between rounds are owed to those
  // men (`smoke_owed`, `smoke_owed_by`); a man refused for what lasts owes
  // nothing.
  bool fire_smoke_at(const RwV3d* point);
  // What became of a shot of the smoke owed at his try (a vehicle's
  // representative tries for its gunner): none is owed him; he still waits
  // out his pause; or he fired it. Refused for what lasts, he owes it no
  // longer and the answer is None.
  enum class OwedSmoke { None, Waiting, Fired };
  OwedSmoke fire_owed_smoke(soldier& member, const RwV3d& point);
  // The smoke owed becomes `owed`, but no more shots than the men they
  // are owed to; with none owed, none is owed to anybody.
  void settle_smoke_owed(int32_t owed);
  // Every able member takes the team's waypoints.
  void pass_waypoints();
  // Appends or replaces an order of its own list; a relative move is
  // measured from the last order's point when that is a move, else from the
  // centre.
  void add_move_order(bool relative, int32_t kind, int32_t turn, const RwV3d& offset);
  void add_point_order(bool append, int32_t kind, int32_t turn, const RwV3d& point);
  void add_group_order(bool append, int32_t kind, int32_t turn, int32_t targetGroup);
  void add_defend_order(bool append, int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc);
  // Member count / 3, at least 1; 0 for a vehicle team.
  void init_smoke_rounds();
  void count_smoke_round();
  // update_centre and init_smoke_rounds. True.
  bool refresh();
  // The first able member's weapon that can fire indirectly (fire modes 1
  // and 3): its minimum and longest range. False when there is none.
  bool get_max_direct_fire_range(int32_t& minimum, int32_t& range) const;
  // The same question under the name the fire-line marker asks it.
  bool get_indirect_fire_ranges(int32_t& minimum, int32_t& range) const {
    return get_max_direct_fire_range(minimum, range);
  }
  // The able members' weapon of categories 1-3 with the longest single
  // range; -1 (outputs 0) when none.
  int32_t find_longest_range_weapon(int32_t& minimum, int32_t& range) const;
  // Members of condition 1-3 killed; state 5.
  void destroy_all();
  // Members of condition 1-3 surrender; state 2.
  void surrender_all();
  // Fills ordered_members by role: mode 0 riflemen first, mode 1 leaders
  // first, any other mode every member in team order.
  void order_members(int32_t mode);
  // A vehicle team: not infantry.
  bool is_vehicle_team() const { return unit_kind >= 1 && unit_kind <= 3; }

  int32_t in_use = 1;
  int32_t identity_word = -1;
  // Own slot in team_table.
  int32_t index = -1;
  int32_t group = -1;
  int32_t group_word = -1;
  // Its vehicle, -1 for an infantry team.
  int32_t vehicle = -1;
  int32_t vehicle_word = -1;
  int32_t side = -1;
  int32_t owner_player = -1;
  // Nationality 0-4 of its soldiers.
  int32_t name_list = -1;
  // Its group's variant and category.
  int32_t variant = -1;
  int32_t category = -1;
  // -1 again after a reset.
  int32_t identity_words[2] = {-1, -1};
  int32_t kind_word = 0;
  bool kind_flag = false;
  // 0 infantry; the unit kind 1-3 of its vehicle's representative.
  int32_t unit_kind = 0;
  int32_t kind_words[2] = {0, 0};
  uint8_t reserved[8] = {};
  // The team's path, handed to its members.
  Waypoint waypoints[kWaypointCapacity];
  int32_t waypoint_count = 0;
  // Next team of the scenario's team list and of its group's team list.
  team* next_team = nullptr;
  team* next_in_group = nullptr;
  // Head of the member list (linked through the soldiers' next_in_team).
  soldier* first_member = nullptr;
  // `group_facts` words 20 and 21 (type class) of its group's type.
  int32_t group_type_values[2] = {-1, -1};
  // Some member has a valid slot-0 weapon.
  bool weapon_flag = false;
  bool flags[3] = {false, false, false};
  int32_t words[8] = {};
  // Heading toward the enemy at deployment; below 0 unset.
  float enemy_heading = -1.0f;
  int32_t heading_words[2] = {0, 0};
  int32_t time_word = -60000;
  int32_t time_words[3] = {0, 0, 0};
  // Average position of its able members (x, ground height, z).
  RwV3d centre{0.0f, 0.0f, 0.0f};
  RwV3d deployment_point{0.0f, 0.0f, 0.0f};
  // The group's team deployment point; x = -1.0: none.
  RwV3d assigned_deployment_point{-1.0f, 0.0f, 0.0f};
  // The centre was taken over able members.
  bool centre_of_able_members = true;
  // After a reset the third and the last five are 0.
  int32_t centre_words[9] = {};
  // Soldier indices in joining order.
  int32_t member_indices[kTeamMemberIndices];
  // Filled by order_members.
  soldier* ordered_members[kTeamOrderedMembers] = {};
  struct vehicle* vehicle_record = nullptr;
  NameRecord name_record;
  // 0 normal, 2 surrendered, 5 destroyed.
  int32_t state = 0;
  int32_t state_words[4] = {};
  int32_t state_list[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool state_flags[4] = {true, true, true, true};
  int32_t state_word = 0;
  bool state_byte = false;
  int32_t state_last = 0;
  FireOrderEntry fire_orders[kTeamFireOrders];
  // After a reset the first, second and fifth are 0 and the last two -1.
  int32_t fire_words[9] = {};
  int32_t member_slots[kTeamMemberSlots];
  int32_t slot_words[12] = {};
  // Smoke rounds the team may still fire.
  int32_t smoke_rounds = 0;
  // Shots of its last smoke order's smoke still to fire, and the members
  // who may fire them (a bit each, by joining order): those who were in
  // their pause when the order began. No more shots are owed than men.
  int32_t smoke_owed = 0;
  uint64_t smoke_owed_by = 0;
  int32_t smoke_words[6] = {};
  int32_t member_count = 0;
  int32_t count_words[2] = {};
  // The team's copy of its group's orders.
  AIGroupOrderList orders;
};
