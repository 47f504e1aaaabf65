// The soldier's action queue and history, and turning toward a point. Every
// decision about what a soldier does next arrives here as an entry; once per
// step the head entry whose delays have run out becomes the current action,
// which the animation and the movement carry out. An entry without a kind
// that carries an animation request plays that animation once and pushes
// the entries behind it back by its length. Lock-step: no draws.
#include <cmath>

#include "battle/VehicleTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/MovementReads.h"
#include "core/AppStep.h"
#include "core/Geometry.h"
#include "interface/SoundPlayer.h"
#include "visuals/RifleAnimations.h"

namespace {

constexpr float kHalfTurn = 3.1415927f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kHalfTurnsPerRadian = 0.31830987f;
// Turns smaller than these happen at once (or not at all for vehicles).
constexpr float kNoTurn = 0.01f;
constexpr float kVehicleNoTurn = 0.017453292f;
constexpr float kCarrierNoTurn = 0.03141593f;
constexpr float kInstantTurn = 0.31415927f;
constexpr int32_t kTurnSettleMs = 300;
constexpr int32_t kReasonMoving = 21;
constexpr int32_t kReasonTurret = 100;
constexpr int32_t kQueueTurretPosition = 4;
constexpr int32_t kHullTurnRateWord = 29;
constexpr int32_t kCloseCombatSound = 801;
// A fire action whose shot is this long past due has hung.
constexpr int32_t kShotOverdueMs = 5000;

// Crews of heavy weapons turn their piece at once.
bool TurnsAtOnce(int32_t animSet, int32_t reason) {
  if (animSet == 5 || animSet == 7 || (animSet >= 11 && animSet <= 19)) return true;
  return animSet == 9 && reason != kReasonMoving;
}

// Seconds a kind-1 representative takes for half a turn: its own value, else
// the time its turn on the spot takes for 180 degrees, so that what waits
// for the turn starts once the turn is done.
float HalfTurnSeconds(const vehicle& v) {
  if (v.half_turn_time > 0.0f) return v.half_turn_time;
  return kHalfTurn / movement::kCarrierTurnRate;
}

}  // namespace

void soldier::queue_action(int32_t kind, int32_t arg, int32_t delay, int32_t param) {
  if (surrender_state == kSurrendered && kind != kActionDeath) return;
  if (kind == kActionRestAim || kind == kActionAim) kind = kActionRest;
  if (crew_role == 1) {
    reset_actions();
    return;
  }
  int32_t n = 0;
  while (n < kActionQueueLength && !action_queue[n].IsEmpty()) ++n;
  if (n >= kActionQueueUsable) return;
  // A rest at the end of the queue gives way to whatever comes next.
  if (n > 0 && (action_queue[n - 1].kind == kActionRest || action_queue[n - 1].kind == kActionRestAim)) --n;
  ActionEntry& entry = action_queue[n];
  entry.kind = kind;
  entry.arg = arg;
  entry.delay = delay;
  entry.param = param;
}

void soldier::release_held_action() {
  if (held_after_round < 0) return;
  const int32_t kind = held_after_round;
  held_after_round = -1;
  const int32_t shot = find_action(kActionFire);
  if (shot < 0 || crew_role == 1 || surrender_state == kSurrendered) {
    queue_action(kind, -1, 0, 0);
    return;
  }
  // The next shot of a burst waits behind the reload of the magazine it
  // will be fired from.
  int32_t n = shot;
  while (n < kActionQueueLength && !action_queue[n].IsEmpty()) ++n;
  if (n >= kActionQueueUsable) return;
  for (int32_t i = n; i > shot; --i) action_queue[i] = action_queue[i - 1];
  action_queue[shot] = ActionEntry();
  action_queue[shot].kind = kind;
}

void soldier::reset_actions() {
  for (ActionEntry& entry : action_queue) entry = ActionEntry();
  for (ActionHistoryEntry& entry : target_memory) entry = ActionHistoryEntry();
  held_after_round = -1;
}

void soldier::reset_pending_queue() {
  // Ten entries of five words: the first -1, the other four 0.
  for (int32_t i = 0; i < 10; ++i) {
    action_words[i * 5] = -1;
    for (int32_t w = 1; w < 5; ++w) action_words[i * 5 + w] = 0;
  }
}

int32_t soldier::find_action(int32_t kind) const {
  for (int32_t i = 0; i < kActionQueueLength; ++i) {
    if (action_queue[i].kind == kind) return i;
  }
  return -1;
}

int32_t soldier::find_action_arg(int32_t arg) const {
  for (int32_t i = 0; i < kActionQueueLength; ++i) {
    if (action_queue[i].arg == arg) return i;
  }
  return -1;
}

int32_t soldier::find_in_history(int32_t arg) const {
  for (int32_t i = 0; i < kActionHistoryLength; ++i) {
    if (target_memory[i].arg == arg) return i;
  }
  return -1;
}

namespace {

// The head goes to the front of the history; the entries behind it move up
// (the last keeps what it held: it is never used).
void TakeHead(soldier& s) {
  for (int32_t i = kActionHistoryLength - 1; i > 0; --i) s.target_memory[i] = s.target_memory[i - 1];
  const ActionEntry& head = s.action_queue[0];
  s.target_memory[0] = ActionHistoryEntry{head.kind, head.arg, head.delay, head.spare};
  for (int32_t i = 0; i + 1 < kActionQueueLength; ++i) s.action_queue[i] = s.action_queue[i + 1];
}

void SetCurrent(soldier& s, int32_t action) {
  s.previous_action = s.current_action;
  s.current_action = action;
}

// The soldier rests: aiming still, when he was aiming before.
void TakeRest(soldier& s) { SetCurrent(s, s.previous_action == kActionRestAim ? kActionRestAim : kActionRest); }

}  // namespace

void soldier::step_action_queue() {
  if (crew_role == 1) return;
  take_due_action();
  // A fire action lasts as long as its engagement. Once the engagement is
  // over (its burst fired, its target gone, its shot refused, or dropped
  // for a move or another order) the man rests, though the rest its end
  // queued may have given way to a move still waiting out its start: the
  // fire animation would otherwise play again and again, each time showing
  // a shot and spending a round that nobody judges. A vehicle's
  // representative plays its crew's fire, and has no engagement of its own.
  if (current_action == kActionFire && !fire.firing && !is_vehicle_unit()) TakeRest(*this);
}

bool soldier::walk_waits_for_shot() {
  if (action_queue[0].kind != kActionMove || !fire.firing || is_vehicle_unit() || crew_role != 0) return false;
  const int32_t shot = find_action(kActionFire);
  if (shot > 0) {
    // The shot queued behind the walk comes first; the walk goes on after
    // it.
    const ActionEntry walk = action_queue[0];
    for (int32_t i = 0; i < shot; ++i) action_queue[i] = action_queue[i + 1];
    action_queue[shot] = walk;
    return false;
  }
  // A shot long overdue has hung: the walk takes over and drops it.
  if (current_action != kActionFire || next_shot_ms < -kShotOverdueMs) return false;
  return true;
}

void soldier::take_due_action() {
  // A man's own walk goes on after his shot, not through it: while he is
  // engaged, the walk the queue keeps waits behind a shot queued after it
  // and for the fire action under way. A new order's move ends the
  // engagement where it is given (move_to), so that what reaches here is
  // always the walk going on.
  if (walk_waits_for_shot()) return;
  ActionEntry& head = action_queue[0];
  if (head.delay > 0 || head.delay2 > 0) {
    head.delay -= App_StepMs;
    head.delay2 -= App_StepMs;
    return;
  }
  // A shot hung past its time, which the walk takes over from, ends the
  // engagement: the target's count of shooters is released. The walk is
  // his next action, so the team is not asked for one.
  if (head.kind == kActionMove && current_action == kActionFire && fire.firing && !is_vehicle_unit()) drop_engagement();
  if (head.kind == -1) {
    if (head.arg == -1) return;
    // An animation insert: it plays now and the next entry waits its length.
    anim.forced_request = head.arg;
    anim.forced_flag = 1;
    ActionEntry& next = action_queue[1];
    if (next.delay > 0) {
      next.delay -= head.delay;
    } else {
      next.delay2 -= head.delay;
    }
  } else {
    anim.forced_flag = 0;
  }
  if ((current_action == kActionSurrender && head.kind != kActionDeath) || current_action == kActionBailOut ||
      current_action == kActionDeath)
    return;
  // The head comes off first, so that what its action queues stays queued.
  const ActionEntry taken = head;
  TakeHead(*this);
  switch (taken.kind) {
    case kActionRest:
      TakeRest(*this);
      break;
    case kActionRestAim:
    case kActionCower:
    case kActionTurn:
    case kActionAim:
    case kActionFire:
    case kActionReload:
      SetCurrent(*this, taken.kind);
      break;
    case kActionSurrender:
    case kActionImmobile:
    case kActionBailOut:
      current_action = previous_action = taken.kind;
      break;
    case kActionDeath:
      current_action = previous_action = kActionDeath;
      reset_actions();
      break;
    case kActionCloseCombat:
      SetCurrent(*this, kActionCloseCombat);
      if (TheSoundPlayer) TheSoundPlayer->PlaySound(kCloseCombatSound, position, false, true, -1);
      break;
    case kActionMove: {
      SetCurrent(*this, kActionMove);
      const struct vehicle* v = unit_kind == 2 ? get_vehicle() : nullptr;
      if (v && v->immobilised) {
        previous_action = kActionMove;
        current_action = kActionRest;
        break;
      }
      const bool starting = path_buffer == nullptr;
      if (starting) request_path(position, personal_destination);
      if (path_buffer) {
        // Only a move that starts here turns toward the first waypoint. A
        // soldier already on its path has passed that waypoint: turning
        // back to it at every step would stop the walk at every step.
        if (starting) {
          RwV3d toward = path_start;
          // Driving in reverse: the hull faces away from the waypoint.
          if (anim.play_override == -1) {
            toward = RwV3d{2.0f * position.x - path_start.x, 2.0f * position.y - path_start.y,
                           2.0f * position.z - path_start.z};
          }
          face_point(toward, 0);
        }
        // The move stays queued, so that it goes on after a turn or a shot.
        queue_action(kActionMove, -1, 0, 0);
      } else if (movement::WithinNoPathDistance(position, personal_destination)) {
        // The request found the soldier where he was going: the move is
        // over. A path ends at its last cell's centre, short of a
        // destination on the cell's corner, and the move it left queued
        // ends here; a pause and a retry would find him there again, every
        // few seconds for the rest of the battle, with his fire held.
        current_action = kActionRest;
      } else {
        pause_then_move();
      }
      set_move_target(personal_destination, -1);
      break;
    }
    default:
      break;
  }
}

int32_t soldier::face_point(const RwV3d& point, int32_t reason) {
  if (shown_condition >= kConditionIncapacitated) return 0;
  const RwV3d toward{point.x - position.x, point.y - position.y, point.z - position.z};
  const float bearing = VectorHeading(toward);
  wanted_heading = bearing;
  if (TurnsAtOnce(anim_set, reason)) {
    set_position_and_facing(position, bearing);
    return 0;
  }
  float diff = std::fabs(facing - bearing);
  if (diff < kNoTurn) return 0;
  anim.turn_left = facing <= bearing ? 0 : 1;
  if (diff > kHalfTurn) {
    diff = kFullTurn - diff;
    anim.turn_left = anim.turn_left ? 0 : 1;
  }
  if (unit_kind == 2) {
    if (diff < kVehicleNoTurn) return 0;
    struct vehicle* v = get_vehicle();
    if (!v) return 0;
    if (reason == kReasonTurret && v->turret_frame) {
      aim_turret(point, kQueueTurretPosition);
      return 0;
    }
    if (v->immobilised || v->destroyed) return 0;
    float rate = VehicleFloat(v->facts, kHullTurnRateWord);
    if (path_buffer) v->gear_factor(rate);
    // A vehicle that cannot turn does not: no turn of endless length.
    if (!(rate > 0.0f)) return 0;
    if (find_action(kActionTurn) != -1) return 0;
    const int32_t t = static_cast<int32_t>(diff / (rate * kRadiansPerDegree) * 1000.0f);
    queue_action(kActionTurn, -1, 0, 0);
    queue_action(-1, kRequestTurning, t, 0);
    return t;
  }
  if (unit_kind == 1) {
    const struct vehicle* v = get_vehicle();
    if (!v || v->immobilised || v->destroyed) return 0;
    if (diff < kCarrierNoTurn) return 0;
    const int32_t t = static_cast<int32_t>(diff * kHalfTurnsPerRadian * HalfTurnSeconds(*v) * 1000.0f);
    queue_action(kActionTurn, -1, 0, 0);
    queue_action(-1, kRequestTurning, t, 0);
    return t;
  }
  if (diff < kInstantTurn) {
    set_position_and_facing(position, bearing);
    return 0;
  }
  const int32_t stance = anim.stance >= 0 && anim.stance <= 2 ? anim.stance : 1;
  const int32_t t =
      static_cast<int32_t>(diff * kHalfTurnsPerRadian * RifleAnimationDurations[stance] * 1000.0f + kTurnSettleMs);
  // The turn lasts its time, as a vehicle's does, and then the soldier
  // rests: without an entry after it the turn would be its action for good,
  // and a soldier turning neither faces its target nor fires. The rest gives
  // way to whatever is queued next; the timed entry before it keeps that
  // waiting until the turn is done.
  queue_action(kActionTurn, -1, 0, 0);
  queue_action(-1, kRequestTurning, t, 0);
  queue_action(kActionRest, -1, 0, 0);
  return t;
}

void soldier::aim_turret(const RwV3d& point, int32_t mountPosition) {
  if (!is_vehicle_unit() || shown_condition >= kConditionIncapacitated || crew_role == 1) return;
  struct vehicle* v = get_vehicle();
  if (!v || v->destroyed) return;
  if (mountPosition < 0 || mountPosition >= kVehiclePositions) return;
  const RwV3d toward{point.x - position.x, point.y - position.y, point.z - position.z};
  const float bearing = VectorHeading(toward);
  if (std::fabs(facing - bearing) < kVehicleNoTurn) return;
  if (mountPosition == kQueueTurretPosition) {
    v->turret_wanted = bearing;
    v->turret_points[0] = point;
    v->turret_points[1] = point;
    return;
  }
  v->mount_positions[mountPosition].mount_wanted = bearing;
}
