// A soldier's battle set-up: the reset of its battle state and its equipment
// from its unit class. The ammunition loads vary with the side's supply
// status, drawn from the run-time library's generator in a fixed order, so
// both machines equip every soldier alike.
#include "battle/SupplyFactor.h"
#include "battle/UnitTable.h"
#include "battle/UnitTables.h"
#include "battle/WeaponTable.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/weapon_instance.h"
#include "platform/crt/Random.h"
#include "platform/kit/Spline.h"
#include "platform/win32/MessageBox.h"

namespace {

constexpr int32_t kPostureSpreadMs = 5000;
constexpr int32_t kSecondTimerSpreadMs = 90000;
// Each draw lies in 0 to 199, so the difference of two shifts a load factor by -199 to +199 per
// mille, small shifts being likelier than large ones.
constexpr int32_t kLoadSpread = 200;
// A load in this slot never makes it the slot a soldier starts with.
constexpr int32_t kSetupGrenadeSlot = 3;
constexpr int32_t kCarriedSlots = 3;
constexpr float kUnset = -1.0f;

// The unsigned cast keeps the remainders taken from a draw at 0 or above.
uint32_t Draw() { return static_cast<uint32_t>(platform::Rand()); }

// Only tells the user: the caller carries on afterwards with the class it has.
void ReportNegativeClass(const char* which) {
  std::string text = std::string("soldier::scen_init_unit (") + which +
                     ") - facts.unit_class was less than zero! (used as an array index)";
  MessageBoxA(nullptr, text.c_str(), "FIX", MB_ICONERROR);
}

}  // namespace

// Puts the fields back to their starting values first and equips the soldier last, because
// scen_init_unit builds on them: it picks a starting weapon only while fire.slot is still -1.
void soldier::reset_for_battle() {
  current_model = 0;
  terrain_cell = 100;
  registered_cell = kNoCell;
  occupancy_cell = kNoCell;
  placement_word = 0;
  current_action = 1;
  previous_action = 1;
  action_words[0] = action_words[1] = action_words[2] = 0;
  action_words[58] = action_words[59] = 0;
  anim.frame_index = 0;
  anim.anim_time = 0.0f;
  anim.step_time = 0.0f;
  anim.frame_number = 0.0f;

  weapon_reset_flag = false;
  weapon_reset_word = -1;
  reset_actions();
  reset_pending_queue();

  weapon_check = 5;
  // With no current battle the soldier keeps the factors he had.
  if (const scenario* battle = GetCurrentScenario()) {
    for (int32_t i = 0; i < 4; ++i) soldier_factors[i] = battle->soldier_factors[i];
  }
  anim.last_applied_frame = -1;

  state_word = 4;
  shown_condition = 1;
  condition = kConditionFit;
  morale_level = 2;
  morale = 500;
  for (int32_t& word : morale_words) word = 0;
  stance_concealment = 0;
  stance_protection = 0;

  anim.stance = 1;
  anim.previous_stance = 1;
  octant = 0;
  deployment_heading = 0.0f;
  deployment_word = 0;
  for (int32_t& word : state_words) word = 0;

  shown = model_shown = spotted = false;
  linger_time = 0;
  // The soldier owns this spline. Clearing the pointer after the destroy keeps a second reset from
  // freeing it twice.
  if (path_buffer) RpSplineDestroy(path_buffer);
  path_buffer = nullptr;
  move_end_due = false;

  next_in_side[0] = next_in_side[1] = nullptr;
  for (int32_t& word : list_words) word = 0;

  under_fire_count = 0;
  under_fire_flags[0] = under_fire_flags[1] = false;
  for (int32_t& word : under_fire_words) word = 0;
  suppressor = nullptr;
  under_fire_last = 0;
  under_fire_watch.start = 0;
  under_fire_watch.period = 0;

  anim.move_factor = anim.speed_factor = anim.tick_factor = 1.0f;
  anim.pace = anim.pace_limit = 1.0f;
  crew_role = 0;
  crew_flag = false;
  model_words[0] = 0;
  close_in = false;
  close_flags[0] = close_flags[1] = false;

  fire.slot = -1;
  fire.ammo = -1;
  fire.target = -1;
  fire.distance = kUnset;
  model_words[2] = 50;

  anim.forced_request = 0;
  anim.forward = 1;
  anim.obstacle_code = -1;
  placement_words[0] = placement_words[2] = 0;

  clear_block_a();
  clear_block_b();
  facts.words[kFactsRole] = 0;
  scen_init_unit();
}

// Takes two draws for the timers, then two for each load above 0, so the number of draws depends
// on the class row. A draw added, dropped or moved here shifts what later users of the generator
// get.
void soldier::scen_init_unit() {
  const int32_t unitClass = facts.words[kUnitFactsUnitClass];
  if (unitClass < 0) ReportNegativeClass("a");
  // A vehicle unit reads its weapons and weapon values from row 0; its loads stay 0 because the
  // loop below skips them.
  const int32_t c = is_vehicle_unit() ? 0 : unitClass;
  // A class the unit table does not hold equips from an empty row rather
  // than from memory outside the table.
  static const unit_data kEmptyRow{};
  const unit_data& row = (Unit_data_base && c >= 0 && c < Unit_data_base->count) ? Unit_data_base->data[c] : kEmptyRow;

  active_weapon_slot = active_ammo_type = default_weapon_slot = -1;
  stopwatch.period = 0;
  stopwatch.Start();

  posture_timer.period = Draw() % kPostureSpreadMs;
  posture_timer.Start();
  second_timer.period = Draw() % kSecondTimerSpreadMs;
  second_timer.Start();

  for (int32_t s = 0; s < kSoldierAmmoSlots; ++s) {
    for (int32_t t = 0; t < kSoldierAmmoTypes; ++t) {
      int32_t d = 0;
      if (!is_vehicle_unit()) {
        d = row.words[kUnitDataAmmo0 + 5 * s + t];
        if (d > 0) {
          const int32_t f = SupplyFactorOfSide(side);
          // The two draws stand in separate statements because C++ does not fix the order of calls
          // inside one expression. With d = 40, f = 900, r1 = 50 and r2 = 120 the load is (40 *
          // 970 + 500) / 1000 = 39. A load of 1 becomes 0 when the factor falls below 500.
          const int32_t r1 = static_cast<int32_t>(Draw() % kLoadSpread);
          const int32_t r2 = static_cast<int32_t>(Draw() % kLoadSpread);
          d = (d * (f + r2 - r1) + 500) / 1000;
        }
      }
      magazines[s][t] = d;
      // Keeps the load as drawn, while magazines goes down when a weapon is loaded.
      class_data.words[kUnitDataAmmo0 + 5 * s + t] = d;
      // The first load that is not 0, by slot and then by type, decides the starting weapon. If
      // slot 0 is empty and slot 1 has only type 2, the result is slot 1, type 2.
      if (d != 0 && s != kSetupGrenadeSlot && fire.slot == -1) {
        fire.slot = default_weapon_slot = active_weapon_slot = s;
        fire.ammo = active_ammo_type = t;
      }
    }
  }
  for (int32_t& item : carried_items) item = 0;

  // Must follow the load loop: create_weapon_instance takes the first round out of magazines.
  for (int32_t s = 0; s < kCarriedSlots; ++s) {
    const int32_t weapon = row.words[kUnitDataWeapon0 + s];
    if (weapon == -1) {
      weapon_slot[s] = -1;
      continue;
    }
    if (unitClass < 0) ReportNegativeClass("b");
    // A weapon the weapon table does not hold is no weapon.
    weapon_slot[s] = WeaponRowAt(weapon) ? create_weapon_instance(weapon, s, side, -1, -1, -1) : -1;
  }
  weapon_slot[4] = 0;
  weapon_slot[3] = 1;
  target_record[1] = target_record[2] = facts.words[9];
  for (int32_t i = 0; i < 6; ++i) class_weapon_values[i] = row.words[kUnitDataWeaponValues + i];
  init_weapon_model();
  unit_class_code = row.words[kUnitDataClassCode];
}

// Returns the new instance's index in weapon_instance_table, or -1 when there is no battle, the
// weapon is not in the table or no instance could be added.
int32_t soldier::create_weapon_instance(int32_t weapon, int32_t slot, int32_t instanceSide, int32_t a, int32_t b,
                                        int32_t) {
  scenario* battle = GetCurrentScenario();
  if (!battle || !WeaponRowAt(weapon)) return -1;
  const int32_t created = battle->add_weapon_instance();
  if (created < 0) return -1;
  weapon_instance& instance = *weapon_instance_table[created];
  instance.create(created, weapon, index, team, a, b);
  instance.side = instanceSide;
  instance.slot = slot;
  const bool ammoSlot = slot >= 0 && slot < kSoldierAmmoSlots;
  if (index >= 0 && ammoSlot) {
    // Moves one round of the lowest type in stock into the weapon: {0, 0, 12, 0, 0} loads type 2
    // and leaves 11.
    for (int32_t t = 0; t < kSoldierAmmoTypes; ++t) {
      if (magazines[slot][t] == 0) continue;
      instance.loaded_type = t;
      --magazines[slot][t];
      break;
    }
  }
  if (instance.loaded_type >= 0) {
    instance.flags |= kWeaponLoaded;
    instance.previous_type = instance.requested_type = instance.loaded_type;
  }
  instance.magazine_rounds = Weapon_data_base->rows[weapon].words[kWeaponMagazineSize];
  if (index >= 0 && ammoSlot) {
    const int32_t* m = magazines[slot];
    // A quarter of the rounds left after loading, smoke (type 3) not counted: {40, 0, 0, 6, 0} has
    // 39 left in type 0, which gives 9.
    instance.low_threshold = (m[0] + m[1] + m[2] + m[4]) / 4;
  }
  return created;
}
