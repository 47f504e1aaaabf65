// What a group's type class makes of it (infantry, vehicle group or
// neither), the members of a defending group turning toward their morale
// target, a vehicle's name record and a team's indirect-fire ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "DemoBattleSupport.h"
#include "battle/GroupTable.h"
#include "battle/WeaponTable.h"
#include "battle/vehicle.h"
#include "core/Geometry.h"

namespace {

using battle_testing::DemoBattle;
using battle_testing::DrawsSinceSeed;

class GroupKindTest : public DemoBattle {
 protected:
  void SetUp() override {
    DemoBattle::SetUp();
    squad_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    enemy_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
  }
  full_group* squad_ = nullptr;
  full_group* enemy_ = nullptr;
};

// Classes below 8 and 17 are groups on foot, 8-16 and 18-20 vehicle groups;
// a class of 21 or more is neither, so it makes its berserk draw.
TEST_F(GroupKindTest, TheTypeClassListsDecideTheKindAndTheBerserkDraw) {
  int32_t& typeClass = Group_data_base->rows[squad_->name_record.id].words[kGroupTypeClass];
  const int32_t kept = typeClass;
  struct Case {
    int32_t typeClass;
    bool infantry;
    bool vehicle;
  } cases[] = {{0, true, false},  {7, true, false},  {8, false, true},   {16, false, true}, {17, true, false},
               {18, false, true}, {20, false, true}, {21, false, false}, {40, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typeClass);
    typeClass = c.typeClass;
    EXPECT_EQ(squad_->is_infantry_group(), c.infantry);
    EXPECT_EQ(squad_->is_vehicle_group(), c.vehicle);
    platform::Srand(11);
    squad_->berserk_roll();
    EXPECT_EQ(DrawsSinceSeed(11), c.vehicle ? 0 : 1);
  }
  typeClass = kept;
}

// A morale target that is out of action is still a target: the defending
// members turn toward its centre, not toward the defended point.
TEST_F(GroupKindTest, AHandedDownDefendFacesAMoraleTargetOutOfAction) {
  squad_->threat_heading = 1.5707964f;  // the defended point lies toward +x
  for (int32_t state : {kGroupInAction, kGroupDestroyed}) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(squad_->make_default_standing_order());
    squad_->orders.morale.target = enemy_->own_index;
    enemy_->state = state;
    ASSERT_TRUE(squad_->hand_down_standing_order());
    int32_t checked = 0;
    for (const soldier* m = squad_->first_member; m; m = m->next_in_group) {
      if (!m->is_able()) continue;
      const RwV3d toward{enemy_->centre.x - m->position.x, 0.0f, enemy_->centre.z - m->position.z};
      EXPECT_NEAR(m->wanted_heading, VectorHeading(toward), 1e-3f);
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
  // Without a target the members face the defended point.
  squad_->orders.morale.target = -1;
  ASSERT_TRUE(squad_->make_default_standing_order());
  ASSERT_TRUE(squad_->hand_down_standing_order());
  EXPECT_NEAR(squad_->first_member->wanted_heading, 1.5707964f, 0.2f);
}

TEST_F(GroupKindTest, AVehiclesNameRecordResetsToUnknown) {
  vehicle v;
  std::strcpy(v.name, "Old name");
  v.name_id = 7;
  v.name_words[0] = 3;
  v.name_flags[1] = true;
  v.reset_name();
  EXPECT_STREQ(v.name, "Unknown");
  EXPECT_EQ(v.name_id, -1);
  EXPECT_EQ(v.name_words[0], 0);
  EXPECT_FALSE(v.name_flags[1]);
}

// The first able member whose slot-0 weapon can fire indirectly (fire modes 1
// and 3) gives its minimum range and its longest range of the five.
TEST_F(GroupKindTest, IndirectFireRangesComeFromTheFirstAbleMemberWithSuchAWeapon) {
  team& t = *squad_->first_team;
  soldier& first = *t.first_member;
  const int32_t row = first.weapon_index(0);
  ASSERT_GE(row, 0);
  weapon_facts& w = Weapon_data_base->rows[row];
  const weapon_facts kept = w;
  w.words[kWeaponCategory] = 3;
  w.words[kWeaponMinRange] = 20;
  const int32_t ranges[5] = {100, 400, 0, 250, 0};
  for (int32_t k = 0; k < 5; ++k) w.words[kWeaponRange0 + k] = ranges[k];
  int32_t minimum = -1, range = -1;
  EXPECT_TRUE(t.get_indirect_fire_ranges(minimum, range));
  EXPECT_EQ(minimum, 20);
  EXPECT_EQ(range, 400);
  // Nobody able: none.
  for (soldier* m = t.first_member; m; m = m->next_in_team) m->condition = kConditionDead;
  EXPECT_FALSE(t.get_indirect_fire_ranges(minimum, range));
  w = kept;
}

}  // namespace
