#pragma once
// vehicle: the battle record of one tank, gun or vehicle, beside the soldier
// that represents it and the crew team that mans it: a copy of its class
// facts, two weapon mounts of four positions with their weapon instances and
// ammunition, the crew posts, the damage state and the motion state. Records
// live in vehicle_table (280 slots); the index is the identity.
// battle/README.md lists every field with its users.
#include <cstdint>

#include "battle/VehicleModelLinks.h"
#include "battle/VehicleTable.h"
#include "platform/kit/Math.h"

class soldier;
struct team;
struct RwFrame;

inline constexpr int32_t kVehicleMounts = 2;
inline constexpr int32_t kMountPositions = 4;
// Mount positions are numbered mount x 4 + position; position 4 of the
// second block is the turret.
inline constexpr int32_t kVehiclePositions = 8;
inline constexpr int32_t kVehicleAmmoTypes = 5;
inline constexpr int32_t kVehicleWheels = 30;
inline constexpr int32_t kVehicleNameBytes = 28;

// One wheel or track-wheel frame of the model.
struct VehicleWheel {
  // 1 or 2.
  int32_t side = 0;
  float radius = 0.0f;
  // Null when the model has none.
  RwFrame* frame = nullptr;
  // Degrees.
  float angle = 0.0f;
};

// One mount position of the model.
struct MountPosition {
  // The position's model frame, null when the model has none.
  RwFrame* frame = nullptr;
  // Degrees; 360 = free traverse.
  int32_t arc_left = 0;
  int32_t arc_right = 0;
  // Degrees relative to the hull.
  int32_t base_bearing = 0;
  // Degrees, offset from the base bearing.
  float mount_angle = 0.0f;
  // World heading in radians, 0 = none.
  float mount_wanted = 0.0f;
  float mount_world_heading = 0.0f;
  // Degrees per second.
  int32_t traverse_rate = 0;
};

struct vehicle {
  vehicle();
  vehicle(const vehicle&) = delete;
  vehicle& operator=(const vehicle&) = delete;

  // True when any of the five ammunition counters of that position of mount
  // 0 or 1 is above 0; false for any other mount.
  bool has_position_ammo(int32_t mountIndex, int32_t position) const;
  // Mount queries of the capability test (mount 0 or 1, position 0-3,
  // ammunition type 0-4); any other mount answers false (-1).
  // The position holds a weapon instance.
  bool has_mount_weapon(int32_t mountIndex, int32_t position) const;
  // Its weapon-instance index, -1 for none.
  int32_t get_mount_weapon(int32_t mountIndex, int32_t position) const;
  // The position has rounds of that type.
  bool has_mount_ammo(int32_t mountIndex, int32_t position, int32_t type) const;
  // The position has rounds of that type, spare or loaded in its weapon.
  bool holds_rounds(int32_t mountIndex, int32_t position, int32_t type) const;
  // The weapon instance there is unusable (flag 0x4).
  bool is_mount_weapon_flagged(int32_t mountIndex, int32_t position) const;

  // ---- Set-up (bodies in behaviour/VehicleSetup.cpp) ----
  // Copies the class row, binds the team and its group, sets the size class
  // and the team's unit kind, rolls the ammunition and copies the team's
  // words.
  void init_from_facts(struct team& crewTeam, int32_t row, int32_t supplyFactor);
  // Rounds of every mount position and type, drawn around the class's base
  // values by the supply factor (per mille).
  void roll_ammo_loads(int32_t supplyFactor);
  // The weapon instances of the four positions of both mounts.
  void create_mount_weapons();
  // A new weapon instance of the weapon row at a mount position; its index,
  // -1 when the instance table is full.
  int32_t create_mount_weapon(int32_t weapon, int32_t value, int32_t position, int32_t mountIndex);
  // Gives the working mount positions to able crewmen: 1 done, -255 when
  // the vehicle is knocked out or destroyed.
  int32_t assign_crew();
  // Name record "Unknown", id -1, its words 0 and flags false.
  void reset_name();
  // Stores the table index and the movement start values.
  void reset_state(int32_t tableIndex);
  // Takes rounds of a type from a mount position; the rounds left. Any
  // mount other than 0 and 1 changes nothing and answers `position`.
  int32_t use_ammo(int32_t rounds, int32_t type, int32_t mountIndex, int32_t position);
  // Heading of a mount position (mount x 4 + position), 0..2pi.
  float mount_heading(int32_t position) const;
  // ---- Motion (bodies in behaviour/) ----
  // Multiplies the value by the factor of the gear (3 crawl 0.1, 4 walk
  // 0.4, 5 run 0.95, 6 and any other gear 1.0) and returns the factor.
  float gear_factor(float& value) const;
  // The wheel and track frames turned for the hull's turn, or for
  // `distance` driven this tick (negative in reverse).
  void spin_wheels(float distance);
  // The mount positions other than the turret turned toward their wanted
  // headings.
  void traverse_mounts();
  // The turret turned toward its wanted heading.
  void turn_turret();
  // The weapon instance's mount can bear on the heading.
  bool mount_can_bear(float heading, int32_t weaponInstance) const;
  // The crew's group has surrendered or the representative is captured.
  bool is_abandoned() const;

  // ---- Damage (bodies in behaviour/VehicleDamage.cpp) ----
  // Sides of a hit: 0 front, 1 side, 2 rear, 3 top. Hit locations 0-5; 5
  // always destroys.
  // The side and location a round coming along `incoming` (on `bearing`)
  // strikes; three draws.
  void roll_hit(const RwV3d& incoming, float bearing, int32_t* side, int32_t* location) const;
  // The armour of the location and side, plus `extraProtection`, stops a
  // round of ammunition type `type` and penetration `penetration`.
  bool armour_stops(int32_t location, int32_t side, int32_t type, int32_t penetration, int32_t extraProtection);
  // Crew casualties of a stopped round (0-4).
  int32_t stopped_hit_casualties(int32_t location, int32_t side) const;
  // Casualties and damage code of a round that went through.
  void penetration_result(int32_t location, int32_t side, int32_t* casualties, int32_t* damageCode) const;
  // Casualties (4 the whole crew) and a damage code (0 nothing, 1-4 a
  // weapon of mount 0, 5-8 of mount 1, 9 immobilised, 10 destroyed); the
  // shooter may be null.
  void apply_damage(int32_t location, int32_t side, int32_t casualties, int32_t damageCode, soldier* shooter);
  // The first able crewman falls (`index` is the draw that chose the
  // casualty, kept with the call); every able crewman falls.
  void kill_crewman(int32_t index, soldier* shooter);
  void kill_crew(soldier* shooter);
  void knock_out_weapon(int32_t mountIndex, int32_t position);
  void immobilize();
  void destroy(soldier* shooter, bool explode);
  void knock_out();

  // Name record: text ("Unknown" at battle set-up), id, two words, two flags.
  char name[kVehicleNameBytes] = {};
  int32_t name_id = -1;
  int32_t name_words[2] = {0, 0};
  bool name_flags[2] = {false, false};
  // Weapon knocked out, by mount position.
  bool weapon_out[kVehiclePositions] = {};
  bool immobilised = false;
  // Set by any damage.
  bool damaged = false;
  // Crew out of action; the group is then out of action (state 3).
  bool knocked_out = false;
  bool destroyed = false;
  bool present = true;
  // 2 for vehicle category <= 3, 1 for 4-5, 3 otherwise.
  int32_t size_class = 2;
  // The representative soldier: its index and the record.
  int32_t unit = -1;
  soldier* unit_soldier = nullptr;
  // First member of its crew team.
  soldier* crew_head = nullptr;
  // The crew team and its group.
  int32_t team = -1;
  int32_t group = -1;
  // Own slot in vehicle_table.
  int32_t vehicle_index = -1;
  // Copied from the team; the second is the side.
  int32_t team_words[6] = {-1, -1, -1, -1, -1, -1};
  // Facing of mount 0 and mount 1, radians. The first is the hull's heading,
  // written with the position, pitch and roll whenever the representative
  // is placed.
  float mount_facing[kVehicleMounts] = {0.0f, 0.0f};
  RwV3d position{0.0f, 0.0f, 0.0f};
  // The hull's tilt to the ground, radians.
  float pitch = 0.0f;
  float roll = 0.0f;
  // Copy of its class's row. The words of the mount weapons and base
  // ammunition keep the class values; the battle's values are mount_weapon
  // and ammo.
  vehicle_facts facts{};
  // Its row of Vehicle_data_base.
  int32_t facts_index = -1;
  // Weapon-instance indices of both mounts; -1 none.
  int32_t mount_weapon[kVehicleMounts][kMountPositions];
  // Rounds by mount, position and ammunition type.
  int32_t ammo[kVehicleMounts][kMountPositions][kVehicleAmmoTypes] = {};
  // Crewmen still fit or wounded.
  int32_t crew_alive = 0;
  // The mount (0 or 1) whose position 0 is the main weapon.
  int32_t main_mount = 0;
  // Soldier index manning each mount position, -1 empty.
  int32_t crew_post[kVehiclePositions];

  // ---- Motion ----
  // 3 crawl, 4 walk, 5 run, 6 full.
  int32_t gear = 0;
  // Units per second.
  float speed = 0.0f;
  // The hull's turn this tick, radians (negative turning left).
  float hull_turn_step = 0.0f;
  // The movement start values the reset gives: three zeros, a speed factor
  // of 0.2, motion state 2 and its companion 0.
  int32_t motion_words[3] = {0, 0, 0};
  float speed_factor = 0.0f;
  int32_t motion_state = 0;
  int32_t motion_companion = 0;
  // Seconds of a half turn of a kind-1 representative.
  float half_turn_time = 0.0f;
  VehicleWheel wheels[kVehicleWheels];
  // Null when the vehicle has no turret.
  RwFrame* turret_frame = nullptr;
  // Degrees relative to the hull, 0..360, and this tick's traverse.
  float turret_angle = 0.0f;
  float turret_step = 0.0f;
  // World headings in radians; turret_wanted 0 = none.
  float turret_wanted = 0.0f;
  float turret_heading = 0.0f;
  // The point the turret is aimed at, kept twice.
  RwV3d turret_points[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  MountPosition mount_positions[kVehiclePositions];
  // The model state and its base (destroyed: base + 28, immobilised: + 27).
  int32_t model_state = 0;
  int32_t base_model_state = 0;
  // What the visuals found in the model's tags.
  VehicleModelLinks model_links;
  // 1: the crew may open and close up by the group's orders (turreted
  // vehicles of the open kinds); 0 keeps the hatches as they are.
  int32_t hatch_setting = 1;
  // The crew shows (hatches open): its figures are drawn.
  bool figures_shown = false;
};
