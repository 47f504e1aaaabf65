#pragma once
// fire_record: the engagement a soldier is making: the weapon slot and
// ammunition type of its shots, its target (a soldier, a vehicle or a ground
// point), the fire solution and the burst count. Every soldier carries one;
// fire control keeps it, and reset gives up the target when a shot is
// abandoned.
#include <cstdint>

#include "platform/kit/Math.h"

class soldier;

struct fire_record {
  // Gives up the target: previous_target takes target; the target, target
  // vehicle, team, group, side and the two target cell coordinates become
  // -1; firing becomes false. Slot, ammunition type and the fire solution
  // keep their values.
  void reset();
  // The fire solution from the shooter (a crewman from its vehicle) to the
  // target soldier's position, a vehicle target's team centre, or with
  // atPoint to target_point: the point on the ground, the vector, bearing,
  // range and cell coordinates; the aim point is the target point. False for
  // a vehicle's representative as shooter or without a target.
  // (Body with fire control, behaviour/FireControl.cpp.)
  bool aim_at(const soldier& shooter, bool atPoint);
  // What the target's posture adds to the shooter's accuracy: an infantry
  // target by its stance, a vehicle by the cover of its ground; 0 without a
  // target soldier.
  float target_posture_modifier() const;

  // Weapon slot in use: 0-2 carried weapons, 3 grenade, 4 close combat.
  int32_t slot = -1;
  // Ammunition type 0-4 (3 smoke).
  int32_t ammo = -1;
  int32_t weapon_class = 0;
  // 1: the shot needs no line of sight (indirect or area fire).
  int32_t indirect = 0;
  // Target soldier (for a vehicle: its representative), -1 none.
  int32_t target = -1;
  int32_t target_vehicle = -1;
  int32_t target_team = -1;
  int32_t target_group = -1;
  int32_t target_side = -1;
  // The target before the last reset.
  int32_t previous_target = -1;
  // Target point truncated to whole world units.
  int32_t target_cell_x = -1;
  int32_t target_cell_z = -1;
  // Shots fired in the current burst.
  int32_t shots = 0;
  // Obscuration summed along the last line-of-sight walk.
  int32_t obscuration = 0;
  // Distance to the target point, whole world units.
  int32_t range = 0;
  int32_t bearing_degrees = 0;
  float bearing = 0.0f;
  int32_t target_concealment = 0;
  int32_t target_protection = 0;
  // Above 0 while the soldier fires under a team fire order.
  int32_t fire_bonus = 0;
  int32_t effect_at_range = 0;
  // The point engaged; y is the ground height there.
  RwV3d target_point{0.0f, 0.0f, 0.0f};
  RwV3d to_target{0.0f, 0.0f, 0.0f};
  // Length of to_target; -1.0 while no target is held.
  float distance = -1.0f;
  RwV3d aim_point{0.0f, 0.0f, 0.0f};
  // True while an engagement is live: `slot` is then the slot in use.
  bool firing = false;
};
