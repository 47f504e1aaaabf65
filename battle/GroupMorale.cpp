// A group's strength, capabilities and morale mode. The morale evaluation
// draws from the run-time library's generator at fixed points (the break,
// berserk and nothing else), so two machines change modes alike.
#include "battle/BattleMessageHooks.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/ChebyshevDistance.h"
#include "battle/GameClock.h"
#include "battle/GroupTable.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "platform/crt/Random.h"

namespace {

// The values index kAllowed, kStress and kMessage, and the order code tests good order as plain 0,
// so they can't be renumbered alone.
enum MoraleMode : int32_t {
  kGoodOrder = 0,
  kBroken = 1,
  kBerserk = 2,
  kRouted = 3,
  kMoraleSurrendered = 4,
  kDestroyed = 5
};

constexpr uint32_t kEvaluationPeriodMs = 15000;
constexpr uint32_t kDestroyedPeriodMs = 3600000;
constexpr int32_t kPanicLevel = 6;
constexpr int32_t kRallyWaitMs = 60000;
constexpr float kSupportDistance = 20.0f;
// Chances are out of the 1000 values of Draw1000: 250 is one in four, 50 one in twenty.
constexpr int32_t kBreakChance = 250;
constexpr int32_t kBerserkChance = 50;
constexpr int32_t kSmokeType = 3;

// Allowed[from][to].
constexpr bool kAllowed[6][6] = {
    {false, true, true, true, true, true},     {true, false, true, true, true, true},
    {true, true, false, false, false, true},   {false, false, false, false, true, true},
    {false, false, false, false, false, true}, {false, false, false, false, false, false},
};

bool IsMode(int32_t mode) { return mode >= kGoodOrder && mode <= kDestroyed; }

// The unsigned cast keeps the result in 0-999. Each call uses up one number of the shared
// generator, so an added or skipped call shifts every later draw.
int32_t Draw1000() { return static_cast<int32_t>(static_cast<uint32_t>(platform::Rand()) % 1000u); }

// Can a mount position fire ammunition of type t (any type for t = -1)?
bool PositionCanFire(const vehicle& record, int32_t m, int32_t p, int32_t t) {
  if (!record.has_mount_weapon(m, p) || record.is_mount_weapon_flagged(m, p)) return false;
  for (int32_t type = 0; type < 5; ++type) {
    if ((t < 0 || type == t) && record.holds_rounds(m, p, type)) return true;
  }
  return false;
}

bool VehicleCanFire(const vehicle& record, int32_t t) {
  for (int32_t m = 0; m < kVehicleMounts; ++m) {
    for (int32_t p = 0; p < kMountPositions; ++p) {
      if (PositionCanFire(record, m, p, t)) return true;
    }
  }
  return false;
}

}  // namespace

// Goes by the type class of the group's table row; only without a valid row does the presence of a
// vehicle decide. A class above 20 is neither infantry nor vehicle.
bool full_group::is_infantry_group() const {
  if (Group_data_base && name_record.id >= 0 && name_record.id < Group_data_base->count) {
    const int32_t typeClass = Group_data_base->rows[name_record.id].words[kGroupTypeClass];
    return typeClass < 8 || typeClass == 17;
  }
  return vehicle_record == nullptr;
}

bool full_group::is_vehicle_group() const {
  if (Group_data_base && name_record.id >= 0 && name_record.id < Group_data_base->count) {
    const int32_t typeClass = Group_data_base->rows[name_record.id].words[kGroupTypeClass];
    return (typeClass >= 8 && typeClass <= 16) || (typeClass >= 18 && typeClass <= 20);
  }
  return vehicle_record != nullptr;
}

bool full_group::init_strength() {
  // The vehicle is itself a member but able_count leaves it out, so it is taken off here too: a
  // vehicle with a crew of 5 has 6 members and an initial count of 5.
  initial_count = member_count - (is_vehicle_group() ? 1 : 0);
  base_strength = 0;
  if (Group_data_base && name_record.id >= 0 && name_record.id < Group_data_base->count)
    base_strength = Group_data_base->rows[name_record.id].words[kGroupBaseStrength];
  return update_strength();
}

// run_ai calls this just before the morale evaluation, which relies on the state it may set to
// destroyed. It needs initial_count and base_strength from init_strength.
bool full_group::update_strength() {
  able_count = 0;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (!member->is_vehicle_unit() && member->is_able()) ++able_count;
  }
  update_effective_strength();
  update_capabilities();
  return true;
}

// Each man lost costs one point of the base strength. With base 20 and 7 of 10 men able, the
// strength is 17 and the share 850; with the vehicle immobilised it is 10 - 3 = 7, share 350.
bool full_group::update_effective_strength() {
  effective_strength = base_strength;
  if (is_vehicle_group() && vehicle_record) {
    if (vehicle_record->knocked_out || vehicle_record->destroyed) {
      effective_strength = 0;
    } else if (vehicle_record->immobilised) {
      effective_strength = base_strength / 2;
    }
  }
  if (able_count == 0) {
    effective_strength = 0;
    state = kGroupDestroyed;
  } else {
    effective_strength += able_count - initial_count;
    if (effective_strength < 0) effective_strength = 0;
  }
  if (state == kGroupSurrendered) effective_strength = 0;
  // A type without strength gives no share rather than a division by zero.
  strength_permille = base_strength > 0 ? effective_strength * 1000 / base_strength : 0;
  return true;
}

// Infantry can attack and move in any case and needs one able smoke carrier for smoke. A vehicle
// group depends on its vehicle's weapons, rounds and mobility, and without a vehicle record can do
// nothing.
void full_group::update_capabilities() {
  can_attack = can_fire_smoke = can_move = false;
  if (is_infantry_group()) {
    can_attack = can_move = true;
    for (soldier* member = first_member; member && !can_fire_smoke; member = member->next_in_group) {
      if (!member->is_able()) continue;
      if (member->carries_smoke()) can_fire_smoke = true;
    }
    return;
  }
  if (!is_vehicle_group() || !vehicle_record) return;
  can_attack = VehicleCanFire(*vehicle_record, -1);
  can_fire_smoke = VehicleCanFire(*vehicle_record, kSmokeType);
  can_move = !vehicle_record->immobilised;
}

bool full_group::break_test() {
  if (!under_fire) return false;
  int32_t panicked = 0;
  int32_t lowest = kPanicLevel + 1;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (member->is_vehicle_unit()) continue;
    if (member->morale_level == kPanicLevel) {
      ++panicked;
    } else if (member->morale_level < lowest) {
      lowest = member->morale_level;
    }
  }
  // The roll is reached when half the initial count has panicked, or when nobody else is below
  // level 4. With 10 men, 4 panicked and another at level 2, there is no roll and no number is
  // drawn; a fifth panicked man brings it on.
  if (lowest < 4 && panicked < initial_count / 2) return false;
  return Draw1000() < kBreakChance;
}

// Members who are not able are passed over, so a group under fire with no able man left counts as
// panicked.
bool full_group::all_panicked() const {
  if (!under_fire) return false;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (member->is_vehicle_unit() || !member->is_able()) continue;
    if (member->morale_level != kPanicLevel) return false;
  }
  return true;
}

// Needs more than 60 seconds since the last attack, though run_ai already clears under_fire after
// 30. One man at level 3 or lower is then enough.
bool full_group::rally_test() const {
  if (!(GameClockMs() > static_cast<int64_t>(last_attacked_time) + kRallyWaitMs)) return false;
  if (under_fire) return false;
  for (soldier* member = first_member; member; member = member->next_in_group) {
    if (!member->is_vehicle_unit() && member->morale_level <= 3) return true;
  }
  return false;
}

bool full_group::berserk_roll() const {
  if (is_vehicle_group()) return false;
  return Draw1000() < kBerserkChance;
}

// True when an enemy group in action is within reach and no friendly one is. The limit is
// exclusive: with an enemy at 12, a friend at 19 prevents surrender, but a friend at exactly 20
// does not.
bool full_group::surrender_test() const {
  const scenario* battle = GetCurrentScenario();
  if (!battle) return false;
  bool friendly = false;
  bool enemy = false;
  for (int32_t i = 0; i < battle->num_groups && i < kUnitTableSize; ++i) {
    const full_group* other = group_table[i];
    if (!other || other == this || other->state != kGroupInAction) continue;
    if (!(ChebyshevDistanceF(other->centre, centre) < kSupportDistance)) continue;
    if (other->side == side) {
      friendly = true;
    } else {
      enemy = true;
    }
  }
  return enemy && !friendly;
}

// Picks at most one proposal from the current mode, applies it if kAllowed permits, then brings
// target, state, stress and messages into line. The first matching branch wins, and destruction
// and vehicle loss stand before the frozen test, so they still take effect in training.
bool full_group::evaluate_morale() {
  MoraleState& morale = orders.morale;
  const int32_t mode = morale.level;
  int32_t proposal = -1;
  const scenario* battle = GetCurrentScenario();
  const bool frozen = GetBattleOptionsHooks().moraleFrozen() || (battle && battle->training);
  if (mode == kDestroyed) {
    proposal = -1;
  } else if (state == kGroupDestroyed) {
    proposal = kDestroyed;
  } else if (state == kGroupVehicleLost && mode != kRouted && mode != kMoraleSurrendered) {
    proposal = surrender_test() ? kMoraleSurrendered : kRouted;
  } else if (frozen) {
    proposal = -1;
  } else if (mode == kGoodOrder) {
    // The break draw comes first and the berserk draw only after it succeeds, so an infantry group
    // that qualifies breaks in about 23.75 percent of evaluations and goes berserk in about 1.25.
    if (break_test()) proposal = berserk_roll() ? kBerserk : kBroken;
  } else if (mode == kBroken) {
    if (all_panicked()) {
      proposal = surrender_test() ? kMoraleSurrendered : kRouted;
    } else if (rally_test()) {
      proposal = kGoodOrder;
    }
  } else if (mode == kBerserk) {
    // Berserk lasts while the target group is in action, whatever the men's own levels.
    if (!GroupInAction(morale.target)) proposal = rally_test() ? kGoodOrder : kBroken;
  } else if (mode == kRouted) {
    if (surrender_test()) proposal = kMoraleSurrendered;
  }

  if (proposal >= 0) {
    if (IsMode(proposal) && IsMode(morale.level) && kAllowed[morale.level][proposal]) {
      morale.previous = morale.level;
      morale.level = proposal;
    }
    // Read back rather than taken from the proposal, since a refused change leaves the old mode
    // standing.
    const int32_t now = morale.level;
    // The enemy the mode is directed at.
    morale.target = -1;
    // The threat group chosen by run_ai comes first, then the group of the attacking team, then
    // the first able member's able target. Good order keeps -1.
    if (IsMode(now) && now != kGoodOrder) {
      if (threat_group && threat_group->state == kGroupInAction) {
        morale.target = threat_group->own_index;
      } else if (attacking_team && attacking_team->state == 0) {
        morale.target = attacking_team->group;
      } else {
        for (soldier* member = first_member; member; member = member->next_in_group) {
          if (!member->is_able() || !IsUnitIndex(member->fire.target)) continue;
          const soldier* target = soldier_table[member->fire.target];
          if (target && target->is_able()) {
            morale.target = target->group;
            break;
          }
        }
      }
    }
    // These states outlast a mode change here, but surrender() below sets its own state
    // regardless.
    if (state != kGroupVehicleLost && state != 4 && state != kGroupDestroyed)
      state = now == kMoraleSurrendered ? kGroupSurrendered : kGroupInAction;
    static constexpr int32_t kStress[6] = {2, 4, 0, 6, 6, 6};
    if (IsMode(now)) {
      const int32_t level = (now == kGoodOrder && morale.previous == kBerserk) ? 1 : kStress[now];
      for (soldier* member = first_member; member; member = member->next_in_group) {
        if (!member->is_able()) continue;
        // Men already at 4 or above keep their level, so breaking does not calm them.
        if (now == kBroken && member->morale_level >= 4) continue;
        member->set_stress_level(level);
      }
      if (now == kMoraleSurrendered) surrender();
    }
    // step_orders picks this up and swaps the group's orders for a standing order that suits the
    // new mode.
    orders.morale_changed = true;
    static constexpr int32_t kMessage[6] = {kMessageRallied, kMessageBroken,      kMessageBerserk,
                                            kMessageRouted,  kMessageSurrendered, -1};
    if (IsMode(now)) {
      int32_t code = kMessage[now];
      if (now == kGoodOrder && morale.previous == kBerserk) code = kMessageNoLongerBerserk;
      if (code >= 0) GetBattleMessageHooks().postGroupEvent(code, own_index);
    }
  }
  const int32_t now = morale.level;
  // The timer restarts even when nothing was proposed, and run_ai waits out the period. An unknown
  // mode gets 0 and is evaluated at each step.
  morale.timer.period = !IsMode(now) ? 0 : (now == kDestroyed ? kDestroyedPeriodMs : kEvaluationPeriodMs);
  morale.timer.Start();
  return true;
}

// Leaves the morale mode alone; the next evaluation sees the destroyed state and moves the mode to
// match.
bool full_group::kill_all() {
  for (team* member = first_team; member; member = member->next_in_group) member->destroy_all();
  state = kGroupDestroyed;
  return true;
}

bool full_group::surrender() {
  for (team* member = first_team; member; member = member->next_in_group) member->surrender_all();
  state = kGroupSurrendered;
  return true;
}
