// The fixed, per-step half of a soldier's life: the fire upkeep, the weapon
// model, the automatic actions the terrain asks for, a crewman's mount fire,
// the action queue, animation, path, facing, visibility, crew fire cycle and
// engine sound; and the forced changes: death, surrender and the loss or
// immobilisation of a vehicle. Lock-step: the only draws are those of the
// steps called and the kit's two draws of a fall.
#include <cmath>

#include "battle/BattleOptionsHooks.h"
#include "battle/ChebyshevDistance.h"
#include "battle/SessionLinkHooks.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/MovementReads.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/SoldierOrders.h"
#include "core/AiEnabled.h"
#include "core/AppStep.h"
#include "core/Geometry.h"
#include "interface/SoundPlayer.h"
#include "platform/kit/Random.h"
#include "world/CameraControllerClass.h"

namespace {

constexpr uint32_t kUnderFirePeriodMs = 120000;
constexpr int32_t kFirePauseFloor = -1000000;
constexpr float kWalkBackDistance = 3.0f;
constexpr int32_t kWalkBackDelayMs = 1000;
constexpr int32_t kEngineHearingRange = 300;
constexpr int32_t kImmobileTurnMarker = -91;
// Smoke launchers keep the look of the soldier's other weapon.
constexpr int32_t kFirstSmokeLauncher = 12027;
constexpr int32_t kLastSmokeLauncher = 12029;
constexpr int32_t kWeaponAnimSet = kWeaponKindCode;
constexpr int32_t kWeaponModelNumber = kWeaponClassCode;
constexpr int32_t kVehicleDestroyedModel = 28;
constexpr int32_t kVehicleImmobileModel = 27;

void TakeWeaponLook(soldier& s, const weapon_facts& row) {
  s.anim_set = row.words[kWeaponAnimSet];
  s.model_number = row.words[kWeaponModelNumber];
}

// The steps all four forced changes share: stop, and stand where it stands
// with heading h.
void StopWhereItStands(soldier& s, float h) {
  s.reset_actions();
  s.drop_path();
  s.set_position_and_facing(s.position, h);
}

}  // namespace

void soldier::frame_update() {
  if (shown_condition >= kConditionIncapacitated) return;
  update_fire_state();
  refresh_weapon_model();
  auto_actions();
  crew_fire();
  step_action_queue();
  update_animation();
  follow_path();
  face_target();
  update_visibility();
  if (crew_cycle_active) crew_fire_cycle();
  engine_sound();
}

void soldier::update_fire_state() {
  // The AI switch is one machine's developer switch: with a peer linked it
  // must leave the lock-step simulation alone.
  const bool aiSwitchedOff = !AI_Enabled && LocalSwitchesReachSimulation();
  if (aiSwitchedOff || !movement::BattleRunning() || App_StepMs <= 0) return;
  for (AnimTicks& ticks : anim_ticks) {
    ticks.elapsed_ms += App_StepMs;
    if (ticks.period_ms != 0 && ticks.elapsed_ms > ticks.period_ms) {
      ticks.elapsed_ms = 0;
      if (++ticks.index >= ticks.count) ticks.index = 0;
    }
  }
  release_dead_target();
  if (next_shot_ms > kFirePauseFloor) next_shot_ms -= App_StepMs;
  if (!action_queue[0].IsEmpty()) return;
  // Fire on him ends with the man who fired last: once he is down, the man
  // is under fire no longer.
  const auto shooterDown = [this] {
    const soldier* shooter = soldier_orders::LiveSoldier(suppressor);
    if (shooter && shooter->is_able()) return false;
    suppressor = nullptr;
    under_fire_count = 0;
    under_fire_watch.period = kUnderFirePeriodMs;
    under_fire_watch.Start();
    return true;
  };
  if (IsTurnOrMoveAction(current_action) && under_fire_count > 0 && fire.target < 0) {
    request_team_action(1);
    if (shooterDown()) return;
  }
  if (current_action == kActionAim || current_action == kActionFire || current_action == kActionMove ||
      current_action == kActionCloseCombat)
    return;
  // A man standing asks the same before he reports fire on him: the
  // shooters of a fight that is over, fallen without ceasing fire, kept
  // him (and his group, halted and held for it) under fire for two
  // minutes.
  if (fire.target < 0 && under_fire_count > 0 && !shooterDown()) request_team_action(1);
}

bool soldier::release_dead_target() {
  if (!fire.firing) return false;
  const soldier* target = soldier_orders::SoldierAt(fire.target);
  if (!target) return false;
  const bool alive = target->condition >= kConditionFit && target->condition <= kConditionIncapacitated;
  if (alive && !target->surrendered && !target->captured) return false;
  if (suppressor == target) suppressor = nullptr;
  cease_fire();
  fire.target = -1;
  return true;
}

void soldier::refresh_weapon_model() {
  if (unit_kind != kUnitKindInfantry || crew_role == 1) return;
  const int32_t slot = get_active_weapon_slot();
  if (slot == 3 || slot == 4) return;
  const weapon_facts* row = WeaponRowAt(weapon_index(slot));
  if (!row) return;
  const int32_t id = row->words[kWeaponId];
  if (id >= kFirstSmokeLauncher && id <= kLastSmokeLauncher) return;
  TakeWeaponLook(*this, *row);
}

void soldier::init_weapon_model() {
  if (unit_kind != kUnitKindInfantry) return;
  for (int32_t slot = 0; slot < 3; ++slot) {
    if (const weapon_facts* row = WeaponRowAt(weapon_index(slot))) {
      TakeWeaponLook(*this, *row);
      return;
    }
  }
  // A grenadier alone: the grenade's look.
  for (int32_t type = 0; type < kSoldierAmmoTypes; ++type) {
    if (magazines[3][type] <= 0) continue;
    if (const weapon_facts* row = WeaponRowAt(kSharedGrenadeRow)) {
      TakeWeaponLook(*this, *row);
      return;
    }
  }
  anim_set = 0;
  model_number = side == 0 ? 1001 : 12001;
}

void soldier::auto_actions() {
  if (shown_condition >= kConditionIncapacitated || crew_role == 1 || !movement::BattleRunning() || App_StepMs <= 0)
    return;
  if (current_action == kActionFire || find_action(kActionFire) != -1) return;
  const int32_t rel = anim.current_anim_id - base_anim_index();
  if (IsMovingAnimation(rel) && (!path_buffer || anim.move_factor == 0.0f)) {
    queue_action(kActionRest, -1, 0, 0);
    return;
  }
  if (movement::CurrentStride(*this) == 0.0f || path_buffer) return;
  if (current_action == kActionMove || action_queue[0].kind == kActionMove || action_queue[1].kind == kActionMove)
    return;
  if (ChebyshevDistanceF(position, personal_destination) > kWalkBackDistance)
    queue_action(kActionMove, -1, kWalkBackDelayMs, 0);
}

void soldier::crew_fire() {
  if (crew_role != 1 || !is_able() || !fire.firing) return;
  struct vehicle* v = get_vehicle();
  if (!v || v->destroyed || v->is_abandoned()) return;
  if (!WeaponRowAt(weapon_index(0)) || !IsWeaponInstanceIndex(weapon_slot[0])) return;
  const weapon_instance* instance = weapon_instance_table[weapon_slot[0]];
  if (!instance || !v->mount_can_bear(fire.bearing, weapon_slot[0])) return;
  // A gun with no magazine loaded (the burst's type ran out mid-burst) has
  // nothing to fire: the burst ends as a finished one does, rather than
  // resolving a shot every tick with no round and no delay. Rounds of
  // another type keep it in the fight: weapon choice takes one of them in
  // at the next engagement, and refuses the gun only when none is left.
  if (!(instance->flags & kWeaponLoaded) || instance->loaded_type < 0) {
    if (fire.target >= 0) {
      cease_fire();
    } else {
      stop_firing();
    }
    return;
  }
  soldier* representative = v->unit_soldier;
  // A judged shot not yet shown waits for the fire frame that shows it and
  // spends its round before another is made; should the representative's
  // fire action have given way to another, it is asked for again.
  if (crew_cycle_active && representative) {
    if (representative->current_action != kActionFire && representative->find_action(kActionFire) == -1)
      representative->queue_action(kActionFire, -1, 0, 0);
    return;
  }
  const bool loaded = instance->reload_counter == 0 && instance->loaded_type == fire.ammo;
  if (loaded) {
    if (representative &&
        (representative->current_action == kActionFire || representative->find_action(kActionFire) != -1))
      return;
    // A shot shown as it is judged is spent there: the fire cycle that
    // shows a shot at the representative's fire frame is for the others,
    // so that each judged shot spends one round and shows once.
    const bool shownWhenJudged = shot_shown_when_judged();
    const bool shot = fire.target >= 0 ? fire_at_unit() : fire_at_point();
    if (shot && representative) {
      representative->queue_action(kActionFire, -1, shot_delay(), 0);
      crew_cycle_active = !shownWhenJudged;
    }
    return;
  }
  if (fire.target >= 0) {
    fire_at_unit();
  } else {
    fire_at_point();
  }
}

void soldier::engine_sound() {
  if (unit_kind != 2 || !movement::BattleRunning() || !GetBattleOptionsHooks().soundEffectsOn() || !TheSoundPlayer)
    return;
  const struct vehicle* v = get_vehicle();
  const int32_t distance = ChebyshevDistance(*TheCamera.GetPosition(), position);
  if (distance <= kEngineHearingRange && v && !v->destroyed && !v->is_abandoned() && !v->immobilised) {
    const full_group* g = soldier_orders::GroupAt(group);
    const int32_t category = g ? soldier_orders::GroupCategory(*g) : -1;
    const bool heavy = category == 8 || category == 9;
    const int32_t wanted = IsTurnOrMoveAction(current_action) ? (heavy ? 606 : 604) : (heavy ? 607 : 605);
    if (TheSoundPlayer->IsPlaying(engine_channel)) {
      if (engine_sound_id == wanted) {
        TheSoundPlayer->UpdateSound(engine_channel, position, true);
        return;
      }
      TheSoundPlayer->StopSound(engine_channel);
    }
    engine_channel = TheSoundPlayer->PlaySound(wanted, position, true, true, -1);
    engine_sound_id = wanted;
    return;
  }
  if (engine_channel != kNoEngineChannel) TheSoundPlayer->StopSound(engine_channel);
  engine_channel = kNoEngineChannel;
  engine_sound_id = 0;
}

void soldier::fall() {
  if (crew_role != 1) {
    if (shown_condition != kConditionIncapacitated &&
        (current_action == kActionDeath || shown_condition == kConditionDead))
      return;
    float h = movement::ModelHeading(*this);
    if (unit_kind == kUnitKindInfantry) {
      const uint32_t first = RpRandom();
      const uint32_t second = RpRandom();
      float a = static_cast<float>(first % 20u) * 0.01f * kPi;
      if (second & 1u) a = -a;
      h += a;
    }
    StopWhereItStands(*this, h);
    if (shown_condition != kConditionIncapacitated) queue_action(kActionDeath, -1, 0, 0);
  }
  condition = kConditionDead;
  ++hit_count;
}

void soldier::surrender() {
  surrendered = true;
  // The battle model counts a surrendered soldier as taken.
  captured = true;
  if (crew_role == 1) return;
  if (unit_kind == 2) {
    vehicle_destroyed();
  } else if (unit_kind == 1) {
    return;
  }
  if (shown_condition == kConditionIncapacitated ||
      (current_action != kActionDeath && current_action != kActionSurrender && shown_condition != kConditionDead)) {
    StopWhereItStands(*this, movement::ModelHeading(*this));
    if (TheOccupancyGrid) {
      TheOccupancyGrid->UnmarkUnit(occupancy_cell, index);
      TheOccupancyGrid->ClearUnitId(terrain_cell, index);
    }
    queue_action(kActionSurrender, -1, 0, 0);
    surrender_state = kSurrendered;
    status = kSurrendered;
  }
}

void soldier::vehicle_destroyed() {
  if (unit_kind == 1 || current_action == kActionBailOut) return;
  if (struct vehicle* v = get_vehicle()) v->model_state = v->base_model_state + kVehicleDestroyedModel;
  StopWhereItStands(*this, movement::ModelHeading(*this));
  personal_destination = position;
  queue_action(kActionBailOut, -1, 0, 0);
}

void soldier::vehicle_immobilised() {
  if (unit_kind == 1) {
    if (current_action == kActionTurn) {
      reset_actions();
      reset_pending_queue();
      drop_path();
      wanted_heading = facing;
      queue_action(kActionRest, kImmobileTurnMarker, 0, 0);
    } else if (IsMoveAction(current_action)) {
      if (TheOccupancyGrid) {
        TheOccupancyGrid->UnmarkUnit(occupancy_cell, index);
        TheOccupancyGrid->MarkUnit(terrain_cell, index);
      }
      occupancy_cell = terrain_cell;
      personal_destination = position;
    }
    return;
  }
  if (current_action == kActionImmobile) return;
  if (struct vehicle* v = get_vehicle()) v->model_state = v->base_model_state + kVehicleImmobileModel;
  StopWhereItStands(*this, movement::ModelHeading(*this));
  personal_destination = position;
  queue_action(kActionImmobile, -1, 0, 0);
}

void soldier::clear_block_a() {
  for (int32_t w = 3; w <= 6; ++w) model_words[w] = 0;
}

void soldier::clear_block_b() {
  for (int32_t w = 7; w <= 10; ++w) model_words[w] = 0;
}
