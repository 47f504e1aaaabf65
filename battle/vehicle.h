#pragma once
// vehicle: the battle record of one tank, gun or vehicle, beside the soldier
// that represents it and the crew team that mans it: a copy of its class
// facts, two weapon mounts of four positions with their weapon instances and
// ammunition, the crew posts, the damage state and the motion state. Records
// live in vehicle_table (280 slots); the index is the identity.
// battle/README.md lists every field with its users.
#include <cstdint>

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
  // The weapon instance there is unusable (flag 0x4).
  bool is_mount_weapon_flagged(int32_t mountIndex, int32_t position) const;

  // ---- Soldier behaviour's vehicle operations (bodies in behaviour/) ----
  // Copies the class row, binds the team and its group and sets the team's
  // unit kind.
  void init_from_facts(struct team& crewTeam, int32_t row, int32_t supplyFactor);
  // The weapon instances of the four positions of both mounts.
  void create_mount_weapons();
  // Gives the mount positions to able crewmen.
  void assign_crew();
  // Name record "Unknown", id -1.
  void reset_name();
  // Clears the damage and motion state and stores the table index.
  void reset_state(int32_t tableIndex);
  // Takes rounds of a type from a mount position's ammunition (position +
  // 4 x mount).
  void use_ammo(int32_t rounds, int32_t type, int32_t position);
  // Heading of a mount position (position + 4 x mount), 0..2pi.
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

  // Name record: text (empty at battle set-up), id, two words, two flags.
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
  // Facing of mount 0 and mount 1, radians.
  float mount_facing[kVehicleMounts] = {0.0f, 0.0f};
  RwV3d position{0.0f, 0.0f, 0.0f};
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
};
