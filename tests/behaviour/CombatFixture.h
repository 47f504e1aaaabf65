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
