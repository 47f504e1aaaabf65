// Fire control, weapon choice and shot resolution on the demo battle:
// engaging soldiers and points, bursts, hit chance, wounds, and soldiers and
// vehicles that fire at each other until one side is hurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/CombatFixture.h"
#include "behaviour/ShotResolution.h"
#include "platform/crt/Random.h"

namespace {

using combat_testing::CombatBattle;
using combat_testing::ExtraWeapons;
using combat_testing::SeedForDraw;
using combat_testing::UnitMessages;

class FireControlTest : public CombatBattle {
 protected:
  void SetUp() override {
    CombatBattle::SetUp();
    ours_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    theirs_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 200.0f);
    Start();
    shooter_ = Infantry(*ours_);
    target_ = Infantry(*theirs_);
    ASSERT_NE(shooter_, nullptr);
    ASSERT_NE(target_, nullptr);
    shooter_->next_shot_ms = -1;
    target_->spotted = true;
  }
  // Gives the shooter's slot 0 a weapon of the row with `rounds` ready.
  void Arm(int32_t row, int32_t rounds) {
    weapon_instance& w = *weapon_instance_table[shooter_->weapon_slot[0]];
    w.weapon = row;
    w.loaded_type = 0;
    w.flags |= kWeaponLoaded;
    w.magazine_rounds = rounds;
    for (int32_t t = 0; t < 5; ++t) shooter_->magazines[0][t] = 0;
    shooter_->weapon_slot[1] = shooter_->weapon_slot[2] = -1;
    shooter_->magazines[3][2] = shooter_->magazines[3][3] = 0;
  }
  // An American tank 10 units from the shooter: its representative, its
  // vehicle, the crewman of its main gun, the gun and the vehicle's round
  // counters of that gun. Null fields when the tank has no gunner.
  struct TankGun {
    soldier* rep = nullptr;
    vehicle* record = nullptr;
    soldier* gunner = nullptr;
    weapon_instance* gun = nullptr;
    int32_t* counters = nullptr;
  };
  TankGun AddTank() {
    full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
    Start();
    TankGun t;
    t.rep = Representative(tank);
    t.record = t.rep->get_vehicle();
    t.rep->set_position_and_facing(RwV3d{100.0f, 0.0f, 110.0f}, 0.0f);
    const int32_t main = t.record->main_mount;
    const int32_t post = t.record->crew_post[main * kMountPositions];
    EXPECT_GE(post, 0);
    if (post < 0) return t;
    t.gunner = soldier_table[post];
    t.gun = weapon_instance_table[t.gunner->weapon_slot[0]];
    t.counters = t.record->ammo[main][0];
    return t;
  }
  full_group* ours_ = nullptr;
  full_group* theirs_ = nullptr;
  soldier* shooter_ = nullptr;
  soldier* target_ = nullptr;
};

TEST_F(FireControlTest, EngagingASoldier) {
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  EXPECT_TRUE(shooter_->fire.firing);
  EXPECT_EQ(shooter_->fire.target, target_->index);
  EXPECT_EQ(shooter_->fire.target_side, 1);
  EXPECT_EQ(shooter_->fire.slot, 0);
  EXPECT_EQ(target_->under_fire_count, 1);
  EXPECT_EQ(target_->suppressor, shooter_);
  EXPECT_EQ(theirs_->attacked, 1);
  EXPECT_GE(shooter_->find_action(13), 0);
  EXPECT_NEAR(shooter_->fire.distance, 100.0f, 15.0f);
  // Busy with the fire action: a second engagement is refused.
  EXPECT_FALSE(shooter_->engage_unit(target_->index, false));
  // Cease fire gives the shooter count back and a 3 s pause.
  shooter_->cease_fire();
  EXPECT_EQ(target_->under_fire_count, 0);
  EXPECT_FALSE(shooter_->fire.firing);
  EXPECT_EQ(shooter_->next_shot_ms, 3000);
}

TEST_F(FireControlTest, NotReadyIsRefused) {
  shooter_->next_shot_ms = 0;
  EXPECT_FALSE(shooter_->engage_unit(target_->index, false));
  EXPECT_FALSE(shooter_->fire.firing);
  EXPECT_EQ(shooter_->fire.target, -1);
}

// A target its side has not spotted is fired at as a point.
// A fire action refuses both engagements and a close-combat action refuses
// the engagement of a soldier, whether it runs or waits in the queue.
TEST_F(FireControlTest, EngagingIsRefusedWhileAFireOrCloseCombatActionRunsOrWaits) {
  struct Case {
    int32_t action;
    bool running;
    bool unitRefused;
    bool pointRefused;
  } cases[] = {{13, true, true, true},   {13, false, true, true}, {23, true, true, false},
               {23, false, true, false}, {1, true, false, false}, {16, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action << (c.running ? " running" : " queued"));
    for (bool atPoint : {false, true}) {
      shooter_->fire.reset();
      shooter_->next_shot_ms = -1;
      shooter_->reset_actions();
      shooter_->current_action = 1;
      if (c.running) {
        shooter_->current_action = c.action;
      } else {
        shooter_->action_queue[0].kind = c.action;
      }
      const bool engaged = atPoint ? shooter_->engage_point(target_->position, false, false)
                                   : shooter_->engage_unit(target_->index, false);
      EXPECT_EQ(engaged, !(atPoint ? c.pointRefused : c.unitRefused)) << (atPoint ? "point" : "unit");
      if (shooter_->fire.firing) shooter_->cease_fire();
    }
  }
}

TEST_F(FireControlTest, UnspottedTargetIsEngagedAsAPoint) {
  target_->spotted = false;
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  EXPECT_EQ(shooter_->fire.target, -1);
  EXPECT_TRUE(shooter_->fire.firing);
  EXPECT_FLOAT_EQ(shooter_->fire.target_point.x, target_->position.x);
  EXPECT_EQ(target_->under_fire_count, 0);
}

TEST_F(FireControlTest, CountedBurstFromTheRoundsReady) {
  ExtraWeapons weapons;
  const int32_t gun = weapons.Add(8, 3, 500, 1, 0);
  struct Case {
    int32_t rounds, burst;
  };
  // More than six ready: six; otherwise one fewer than ready.
  for (const Case& c : {Case{9, 6}, Case{7, 6}, Case{6, 5}, Case{2, 1}, Case{1, 0}}) {
    Arm(gun, c.rounds);
    shooter_->next_shot_ms = -1;
    shooter_->reset_actions();
    shooter_->burst = 42;
    ASSERT_TRUE(shooter_->engage_unit(target_->index, false)) << c.rounds;
    EXPECT_EQ(shooter_->burst, c.burst) << c.rounds;
    shooter_->stop_firing();
  }
  // No rounds: the gun is not chosen, so the engagement is refused before any
  // burst is drawn; nothing fires and the target is not marked under fire.
  // (The burst rule's own "none ready" case cannot be reached: with nothing
  // ready no weapon is chosen.)
  Arm(gun, 0);
  shooter_->next_shot_ms = -1;
  shooter_->reset_actions();
  shooter_->burst = 42;
  const int32_t underFire = target_->under_fire_count;
  EXPECT_FALSE(shooter_->engage_unit(target_->index, false));
  EXPECT_EQ(shooter_->burst, 42);
  EXPECT_FALSE(shooter_->fire.firing);
  EXPECT_EQ(shooter_->fire.target, -1);
  EXPECT_LT(shooter_->find_action(13), 0);
  EXPECT_EQ(target_->under_fire_count, underFire);
}

// Rockets, mortars, single rounds and thrown weapons (classes 4, 5, 6, 10
// and 12) fire one round an engagement; every other class draws its burst
// of one to seven, here the draw that gives seven.
TEST_F(FireControlTest, SingleShotClassesFireOneRoundAnEngagement) {
  ExtraWeapons weapons;
  const uint32_t seed = SeedForDraw(6, 7);
  struct Case {
    int32_t weaponClass, burst;
  };
  for (const Case& c : {Case{4, 1}, Case{5, 1}, Case{6, 1}, Case{10, 1}, Case{12, 1}, Case{1, 7}, Case{3, 7},
                        Case{7, 7}, Case{11, 7}}) {
    Arm(weapons.Add(c.weaponClass, 3, 500, 1, 0), 20);
    shooter_->next_shot_ms = -1;
    shooter_->reset_actions();
    platform::Srand(seed);
    ASSERT_TRUE(shooter_->engage_unit(target_->index, false)) << c.weaponClass;
    EXPECT_EQ(shooter_->fire.weapon_class, c.weaponClass);
    EXPECT_EQ(shooter_->burst, c.burst) << "class " << c.weaponClass;
    shooter_->stop_firing();
  }
}

// Three rounds a shot with five ready: one shot.
TEST_F(FireControlTest, MultiRoundShotsShortenTheBurst) {
  ExtraWeapons weapons;
  Arm(weapons.Add(11, 3, 500, 3, 0), 5);
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  EXPECT_EQ(shooter_->burst, 1);
}

// Within 10 units and no weapon of kind 2 or 3 in slots 1-2: close combat.
TEST_F(FireControlTest, CloseCombatAtTenNotEleven) {
  ExtraWeapons weapons;
  Arm(weapons.Add(11, 3, 500, 1, 0), 20);
  target_->position = RwV3d{shooter_->position.x, shooter_->position.y, shooter_->position.z + 10.0f};
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  EXPECT_EQ(shooter_->fire.slot, 4);
  EXPECT_TRUE(shooter_->closing);
  shooter_->stop_firing();
  shooter_->reset_actions();
  shooter_->next_shot_ms = -1;
  shooter_->closing = false;
  target_->position.z += 1.0f;
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  EXPECT_EQ(shooter_->fire.slot, 0);
}

// Beyond 5 units a man closes in: he walks to a cell about half-way to his
// target, never toward a corner of the map.
TEST_F(FireControlTest, AManClosingInWalksTowardHisTarget) {
  for (const float away : {7.0f, 9.5f}) {
    SCOPED_TRACE(away);
    target_->position = RwV3d{shooter_->position.x + away, shooter_->position.y, shooter_->position.z + 2.0f};
    shooter_->fire.target = target_->index;
    shooter_->reset_actions();
    ASSERT_TRUE(shooter_->close_on_target(0));
    EXPECT_TRUE(shooter_->closing);
    const RwV3d halfWay{(shooter_->position.x + target_->position.x) * 0.5f, 0.0f,
                        (shooter_->position.z + target_->position.z) * 0.5f};
    // Within the cover search's square of two cells round the half-way point.
    EXPECT_LE(std::fabs(shooter_->personal_destination.x - halfWay.x), 5.0f);
    EXPECT_LE(std::fabs(shooter_->personal_destination.z - halfWay.z), 5.0f);
    EXPECT_GE(shooter_->find_action(kActionMove), 0);
    shooter_->closing = false;
  }
}

// Within 5 units a lying soldier stands for the blow: the transition insert
// and rest come first, and the blow waits the second the change costs; one
// already standing strikes at once.
TEST_F(FireControlTest, CloseCombatStandsUpFirst) {
  target_->position = RwV3d{shooter_->position.x, shooter_->position.y, shooter_->position.z + 3.0f};
  shooter_->fire.target = target_->index;
  shooter_->anim.stance = 0;
  shooter_->reset_actions();
  ASSERT_TRUE(shooter_->close_on_target(0));
  EXPECT_EQ(shooter_->anim.stance, 2);
  EXPECT_EQ(shooter_->anim.previous_stance, 0);
  // The transition plays first; the rest the stance change queued behind it
  // gives way to the blow, which waits for the stand-up.
  EXPECT_EQ(shooter_->action_queue[0].kind, -1);
  EXPECT_EQ(shooter_->action_queue[0].arg, 210);
  EXPECT_EQ(shooter_->action_queue[1].kind, 23);
  EXPECT_EQ(shooter_->action_queue[1].delay, 1000);
  EXPECT_TRUE(shooter_->action_queue[2].IsEmpty());

  shooter_->reset_actions();
  ASSERT_TRUE(shooter_->close_on_target(0));
  EXPECT_EQ(shooter_->action_queue[0].kind, 23);
  EXPECT_EQ(shooter_->action_queue[0].delay, 0);
}

TEST_F(FireControlTest, AccuracyAndHitChance) {
  ExtraWeapons weapons;
  Arm(weapons.Add(11, 3, 400, 1, 0), 20);
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  // Facts: marksmanship 500 (0), stress 2 (0), fire bonus none.
  shooter_->fire.obscuration = 100;
  shooter_->fire.target_concealment = 200;
  shooter_->morale_level = 2;
  shooter_->anim.stance = 2;
  target_->anim.stance = 1;
  shooter_->facts.words[10] = 500;
  EXPECT_FLOAT_EQ(shooter_->accuracy(), -0.02f - 0.04f + 1.0f);
  shooter_->facts.words[10] = 1000;  // the best marksmen count as the best band
  shooter_->morale_level = 0;
  shooter_->anim.stance = 0;
  target_->anim.stance = 3;
  shooter_->fire.fire_bonus = 1;
  EXPECT_NEAR(shooter_->accuracy(), -0.06f + 0.2f + 0.15f + 0.1f + 0.1f + 0.2f + 1.0f, 1e-5f);
  // Hit chance: accuracy at distance 0, about 1 in 100 of it at the reach.
  shooter_->fire.obscuration = shooter_->fire.target_concealment = 0;
  shooter_->fire.fire_bonus = 0;
  shooter_->facts.words[10] = 500;
  shooter_->morale_level = 2;
  shooter_->anim.stance = 2;
  target_->anim.stance = 1;
  shooter_->fire.distance = 0.0f;
  EXPECT_FLOAT_EQ(ShotHitChance(*shooter_, false), 1.0f);
  shooter_->fire.distance = 400.0f;
  EXPECT_NEAR(ShotHitChance(*shooter_, false), std::exp(-4.6f), 1e-6f);
  // Five rounds a shot count 4 x 0.05 x R nearer.
  ExtraWeapons more;
  Arm(more.Add(11, 3, 400, 5, 0), 20);
  EXPECT_NEAR(ShotHitChance(*shooter_, true), std::exp((400.0f - 80.0f) * -4.6f / 400.0f), 1e-6f);
}

// The target's posture counts the same whichever place he holds in the
// soldier table, the first (index 0) included: lying -0.1, crouching 0,
// standing +0.1 against no target at all.
TEST_F(FireControlTest, TheTargetsPostureCountsWhateverHisPlaceInTheTable) {
  ASSERT_NE(soldier_table[0], nullptr);
  struct Posture {
    int32_t stance;
    float modifier;
  };
  const Posture postures[] = {{0, -0.1f}, {1, 0.0f}, {2, 0.1f}};
  for (soldier* target : {soldier_table[0], target_}) {
    SCOPED_TRACE(testing::Message() << "target " << target->index);
    soldier& shooter = target->side == 0 ? *target_ : *shooter_;
    ASSERT_NE(shooter.side, target->side);
    shooter.fire.reset();
    const float untargeted = shooter.accuracy();
    shooter.fire.target = target->index;
    for (const Posture& p : postures) {
      target->anim.stance = p.stance;
      EXPECT_NEAR(shooter.accuracy() - untargeted, p.modifier, 1e-5f) << "stance " << p.stance;
    }
  }
}

// Outcomes climb with the soldier's state.
TEST_F(FireControlTest, WoundsEscalate) {
  target_->orders.morale.level = 2;
  target_->apply_hit(kZoneBody, kSeverityWounded, shooter_);
  EXPECT_EQ(target_->condition, kConditionWounded);
  EXPECT_EQ(target_->hit_count, 1);
  EXPECT_EQ(target_->morale_level, 0);  // the level set last, less 2
  target_->apply_hit(kZoneBody, kSeverityWounded, shooter_);
  EXPECT_EQ(target_->condition, kConditionIncapacitated);
  EXPECT_EQ(target_->last_attacker, shooter_->index);
  const int32_t kills = shooter_->facts.words[30];
  target_->apply_hit(kZoneHead, kSeverityKilled, shooter_);
  EXPECT_EQ(target_->condition, kConditionDead);
  EXPECT_EQ(target_->fate, kConditionDead);
  EXPECT_EQ(shooter_->facts.words[30], kills + 1);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {35, target_->index}, {36, target_->index}, {37, target_->index}};
  EXPECT_EQ(UnitMessages(), expected);
  // A wound at level 0 or 1 sends the level to 6.
  soldier* other = target_->next_in_group;
  other->orders.morale.level = 1;
  other->apply_hit(kZoneLegs, kSeverityWounded, nullptr);
  EXPECT_EQ(other->morale_level, 6);
}

// The whole wound table: the severity rolled, raised by the state the soldier
// is already in, gives the condition he is left in and the message posted.
TEST_F(FireControlTest, WoundTableByStateAndSeverity) {
  constexpr int32_t kFit = kConditionFit, kWounded = kConditionWounded, kDown = kConditionIncapacitated,
                    kDead = kConditionDead;
  struct Case {
    int32_t before;
    int32_t severity;
    int32_t after;
    int32_t message;  // 0: none
  } cases[] = {
      {kFit, 0, kFit, 0},       {kFit, 1, kWounded, 35},    {kFit, 2, kDown, 36},     {kFit, 3, kDead, 37},
      {kFit, 5, kDead, 37},     {kWounded, 0, kWounded, 0}, {kWounded, 1, kDown, 36}, {kWounded, 2, kDead, 37},
      {kWounded, 3, kDead, 37}, {kDown, 0, kDown, 0},       {kDown, 1, kDead, 37},    {kDown, 2, kDead, 37},
      {kDown, 3, kDead, 37},    {kDead, 1, kDead, 0},       {kDead, 3, kDead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "condition " << c.before << ", severity " << c.severity);
    target_->condition = c.before;
    target_->fate = c.before == kDead ? kDead : 0;
    target_->shown_condition = kFit;
    target_->reset_actions();
    UnitMessages().clear();
    target_->apply_hit(kZoneBody, c.severity, shooter_);
    EXPECT_EQ(target_->condition, c.after);
    const std::vector<std::pair<int32_t, int32_t>> posted =
        c.message ? std::vector<std::pair<int32_t, int32_t>>{{c.message, target_->index}}
                  : std::vector<std::pair<int32_t, int32_t>>{};
    EXPECT_EQ(UnitMessages(), posted);
    if (c.message == 36 || c.message == 37) {
      EXPECT_EQ(target_->fate, c.after);
    }
  }
}

TEST_F(FireControlTest, NoProtectionNoDraw) {
  const uint32_t seed = SeedForDraw(0);
  platform::Srand(seed);
  EXPECT_FALSE(target_->armour_stops(kZoneBody, 10, 0));
  EXPECT_EQ(combat_testing::DrawsSince(seed), 0);
}

// Riflemen fire at each other shot by shot until someone is hurt.
TEST_F(FireControlTest, SoldiersWoundEachOther) {
  platform::Srand(17);
  int32_t shots = 0;
  while (target_->condition == kConditionFit && shots < 400) {
    shooter_->next_shot_ms = -1;
    shooter_->reset_actions();
    if (!shooter_->fire.firing) {
      ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
    }
    shooter_->fire_at_unit();
    ++shots;
    LandAll();
  }
  EXPECT_NE(target_->condition, kConditionFit);
  EXPECT_LT(shots, 400);
}

// A vehicle's representative engages through its crew: it stops, its team
// takes the target on, and the engagement counts as made.
TEST_F(FireControlTest, ARepresentativeEngagesThroughItsCrew) {
  full_group& ourTank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  full_group& theirTank = AddGroup(12003, 1, 150.0f, 250.0f);
  Start();
  soldier* enemy = Representative(theirTank);
  soldier* rep = Representative(ourTank);
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(rep, nullptr);
  enemy->spotted = true;
  vehicle* ours = rep->get_vehicle();
  ASSERT_NE(ours, nullptr);
  ASSERT_GE(ours->crew_post[0], 0);
  soldier* gunner = soldier_table[ours->crew_post[0]];
  gunner->next_shot_ms = -1;
  EXPECT_TRUE(rep->engage_unit(enemy->index, false));
  EXPECT_FALSE(rep->fire.firing);
  EXPECT_TRUE(gunner->fire.firing);
  EXPECT_EQ(gunner->fire.target, enemy->index);
}

// A tank's gunner fires on an enemy tank until the round that lands hurts it.
TEST_F(FireControlTest, TanksDamageEachOther) {
  full_group& ourTank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  full_group& theirTank = AddGroup(12003, 1, 150.0f, 250.0f);
  Start();
  soldier* enemy = Representative(theirTank);
  ASSERT_NE(enemy, nullptr);
  enemy->spotted = true;
  vehicle* ours = Representative(ourTank)->get_vehicle();
  ASSERT_NE(ours, nullptr);
  ASSERT_GE(ours->crew_post[0], 0);
  soldier* gunner = soldier_table[ours->crew_post[0]];
  vehicle* theirs = enemy->get_vehicle();
  platform::Srand(5);
  int32_t shots = 0;
  while (!theirs->damaged && shots < 300) {
    gunner->next_shot_ms = -1;
    gunner->reset_actions();
    if (!gunner->fire.firing) {
      ASSERT_TRUE(gunner->engage_unit(enemy->index, false)) << shots;
    }
    gunner->fire_at_unit();
    gunner->spawn_shot_effects();
    ++shots;
    LandAll();
  }
  EXPECT_TRUE(theirs->damaged);
}

constexpr int32_t kChoiceBall = 0;
constexpr int32_t kChoiceShot = 1;
constexpr int32_t kChoiceShell = 2;

// A rifleman whose rifle (the service rifle, 8 rounds a magazine) has one
// round of ball in it, no spare ball, and `spareShot` magazines of
// armour-piercing; his other weapons and grenades put away.
soldier& RiflemanWithLastBallRound(full_group& squad, int32_t spareShot) {
  soldier* rifleman = nullptr;
  for (soldier* m = squad.first_member; m && !rifleman; m = m->next_in_group) {
    const int32_t row = m->weapon_index(0);
    if (m->crew_role == 0 && row >= 0 && Weapon_data_base->rows[row].words[kWeaponId] == 1002) rifleman = m;
  }
  EXPECT_NE(rifleman, nullptr);
  soldier& s = *rifleman;
  weapon_instance& rifle = *weapon_instance_table[s.weapon_slot[0]];
  rifle.loaded_type = rifle.requested_type = kChoiceBall;
  rifle.magazine_rounds = 1;
  rifle.flags |= kWeaponLoaded;
  for (auto& slot : s.magazines) {
    for (int32_t& m : slot) m = 0;
  }
  s.magazines[0][kChoiceShot] = spareShot;
  s.weapon_slot[1] = s.weapon_slot[2] = -1;
  s.default_weapon_slot = 0;
  s.next_shot_ms = -1;
  s.set_position_and_facing(RwV3d{100.0f, 0.0f, 100.0f}, 0.0f);
  return s;
}

// His last ball round empties the rifle. Engaging again, he goes on with
// armour-piercing: a magazine of it is taken in before his shot (full, one
// spare fewer, the reload played before the shot), his first shot is
// fired from it, every round he holds is counted, and he is out of
// ammunition only once its last round is gone.
TEST_F(FireControlTest, AnEmptiedRifleTakesInTheTypeItGoesOnWithBeforeItsShot) {
  for (const int32_t spare : {2, 1}) {
    SCOPED_TRACE(testing::Message() << spare << " spare magazines");
    soldier& s = RiflemanWithLastBallRound(*ours_, spare);
    weapon_instance& rifle = *weapon_instance_table[s.weapon_slot[0]];
    rifle.out_of_ammo = false;
    s.reset_actions();
    EXPECT_EQ(s.expend_round(&rifle), 0);
    ASSERT_EQ(rifle.loaded_type, -1);
    ASSERT_FALSE(rifle.flags & kWeaponLoaded);
    EXPECT_EQ(s.count_rounds(0, kChoiceShot), 8 * spare);

    s.reset_actions();
    s.fire.reset();
    ASSERT_TRUE(s.engage_unit(target_->index, false));
    EXPECT_EQ(s.fire.ammo, kChoiceShot);
    EXPECT_EQ(rifle.loaded_type, kChoiceShot);
    EXPECT_TRUE(rifle.flags & kWeaponLoaded);
    EXPECT_EQ(rifle.magazine_rounds, 8);
    EXPECT_EQ(s.magazines[0][kChoiceShot], spare - 1);
    EXPECT_EQ(s.count_rounds(0, kChoiceShot), 8 * spare);
    EXPECT_EQ(s.rounds_ready, 8 * spare);
    const int32_t reload = s.find_action(kActionReload);
    EXPECT_GE(reload, 0);
    EXPECT_GT(s.find_action(kActionFire), reload);

    EXPECT_EQ(s.expend_round(&rifle), 8 * spare - 1);
    EXPECT_EQ(rifle.magazine_rounds, 7);
    UnitMessages().clear();
    s.check_ammunition();
    EXPECT_EQ(
        std::count(UnitMessages().begin(), UnitMessages().end(), std::make_pair(kMessageOutOfAmmunition, s.index)), 0);
  }
  // With the last magazine in the rifle: out once its seventh round more is fired.
  soldier& s = RiflemanWithLastBallRound(*ours_, 1);
  weapon_instance& rifle = *weapon_instance_table[s.weapon_slot[0]];
  rifle.loaded_type = kChoiceShot;
  rifle.magazine_rounds = 7;
  s.magazines[0][kChoiceShot] = 0;
  rifle.out_of_ammo = false;
  UnitMessages().clear();
  for (int32_t left = 6; left >= 0; --left) {
    EXPECT_EQ(s.expend_round(&rifle), left);
    s.check_ammunition();
    EXPECT_EQ(
        std::count(UnitMessages().begin(), UnitMessages().end(), std::make_pair(kMessageOutOfAmmunition, s.index)),
        left == 0 ? 1 : 0)
        << left;
  }
}

// A rifle with rounds in it keeps its magazine: weapon choice takes
// nothing in and plays no reload, whatever type it asks for.
TEST_F(FireControlTest, ALoadedRifleTakesNothingIn) {
  soldier& s = RiflemanWithLastBallRound(*ours_, 2);
  weapon_instance& rifle = *weapon_instance_table[s.weapon_slot[0]];
  rifle.magazine_rounds = 3;
  s.magazines[0][kChoiceBall] = 1;
  s.reset_actions();
  ASSERT_TRUE(s.engage_unit(target_->index, false));
  EXPECT_EQ(s.fire.ammo, kChoiceBall);
  EXPECT_EQ(rifle.magazine_rounds, 3);
  EXPECT_EQ(s.magazines[0][kChoiceBall], 1);
  EXPECT_EQ(s.magazines[0][kChoiceShot], 2);
  EXPECT_EQ(s.find_action(kActionReload), -1);
  EXPECT_EQ(s.count_rounds(0, kChoiceBall) + s.count_rounds(0, kChoiceShot), 3 + 8 + 16);
}

// A tank's gun fires its last armour-piercing round (the gun holds one
// round at a time). At its next engagement, of a man, it takes in a
// high-explosive round, drawn from the crewman's and the vehicle's counts
// alike, and the round is fired through the crew's fire cycle. A gun with
// no round of any type left is refused.
TEST_F(FireControlTest, AGunWhoseShotRanOutGoesOnWithHighExplosive) {
  const TankGun tank = AddTank();
  ASSERT_NE(tank.gunner, nullptr);
  soldier& rep = *tank.rep;
  soldier& gunner = *tank.gunner;
  weapon_instance& gun = *tank.gun;
  int32_t* counters = tank.counters;
  for (const int32_t shells : {6, 0}) {
    SCOPED_TRACE(testing::Message() << shells << " shells left");
    for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) counters[t] = gunner.magazines[0][t] = 0;
    counters[kChoiceShell] = gunner.magazines[0][kChoiceShell] = shells;
    gun.loaded_type = gun.requested_type = kChoiceShot;
    gun.magazine_rounds = 1;
    gun.flags |= kWeaponLoaded;
    gunner.expend_round(&gun);
    ASSERT_FALSE(gun.flags & kWeaponLoaded);
    rep.reset_actions();
    gunner.fire.reset();
    gunner.next_shot_ms = -1;
    const bool engaged = gunner.engage_unit(target_->index, false);
    EXPECT_EQ(engaged, shells > 0);
    if (!engaged) {
      EXPECT_FALSE(gun.flags & kWeaponLoaded);
      continue;
    }
    EXPECT_EQ(gunner.fire.ammo, kChoiceShell);
    EXPECT_EQ(gun.loaded_type, kChoiceShell);
    EXPECT_TRUE(gun.flags & kWeaponLoaded);
    EXPECT_EQ(gun.magazine_rounds, 1);
    EXPECT_EQ(gunner.magazines[0][kChoiceShell], shells - 1);
    EXPECT_EQ(counters[kChoiceShell], shells - 1);
    EXPECT_EQ(gunner.count_rounds(0, kChoiceShell), shells);
    gunner.crew_fire();
    EXPECT_TRUE(gunner.fire.firing);
    EXPECT_GE(rep.find_action(kActionFire), 0);
  }
}

// The crew mans a gun whose counters are spent while a round is still in
// its breech; a gun with neither is left unmanned.
TEST_F(FireControlTest, AGunWithARoundInItsBreechIsStillManned) {
  full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  Start();
  vehicle& record = *Representative(tank)->get_vehicle();
  const int32_t main = record.main_mount;
  weapon_instance& gun = *weapon_instance_table[record.mount_weapon[main][0]];
  for (int32_t& rounds : record.ammo[main][0]) rounds = 0;
  ASSERT_TRUE(gun.flags & kWeaponLoaded);
  ASSERT_GT(gun.magazine_rounds, 0);
  record.assign_crew();
  ASSERT_GE(record.crew_post[main * kMountPositions], 0);
  EXPECT_EQ(soldier_table[record.crew_post[main * kMountPositions]]->weapon_slot[0], gun.index);
  gun.magazine_rounds = 0;
  gun.loaded_type = -1;
  gun.flags = static_cast<uint8_t>(gun.flags & ~kWeaponLoaded);
  record.assign_crew();
  EXPECT_EQ(record.crew_post[main * kMountPositions], -1);
}

constexpr int32_t kChoiceSmoke = 3;

// Smoke is a round of its own. A mortar with a high-explosive bomb in it
// puts the bomb back among its spares, whole, takes a smoke bomb in and
// fires it; the shot spends that smoke bomb and nothing else. Asked for
// high explosive again, it puts the smoke bomb it took in next back, whole.
// With no high explosive left and nothing loaded it fires its smoke bombs,
// one each, and then no more.
TEST_F(FireControlTest, AMortarSpendsOneSmokeBombAShotAndNothingElse) {
  const int32_t mortar = FindWeaponIndex(1020);
  ASSERT_GE(mortar, 0);
  Arm(mortar, 1);
  weapon_instance& tube = *weapon_instance_table[shooter_->weapon_slot[0]];
  const RwV3d point{shooter_->position.x, 0.0f, shooter_->position.z + 200.0f};
  const auto engage = [&](bool smoke) {
    shooter_->reset_actions();
    shooter_->fire.reset();
    shooter_->next_shot_ms = -1;
    return shooter_->engage_point(point, smoke, false);
  };
  tube.loaded_type = tube.requested_type = kChoiceShell;
  shooter_->magazines[0][kChoiceShell] = 2;
  shooter_->magazines[0][kChoiceSmoke] = 3;
  ASSERT_TRUE(engage(true));
  EXPECT_EQ(shooter_->fire.ammo, kChoiceSmoke);
  EXPECT_EQ(tube.loaded_type, kChoiceSmoke);
  EXPECT_EQ(shooter_->magazines[0][kChoiceShell], 3);
  EXPECT_EQ(shooter_->magazines[0][kChoiceSmoke], 2);
  shooter_->expend_round(&tube);
  EXPECT_EQ(shooter_->count_rounds(0, kChoiceShell), 3);
  EXPECT_EQ(shooter_->count_rounds(0, kChoiceSmoke), 2);
  ASSERT_TRUE(engage(false));
  EXPECT_EQ(shooter_->fire.ammo, kChoiceShell);
  EXPECT_EQ(tube.loaded_type, kChoiceShell);
  EXPECT_EQ(shooter_->count_rounds(0, kChoiceShell), 3);
  EXPECT_EQ(shooter_->count_rounds(0, kChoiceSmoke), 2);

  shooter_->magazines[0][kChoiceShell] = 0;
  tube.magazine_rounds = 0;
  tube.loaded_type = tube.requested_type = -1;
  tube.flags = static_cast<uint8_t>(tube.flags & ~kWeaponLoaded);
  for (int32_t left = 2; left > 0; --left) {
    SCOPED_TRACE(left);
    ASSERT_TRUE(engage(true));
    EXPECT_EQ(shooter_->count_rounds(0, kChoiceSmoke), left);
    shooter_->expend_round(&tube);
    EXPECT_EQ(shooter_->count_rounds(0, kChoiceSmoke), left - 1);
  }
  EXPECT_FALSE(engage(true));
  EXPECT_FALSE(shooter_->carries_smoke());
}

// A magazine of another type that is partly spent stays in the weapon until
// it is spent: the weapon takes no smoke in meanwhile.
TEST_F(FireControlTest, APartlySpentMagazineKeepsSmokeOut) {
  const int32_t mortar = FindWeaponIndex(1020);
  ASSERT_GE(mortar, 0);
  int32_t& size = Weapon_data_base->rows[mortar].words[kWeaponMagazineSize];
  const int32_t savedSize = size;
  size = 2;
  Arm(mortar, 1);
  weapon_instance& tube = *weapon_instance_table[shooter_->weapon_slot[0]];
  tube.loaded_type = kChoiceShell;
  shooter_->magazines[0][kChoiceSmoke] = 2;
  shooter_->fire.reset();
  EXPECT_FALSE(shooter_->engage_point(RwV3d{shooter_->position.x, 0.0f, shooter_->position.z + 200.0f}, true, false));
  size = savedSize;
  EXPECT_EQ(tube.loaded_type, kChoiceShell);
  EXPECT_EQ(tube.magazine_rounds, 1);
  EXPECT_EQ(shooter_->magazines[0][kChoiceSmoke], 2);
}

// Only a whole magazine goes back among the spares: a partly spent one is
// refused and stays in the weapon as it was, an empty weapon is simply
// emptied, and a whole magazine goes back as one spare more.
TEST_F(FireControlTest, OnlyAWholeMagazineGoesBackAmongTheSpares) {
  const int32_t mortar = FindWeaponIndex(1020);
  ASSERT_GE(mortar, 0);
  int32_t& size = Weapon_data_base->rows[mortar].words[kWeaponMagazineSize];
  const int32_t savedSize = size;
  size = 2;
  Arm(mortar, 1);
  weapon_instance& tube = *weapon_instance_table[shooter_->weapon_slot[0]];
  struct Case {
    const char* what;
    int32_t rounds;  // in the loaded magazine; 0 with none loaded
    bool unloaded;
    int32_t sparesAfter;
    int32_t roundsAfter;
  };
  const Case cases[] = {
      {"whole", 2, true, 2, 0},
      {"partly spent", 1, false, 1, 1},
      {"empty", 0, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tube.loaded_type = kChoiceShell;
    tube.magazine_rounds = c.rounds;
    tube.flags = static_cast<uint8_t>(c.rounds > 0 ? tube.flags | kWeaponLoaded : tube.flags & ~kWeaponLoaded);
    shooter_->magazines[0][kChoiceShell] = 1;
    EXPECT_EQ(shooter_->unload_magazine(tube, 0), c.unloaded);
    EXPECT_EQ(shooter_->magazines[0][kChoiceShell], c.sparesAfter);
    EXPECT_EQ(tube.magazine_rounds, c.roundsAfter);
    EXPECT_EQ((tube.flags & kWeaponLoaded) != 0, c.roundsAfter > 0);
  }
  size = savedSize;
}

// A new engagement of a point is a new burst, whatever the gun was at: a
// tank's gunner told in the middle of a burst to fire at a point, smoke or
// not, counts his shots afresh (a count run past the new burst's length
// would never end it), and smoke asks one round.
TEST_F(FireControlTest, AnEngagementOfAPointStartsItsBurstAfresh) {
  const TankGun tank = AddTank();
  ASSERT_NE(tank.gunner, nullptr);
  soldier& gunner = *tank.gunner;
  for (const bool smoke : {true, false}) {
    SCOPED_TRACE(smoke ? "smoke" : "fire at a point");
    tank.rep->reset_actions();
    gunner.fire.reset();
    gunner.fire.target = target_->index;
    gunner.fire.firing = true;
    gunner.fire.shots = 3;
    gunner.burst = 5;
    gunner.next_shot_ms = -1;
    ASSERT_TRUE(gunner.engage_point(RwV3d{100.0f, 0.0f, 250.0f}, smoke, false));
    EXPECT_EQ(gunner.fire.shots, 0);
    EXPECT_GE(gunner.burst, 1);
    if (smoke) {
      EXPECT_EQ(gunner.burst, 1);
    }
  }
}

// A tank gun with nothing left but smoke fires it when told to: the round
// is taken in from the crewman's and the vehicle's counts alike and fired
// through the crew's fire cycle. A shell in the breech makes way for smoke.
TEST_F(FireControlTest, AGunWithOnlySmokeLeftFiresIt) {
  const TankGun tank = AddTank();
  ASSERT_NE(tank.gunner, nullptr);
  soldier& rep = *tank.rep;
  soldier& gunner = *tank.gunner;
  weapon_instance& gun = *tank.gun;
  int32_t* counters = tank.counters;
  for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) counters[t] = gunner.magazines[0][t] = 0;
  counters[kChoiceSmoke] = gunner.magazines[0][kChoiceSmoke] = 2;
  gun.magazine_rounds = 0;
  gun.loaded_type = gun.requested_type = -1;
  gun.flags = static_cast<uint8_t>(gun.flags & ~kWeaponLoaded);
  rep.reset_actions();
  gunner.fire.reset();
  gunner.next_shot_ms = -1;
  ASSERT_TRUE(gunner.engage_point(RwV3d{100.0f, 0.0f, 400.0f}, true, false));
  EXPECT_EQ(gun.loaded_type, kChoiceSmoke);
  EXPECT_TRUE(gun.flags & kWeaponLoaded);
  EXPECT_EQ(gunner.magazines[0][kChoiceSmoke], 1);
  EXPECT_EQ(counters[kChoiceSmoke], 1);
  EXPECT_EQ(gunner.count_rounds(0, kChoiceSmoke), 2);
  gunner.crew_fire();
  EXPECT_TRUE(gunner.fire.firing);
  EXPECT_GE(rep.find_action(kActionFire), 0);

  // A shell in the breech goes back among the vehicle's rounds, whole,
  // when smoke is asked for.
  gun.loaded_type = gun.requested_type = kChoiceShell;
  gun.magazine_rounds = 1;
  gun.flags |= kWeaponLoaded;
  rep.reset_actions();
  gunner.fire.reset();
  gunner.next_shot_ms = -1;
  ASSERT_TRUE(gunner.engage_point(RwV3d{100.0f, 0.0f, 400.0f}, true, false));
  EXPECT_EQ(gun.loaded_type, kChoiceSmoke);
  EXPECT_EQ(counters[kChoiceShell], 1);
  EXPECT_EQ(gunner.magazines[0][kChoiceShell], 1);
  EXPECT_EQ(counters[kChoiceSmoke], 0);
}

}  // namespace
