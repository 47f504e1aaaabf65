// A group's set-up makes its teams in ascending team digit and, within a
// team, its soldiers in unit-slot order, a vehicle's representative first:
// the order decides which soldier takes which of the kit generator's draws
// (four appearance picks as each soldier is made, then its name).
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "DemoBattleSupport.h"
#include "battle/GroupTable.h"
#include "battle/SoldierNames.h"
#include "battle/VehicleTable.h"
#include "platform/kit/Random.h"

namespace {

using battle_testing::DemoBattle;

// The unit slots of a group type rewritten for one test, and put back.
class SlotsOfType {
 public:
  SlotsOfType(int32_t groupId, std::vector<int32_t> slots) : row_(FindGroupIndex(groupId)) {
    EXPECT_GE(row_, 0);
    if (row_ < 0) return;
    int32_t* words = Group_data_base->rows[row_].words;
    for (int32_t s = 0; s < kGroupUnitSlotCount; ++s) {
      saved_[s] = words[kGroupSlotValues + s];
      words[kGroupSlotValues + s] = s < static_cast<int32_t>(slots.size()) ? slots[s] : -1;
    }
  }
  ~SlotsOfType() {
    if (row_ < 0) return;
    for (int32_t s = 0; s < kGroupUnitSlotCount; ++s)
      Group_data_base->rows[row_].words[kGroupSlotValues + s] = saved_[s];
  }

 private:
  int32_t row_;
  std::array<int32_t, kGroupUnitSlotCount> saved_{};
};

struct Made {
  int32_t team;  // place of its team in the group's team list
  int32_t unit_id;
  std::string name;
  int32_t mark_pick_a;
  int32_t mark_pick_b;
};

class GroupSetUpOrderTest : public DemoBattle {
 protected:
  // The group's members in member order, with their team's place.
  static std::vector<Made> Members(const full_group& group) {
    std::vector<Made> made;
    int32_t place = 0;
    for (const team* t = group.first_team; t; t = t->next_in_group, ++place) {
      for (const soldier* s = t->first_member; s; s = s->next_in_team) {
        made.push_back(Made{place, s->facts.words[kFactsUnitId], s->get_name().GetNarrow(), s->anim.mark_pick_a,
                            s->anim.mark_pick_b});
      }
    }
    return made;
  }
  static void ExpectMembers(const full_group& group, const std::vector<Made>& want) {
    const std::vector<Made> got = Members(group);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "member " << i);
      EXPECT_EQ(got[i].team, want[i].team);
      EXPECT_EQ(got[i].unit_id, want[i].unit_id);
      EXPECT_EQ(got[i].name, want[i].name);
      EXPECT_EQ(got[i].mark_pick_a, want[i].mark_pick_a);
      EXPECT_EQ(got[i].mark_pick_b, want[i].mark_pick_b);
    }
    // The group's own member list runs in the same order.
    size_t i = 0;
    for (const soldier* s = group.first_member; s && i < want.size(); s = s->next_in_group, ++i) {
      EXPECT_EQ(s->facts.words[kFactsUnitId], want[i].unit_id) << "group member " << i;
    }
  }
};

// Kit seed 5 draws 91658754, 1619357936, 601785768, 1677357020, 213362363,
// 1294814374, 1034425824, 1028607044, 1143013879, 757322073, 2083101415,
// 989705351, 1546620037, 2130129310, 1511861062, 1552741017, 317314652,
// 1049093085, 123794978, 1465437815. Each soldier made takes four (face,
// mark a = mod 35, scale, mark b = mod 6); each that draws a name takes one
// more, name k = draw mod 999 + 1 of the 999 in the demo's US list, which
// holds its 40 surnames with initial A, then with B, and so on.
TEST_F(GroupSetUpOrderTest, TeamsByAscendingDigitAndSoldiersBySlot) {
  // The weapons squad's slots out of team order: digit 2, 0, 1, 0.
  const SlotsOfType slots(1002, {200000 + 1005, 1002, 100000 + 1003, 1006});
  ResetNameUse();
  RpRandomSeed(5);
  const full_group& group = AddGroup(1002, 0, 100.0f, 100.0f);
  EXPECT_EQ(group.team_count, 3);
  // Made in the order 1002, 1006 (team 0), 1003 (team 1), 1005 (team 2):
  //   1002: draws 0-3, a = 1619357936 mod 35 = 21, b = 1677357020 mod 6 = 2;
  //         name 213362363 mod 999 + 1 = 939, "Y. Sawyer";
  //   1006: draws 5-8, a = 1034425824 mod 35 = 19, b = 1143013879 mod 6 = 1;
  //         name 757322073 mod 999 + 1 = 154, "D. Lowe";
  //   1003: draws 10-13, a = 989705351 mod 35 = 26, b = 2130129310 mod 6 = 4;
  //         name 1511861062 mod 999 + 1 = 437, "K. Porter";
  //   1005: draws 15-18, a = 317314652 mod 35 = 32, b = 123794978 mod 6 = 2;
  //         name 1465437815 mod 999 + 1 = 720, "R. Turner".
  ExpectMembers(group, {{0, 1002, "Y. Sawyer", 21, 2},
                        {0, 1006, "D. Lowe", 19, 1},
                        {1, 1003, "K. Porter", 26, 4},
                        {2, 1005, "R. Turner", 32, 2}});
}

TEST_F(GroupSetUpOrderTest, TheVehiclesRepresentativeLeadsTheFirstTeam) {
  // The carrier squad with its rifleman's slot before its crewman's.
  const SlotsOfType slots(1006, {100000 + 1001, 1007});
  ResetNameUse();
  RpRandomSeed(5);
  const full_group& group = AddGroup(1006, 0, 100.0f, 100.0f);
  EXPECT_EQ(group.team_count, 2);
  ASSERT_NE(group.first_team, nullptr);
  const soldier* rep = group.first_team->first_member;
  ASSERT_NE(rep, nullptr);
  ASSERT_TRUE(rep->is_vehicle_unit());
  // The representative: draws 0-3 (a = 21, b = 2) and the vehicle's name,
  // no draw. Its crewman: draws 4-7, a = 1294814374 mod 35 = 14,
  // b = 1028607044 mod 6 = 2, name 1143013879 mod 999 + 1 = 38, "A. Riley".
  // The rifleman of team 1: draws 9-12, a = 2083101415 mod 35 = 10,
  // b = 1546620037 mod 6 = 1, name 2130129310 mod 999 + 1 = 572, "O. Lawson".
  ExpectMembers(group, {{0, 1103, VehicleName(Vehicle_data_base->rows[FindVehicleIndex(1103)]), 21, 2},
                        {0, 1007, "A. Riley", 14, 2},
                        {1, 1001, "O. Lawson", 10, 1}});
}

}  // namespace
