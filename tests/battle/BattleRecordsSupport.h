#pragma once
// Shared helpers of the battle-record tests: a live scenario with groups and
// soldiers placed in the unit tables (and taken out again), and the stream
// helpers that write objects into a buffer and read them back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battle/BattleClasses.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "platform/win32/Debug.h"

namespace battle_testing {

// The bytes SerializeToBuffer gives for these objects. The caller keeps its
// own reference: the stream's goes when it ends.
inline std::vector<uint8_t> Serialize(std::initializer_list<TQ_Util::Object*> objects) {
  ObjectStream out;
  for (TQ_Util::Object* object : objects) out.Add(object);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(out.SerializeToBuffer(bytes));
  return bytes;
}

inline uint8_t XorOf(const std::vector<uint8_t>& bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum ^= b;
  return sum;
}

// A soldier of `side` in `condition` in the soldier table's slot `index`;
// the table holds it until the slot is cleared.
inline soldier* PlaceSoldier(int32_t index, int32_t side, int32_t condition) {
  auto* man = new soldier;
  man->AddRef();
  man->index = index;
  man->side = side;
  man->condition = condition;
  soldier_table[index] = man;
  return man;
}

// A battle of groups whose members are listed in their group: the scenario
// is current and the records sit in the tables until the fixture ends.
class BattleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDebugOutputSink([](const char*) {});
    RegisterBattleClasses();
    auto* battle = new scenario;
    battle->num_groups = 0;
    battle->num_soldiers = 0;
    current_scenario.AssignPointer(battle);
  }

  void TearDown() override {
    for (int32_t i = 0; i < kUnitTableSize; ++i) {
      if (soldier_table[i]) soldier_table[i]->Release();
      soldier_table[i] = nullptr;
      if (group_table[i]) group_table[i]->Release();
      group_table[i] = nullptr;
    }
    current_scenario.Release();
    platform::SetDebugOutputSink(nullptr);
  }

  scenario& Battle() { return *GetCurrentScenario(); }

  // A new group in the next table slot.
  full_group& AddGroup() {
    int32_t index = Battle().num_groups++;
    auto* group = new full_group;
    group->AddRef();
    group->own_index = index;
    group_table[index] = group;
    return *group;
  }

  // A new soldier of `condition` appended to the group's member list.
  soldier& AddMember(full_group& group, int32_t condition, int32_t unitKind = 0) {
    int32_t index = Battle().num_soldiers++;
    auto* member = new soldier;
    member->AddRef();
    member->index = index;
    member->group = group.own_index;
    member->condition = condition;
    member->unit_kind = unitKind;
    soldier_table[index] = member;
    soldier** link = &group.first_member;
    while (*link) link = &(*link)->next_in_group;
    *link = member;
    ++group.member_count;
    return *member;
  }
};

}  // namespace battle_testing
