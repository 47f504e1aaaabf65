#pragma once
// A demo battle for the fire and damage tests: the demo database, a live
// scenario with its grids, groups set up from their types and placed, the
// soldier and vehicle messages the battle posts, and the rounds in flight
// freed afterwards.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "battle/BattleMessageHooks.h"
#include "battle/DemoBattleSupport.h"
#include "battle/WeaponPerformance.h"
#include "battle/WeaponTable.h"
#include "battle/vehicle.h"
#include "behaviour/DrawSeeds.h"
#include "behaviour/RoundsInFlight.h"
#include "core/AppStep.h"

namespace combat_testing {

// Messages posted for soldiers and vehicles, as (code, index).
inline std::vector<std::pair<int32_t, int32_t>>& UnitMessages() {
  static std::vector<std::pair<int32_t, int32_t>> posted;
  return posted;
}

class CombatBattle : public battle_testing::DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    UnitMessages().clear();
    BattleMessageHooks messages = GetBattleMessageHooks();
    messages.postSoldierEvent = [](int32_t code, int32_t s) { UnitMessages().emplace_back(code, s); };
    messages.postVehicleEvent = [](int32_t code, int32_t v) { UnitMessages().emplace_back(code, v); };
    SetBattleMessageHooks(messages);
    App_StepMs = 100;
  }
  void TearDown() override {
    FreeRoundsInFlight();
    DemoBattle::TearDown();
  }

  // The first able infantryman of the group.
  static soldier* Infantry(full_group& group) {
    for (soldier* m = group.first_member; m; m = m->next_in_group) {
      if (m->unit_kind == kUnitKindInfantry && m->crew_role == 0 && m->is_able()) return m;
    }
    return nullptr;
  }
  // The group's vehicle representative.
  static soldier* Representative(full_group& group) {
    for (soldier* m = group.first_member; m; m = m->next_in_group) {
      if (m->is_vehicle_unit()) return m;
    }
    return nullptr;
  }
  // Steps of 100 ms of the rounds in flight until none flies (at most n).
  static int32_t LandAll(int32_t n = 200) {
    int32_t steps = 0;
    while (FirstRoundInFlight() && steps < n) {
      UpdateRoundsInFlight();
      ++steps;
    }
    return steps;
  }
};

}  // namespace combat_testing

namespace combat_testing {

// Weapon rows added behind the demo table for one test and taken away after.
class ExtraWeapons {
 public:
  ExtraWeapons() : first_(Weapon_data_base ? Weapon_data_base->count : 0) {}
  ~ExtraWeapons() {
    if (!Weapon_data_base) return;
    for (int32_t i = first_; i < Weapon_data_base->count; ++i) Weapon_data_base->rows[i] = weapon_facts{};
    Weapon_data_base->count = first_;
  }
  ExtraWeapons(const ExtraWeapons&) = delete;
  ExtraWeapons& operator=(const ExtraWeapons&) = delete;

  // A new row: class, fire mode, range of every type, rounds per shot, and
  // explosive value of every type; the rest 0. Its index.
  int32_t Add(int32_t weaponClass, int32_t fireMode, int32_t range, int32_t roundsPerShot, int32_t explosive,
              int32_t id = 90000) {
    const int32_t row = Weapon_data_base->count++;
    int32_t* w = Weapon_data_base->rows[row].words;
    w[kWeaponId] = id + row;
    w[kWeaponEffectClass] = weaponClass;
    w[kWeaponFireMode] = fireMode;
    w[kWeaponMagazineSize] = 30;
    w[kWeaponRoundsPerShot] = roundsPerShot;
    for (int32_t t = 0; t < 5; ++t) {
      w[kWeaponRange0 + t] = range;
      w[kWeaponExplosive + t] = explosive;
      w[kWeaponBlastRadius + t] = explosive;
      w[kWeaponBlastStrength + t] = 100;
      for (int32_t ring = 0; ring < 4; ++ring) w[kWeaponBlastEffect + t + 5 * ring] = 50;
    }
    for (int32_t band = 0; band < 20; ++band) w[kWeaponEffectType0 + band] = w[kWeaponEffectType1 + band] = 60;
    return row;
  }
  int32_t* Words(int32_t row) { return Weapon_data_base->rows[row].words; }

 private:
  int32_t first_;
};

}  // namespace combat_testing
