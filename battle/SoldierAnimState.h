#pragma once
// SoldierAnimState: a soldier's stance and the state of the animation its
// model plays: the bound animation, the animation clock, the pose applied,
// the request carried by the running action, and the picks that vary the
// soldier's appearance and marks. One per soldier, inside the soldier
// record; the animation code of the visuals drives it and soldier behaviour
// reads the stance and the factors.
//
// The first three fields form the soldier's stance record (`StanceState`).
#include <cstdint>

#include "platform/kit/Math.h"

class soldier;
struct RpHAnimHierarchy;

inline constexpr float kSortKeyOutOfView = 45678.0f;

// The soldier's stance record (the first three fields of SoldierAnimState)
// and the stance change soldier behaviour asks for.
struct StanceState {
  // Queues the transition to stance `wanted` (0 prone, 1 crouching, 2
  // standing) and takes it as the stance. Refused for a vehicle's
  // representative, for the stance it has, for prone or standing with the
  // animation sets that only crouch (5, 7, 11-19), and for prone on water
  // (terrain type 11).
  static void ChangeStance(soldier& s, int32_t wanted);
};

struct SoldierAnimState {
  // Construction defaults: stance fields, the current id and number and the
  // obstacle code -1; forward 1; every other counter, timer, factor and flag
  // 0 (the factors become 1.0 at the first bind); then four draws from the
  // kit's generator, in this order: face_variant (of the face-texture
  // count), mark_pick_a, mark_scale, mark_pick_b; sort key 45678.0.
  void Init();

  // The animation id (the set's base + a number) that request serves for
  // this soldier: abstract requests resolved by stance, vehicle kind and
  // animation set, families kept while one of their animations plays, and
  // the variants drawn with rand() only when a family is entered.
  int32_t ResolveRequest(const soldier& s, int32_t request);
  // The pose of a model slot: the weapon hidden once surrendered, the muzzle
  // flash scaled in the fire frames, the shot fired at the fire frame.
  void ApplyPose(RpHAnimHierarchy* hierarchy, soldier& s);

  // 0 prone, 1 crouching, 2 standing; -1 until the soldier is first placed.
  int32_t stance = -1;
  int32_t previous_stance = -1;
  // Stance being changed to, -1 none.
  int32_t pending_stance = -1;
  // Animation id now bound, -1 none.
  int32_t current_anim_id = -1;
  // Animation request carried by the running action.
  int32_t forced_request = 0;
  // current_anim_id minus the set base, -1 none.
  int32_t current_anim_number = -1;
  // 1 while the running action carries forced_request.
  int32_t forced_flag = 0;
  float move_factor = 0.0f;
  // Multiplier of the animation clock; 0 freezes the model.
  float speed_factor = 0.0f;
  // Second multiplier, reset to 1.0 every tick.
  float tick_factor = 0.0f;
  // Chooses the left-turn animations (turning toward smaller headings).
  bool turn_left = false;
  // Seconds of the bound animation, and seconds played.
  float duration = 0.0f;
  float anim_time = 0.0f;
  float seconds_per_frame = 0.0f;
  int32_t frame_index = 0;
  float step_time = 0.0f;
  // -1 after a bind.
  int32_t last_applied_frame = 0;
  // What an inserted action plays: 53-57 crossing kinds, 204 a wound
  // reaction; -1 at start.
  int32_t obstacle_code = -1;
  // Drive direction override: -1 while a vehicle drives in reverse.
  int32_t play_override = 0;
  // Copy of the bound record's forward flag.
  int32_t forward = 1;
  // The bone that holds the weapon (null for vehicles); owned by the model.
  RwMatrix* weapon_bone = nullptr;
  // Bones of the bound hierarchy, at most 35.
  int32_t bone_count = 0;
  // Last whole frame number seen while applying the pose.
  int32_t last_fire_frame = 0;
  // anim_time in frames of 67 ms.
  float frame_number = 0.0f;
  // The weapon was fired during this animation.
  bool fired = false;
  int32_t face_variant = 0;
  int32_t mark_pick_a = 0;
  float mark_scale = 0.0f;
  int32_t mark_pick_b = 0;
  // Camera distance that orders the drawn soldiers, 45678.0 out of view
  // (soldier behaviour's `camera_distance`).
  float sort_key = kSortKeyOutOfView;
  // The movement's speed multiplier and its greatest value (1.0 after the
  // battle reset): slowed behind other units, regained along the path.
  float pace = 0.0f;
  float pace_limit = 0.0f;
};
