// Morale rolls, stress levels, leaders, danger upkeep, ammunition and
// posture.
#include <gtest/gtest.h>

#include "SoldierBehaviourSupport.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/GroupTable.h"
#include "battle/full_group.h"
#include "battle/vehicle.h"
#include "behaviour/DangerMap.h"

namespace {

using behaviour_testing::SoldierBattle;
using behaviour_testing::SoldierMessages;

class SoldierMoraleTest : public SoldierBattle {
 protected:
  void SetUp() override {
    SoldierBattle::SetUp();
    us_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    ge_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 300.0f);
    Start();
    s_ = &Member(*us_, 1);
    Put(*s_, 100.0f, 100.0f);
    // Nobody leads unless a test says so.
    for (int32_t i = 0; i < Battle().num_soldiers; ++i) soldier_table[i]->facts.words[7] = 0;
  }

  // The morale check from a seed: the level it leaves and the draws made.
  std::pair<int32_t, int32_t> Check(uint32_t seed) {
    platform::Srand(seed);
    s_->morale_check();
    return {s_->morale_level, battle_testing::DrawsSinceSeed(seed)};
  }

  full_group* us_ = nullptr;
  full_group* ge_ = nullptr;
  soldier* s_ = nullptr;
};

TEST_F(SoldierMoraleTest, StressLevelsSetTheirFactors) {
  s_->facts.words[9] = 1000;
  struct Row {
    int32_t level;
    int32_t morale;
    int32_t stress;
  } rows[] = {{0, 1100, 900}, {1, 1050, 950}, {2, 1000, 1000}, {3, 1000, 1100},
              {4, 900, 1200}, {5, 800, 1400}, {6, 700, 1800}};
  int32_t last = s_->orders.morale.level;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    EXPECT_TRUE(s_->set_stress_level(r.level));
    EXPECT_EQ(s_->morale_level, r.level);
    EXPECT_EQ(s_->morale, r.morale);
    EXPECT_EQ(s_->morale_copy, r.morale);
    EXPECT_EQ(s_->stress_factor, r.stress);
    EXPECT_EQ(s_->orders.morale.level, r.level);
    EXPECT_EQ(s_->orders.morale.previous, last);
    last = r.level;
  }
  s_->facts.words[9] = 500;
  s_->set_stress_level(4);
  EXPECT_EQ(s_->morale, 450);
  EXPECT_FALSE(s_->set_stress_level(-1));
  EXPECT_FALSE(s_->set_stress_level(7));
  EXPECT_EQ(s_->morale_level, 4);
}

// Worked by hand from the generator's draws. Morale base 999; a leader of
// leadership 3 at 30 units (+200 per mille); the group's type of quality 1
// (750 per mille). From level 2 or 3 the morale is 999, so
//   m = 1200 x 999 / 1000 = 1198, then 1198 x 750 / 1000 = 898 (truncated),
//   m = 898 - danger + (r2 % 200) - (r1 % 200).
// seed 42: r1 = 175, r2 = 400 -> -175; danger 733: m = -10 < 0, a level worse.
// seed 173: r1 = 603, r2 = 32185 -> 185 - 3 = +182; danger 1070: m = 10, kept
//   (not above 999 / 2 = 499, so no third draw).
// seed 32: r1 = 143, r2 = 23988 -> +45; danger 0: m = 943 > 499, so
//   r3 = 3067 % 1000 = 67: below 100 (level 3) a level better, not below 10
//   (level 2) kept.
// seed 144: r1 = 508, r2 = 15394 -> 194 - 108 = +86; danger 0: m = 984, so
//   r3 = 5007 % 1000 = 7: below 10 at level 2, a level better; a mounted
//   crewman's chance at level 2 is halved to 5, so he stays.
TEST_F(SoldierMoraleTest, TheMoraleRollDrawsTwiceAndAThirdTimeOnlyForRecovery) {
  int32_t& quality = Group_data_base->rows[us_->name_record.id].words[20];
  const int32_t savedQuality = quality;
  quality = 1;
  soldier& leader = Member(*us_, 0);
  Put(leader, s_->position.x + 30.0f, s_->position.z - 12.0f);
  leader.facts.words[7] = 3;
  s_->facts.words[9] = 999;
  struct Row {
    uint32_t seed;
    int32_t level, danger;
    int32_t crew;
    int32_t after, draws;
  } rows[] = {
      {42, 2, 733, 0, 3, 2}, {173, 2, 1070, 0, 2, 2}, {32, 3, 0, 0, 2, 3},
      {32, 2, 0, 0, 2, 3},   {144, 2, 0, 0, 1, 3},    {144, 2, 0, 1, 2, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seed);
    s_->set_stress_level(r.level);
    EXPECT_EQ(s_->morale, 999);
    s_->danger = r.danger;
    s_->crew_role = r.crew;
    EXPECT_EQ(Check(r.seed), std::make_pair(r.after, r.draws));
  }
  s_->crew_role = 0;
  quality = savedQuality;
}

TEST_F(SoldierMoraleTest, RecoveryStopsAtLevelZeroAndFearAtSix) {
  s_->facts.words[9] = 1000;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    SCOPED_TRACE(seed);
    s_->danger = 0;
    s_->set_stress_level(0);
    platform::Srand(seed);
    EXPECT_TRUE(s_->morale_check());
    EXPECT_EQ(s_->morale_level, 0);
    EXPECT_EQ(battle_testing::DrawsSinceSeed(seed), 3);
    s_->danger = 5000;
    s_->set_stress_level(6);
    EXPECT_TRUE(s_->morale_check());
    EXPECT_EQ(s_->morale_level, 6);
  }
}

TEST_F(SoldierMoraleTest, NoRollForAVehicleAFrozenBattleOrABrokenGroup) {
  s_->danger = 5000;
  struct Case {
    const char* what;
    void (*set)(soldier&, full_group&, scenario&);
  } cases[] = {
      {"group berserk", [](soldier&, full_group& g, scenario&) { g.orders.morale.level = 2; }},
      {"a representative", [](soldier& s, full_group&, scenario&) { s.unit_kind = 2; }},
      {"incapacitated", [](soldier& s, full_group&, scenario&) { s.condition = kConditionIncapacitated; }},
      {"training", [](soldier&, full_group&, scenario& b) { b.training = true; }},
      {"morale frozen",
       [](soldier&, full_group&, scenario&) {
         BattleOptionsHooks options;
         options.moraleFrozen = [] { return true; };
         SetBattleOptionsHooks(options);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_->set_stress_level(2);
    c.set(*s_, *us_, Battle());
    clock.now += 100;
    EXPECT_EQ(Check(3), std::make_pair(2, 0));
    EXPECT_EQ(s_->orders.morale.timer.start, clock.now);
    EXPECT_EQ(s_->orders.morale.timer.period, 10000u);
    us_->orders.morale.level = 0;
    s_->unit_kind = 0;
    s_->condition = kConditionFit;
    Battle().training = false;
    SetBattleOptionsHooks(BattleOptionsHooks{});
  }
  // A broken group still rolls.
  us_->orders.morale.level = 1;
  EXPECT_EQ(Check(3), std::make_pair(3, 2));
}

TEST_F(SoldierMoraleTest, ALeaderWithin30UnitsOfRankThreeGivesTwentyPerCent) {
  soldier& leader = Member(*us_, 0);
  leader.facts.words[7] = 3;
  Put(leader, 130.0f, 100.0f);
  EXPECT_EQ(s_->leader_bonus(), 200);
  Put(leader, 131.0f, 100.0f);
  EXPECT_EQ(s_->leader_bonus(), 0);
  // The leader itself counts; a fallen or enemy leader does not.
  EXPECT_EQ(leader.leader_bonus(), 200);
  Put(leader, 101.0f, 100.0f);
  leader.condition = kConditionIncapacitated;
  EXPECT_EQ(s_->leader_bonus(), 0);
  soldier& enemy = Member(*ge_, 0);
  enemy.facts.words[7] = 7;
  Put(enemy, 100.0f, 101.0f);
  EXPECT_EQ(s_->leader_bonus(), 0);
  // Ranks above 7 lead as 7.
  leader.condition = kConditionFit;
  leader.facts.words[7] = 12;
  EXPECT_EQ(s_->leader_bonus(), 400);
}

TEST_F(SoldierMoraleTest, TheDangerUpkeepEndsTheUnderFireStateOnItsWatch) {
  s_->under_fire_count = 2;
  s_->under_fire_watch.period = 120000;
  s_->under_fire_watch.Start();
  us_->attacked = 2;
  us_->combat_timer.period = 180000;
  us_->combat_timer.Start();
  clock.now = 119999;
  EXPECT_TRUE(s_->danger_upkeep());
  EXPECT_EQ(s_->under_fire_count, 2);
  clock.now = 120000;
  s_->danger_upkeep();
  EXPECT_EQ(s_->under_fire_count, 0);
  EXPECT_EQ(us_->attacked, 2);
  clock.now = 180000;
  s_->danger_upkeep();
  EXPECT_EQ(us_->attacked, 0);
}

TEST_F(SoldierMoraleTest, TheDangerUpkeepReadsItsSidesDangerOfItsCell) {
  ASSERT_NE(TheDangerMap, nullptr);
  s_->danger_cell = 1;
  DangerCell* cell = TheDangerMap->Cell(1);
  ASSERT_NE(cell, nullptr);
  cell->current[0] = 640;
  cell->current[1] = 90;
  s_->danger_upkeep();
  EXPECT_EQ(s_->danger, 640);
  // A cell the map does not hold is no danger.
  s_->danger_cell = TheDangerMap->CellCount();
  s_->danger_upkeep();
  EXPECT_EQ(s_->danger, 0);
}

TEST_F(SoldierMoraleTest, AmmunitionRunsLowThenOutEachSaidOnce) {
  s_->default_weapon_slot = 0;
  weapon_instance& rifle = Instance(*s_, 0);
  rifle.low_threshold = 1;
  rifle.low_ammo = rifle.out_of_ammo = false;
  rifle.flags |= kWeaponLoaded;
  for (int32_t t = 0; t < kSoldierAmmoTypes; ++t) s_->magazines[0][t] = 0;
  s_->magazines[0][0] = 2;
  s_->magazines[0][3] = 5;  // smoke does not count
  s_->check_ammunition();
  EXPECT_TRUE(SoldierMessages().empty());
  s_->magazines[0][0] = 1;
  s_->check_ammunition();
  s_->check_ammunition();
  ASSERT_EQ(SoldierMessages().size(), 1u);
  EXPECT_EQ(SoldierMessages()[0], std::make_pair(kMessageLowOnAmmunition, s_->index));
  // The last magazine is in the weapon: not out yet.
  s_->magazines[0][0] = 0;
  s_->check_ammunition();
  EXPECT_EQ(SoldierMessages().size(), 1u);
  rifle.flags &= static_cast<uint8_t>(~kWeaponLoaded);
  s_->check_ammunition();
  s_->check_ammunition();
  ASSERT_EQ(SoldierMessages().size(), 2u);
  EXPECT_EQ(SoldierMessages()[1], std::make_pair(kMessageOutOfAmmunition, s_->index));
  EXPECT_TRUE(rifle.low_ammo);
  EXPECT_TRUE(rifle.out_of_ammo);
  // Slots without an instance of their own are not checked.
  s_->default_weapon_slot = 3;
  EXPECT_FALSE(s_->check_ammunition());
}

TEST_F(SoldierMoraleTest, ADefenderTakesMagazinesFromAFallenComradeWithinNineUnits) {
  us_->orders.Clear();
  us_->orders.standing_order.SetDefendOrder(kOrderDefend, 0, 0, 50, 90);
  soldier& fallen = Member(*us_, 2);
  ASSERT_EQ(s_->weapon_index(0), fallen.weapon_index(0));
  fallen.condition = kConditionDead;
  fallen.magazines[0][0] = 7;
  fallen.carried_items[1] = 3;
  s_->magazine_load[0][0] = 10;
  s_->magazines[0][0] = 5;
  s_->carried_item_loads[1] = 2;
  s_->carried_items[1] = 0;
  Put(fallen, 110.0f, 100.0f);
  EXPECT_FALSE(s_->scavenge_ammunition());
  EXPECT_EQ(s_->magazines[0][0], 5);
  clock.now = 120000;
  Put(fallen, 109.0f, 100.0f);
  EXPECT_TRUE(s_->scavenge_ammunition());
  EXPECT_EQ(s_->magazines[0][0], 10);
  EXPECT_EQ(fallen.magazines[0][0], 2);
  EXPECT_EQ(s_->carried_items[1], 2);
  EXPECT_EQ(fallen.carried_items[1], 1);
  // Not again for two minutes.
  s_->magazines[0][0] = 0;
  clock.now = 239999;
  EXPECT_FALSE(s_->scavenge_ammunition());
  // Nor while the group moves.
  clock.now = 240000;
  us_->orders.AddMoveOrder(false, kOrderMove, 0, RwV3d{200.0f, 0.0f, 200.0f});
  us_->orders.executing = true;
  EXPECT_FALSE(s_->scavenge_ammunition());
}

TEST_F(SoldierMoraleTest, InfantryPostureByWeaponThenByDanger) {
  s_->anim.stance = 1;
  s_->exposure = 300;
  s_->danger = 0;
  us_->contact_time = -60000;
  clock.now = 100000;
  // A rifleman in the open, no enemy near: stays crouched.
  EXPECT_TRUE(s_->choose_infantry_posture());
  EXPECT_EQ(s_->anim.stance, 1);
  struct Case {
    const char* what;
    void (*set)(soldier&, full_group&);
  } cases[] = {
      {"exposed", [](soldier& s, full_group&) { s.exposure = 100; }},
      {"in danger", [](soldier& s, full_group&) { s.danger = 501; }},
      {"recent contact", [](soldier&, full_group& g) { g.contact_time = 80000; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_->anim.stance = 1;
    s_->reset_actions();
    c.set(*s_, *us_);
    s_->choose_infantry_posture();
    EXPECT_EQ(s_->anim.stance, 0);
    s_->exposure = 300;
    s_->danger = 0;
    us_->contact_time = -60000;
  }
  // The enemy group within 50 units.
  s_->anim.stance = 1;
  s_->reset_actions();
  ge_->centre = RwV3d{100.0f, 0.0f, 149.0f};
  EXPECT_EQ(s_->nearest_enemy_group(), ge_->own_index);
  EXPECT_EQ(s_->nearest_enemy_group_distance(), 49);
  s_->choose_infantry_posture();
  EXPECT_EQ(s_->anim.stance, 0);
  // Moving or changing stance already: nothing.
  s_->anim.stance = 1;
  s_->current_action = kActionMove;
  s_->choose_infantry_posture();
  EXPECT_EQ(s_->anim.stance, 1);
  // A stance transition already queued: nothing either, though the enemy is
  // near; the answer is still true.
  s_->current_action = kActionRest;
  s_->reset_actions();
  s_->queue_action(-1, kRequestStanceTransition, 0, 0);
  EXPECT_TRUE(s_->choose_infantry_posture());
  EXPECT_EQ(s_->anim.stance, 1);
}

TEST_F(SoldierMoraleTest, AMachineGunnerLiesDownAndALauncherManCrouches) {
  full_group& mg = AddGroup(1002, 0, 200.0f, 100.0f);
  full_group& launchers = AddGroup(12005, 1, 250.0f, 300.0f);
  soldier* gunner = nullptr;
  for (soldier* m = mg.first_member; m; m = m->next_in_group) {
    if (WeaponRowAt(m->weapon_index(0)) && WeaponRowAt(m->weapon_index(0))->words[kWeaponId] == 1014) gunner = m;
  }
  ASSERT_NE(gunner, nullptr);
  gunner->anim.stance = 1;
  gunner->exposure = 1000;
  gunner->danger = 0;
  gunner->choose_infantry_posture();
  EXPECT_EQ(gunner->anim.stance, 0);
  soldier* launcher = nullptr;
  for (soldier* m = launchers.first_member; m; m = m->next_in_group) {
    if (WeaponRowAt(m->weapon_index(1)) && WeaponRowAt(m->weapon_index(1))->words[kWeaponId] == 12027) launcher = m;
  }
  ASSERT_NE(launcher, nullptr);
  launcher->active_weapon_slot = 1;
  launcher->anim.stance = 0;
  launcher->exposure = 0;
  launcher->choose_infantry_posture();
  EXPECT_EQ(launcher->anim.stance, 1);
  // Closing in for close combat: up from prone, whatever the weapon.
  gunner->reset_actions();
  gunner->closing = true;
  gunner->choose_infantry_posture();
  EXPECT_EQ(gunner->anim.stance, 1);
}

TEST_F(SoldierMoraleTest, PostureIsChosenEveryFiveSeconds) {
  s_->posture_timer.period = 5000;
  s_->posture_timer.Start();
  s_->anim.stance = 1;
  s_->exposure = 0;
  clock.now = 4999;
  EXPECT_TRUE(s_->choose_posture());
  EXPECT_EQ(s_->anim.stance, 1);
  clock.now = 5000;
  EXPECT_TRUE(s_->choose_posture());
  EXPECT_EQ(s_->anim.stance, 0);
  EXPECT_EQ(s_->posture_timer.start, 5000u);
}

TEST_F(SoldierMoraleTest, AnOpenTanksCrewClosesUpOnCautionAndShowsOnAFarDefence) {
  full_group& panzers = AddGroup(12003, 1, 250.0f, 300.0f);
  soldier& tank = *panzers.first_member;
  ASSERT_EQ(tank.unit_kind, 2);
  vehicle& v = *tank.get_vehicle();
  v.figures_shown = true;
  panzers.contact_time = -60000;
  clock.now = 100000;
  panzers.orders.Clear();
  panzers.orders.AddMoveOrder(false, kOrderSneak, 0, RwV3d{250.0f, 0.0f, 200.0f});
  EXPECT_TRUE(tank.choose_vehicle_posture());
  EXPECT_FALSE(v.figures_shown);
  panzers.orders.Clear();
  panzers.orders.AddDefendOrder(false, kOrderDefend, 0, 0, 150, 90);
  EXPECT_TRUE(tank.choose_vehicle_posture());
  EXPECT_TRUE(v.figures_shown);
  // A near defence leaves it as it is; contact closes it.
  panzers.orders.Clear();
  panzers.orders.AddDefendOrder(false, kOrderDefend, 0, 0, 100, 90);
  tank.choose_vehicle_posture();
  EXPECT_TRUE(v.figures_shown);
  panzers.contact_time = 80000;
  tank.choose_vehicle_posture();
  EXPECT_FALSE(v.figures_shown);
  // Hatches that stay as they are.
  v.hatch_setting = 0;
  EXPECT_FALSE(tank.choose_vehicle_posture());
}

TEST_F(SoldierMoraleTest, TheNearestEnemyGroupInAction) {
  ge_->centre = RwV3d{100.0f, 0.0f, 200.0f};
  full_group& second = AddGroup(battle_testing::kGeMachineGunSquad, 1, 0.0f, 0.0f);
  second.centre = RwV3d{0.0f, 0.0f, 100.0f};
  // Equal distances: the first in the table.
  EXPECT_EQ(s_->nearest_enemy_group(), ge_->own_index);
  second.centre.x = 1.0f;
  EXPECT_EQ(s_->nearest_enemy_group(), second.own_index);
  EXPECT_EQ(s_->nearest_enemy_group_distance(), 99);
  second.state = kGroupSurrendered;
  ge_->state = kGroupDestroyed;
  EXPECT_EQ(s_->nearest_enemy_group(), -1);
  EXPECT_EQ(s_->nearest_enemy_group_distance(), 99999);
}

}  // namespace
