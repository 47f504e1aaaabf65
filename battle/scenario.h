#pragma once
// scenario: the one live battle: its counts and lists of groups, teams and
// soldiers, the developer cursors, the soldier factors, the battle's state
// flags, its supply, weather, support counts and follow-up links. Next to it
// live the unit tables (battle/UnitTables.h). One instance, reached through
// current_scenario (null outside a battle and outside the map view).
//
// Serialisable ("scenario"): a saved battle stores 0 and the group count
// (8 bytes); everything else is rebuilt.
#include <cstdint>

#include "battle/AISupportFireQueueC.h"
#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/String.h"
#include "platform/kit/Math.h"

class ObjectStream;
class ParserClass;
namespace TQ_AI {
class SelectList;
}
class full_group;
class soldier;
struct team;

inline constexpr int32_t kSupportKinds = 9;
inline constexpr int32_t kScenarioLinks = 5;

class scenario : public TQ_Util::Object {
 public:
  scenario() = default;
  scenario(const scenario&) = delete;
  scenario& operator=(const scenario&) = delete;
  // Deletes the groups, teams and vehicle records it holds (their table
  // slots become null). A scenario record read from a stream holds none
  // (its counts were never reset) and leaves the tables alone.
  ~scenario() override;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The object part, then format_word and num_groups as they come.
  bool Read(ObjectStream& stream) override;
  // The object part, then 0 and num_groups.
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override;
  int32_t GetStreamSize() const override { return TQ_Util::Object::GetStreamSize() + kStreamBytes; }

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  static constexpr int32_t kStreamBytes = 8;

  // ---- Unit creation: each takes the first free slot of its table and
  // returns the new record's index, or -1 when the table is full ----
  // A new group, appended to group_list, its own index the slot.
  int32_t add_group();
  // A new team, appended to team_list and reset with the slot as its index.
  int32_t add_team();
  // A new soldier of the unit id (a vehicle's representative for a vehicle
  // id) appended to soldier_list; -1 also when the id names no row.
  int32_t add_soldier(int32_t unitId, bool isVehicle);
  // A new vehicle record in its initial state.
  int32_t add_vehicle();
  // A new weapon instance (the caller fills it).
  int32_t add_weapon_instance();
  // Every slot of the soldier, team, group and vehicle tables and the first
  // 2,000 of the weapon-instance table null, nothing freed.
  static void clear_unit_tables();
  // Deletes every soldier of soldier_list and every weapon instance; their
  // slots become null and their counts 0.
  void free_soldiers();
  void free_weapon_instances();

  // ---- Lists and queries ----
  // Rebuilds the side's list from soldier_list in list order.
  void build_side_lists(int32_t side);
  // Rebuilds draw_list: the shown soldiers that are not mounted crewmen,
  // farthest from the camera first, equal distances in list order.
  void build_sorted_visible_list();
  // Puts every team on the ground at its deployment point (the group's, or
  // a running point) and deploys its members there.
  void place_teams();
  // Adds the local side's groups in action inside the box (on foot: an able
  // member not captured inside; vehicles: the centre inside). False, the
  // selection unchanged, when none qualifies.
  bool select_groups_in_box(const RwV3d& corner1, const RwV3d& corner2, TQ_AI::SelectList& selection, bool replace);

  // ---- The think scheduler ----
  // Once per step: every group's AI once 1,000 ms of game clock have
  // passed, else every able soldier's think step; then support fire and the
  // defeat check. Nothing while the AI switch is off, the battle does not
  // run or the step is 0 ms.
  void run_ai();
  // Every group's shown and seen-by-enemy alerts.
  void update_group_alerts();
  // Decides defeat for the first side without fighting infantry.
  bool check_defeat();

  // ---- End of the battle (battle/EndOfBattle.cpp) ----
  // The after-battle copy of the soldier of that index, null none.
  soldier* find_copied_soldier(int32_t soldierIndex) const;
  // The defeated side takes its living men and its vehicles' crews
  // prisoner; a knocked-out vehicle nearest to an enemy group is taken too.
  void settle_captures();
  // Surviving infantry gain experience from their tallies.
  void award_experience();
  // Copies every group into after_battle_groups, refills the strong copies
  // from the broken ones and takes one group from the player's force list
  // for every broken copy.
  void return_groups_to_players();
  // Medal 5 to every casualty of the side's infantry; then the distribution
  // starts (a human player) or the computer hands out the merit medals.
  // True.
  bool award_medals(int32_t side, int32_t result, bool human);
  // With soldier -1 a distribution of row `kind` starts; otherwise gives or
  // takes back medal `kind` of that soldier. False when refused.
  bool assign_medal(int32_t side, int32_t soldierIndex, int32_t kind, bool give);
  // The side's quota of merit kind 0-4; 0 for anything else.
  int32_t get_medals_left(int32_t side, int32_t kind) const;
  // 0 the side's infantry losses, 1 its lost vehicles of size class 1, 2 and
  // 3 those of size class 2; -1 for anything else.
  int32_t count_losses(int32_t side, int32_t what) const;

  // ---- The battle file's sections (battle/BattleLoader.cpp) ----
  // Every player's supply status 1, then MISCELLANEOUS: SUPPLY_STATUS,
  // SUPPLY_STATUS_<player>, WEATHER. False when the parser holds no file.
  bool read_miscellaneous(ParserClass& parser);
  // LINKS: SCENARIO_0-4, each empty unless given a text. True.
  bool read_links(ParserClass& parser);
  // SUPPORT_LIST_<side>: SUPPORT_0-8 of each player of side 0 or 1. True.
  bool read_support_lists(ParserClass& parser);

  // ---- Start and end (battle/BattleStart.cpp) ----
  // The full start sequence of a new battle; false, with the box shown,
  // when the battle cannot be built.
  bool start();
  // The world and grids only, for the map view.
  bool start_for_map();
  // True; the battle begins (running and started).
  bool begin_battle();
  bool pause_battle();
  bool resume_battle();
  // True; once: running false, ended true, the battle-over message.
  bool end_battle();

  // ---- Saved battle state (battle/SavedBattle.cpp) ----
  // Adds this scenario and the after-battle copies in action with their
  // infantry to the stream. False when a saved man is not fit or a copy's
  // infantry differ from its initial count; the records are added all the
  // same.
  bool save_to_archive(ObjectStream& stream);
  // The saved groups of an object-list file, a chain; null when none.
  static full_group* load_from_archive(const String& fileName);
  // The saved groups of the stream's object list, each holding one
  // reference to itself and its members.
  static full_group* rebuild_from_archive(const ObjectStream& stream);
  // Unlinks the first saved group of the group id from the chain.
  static full_group* take_saved_group(full_group** chain, int32_t groupId);

  // ---- Support fire (battle/SupportFire.cpp) ----
  // Support kinds: 0-3 artillery, 4 naval, 5-8 air. Players 0 and 1.
  // Missions left; -1 for a player or kind out of range.
  int32_t get_support_count(int32_t player, int32_t kind) const;
  // One mission fewer (no lower bound); nothing out of range.
  void use_support(int32_t player, int32_t kind);
  // The family's first kind with missions left, -1 none.
  int32_t get_artillery_kind(int32_t player) const;
  int32_t get_air_support_kind(int32_t player) const;
  int32_t get_naval_support_kind(int32_t player) const;
  bool has_artillery(int32_t player) const;
  bool has_air_support(int32_t player) const;
  bool has_naval_support(int32_t player) const;
  void use_artillery(int32_t player);
  void use_air_support(int32_t player);
  void use_naval_support(int32_t player);
  // A message (message > -1, side -1 a sound) or an impact of the weapon
  // row at a point on the terrain cell grid; false when refused.
  bool schedule_support_event(const RwV3d& point, uint32_t delay, int32_t weapon, int32_t ammo, int32_t side,
                              int32_t message);
  // A support order of its kind at its point: one mission of the ordering
  // player's first available kind becomes a timed plan. False when none is
  // left or an event could not be scheduled.
  bool request_artillery(const struct DispatchedOrder& order);
  bool request_air_support(const struct DispatchedOrder& order);
  bool request_naval_support(const struct DispatchedOrder& order);
  // Carries out the support-fire events that are due.
  void run_support_fire();
  // A random point around the centre (three draws per axis), on the ground
  // when it lies on the terrain cell grid. True.
  bool random_point_near(RwV3d* out, const RwV3d& centre, float radius) const;
  // The nearest vehicle within 2 x radius or infantryman within radius of
  // the point (a vehicle wins unless the infantryman is nearer); null none.
  soldier* find_unit_near(const RwV3d& point, float radius) const;

  // Developer cursors (-2 none) and the cursor the developer keys step
  // (2 groups; the interface's selection level).
  int32_t debug_soldier = 0;
  int32_t debug_team = 0;
  int32_t debug_group = 0;
  int32_t inspect_mode = 0;
  // Copied into every soldier at its battle reset: eye heights by stance.
  float soldier_factors[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Receives the first word of the stored record; written as 0.
  int32_t format_word = -1;
  int32_t num_sides = -1;
  int32_t second_side_count = -1;
  int32_t spare_count = -1;
  // Units added; each is also the bound of every loop over its table.
  int32_t num_teams = -1;
  int32_t num_groups = -1;
  int32_t num_soldiers = -1;
  int32_t num_weapon_instances = -1;
  int32_t num_vehicles = -1;
  // Lists in the order added (linked through the records' next links).
  full_group* group_list = nullptr;
  team* team_list = nullptr;
  team* team_cursor = nullptr;
  soldier* soldier_list = nullptr;
  soldier* soldier_cursor = nullptr;
  // The shown soldiers, farthest from the camera first.
  soldier* draw_list = nullptr;
  // The group copies made at the end of the battle.
  full_group* after_battle_groups = nullptr;
  // The group count a saved battle's record carries (the copies in action),
  // -1 while the record is not being saved: the live count is written then.
  int32_t saved_group_count = -1;
  bool running = false;
  bool started = false;
  bool ended = false;
  bool defeat_decided = false;
  int32_t defeated_side = -1;
  // The game kind is 3 (training): nobody spots anyone (behaviour's hold-
  // fire mode flag).
  bool training = false;
  int32_t supply_status[2] = {0, 0};
  // 0 clear, 1 rain, 2 light fog, 3 heavy fog, 4 night, 5 snow.
  int32_t weather = 0;
  // Missions left per player and support kind 0-8.
  int32_t support_counts[2][kSupportKinds] = {};
  // The planned support-fire events.
  AISupportFireQueueC support_queue;
  // Follow-up battle names.
  String links[kScenarioLinks];
};

// The live battle; null at program start and outside a battle.
extern ObjectRef current_scenario;

inline scenario* GetCurrentScenario() { return static_cast<scenario*>(current_scenario.Get()); }
