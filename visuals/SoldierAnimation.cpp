// The soldiers' animation choice and playback: the request of the running
// action, its resolution into an animation of the soldier's set, the bind,
// the animation clock, the pose with its fire frame and the follow-ups when
// an animation ends; and the stance change. All of it runs inside the
// simulation tick on both machines: the variants draw from rand() and the
// flash scale from the kit's generator, only on the paths given.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "battle/AnimationDatabase.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/WeaponTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "core/AppStep.h"
#include "platform/crt/Random.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"
#include "visuals/UnitModels.h"

namespace {

constexpr int32_t kStatusSurrendered = 6;
constexpr int32_t kVehicleKindTurreted = 2;
constexpr int32_t kWaterTerrain = 11;
constexpr int32_t kTransitionDelay = -750;
// Frames of 67 ms per second of animation.
constexpr float kFramesPerSecond = 14.925373f;
constexpr float kLongestStep = 20000.0f;
constexpr float kShortAnimation = 0.5f;
constexpr int32_t kFirstSmokeWeapon = 12027;
constexpr int32_t kLastSmokeWeapon = 12029;

bool Among(int32_t n, std::initializer_list<int32_t> values) {
  return std::find(values.begin(), values.end(), n) != values.end();
}
bool Between(int32_t n, int32_t low, int32_t high) { return n >= low && n <= high; }
// The animation sets that only crouch and play their fire as one animation.
bool CrouchOnlySet(int32_t set) { return set == 5 || set == 7 || Between(set, 11, 19); }

// A stance's pick of three.
int32_t ByStance(int32_t stance, int32_t prone, int32_t crouching, int32_t standing) {
  return stance == 0 ? prone : (stance == 1 ? crouching : standing);
}

// The wound reaction of a stance: one draw.
int32_t WoundNumber(int32_t stance, int32_t action) {
  if (stance == 0) return 87 + platform::Rand() % 10;
  if (stance == 1) {
    if (IsTurnOrMoveAction(action)) return (platform::Rand() & 1) == 0 ? 75 : 76;
    return 67 + (platform::Rand() & 7);
  }
  return 77 + platform::Rand() % 10;
}

// The weapon id of the slot in use, -1 none.
int32_t ActiveWeaponId(const soldier& s) {
  const weapon_facts* row = WeaponRowAt(s.weapon_index(s.get_active_weapon_slot()));
  return row ? row->words[kWeaponId] : -1;
}

void ScaleBone(RpHAnimHierarchy* hierarchy, int32_t bone, float scale) {
  if (!hierarchy || !hierarchy->pMatrixArray || bone < 0 || bone >= hierarchy->numNodes) return;
  RwMatrix& m = hierarchy->pMatrixArray[bone];
  for (RwV3d* axis : {&m.right, &m.up, &m.at}) {
    axis->x *= scale;
    axis->y *= scale;
    axis->z *= scale;
  }
}

// The next shot of a burst: at the engaged unit, else at the point.
void NextShot(soldier& s) {
  if (s.fire.target >= 0) {
    s.fire_at_unit();
  } else {
    s.fire_at_point();
  }
}

void EndBurst(soldier& s) {
  s.fire.shots = 0;
  if (s.fire.target >= 0) {
    s.cease_fire();
  } else {
    s.stop_firing();
  }
}

bool AbleTarget(const soldier* t, bool woundedAtMost) {
  if (!t || t->surrendered || t->captured) return false;
  return woundedAtMost ? Between(t->condition, 1, 2) : Between(t->condition, 1, 3);
}

}  // namespace

int32_t soldier::base_anim_index() const {
  if (unit_kind == kUnitKindInfantry) return 500 * anim_set + (anim_set >= 16 ? 8000 : 0);
  const struct vehicle* v = get_vehicle();
  return v ? v->facts.words[kVehicleAnimBase] - 1 : 0;
}

int32_t SoldierAnimState::ResolveRequest(const soldier& s, int32_t request) {
  const int32_t base = s.base_anim_index();
  const int32_t k = s.unit_kind;
  const int32_t u = s.anim_set;
  const int32_t st = stance;
  const int32_t current = current_anim_number;
  const bool vehicle12 = k == 1 || k == 2;
  auto result = [base](int32_t number) { return base + number; };
  // Choices by stance are not defined before the first placement.
  const bool stanceKnown = st >= 0 && st <= 2;
  auto byStance = [&](int32_t prone, int32_t crouching, int32_t standing) {
    return result(stanceKnown ? ByStance(st, prone, crouching, standing) : request);
  };

  if (IsMovingAnimation(request)) {
    if (vehicle12) return result(2);
    if (IsMovingAnimation(current)) return result(current);
    if (!stanceKnown) return result(request);
    const int32_t r = platform::Rand() % 3;
    static constexpr int32_t kMoves[3][3] = {{25, 142, 143}, {2, 138, 139}, {19, 140, 141}};
    return result(kMoves[st][r]);
  }
  if (Among(request, {3, 20, 26})) return byStance(26, 3, 20);
  if (Among(request, {4, 5, 30, 31, 50, 51, 207})) {
    if (vehicle12) return result(turn_left ? 4 : 5);
    return turn_left ? byStance(31, 4, 51) : byStance(30, 5, 50);
  }
  if (Among(request, {6, 33, 47})) return byStance(33, 6, 47);
  if (Among(request, {8, 32, 48})) return vehicle12 ? result(8) : byStance(32, 8, 48);
  if (Among(request, {11, 29, 45})) return vehicle12 ? result(1) : byStance(29, 11, 45);
  if (Among(request, {14, 18, 24})) return k == 2 ? result(2) : byStance(24, 14, 18);
  if (Between(request, 121, 123)) {
    if (vehicle12 || (u != 0 && u != 1)) return result(1);
    return byStance(122, 121, 123);
  }
  switch (request) {
    case 197:
      return result(29);
    case 198:
      return result(13);
    case 199:
      if (vehicle12) return result(1);
      if (Between(current, 109, 114)) return result(current);
      return byStance(111, 109, 113);
    case 200:
      if (k != 0) return result(9);
      if (Among(current, {100, 103, 106})) return result(current);
      return byStance(100, 103, 106);
    case 201: {
      const int32_t t = pending_stance == -1 ? st : previous_stance;
      if (t < 0 || t > 2) return result(request);
      return result(ByStance(t, 29, 11, 45));
    }
    case 202:
      if (k != 0) return result(9);
      if (Among(current, {9, 27, 43, 100, 103, 106})) return result(current);
      return byStance(27, 9, 43);
    case 203:
      if (k == 2) {
        const vehicle* v = s.get_vehicle();
        if (v && v->destroyed) return result(29);
        if (v && v->immobilised) return result(28);
        return result(10);
      }
      if (k == 1) return result(10);
      return byStance(28, 10, 44);
    case 204:
      if (Between(current, 67, 96)) return result(current);
      if (!stanceKnown) return result(request);
      return result(WoundNumber(st, s.current_action));
    case 205:
      if (Among(current, {61, 64})) return result(current);
      return byStance(63, 60, 60);
    case 206:
      switch (obstacle_code) {
        case 53:
        case 55:
          return result(53);
        case 54:
          return result(54);
        case 56:
          return result(st == 0 ? 58 : 56);
        case 57:
          return result(st == 0 ? 59 : 57);
        case 204:
          return ResolveRequest(s, 204);
        default:
          return result(request);
      }
    case 208: {
      if (vehicle12) return result(1);
      if (Among(current, {1, 17, 22, 41}) || Between(current, 124, 137)) return result(current);
      if (!stanceKnown) return result(request);
      const int32_t r = platform::Rand() % 6;
      static constexpr int32_t kRests[3][6] = {
          {22, 133, 134, 135, 136, 137}, {1, 17, 124, 125, 126, 127}, {41, 128, 129, 130, 131, 132}};
      return result(kRests[st][r]);
    }
    case 209: {
      if (Among(current, {36, 37, 38, 66})) return result(current);
      static constexpr int32_t kBlows[4] = {36, 37, 38, 66};
      return result(kBlows[platform::Rand() & 3]);
    }
    case kRequestStanceTransition:
      return byStance(21, previous_stance != 0 ? 42 : 23, previous_stance != 0 ? 40 : 23);
    case 211:
      if (vehicle12) return result(12);
      if (Among(current, {12, 13, 35, 39, 46})) return result(current);
      if (st == 0) return result((platform::Rand() & 1) == 0 ? 35 : 39);
      if (st == 1) {
        if (IsTurnOrMoveAction(s.current_action)) return result(46);
        return result((platform::Rand() & 1) == 0 ? 12 : 13);
      }
      return byStance(46, 46, 46);
    default:
      return result(request);
  }
}

int32_t soldier::play_animation(int32_t request, int32_t) {
  const int32_t id = anim.ResolveRequest(*this, request);
  if (id == anim.current_anim_id) return id;
  // A fire animation cut short by another lets its emptied magazine's
  // reload (or rest) go.
  release_held_action();
  const bool bound = bind_animation(id);
  const SoldierModelSlot& slot = model_slots[current_model >= 0 && current_model < kSoldierModels ? current_model : 0];
  if (bound && slot.clump) {
    // The model (perhaps a new one) shows as the fog of war has the soldier
    // drawn: own men stay drawn whether or not the enemy sees them.
    show_model_as_drawn();
    anim.move_factor = 1.0f;
    anim.speed_factor = 1.0f;
    anim.current_anim_id = id;
  } else {
    // Logged, never a box: a box here would hold up the lock-step tick.
    char text[96];
    std::snprintf(text, sizeof text, "Load Anim Error: Couldn't load anim: which_anim = %d   \n", id);
    OutputDebugStringA(text);
  }
  return id;
}

void soldier::update_animation() {
  if (inactive) return;
  const int32_t base = base_anim_index();
  const int32_t rel = anim.current_anim_id - base;
  int32_t b = anim.current_anim_number;
  if (IsMovingAnimation(rel) && current_action != kActionMove) {
    b = 3;
  } else if (current_action == kActionRestAim) {
    b = 200;
  }
  switch (current_action) {
    case kActionRest:
      b = 208;
      break;
    case kActionCower:
      b = 205;
      break;
    case kActionTurn:
      b = 207;
      break;
    case kActionAim:
    case kActionFire: {
      const int32_t weapon = ActiveWeaponId(*this);
      if (Between(weapon, kFirstSmokeWeapon, kLastSmokeWeapon)) {
        b = 121;
      } else if (get_active_weapon_slot() == 3) {
        b = 8;
      } else {
        b = current_action == kActionAim ? 202 : 203;
      }
      break;
    }
    case kActionSurrender:
      b = 199;
      break;
    case kActionReload:
      b = 6;
      break;
    case kActionMove:
      if (find_action(kActionTurn) == 0) {
        b = rel;
      } else if (unit_kind == kVehicleKindTurreted) {
        b = 2;
      } else if (!(Among(rel, {2, 3, 14, 15, 18, 19, 20, 24, 25, 26}) || Between(rel, 138, 143))) {
        b = CrouchOnlySet(anim_set) ? 14 : 2;
      }
      break;
    case kActionCloseCombat:
      b = 209;
      break;
    case kActionImmobile:
      b = 198;
      break;
    case kActionBailOut:
      b = 197;
      break;
    case kActionDeath:
      b = 211;
      break;
    default:
      break;
  }
  if (anim.forced_flag == 1) b = anim.forced_request;
  if (b != anim.current_anim_number) {
    const int32_t id = play_animation(b, -1);
    anim.current_anim_number = id - base;
  }
}

void soldier::advance_animation(float distance) {
  if (inactive) return;
  SoldierAnimState& a = anim;
  a.tick_factor = 1.0f;
  const anim_record* r = AnimRecordAt(current_anim_record);
  float t = 0.0f;
  if (distance != 0.0f) {
    const float speed = r ? AnimGroundSpeed(*r) : 0.0f;
    t = distance / speed;
  } else {
    t = a.speed_factor * a.tick_factor * App_StepSeconds;
  }
  // A step that is not a number (no ground speed) counts as none too.
  if (!(t >= 0.0f && t <= kLongestStep)) t = 0.0f;
  a.step_time += t;
  a.anim_time += t;
  a.frame_number = a.anim_time * kFramesPerSecond;
  if (a.anim_time > static_cast<float>(a.frame_index + 1) * a.seconds_per_frame || a.duration < kShortAnimation) {
    ++a.frame_index;
  }
  if (r && r->words[kAnimLoop] == 0 && a.anim_time >= a.duration) {
    on_animation_step();
    a.step_time = 0.0f;
  }
  if (a.frame_index == a.last_applied_frame && !is_vehicle_unit()) return;
  const int32_t selector = moving ? a.play_override : 1;
  const bool forwards = a.forward + selector != 0;
  for (int32_t slot = 0; slot < kSoldierModels; ++slot) {
    SoldierModelSlot& m = model_slots[slot];
    if (!m.clump || !m.hierarchy) continue;
    if (forwards) {
      RpHAnimHierarchyAddAnimTime(m.hierarchy, a.step_time);
    } else {
      RpHAnimHierarchySubAnimTime(m.hierarchy, a.step_time);
    }
    if (unit_kind == kUnitKindInfantry) {
      // Of an infantryman's bones only the weapon's (whose position the shot
      // starts from) and the flash's (scaled below) are needed now: the
      // others only skin the drawn model, and are worked out when it is
      // drawn.
      const RwInt32 flashBone = MuzzleBone(anim_set);
      const RwInt32 needed[2] = {flashBone - 1, flashBone};
      kit::HAnimHierarchyUpdatePose(m.hierarchy, needed, slot < 2 ? 2 : 0);
      if (slot < 2) a.ApplyPose(m.hierarchy, *this);
    } else {
      RpHAnimHierarchyUpdateMatrices(m.hierarchy);
    }
  }
  a.step_time = 0.0f;
}

void SoldierAnimState::ApplyPose(RpHAnimHierarchy* hierarchy, soldier& s) {
  const int32_t u = s.anim_set;
  const int32_t flashBone = MuzzleBone(u);
  if (s.status == kStatusSurrendered) ScaleBone(hierarchy, flashBone - 1, 0.0f);
  const anim_record* r = AnimRecordAt(s.current_anim_record);
  const int32_t modelValue = r ? r->words[kAnimModelValue] : 0;
  if (modelValue == 0 || modelValue == kAnimModelWeaponShown) {
    ScaleBone(hierarchy, flashBone, 0.0f);
    return;
  }
  const int32_t fireFrame = r ? r->words[kAnimFireFrame] : 0;
  const int32_t span = r ? r->words[kAnimFireSpan] : 0;
  const int32_t n = static_cast<int32_t>(frame_number);
  float scale = 0.0f;
  if (n != last_fire_frame) {
    last_fire_frame = n;
    const bool oneAnimation = CrouchOnlySet(u);
    if (n >= fireFrame && !fired && !oneAnimation) fired = s.fire_round(false);
    // The flash shows only for this animation's round: one that went at the
    // fire frame, or, for a crew that fires as one animation, the one that
    // goes at its end, there while the man is engaged and his weapon holds
    // it. No weapon flashes for a round it does not hold.
    const bool itsRound = oneAnimation ? s.fire.firing && s.holds_round() : fired;
    if (n >= fireFrame && n < fireFrame + span && itsRound) {
      scale = 0.75f + 0.01f * static_cast<float>(RpRandom() % 50u);
    }
  }
  ScaleBone(hierarchy, flashBone, scale);
}

void soldier::on_animation_step() {
  const anim_record* r = AnimRecordAt(current_anim_record);
  int32_t next = (r && r->words[kAnimLoop] == 0) ? r->words[kAnimFollowUp] : -1;
  const int32_t number = anim.current_anim_number;
  const int32_t k = unit_kind;
  if (Between(number, 67, 96) || number == 204) {
    next = -1;
    if (current_action == kActionMove) {
      queue_action(kActionMove, -1, 1, 0);
      next = 2;
    } else {
      queue_action(kActionRest, -1, 0, 0);
    }
  } else if (number == 53 || number == 54) {
    if (anim.stance != 0 && anim.previous_stance == 0) StanceState::ChangeStance(*this, 0);
    queue_action(kActionMove, -1, 1, 0);
    next = 2;
  } else if (Between(number, 56, 59)) {
    queue_action(kActionMove, -1, 1, 0);
    next = 2;
  } else if (Among(number, {4, 5, 30, 31, 50, 51})) {
    if (IsMoveAction(current_action)) next = -1;
  } else if (Among(number, {6, 33, 47})) {
    queue_action(kActionAim, -1, 0, 0);
  } else if (Among(number, {9, 16, 27, 43})) {
    queue_action(kActionRestAim, -1, 0, 0);
  } else if (Among(number, {10, 28, 44})) {
    if (k == kVehicleKindTurreted) {
      reset_actions();
      queue_action(kActionRest, -1, 0, 0);
      previous_action = current_action;
      current_action = kActionRest;
      next = 208;
    } else if (k == 1) {
      queue_action(kActionRest, -1, 0, 0);
    } else {
      // One fire animation, one round, one shot: the round went at the fire
      // frame (for the kinds that fire as one animation, it goes now), its
      // shot judged as it went. The burst ends with its last round; an
      // animation whose round did not go ends it too while the man is
      // still engaged (his weapon is empty).
      const bool roundWent = CrouchOnlySet(anim_set) ? fire_round(true) : anim.fired;
      if (roundWent ? fire.shots >= burst : fire.firing) EndBurst(*this);
    }
  } else if (Among(number, {3, 20, 26})) {
    queue_action(kActionRest, -1, 0, 0);
  } else if (Among(number, {8, 32, 48}) || Between(number, 121, 123)) {
    const struct vehicle* v = k == kVehicleKindTurreted ? get_vehicle() : nullptr;
    if (v && v->turret_wanted != 0.0f) {
      queue_action(kActionRest, -1, 0, 0);
    } else {
      ++fire.shots;
      NextShot(*this);
      if (fire.shots >= burst) EndBurst(*this);
    }
  } else if (number == 29) {
    if (k == kVehicleKindTurreted) shown_condition = 3;
  } else if (Among(number, {12, 13, 35, 39, 46})) {
    if (current_action == kActionDeath) {
      // The body stays in its last pose.
      anim.speed_factor = 0.0f;
      shown_condition = condition;
      release_target();
    }
  } else if (Among(number, {36, 37, 38, 66})) {
    const soldier* target = IsUnitIndex(fire.target) ? soldier_table[fire.target] : nullptr;
    if (!engage || fire.target < 0) {
      stop_firing();
    } else if (!AbleTarget(target, false)) {
      cease_fire();
    } else {
      close_combat_blow();
      ++fire.shots;
      if (fire.shots < burst && AbleTarget(target, true)) {
        next_shot_ms = shot_delay();
        queue_action(kActionCloseCombat, -1, 50, 0);
      } else {
        fire.shots = 0;
        cease_fire();
        queue_action(kActionRest, -1, 1200, 0);
      }
    }
  }
  // The reload (or rest) the round spent at this animation's fire frame
  // asked for follows the shot it resolved: a rest the end of the burst
  // queued gives way to it, the burst's next shot waits behind it.
  release_held_action();
  if (anim.forced_flag != 1 && next != -1) {
    const int32_t id = play_animation(next, -1);
    anim.current_anim_number = id - base_anim_index();
  }
}

void StanceState::ChangeStance(soldier& s, int32_t wanted) {
  if (s.is_vehicle_unit()) return;
  SoldierAnimState& a = s.anim;
  a.pending_stance = -1;
  if (wanted == a.stance) return;
  if ((wanted == 0 || wanted == 2) && CrouchOnlySet(s.anim_set)) return;
  if (wanted == 0 && s.terrain_type == kWaterTerrain) return;
  // An entry that carries the transition request, then rest.
  s.queue_action(-1, kRequestStanceTransition, kTransitionDelay, 0);
  s.queue_action(kActionRest, -1, 0, 0);
  a.previous_stance = a.stance;
  a.stance = wanted;
  a.pending_stance = wanted;
}
