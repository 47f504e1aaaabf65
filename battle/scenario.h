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

#include "core/Object.h"
#include "core/ObjectRef.h"
#include "core/String.h"

class ObjectStream;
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

  // A new team in the first free slot of team_table; its index, or -1 when
  // the table is full.
  int32_t add_team();
  // A new soldier of the unit id (a vehicle's representative for a vehicle
  // id) in the first free slot of soldier_table; its index, or -1 when the
  // table is full or the id names no row.
  int32_t add_soldier(int32_t unitId, bool isVehicle);

  // The per-frame scheduler of soldier and group thinking.
  void run_ai();
  // Raises the groups' alerts after the spotting pass.
  void update_group_alerts();
  // Places the teams at their deployment points.
  void place_teams();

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
  // Follow-up battle names.
  String links[kScenarioLinks];
};

// The live battle; null at program start and outside a battle.
extern ObjectRef current_scenario;

inline scenario* GetCurrentScenario() { return static_cast<scenario*>(current_scenario.Get()); }
