// Target choice and weapon choice worked out by hand: the generator's draws
// and the table words go in, the chosen target, slot and ammunition type
// come out, ties included.
#include <gtest/gtest.h>

#include <vector>

#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/weapon_instance.h"
#include "behaviour/CombatFixture.h"

namespace {

using combat_testing::CombatBattle;
using combat_testing::ExtraWeapons;

constexpr int32_t kUsAntitankGunSection = 1004;

class GoldenChoiceTest : public CombatBattle {
 protected:
  void SetUp() override {
    CombatBattle::SetUp();
    ours_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    theirs_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
    shooter_ = Infantry(*ours_);
    ASSERT_NE(shooter_, nullptr);
    shooter_->set_position_and_facing(RwV3d{100.0f, 0.0f, 100.0f}, 0.0f);
  }
  full_group* ours_ = nullptr;
  full_group* theirs_ = nullptr;
  soldier* shooter_ = nullptr;
};

// Three enemies 30 units off (no near bonus), the same group, weapon reach
// and match bonus, no memory and no threat: their scores differ only by
// their target values 100, 102 and 101 and by one draw % 5 each, drawn in
// the enemy list's order.
// seed 302: 1024, 9706, 9498 -> 4, 1, 3 -> 104, 103, 104: the first and the
//   third tie, and the first met keeps it.
// seed 290: 985, 11797, 24504 -> 0, 2, 4 -> 100, 104, 105: the third.
TEST_F(GoldenChoiceTest, TargetChoiceTakesTheFirstOfTheHighestScores) {
  std::vector<soldier*> listed;
  for (soldier* t = side_lists[1].first; t; t = t->next_in_side[1]) {
    t->spotted = false;
    if (t->is_able() && t->crew_role == 0 && listed.size() < 3) listed.push_back(t);
  }
  ASSERT_EQ(listed.size(), 3u);
  const int32_t values[3] = {100, 102, 101};
  const float xs[3] = {85.0f, 100.0f, 115.0f};
  for (int32_t i = 0; i < 3; ++i) {
    soldier& t = *listed[i];
    t.set_position_and_facing(RwV3d{xs[i], 0.0f, 70.0f}, 0.0f);
    t.facts.words[16] = values[i];
    t.spotted = true;
    t.under_fire_count = 0;
    t.fire.target = -1;
    t.fire.target_group = -1;
    ASSERT_TRUE(shooter_->can_see(t)) << i;
  }
  shooter_->fire.previous_target = -1;
  struct Row {
    uint32_t seed;
    int32_t winner;
  } rows[] = {{302, 0}, {290, 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seed);
    platform::Srand(r.seed);
    EXPECT_EQ(shooter_->pick_target_in_group(theirs_->own_index), listed[r.winner]->index);
    EXPECT_EQ(shooter_->target_ptr, listed[r.winner]);
    EXPECT_EQ(combat_testing::DrawsSince(r.seed), 3);
  }
}

// Against a point at range 100 with every type's reach 400 and no blast:
//   score = (m / 32 + e / 4) x rounds per shot, m = (400 - 100) x 100 / 400
//   = 75, so m / 32 = 2; e = the type's effect in band 100 / 100 = 1, word
//   66 for type 0 and word 86 for type 1.
// Row "all equal": slot 0 e 60, 60 -> 17, 17; slot 1 e 60 -> 17: slot 0,
//   type 0, the first met.
// Row "type 1 first": slot 0 e 59, 63 -> 16, 17; slot 1 e 63 -> 17: slot 0,
//   type 1 (15 of 63 / 4 ties slot 1, which comes later).
// Row "slot 1 better": slot 0 e 63, 63 -> 17, 17; slot 1 e 64 -> 18: slot 1.
TEST_F(GoldenChoiceTest, WeaponChoiceKeepsTheFirstOfEqualScores) {
  ExtraWeapons weapons;
  const int32_t first = weapons.Add(11, 3, 400, 1, 0);
  const int32_t second = weapons.Add(11, 3, 400, 1, 0);
  for (int32_t row : {first, second}) {
    for (int32_t t = 0; t < 5; ++t) weapons.Words(row)[132 + t] = 0;
  }
  soldier* other = Infantry(*ours_)->next_in_group;
  ASSERT_NE(other, nullptr);
  shooter_->weapon_slot[1] = other->weapon_slot[0];
  shooter_->weapon_slot[2] = -1;
  weapon_instance* instances[2] = {weapon_instance_table[shooter_->weapon_slot[0]],
                                   weapon_instance_table[shooter_->weapon_slot[1]]};
  instances[0]->weapon = first;
  instances[1]->weapon = second;
  struct Row {
    const char* what;
    int32_t firstType0, firstType1, secondType0;
    int32_t slot, type;
  } rows[] = {
      {"all equal", 60, 60, 60, 0, 0},
      {"type 1 first", 59, 63, 63, 0, 1},
      {"slot 1 better", 63, 63, 64, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (int32_t slot = 0; slot < 4; ++slot) {
      for (int32_t t = 0; t < 5; ++t) shooter_->magazines[slot][t] = 0;
    }
    shooter_->magazines[0][0] = shooter_->magazines[0][1] = shooter_->magazines[1][0] = 1;
    for (weapon_instance* w : instances) {
      w->flags &= ~kWeaponLoaded;
      w->loaded_type = w->requested_type = -1;
    }
    weapons.Words(first)[66] = r.firstType0;
    weapons.Words(first)[86] = r.firstType1;
    weapons.Words(second)[66] = r.secondType0;
    shooter_->active_weapon_slot = -1;
    shooter_->active_ammo_type = -1;
    shooter_->fire.target = -1;
    shooter_->fire.range = 100;
    shooter_->fire.target_point = RwV3d{100.0f, 0.0f, 0.0f};
    ASSERT_TRUE(shooter_->choose_weapon(true, false, false, false));
    EXPECT_EQ(shooter_->fire.slot, r.slot);
    EXPECT_EQ(shooter_->active_weapon_slot, r.slot);
    EXPECT_EQ(instances[r.slot]->requested_type, r.type);
    EXPECT_EQ(shooter_->fire.ammo, r.type);
    EXPECT_EQ(shooter_->active_ammo_type, r.type);
  }
}

// A gun crewman scores only its mount weapon's types, by the same sums:
// e 60 and 63 -> 17 and 17: type 0, the first; e 60 and 64 -> 17 and 18:
// type 1.
TEST_F(GoldenChoiceTest, AGunCrewmanKeepsTheFirstOfItsMountsEqualTypes) {
  full_group& gun = AddGroup(kUsAntitankGunSection, 0, 150.0f, 100.0f);
  Start();
  vehicle* record = Representative(gun)->get_vehicle();
  ASSERT_NE(record, nullptr);
  soldier& gunner = *soldier_table[record->crew_post[0]];
  ExtraWeapons weapons;
  const int32_t row = weapons.Add(11, 3, 400, 1, 0);
  for (int32_t t = 0; t < 5; ++t) weapons.Words(row)[132 + t] = 0;
  weapon_instance& mount = *weapon_instance_table[gunner.weapon_slot[0]];
  mount.weapon = row;
  struct Row {
    int32_t type0, type1, chosen;
  } rows[] = {{60, 63, 0}, {60, 64, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type1);
    for (int32_t t = 0; t < 5; ++t) gunner.magazines[0][t] = t < 2 ? 1 : 0;
    mount.flags &= ~kWeaponLoaded;
    mount.loaded_type = mount.requested_type = -1;
    weapons.Words(row)[66] = r.type0;
    weapons.Words(row)[86] = r.type1;
    gunner.fire.target = -1;
    gunner.fire.range = 100;
    gunner.fire.target_point = RwV3d{150.0f, 0.0f, 0.0f};
    ASSERT_TRUE(gunner.choose_weapon(true, false, false, false));
    EXPECT_EQ(gunner.fire.slot, 0);
    EXPECT_EQ(mount.requested_type, r.chosen);
    EXPECT_EQ(gunner.fire.ammo, r.chosen);
  }
}

}  // namespace
