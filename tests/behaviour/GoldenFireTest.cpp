// The fire formulas worked out by hand: the time between shots across the
// stress levels, the scatter of the aim point when an engagement starts and
// after a miss, and a gun crew's burst from its draw to its cease-fire. The
// generator's draws and the soldier's facts go in, exact values come out.
#include <gtest/gtest.h>

#include "battle/AnimationDatabase.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/CombatFixture.h"

namespace {

using combat_testing::CombatBattle;
using combat_testing::DrawsSince;
using combat_testing::ExtraWeapons;

constexpr int32_t kAntitankGunSection = 1004;

class GoldenFireTest : public CombatBattle {
 protected:
  void SetUp() override {
    CombatBattle::SetUp();
    ours_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    theirs_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 200.0f);
  }
  // Starts the battle with the shooter at (100, 100) and its target 100
  // units north, both standing in the open, and the shooter's facts giving
  // an accuracy of exactly 1.0.
  void StartInfantry() {
    Start();
    shooter_ = Infantry(*ours_);
    target_ = Infantry(*theirs_);
    ASSERT_NE(shooter_, nullptr);
    ASSERT_NE(target_, nullptr);
    shooter_->set_position_and_facing(RwV3d{100.0f, 0.0f, 100.0f}, 0.0f);
    target_->set_position_and_facing(RwV3d{100.0f, 0.0f, 200.0f}, 0.0f);
    shooter_->next_shot_ms = -1;
    shooter_->facts.words[10] = 500;
    shooter_->morale_level = 2;
    shooter_->anim.stance = 2;
    shooter_->fire.fire_bonus = 0;
    target_->anim.stance = 1;
    target_->stance_concealment = 0;
    target_->spotted = true;
  }
  // Gives the shooter's slot 0 a weapon of the row with `rounds` loaded.
  void Arm(soldier& s, int32_t row, int32_t rounds) {
    weapon_instance& w = *weapon_instance_table[s.weapon_slot[0]];
    w.weapon = row;
    w.loaded_type = 0;
    w.flags |= kWeaponLoaded;
    w.magazine_rounds = rounds;
    for (int32_t t = 0; t < 5; ++t) s.magazines[0][t] = 0;
    if (s.crew_role == 0) {
      s.weapon_slot[1] = s.weapon_slot[2] = -1;
      s.magazines[3][2] = s.magazines[3][3] = 0;
    }
  }
  full_group* ours_ = nullptr;
  full_group* theirs_ = nullptr;
  soldier* shooter_ = nullptr;
  soldier* target_ = nullptr;
};

// delay = base + ((1499 - skill) x w / 999) x stress factor / 999, each
// division truncating. Skill 700: 799 x 1000 / 999 = 799 for a rifleman
// (w 1000, base 500), then by the stress factors 900 ... 1800:
//   799 x 900 / 999 = 719 -> 1219;  x 950 -> 759 -> 1259;
//   x 1000 -> 799 -> 1299;          x 1100 -> 879 -> 1379;
//   x 1200 -> 959 -> 1459;          x 1400 -> 1119 -> 1619;
//   x 1800 -> 1439 -> 1939.
// Animation set 9 (base 1500) at level 2: 1500 + 799 = 2299.
// Animation set 8 (w 9000) at level 4: 799 x 9000 / 999 = 7198,
//   x 1200 / 999 = 8646 -> 9146.
// Resting on aim (action 2, base 0) at level 5: 1119.
TEST_F(GoldenFireTest, ShotDelayAcrossTheStressLevels) {
  StartInfantry();
  shooter_->facts.words[14] = 700;
  struct Row {
    int32_t level, animSet, action, delay;
  } rows[] = {
      {0, 0, 0, 1219}, {1, 0, 0, 1259}, {2, 0, 0, 1299}, {3, 0, 0, 1379}, {4, 0, 0, 1459},
      {5, 0, 0, 1619}, {6, 0, 0, 1939}, {2, 9, 0, 2299}, {4, 8, 0, 9146}, {5, 0, 2, 1119},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "level " << r.level << " set " << r.animSet << " action " << r.action);
    ASSERT_TRUE(shooter_->set_stress_level(r.level));
    shooter_->anim_set = r.animSet;
    shooter_->current_action = r.action;
    EXPECT_EQ(shooter_->shot_delay(), r.delay);
  }
}

// A gun crewman's main weapon: base 0, w = reload word 26 x 100. Reload 35
// at level 3: 799 x 3500 / 999 = 2799, x 1100 / 999 = 3081.
TEST_F(GoldenFireTest, ShotDelayOfAGunCrewFromItsReload) {
  full_group& gun = AddGroup(kAntitankGunSection, 0, 150.0f, 100.0f);
  Start();
  vehicle* record = Representative(gun)->get_vehicle();
  ASSERT_NE(record, nullptr);
  ASSERT_GE(record->crew_post[0], 0);
  soldier& gunner = *soldier_table[record->crew_post[0]];
  ASSERT_EQ(gunner.weapon_slot[0], record->mount_weapon[record->main_mount][0]);
  ExtraWeapons weapons;
  const int32_t row = weapons.Add(11, 3, 500, 1, 0);
  weapons.Words(row)[26] = 35;
  Arm(gunner, row, 20);
  gunner.facts.words[14] = 700;
  gunner.current_action = 0;
  ASSERT_TRUE(gunner.set_stress_level(3));
  EXPECT_EQ(gunner.shot_delay(), 3081);
}

// Accuracy 1.0 at distance d: spread s = (1.5 - 1.0) x 0.25 x d = 0.125 d.
// seed 7 draws 61, 17422, 15215, 7040, 15521: the burst first,
//   61 % 7 + 1 = 6; then r1 .422, r2 .215, r3 .040, r4 .521:
//   dx = (.215 - .422) s = -.207 s, dz = (.521 - .040) s = .481 s.
TEST_F(GoldenFireTest, AimDispersionAtTheStartOfAnEngagement) {
  StartInfantry();
  ExtraWeapons weapons;
  Arm(*shooter_, weapons.Add(11, 3, 500, 1, 0), 20);
  platform::Srand(7);
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  EXPECT_EQ(DrawsSince(7), 5);
  ASSERT_FLOAT_EQ(shooter_->accuracy(), 1.0f);
  const float d = shooter_->fire.distance;
  ASSERT_NEAR(d, 100.0f, 1.0f);
  EXPECT_EQ(shooter_->burst, 6);
  const RwV3d& t = shooter_->fire.target_point;
  EXPECT_NEAR(shooter_->fire.aim_point.x, t.x - 0.207f * 0.125f * d, 1e-3f);
  EXPECT_NEAR(shooter_->fire.aim_point.z, t.z + 0.481f * 0.125f * d, 1e-3f);
}

// A miss scatters by f x d, f = (1.5 - a) x 0.2 below accuracy 1.5, else
// 0.02. Weapon reach 500 at d about 100: the hit chance is about
// e^(-0.92) x a, below 0.62 for both rows.
// seed 282 draws 959, 24114, 12662, 5315, 1213: h = .959 misses; r1 .114,
//   r2 .662, r3 .315, r4 .213: dx = .548 f d, dz = -.102 f d.
// a = 1.0 -> f = 0.1; a = 1.55 (marksmanship 900 +.2, level 0 +.15,
//   lying +.1, fire bonus +.1) -> f = 0.02.
TEST_F(GoldenFireTest, TheMissSpreadByAccuracy) {
  StartInfantry();
  ExtraWeapons weapons;
  Arm(*shooter_, weapons.Add(11, 3, 500, 1, 0), 20);
  ASSERT_TRUE(shooter_->engage_unit(target_->index, false));
  struct Row {
    const char* what;
    int32_t marksmanship, level, stance, bonus;
    float accuracy, f;
  } rows[] = {
      {"accuracy 1.0", 500, 2, 2, 0, 1.0f, 0.1f},
      {"accuracy 1.55", 900, 0, 0, 1, 1.55f, 0.02f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    shooter_->facts.words[10] = r.marksmanship;
    shooter_->morale_level = r.level;
    shooter_->anim.stance = r.stance;
    shooter_->fire.fire_bonus = r.bonus;
    shooter_->fire.shots = 0;
    shooter_->reset_actions();
    ASSERT_NEAR(shooter_->accuracy(), r.accuracy, 1e-5f);
    const int32_t conditionBefore = target_->condition;
    platform::Srand(282);
    ASSERT_TRUE(shooter_->fire_at_unit());
    EXPECT_EQ(DrawsSince(282), 5);
    EXPECT_EQ(target_->condition, conditionBefore);
    const float d = shooter_->fire.distance;
    const RwV3d& t = shooter_->fire.target_point;
    EXPECT_NEAR(shooter_->fire.aim_point.x, t.x + 0.548f * r.f * d, 1e-3f);
    EXPECT_NEAR(shooter_->fire.aim_point.z, t.z - 0.102f * r.f * d, 1e-3f);
  }
}

// A shot at a point scatters by (1.5 - a) x 0.1 x d on a hit and by
// (1.5 - a) x 0.25 x d on a miss. With no target soldier the concealment is
// -1, which adds 0.0002: a = 1.0002, 1.5 - a = .4998. Hit chance about
// e^(-0.92) x a = .399.
// The engagement's burst at a point is (rand() & 3) + 1: seed 7's 61 -> 2.
// seed 7: h = 61 -> .061 hits; r1 .422, r2 .215, r3 .040, r4 .521:
//   dx = -.207 x .4998 x 0.1 x d, dz = .481 x .4998 x 0.1 x d.
// seed 282: h = .959 misses; r1 .114, r2 .662, r3 .315, r4 .213:
//   dx = .548 x .4998 x 0.25 x d, dz = -.102 x .4998 x 0.25 x d.
TEST_F(GoldenFireTest, TheSpreadOfAShotAtAPointByHitOrMiss) {
  StartInfantry();
  ExtraWeapons weapons;
  Arm(*shooter_, weapons.Add(11, 3, 500, 1, 0), 20);
  platform::Srand(7);
  ASSERT_TRUE(shooter_->engage_point(RwV3d{100.0f, 0.0f, 200.0f}, false, false));
  EXPECT_EQ(DrawsSince(7), 5);
  EXPECT_EQ(shooter_->burst, 2);
  struct Row {
    uint32_t seed;
    float dx, dz;
  } rows[] = {
      {7, -0.207f * 0.4998f * 0.1f, 0.481f * 0.4998f * 0.1f},
      {282, 0.548f * 0.4998f * 0.25f, -0.102f * 0.4998f * 0.25f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.seed);
    shooter_->fire.shots = 0;
    shooter_->reset_actions();
    ASSERT_NEAR(shooter_->accuracy(), 1.0002f, 1e-6f);
    platform::Srand(r.seed);
    ASSERT_TRUE(shooter_->fire_at_point());
    EXPECT_EQ(DrawsSince(r.seed), 5);
    const float d = shooter_->fire.distance;
    const RwV3d& t = shooter_->fire.target_point;
    EXPECT_NEAR(shooter_->fire.aim_point.x, t.x + r.dx * d, 1e-3f);
    EXPECT_NEAR(shooter_->fire.aim_point.z, t.z + r.dz * d, 1e-3f);
  }
}

// A towed gun's crewman draws its burst as rand() % 5 + 1: seed 7's first
// draw 61 gives 2. The cycle counts a shot at each new frame, from the fire
// frame on, of the gun's firing animation and ends the burst when the count passes it: at
// the third shot, with the gun resting a second. A frame seen twice
// fires once.
TEST_F(GoldenFireTest, AGunCrewFiresItsBurstAndOneMore) {
  full_group& gun = AddGroup(kAntitankGunSection, 0, 100.0f, 100.0f);
  Start();
  soldier& rep = *Representative(gun);
  vehicle* record = rep.get_vehicle();
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->size_class, 1);
  soldier& gunner = *soldier_table[record->crew_post[0]];
  target_ = Infantry(*theirs_);
  target_->spotted = true;
  ExtraWeapons weapons;
  Arm(gunner, weapons.Add(11, 3, 500, 1, 0), 20);
  gunner.next_shot_ms = -1;
  platform::Srand(7);
  ASSERT_TRUE(gunner.engage_unit(target_->index, false));
  EXPECT_EQ(DrawsSince(7), 5);
  ASSERT_EQ(gunner.burst, 2);
  ASSERT_TRUE(gunner.fire.firing);

  // A firing animation of the demo table whose fire frame is 2 or later.
  int32_t animId = -1;
  int32_t fireFrame = 0;
  for (int32_t id = 0; anim_data_base && id < kAnimRecordCount && animId < 0; ++id) {
    const int32_t index = AnimIdIndex[id];
    if (index >= 0 && index < kAnimRecordCount && anim_data_base[index].words[kAnimFireFrame] >= 2) {
      animId = id;
      fireFrame = anim_data_base[index].words[kAnimFireFrame];
    }
  }
  ASSERT_GE(animId, 0);
  rep.reset_actions();
  rep.anim.current_anim_id = animId;
  rep.anim.current_anim_number = 10;
  // One pass of the cycle at `frame`, armed by a mount shot, in a new firing
  // animation.
  auto cycle = [&](float frame) {
    gunner.crew_cycle_active = true;
    rep.anim.fired = false;
    rep.anim.frame_number = frame;
    gunner.crew_fire_cycle();
  };
  const float f = static_cast<float>(fireFrame);
  cycle(f - 1.0f);  // before the fire frame
  EXPECT_EQ(gunner.fire.shots, 0);
  EXPECT_TRUE(gunner.crew_cycle_active);
  EXPECT_FALSE(rep.anim.fired);
  cycle(f);
  EXPECT_EQ(gunner.fire.shots, 1);
  EXPECT_FALSE(gunner.crew_cycle_active);
  EXPECT_TRUE(rep.anim.fired);
  cycle(f + 0.5f);  // still the same frame
  EXPECT_EQ(gunner.fire.shots, 1);
  cycle(f + 1.0f);
  EXPECT_EQ(gunner.fire.shots, 2);  // the burst reached, still firing
  EXPECT_TRUE(gunner.fire.firing);
  cycle(f + 2.0f);
  EXPECT_EQ(gunner.fire.shots, 0);
  EXPECT_FALSE(gunner.fire.firing);
  EXPECT_EQ(gunner.next_shot_ms, 3000);
  bool rests = false;
  for (const ActionEntry& a : rep.action_queue) rests = rests || (a.kind == 1 && a.delay == 1000);
  EXPECT_TRUE(rests);
}

}  // namespace
