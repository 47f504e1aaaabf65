#pragma once
// full_group: one group of a battle (squad, gun crew, or vehicle with its
// crew), the unit the player selects and orders. It links its teams and
// soldiers, holds its position, order list, morale and strength and what it
// knows of the enemy it fights. Groups live in group_table (280 slots); the
// index is the identity. battle/README.md lists every field with its users.
//
// Serialisable ("full_group"): a saved battle keeps its version, group id,
// own index and initial count (16 bytes); teams and members are not part of
// it.
#include <cstdint>

#include "battle/AIGroupOrderList.h"
#include "battle/NameRecord.h"
#include "battle/Waypoint.h"
#include "core/Object.h"
#include "core/Stopwatch.h"
#include "platform/kit/Math.h"

class ObjectStream;
class full_group;
class soldier;
struct team;
struct vehicle;

// Group states (`state`).
inline constexpr int32_t kGroupInAction = 0;
inline constexpr int32_t kGroupSurrendered = 2;
inline constexpr int32_t kGroupVehicleLost = 3;
inline constexpr int32_t kGroupDestroyed = 5;
// The value of a group's shown and seen-by-enemy alerts while they are on.
inline constexpr int32_t kAlertOn = 3;

// One of the four spare records of a group: {0, 0, 0, 0, -1, -1, 0, false}.
struct GroupSpareRecord {
  int32_t words[4] = {0, 0, 0, 0};
  int32_t links[2] = {-1, -1};
  int32_t word = 0;
  bool flag = false;
};

// The fields of a group, in one block so that the copy that keeps a group
// after a battle takes them all at once.
struct full_group_fields {
  int32_t first_word = 2;
  // The first word of the stream form as read; written as 0.
  int32_t version = -1;
  int32_t words_a[2] = {0, 0};
  // Next group of the scenario's group list.
  full_group* next_group = nullptr;
  // Head of the team list (linked through the teams' next_in_group).
  team* first_team = nullptr;
  int32_t team_word = 0;
  // Head of the member list (linked through the soldiers' next_in_group).
  soldier* first_member = nullptr;
  int32_t words_b[2] = {-1, -1};
  // Own slot in group_table.
  int32_t own_index = -1;
  // Handed to each team; nothing else reads it.
  int32_t team_handout = -1;
  // Vehicle groups: the vehicle's slot in vehicle_table.
  int32_t vehicle_index = -1;
  int32_t vehicle_word = -1;
  int32_t side = -1;
  // The players-manager index of its owner.
  int32_t owner_player = -1;
  // 0 US, 1 British, 2 Canadian, 3 French, 4 German.
  int32_t nationality = -1;
  // The type's variant (0-7) and category (0-4).
  int32_t variant = -1;
  int32_t category = -1;
  int32_t words_c[2] = {-1, -1};
  int32_t word_d = 0;
  bool flag_d = false;
  // 1, 2 or 3 for vehicle groups.
  int32_t vehicle_size_class = 0;
  int32_t words_e[2] = {0, 0};
  char text_f[28] = {};
  int32_t words_f[4] = {};
  // Filled by the group logic.
  Waypoint path[kWaypointCapacity];
  int32_t waypoint_count = 0;
  RwV3d spare_point{0.0f, 0.0f, 0.0f};
  // Mean of the team centres, on the ground.
  RwV3d centre{0.0f, 0.0f, 0.0f};
  // Where the teams are sent; also the deployment point.
  RwV3d destination{0.0f, 0.0f, 0.0f};
  // Set by the battle loader; copied into each team. x = -1.0: none.
  RwV3d team_deployment_point{-1.0f, 0.0f, 0.0f};
  bool centre_from_flagged_teams = true;
  // The type's name (text), its row in the group table (`type index`, the
  // id of the record) and the rest of the record.
  NameRecord name_record;
  int32_t group_id = -1;
  // The group's vehicle.
  vehicle* vehicle_record = nullptr;
  // Read and written by soldier combat (behaviour's `attacked_watch`).
  Stopwatch combat_timer{static_cast<uint32_t>(-1)};
  int32_t team_count = 0;
  int32_t member_count = 0;
  int32_t count_word = 0;
  // 0 in action, 2 surrendered, 3 vehicle lost, 5 destroyed; other values
  // from the end-of-battle evaluation (behaviour's `out_of_action`).
  int32_t state = kGroupInAction;
  int32_t state_words[2] = {};
  // After a reset the first 0 and the fourth to eighth -1.
  int32_t state_list[15] = {};
  int32_t initial_count = -1;
  int32_t able_count = -1;
  int32_t count_words[6] = {-1, -1, -1, -1, -1, -1};
  // Current strength; 0 for a destroyed or surrendered group.
  int32_t effective_strength = -1;
  // Full strength.
  int32_t base_strength = -1;
  int32_t strength_permille = -1;
  bool strength_flag = true;
  bool can_attack = true;
  bool can_fire_smoke = true;
  bool can_move = true;
  int32_t capability_word = 0;
  bool capability_flag = false;
  int32_t capability_last = 0;
  bool record_flag = false;
  int32_t record_words[3] = {};
  GroupSpareRecord spare_records[4];
  int32_t alert_words[3] = {};
  // kAlertOn while an able member is shown to the local player (the group's
  // visibility state, which the battle maps read), else 0.
  int32_t shown_alert = 0;
  // kAlertOn while a member is seen by the enemy, else 0.
  int32_t seen_by_enemy_alert = 0;
  int32_t enemy_words[3] = {};
  int32_t enemy_list[30] = {};
  int32_t enemy_tail[3] = {};
  bool enemy_flag = false;
  bool under_fire = false;
  bool threat_flags[2] = {false, false};
  int32_t threat_word = 0;
  RwV3d threat_point{0.0f, 0.0f, 0.0f};
  int32_t threat_point_word = 0;
  // The team of the member's last attacker.
  team* attacking_team = nullptr;
  int32_t attack_words[2] = {0, 0};
  // Radians; below 0 unset.
  float threat_heading = -1.0f;
  int32_t attacked_until_time = 0;
  // The enemy group that attacked it (behaviour's `attacker`).
  full_group* threat_group = nullptr;
  // Game-clock time of the last attack on a member; the negative start lets
  // the 60-second rally wait pass at once.
  int32_t last_attacked_time = -60000;
  int32_t tail_words[3] = {};
  int16_t tail_shorts[5] = {};
  bool tail_flags[2] = {false, false};
  int32_t tail_word = 0;
  bool tail_flag = false;
  // The group's orders, flags and morale state (the morale mode is
  // behaviour's group `state`).
  AIGroupOrderList orders;

  // ---- Fields only soldier behaviour and the visuals use ----
  // 0, 1 or 2.
  int32_t attacked = 0;
  // Game-clock time of first contact.
  int32_t contact_time = -60000;
  // The point the group works toward, null none; owned by the behaviour.
  const RwV3d* objective = nullptr;
  // A member opened fire: the group stops re-issuing moves. It holds while
  // the group fights or is under fire: cleared once no member is engaged,
  // aiming, firing or closing in and the group's under-fire state has
  // lapsed, and when an order starts.
  bool hold = false;
  bool vehicles_done = false;
  // Written by the soldier marks.
  int32_t mark_counter = 0;
};

class full_group : public TQ_Util::Object, public full_group_fields {
 public:
  full_group() = default;
  // Keeps a surviving group at the end of a battle: every field that is read
  // is copied, except the links (null), the path (fresh, count 0), the
  // combat timer (restarted, period -1), the seen-by-enemy alert (0), the
  // attacked-until time (0) and the orders (a new, empty list).
  full_group(const full_group& other);
  full_group& operator=(const full_group&) = delete;
  // Clears the order list; teams and members are not owned.
  ~full_group() override { orders.Clear(); }

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The object part, then version, group id, own index and initial count.
  // An own index outside the group table or an initial count outside
  // -1..280 fails the read.
  bool Read(ObjectStream& stream) override;
  // The object part, then 0, group id, own index and initial count.
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override { return TQ_Util::Object::GetStreamSize() + kStreamBytes; }
  // The XOR of the bytes Write produces.
  uint8_t GetChecksum() const override;

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  static constexpr int32_t kStreamBytes = 16;

  // Before set-up: the name record emptied ("Unknown", type index -1),
  // state, member count and vehicle size class 0, the links null, and the
  // unread words as a reset leaves them.
  void reset_for_scenario();
  // Appends the soldier to the end of the member list.
  void add_member(int32_t soldierIndex);
  // Appends the team to the end of the team list; the team takes the
  // group's index, owner, side, nationality, variant, category and team
  // deployment point.
  void add_team(int32_t teamIndex);
  // Builds the group's teams and soldiers from its type's row: teams by
  // team digit in ascending order, a vehicle group's representative first
  // in its first team, then each unit slot's soldier (taking the template
  // group's members in turn as veterans when the template is of the same
  // group id). False, with nothing built, for a group id the table does not
  // hold, and false where a full table stops the set-up; unit slots of a
  // team digit outside 0-8 are skipped. Otherwise the result of
  // init_strength.
  bool set_up_from_type(int32_t groupId, const full_group* templateGroup);
  // ---- Strength, capabilities and morale ----
  // Initial count and base strength, then the strength recount. True.
  bool init_strength();
  // Able count, then effective strength and capabilities. True.
  bool update_strength();
  bool update_effective_strength();
  void update_capabilities();
  // One morale evaluation: a proposed mode taken when the transition is
  // allowed; target, state, stress levels, message and timer follow. True.
  bool evaluate_morale();
  bool break_test();
  bool all_panicked() const;
  bool rally_test() const;
  bool berserk_roll() const;
  bool surrender_test() const;
  // Every member of condition 1-3 killed; state 5. True.
  bool kill_all();
  // Every member of condition 1-3 surrenders; state 2. True.
  bool surrender();
  // Infantry (type class below 8, or 17) rather than a vehicle group.
  bool is_infantry_group() const;
  // A vehicle group (type class 8-16 or 18-20). A class of 21 or more is
  // neither kind: it draws for berserk and has no vehicle capabilities.
  bool is_vehicle_group() const;

  // ---- Order execution ----
  // One group AI step: team upkeep, centre, under-fire expiry, threat,
  // strength, morale, orders. True.
  bool run_ai();
  // The kind of the order it carries out; -1 out of action, or with no
  // order and `makeStanding` false.
  int32_t get_order_kind(bool makeStanding);
  bool get_current_order(AIGroupOrder& out, bool makeStanding);
  // The answer get_current_order(out, false) gives, changing nothing: for
  // readers outside the lock-step battle (the camera).
  bool peek_current_order(AIGroupOrder& out) const;
  // Starts the current order by kind; false for an empty order or an
  // attack on a group that is gone.
  bool start_current_order(bool keepArrivalPoints);
  // Every able member (not a mounted crewman) takes the attack, smoke or
  // fire order as his own current order, unless it is his already: the
  // copy of an order chained after a move went with his move's end.
  void hand_down_attack_order(const AIGroupOrder& order);
  bool step_orders();
  bool is_order_done();
  bool finish_order();
  bool has_next_order() const;
  bool advance_order();
  // The flag on the group, every team and every able member.
  void set_executing(bool executing);
  void set_at_objective(bool atObjective);
  // Every member that is not a mounted crewman halts.
  void halt_members();
  // The mean of the team centres (of flagged teams when there are), on the
  // ground; unchanged for a group without teams.
  void update_centre();
  // The teams deploy at the destination point and take a default defend.
  void deploy();
  void send_path_to_teams();
  void send_teams_to_destination(int32_t stance);
  // A member's report through its team: the action it queues, -1 none.
  int32_t on_team_event(team* reporter, soldier* member, int32_t code);

  // ---- Standing orders ----
  bool make_default_standing_order();
  bool set_standing_defend(int32_t kind, int32_t turn, int32_t facing, int32_t radius, int32_t arc);
  bool make_mode_standing_order();
  bool hand_down_standing_order();
  // The name of the group's type.
  String get_type_name() const;
  // The second name of the group's type.
  String get_second_name() const;
  // The first member that is fit or wounded; null when none.
  soldier* first_able_member() const;
  // The same, not counting a vehicle's representative.
  soldier* first_able_infantry() const;
  // Not destroyed, and an able infantryman remains.
  bool has_able_infantry() const;
  // A point from this group's centre toward the target group's: 0.667 of
  // the distance, at most 100 units, kept in the map and on the ground.
  // False (point untouched) for a target outside the battle's groups, an
  // empty slot, a target out of action, or centres closer than 10 units.
  bool point_towards_group(int32_t targetGroup, RwV3d& point) const;
  // Whether one of the teams can put smoke on the point; otherwise
  // `shortfall` is the smallest range the teams lack (10,000 when none was
  // measured).
  bool can_fire_smoke_at(const RwV3d& point, int32_t& shortfall) const;

 private:
  template <typename Out>
  void WriteFields(Out& out) const;
  // The order of the current slot while the list executes and that slot is
  // valid (a slot past the count answering as defend).
  bool executing_order(AIGroupOrder& out) const;
};

// The group of that index when it is one of the battle's; null otherwise.
full_group* BattleGroup(int32_t index);
// The group of that index when it is one of the battle's and in action;
// null otherwise.
full_group* GroupInAction(int32_t index);

// Members' facings vary around a defend order's facing by these degrees,
// one entry per member in member order, starting again after the twelfth.
inline constexpr int32_t kMemberFacingOffsets = 12;
inline constexpr int32_t kMemberFacingOffset[kMemberFacingOffsets] = {0,  -45, 45,  -15, 15,  -60,
                                                                      60, 0,   -30, 30,  -15, 15};

// The point a defend order watches: `radius` units from the centre in the
// `facing` direction (degrees), kept in the map and on the ground.
RwV3d DefendedPoint(const RwV3d& centre, int32_t facing, int32_t radius);
