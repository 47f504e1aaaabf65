#pragma once
// Soldiers of the demo database on a live battle, as the soldier behaviour's
// tests use them: a US rifle squad near the origin's corner and a German
// squad facing it, the step length and AI switch set, the soldier messages
// recorded, and everything taken down again.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "battle/BattleMessageHooks.h"
#include "battle/DemoBattleSupport.h"
#include "battle/WeaponTable.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "core/AiEnabled.h"
#include "core/AppStep.h"

namespace behaviour_testing {

// The soldier messages posted, as (code, soldier).
inline std::vector<std::pair<int32_t, int32_t>>& SoldierMessages() {
  static std::vector<std::pair<int32_t, int32_t>> posted;
  return posted;
}

class SoldierBattle : public battle_testing::DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    SoldierMessages().clear();
    BattleMessageHooks messages = GetBattleMessageHooks();
    messages.postSoldierEvent = [](int32_t code, int32_t s) { SoldierMessages().emplace_back(code, s); };
    SetBattleMessageHooks(messages);
    App_StepMs = 100;
    App_StepSeconds = 0.1f;
    AI_Enabled = 1;
  }
  void TearDown() override {
    App_StepMs = 0;
    App_StepSeconds = 0.0f;
    AI_Enabled = 1;
    DemoBattle::TearDown();
  }

  // The n-th member (0 first) of a group.
  static soldier& Member(full_group& g, int32_t n) {
    soldier* s = g.first_member;
    for (int32_t i = 0; i < n && s; ++i) s = s->next_in_group;
    EXPECT_NE(s, nullptr);
    return *s;
  }

  // The weapon instance of a soldier's slot.
  static weapon_instance& Instance(const soldier& s, int32_t slot) {
    return *weapon_instance_table[s.weapon_slot[slot]];
  }

  // Places a soldier at (x, z) facing `heading` radians.
  static void Put(soldier& s, float x, float z, float heading = 0.0f) {
    s.set_position_and_facing(RwV3d{x, 0.0f, z}, heading);
    s.personal_destination = s.position;
  }
};

}  // namespace behaviour_testing
