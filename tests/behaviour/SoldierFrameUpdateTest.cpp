// The per-step half of a soldier: its sub-steps, the fire upkeep, the
// automatic actions, the engine sound and the forced changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "NullBattleSound.h"
#include "SoldierBehaviourSupport.h"
#include "battle/AnimationDatabase.h"
#include "battle/BattleOptionsHooks.h"
#include "battle/vehicle.h"
#include "core/Geometry.h"
#include "platform/kit/Random.h"
#include "platform/kit/Spline.h"

namespace {

using behaviour_testing::NullBattleSound;
using behaviour_testing::SoldierBattle;

class SoldierFrameUpdateTest : public SoldierBattle {
 protected:
  void SetUp() override {
    SoldierBattle::SetUp();
    us_ = &AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
    ge_ = &AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
    Start();
  }
  // Our man 1, running the action with nothing queued and no target of his
  // own, fired on by `count` men, the last of them German 1.
  soldier& FiredOn(int32_t action, int32_t count) {
    soldier& s = Member(*us_, 1);
    s.current_action = action;
    s.under_fire_count = count;
    s.suppressor = &Member(*ge_, 1);
    s.fire.target = -1;
    s.reset_actions();
    return s;
  }
  full_group* us_ = nullptr;
  full_group* ge_ = nullptr;
};

TEST_F(SoldierFrameUpdateTest, ASoldierShownFallenIsNotUpdatedEvenWhileOnlyWounded) {
  soldier& s = Member(*us_, 1);
  s.condition = kConditionWounded;
  s.shown_condition = kConditionIncapacitated;
  s.next_shot_ms = 500;
  s.queue_action(kActionCower, -1, 0, 0);
  s.frame_update();
  EXPECT_EQ(s.next_shot_ms, 500);
  EXPECT_EQ(s.current_action, kActionRest);
  s.shown_condition = kConditionWounded;
  s.frame_update();
  EXPECT_EQ(s.next_shot_ms, 400);
  EXPECT_EQ(s.current_action, kActionCower);
}

TEST_F(SoldierFrameUpdateTest, TheAutomaticActionsComeBeforeTheActionStep) {
  // Standing still in a moving animation without a path: the rest queued by
  // the automatic actions starts in the same step.
  soldier& s = Member(*us_, 1);
  s.current_action = kActionMove;
  s.anim.current_anim_id = s.base_anim_index() + 19;
  s.frame_update();
  EXPECT_EQ(s.current_action, kActionRest);
  EXPECT_EQ(s.previous_action, kActionMove);
}

TEST_F(SoldierFrameUpdateTest, WithTheThinkingOffTheFirePauseHoldsButTheQueueSteps) {
  soldier& s = Member(*us_, 1);
  AI_Enabled = 0;
  s.next_shot_ms = 500;
  s.queue_action(kActionCower, -1, 0, 0);
  s.frame_update();
  EXPECT_EQ(s.next_shot_ms, 500);
  EXPECT_EQ(s.current_action, kActionCower);
  // Nor while the battle does not run.
  AI_Enabled = 1;
  Battle().running = false;
  s.frame_update();
  EXPECT_EQ(s.next_shot_ms, 500);
  Battle().running = true;
  s.frame_update();
  EXPECT_EQ(s.next_shot_ms, 400);
}

TEST_F(SoldierFrameUpdateTest, TheAnimationTickCountersAdvanceAndWrap) {
  soldier& s = Member(*us_, 1);
  s.anim_ticks[0] = AnimTicks{0, 150, 1, 2};
  s.anim_ticks[1] = AnimTicks{0, 0, 0, 3};
  s.update_fire_state();
  EXPECT_EQ(s.anim_ticks[0].index, 1);
  s.update_fire_state();
  EXPECT_EQ(s.anim_ticks[0].index, 0);
  EXPECT_EQ(s.anim_ticks[0].elapsed_ms, 0);
  EXPECT_EQ(s.anim_ticks[1].elapsed_ms, 200);
  EXPECT_EQ(s.anim_ticks[1].index, 0);
}

TEST_F(SoldierFrameUpdateTest, ADeadOrTakenTargetIsLetGo) {
  soldier& s = Member(*us_, 1);
  soldier& enemy = Member(*ge_, 1);
  struct Case {
    const char* what;
    int32_t condition;
    bool surrendered;
    bool captured;
    bool released;
  } cases[] = {
      {"fit", kConditionFit, false, false, false},
      {"incapacitated", kConditionIncapacitated, false, false, false},
      {"dead", kConditionDead, false, false, true},
      {"surrendered", kConditionFit, true, false, true},
      {"captured", kConditionWounded, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.fire.firing = true;
    s.fire.target = enemy.index;
    s.suppressor = &enemy;
    enemy.condition = c.condition;
    enemy.surrendered = c.surrendered;
    enemy.captured = c.captured;
    EXPECT_EQ(s.release_dead_target(), c.released);
    EXPECT_EQ(s.fire.target, c.released ? -1 : enemy.index);
    EXPECT_EQ(s.suppressor, c.released ? nullptr : &enemy);
  }
  // Not firing: nothing is let go.
  s.fire.firing = false;
  s.fire.target = enemy.index;
  EXPECT_FALSE(s.release_dead_target());
}

// A soldier faces his target while it stands; a fallen man is no target
// to turn to.
TEST_F(SoldierFrameUpdateTest, ASoldierFacesHisTargetButNotAFallenOne) {
  soldier& s = Member(*us_, 1);
  soldier& enemy = Member(*ge_, 1);
  Put(s, 100.0f, 100.0f, 0.0f);
  Put(enemy, 110.0f, 100.0f);
  s.fire.target = enemy.index;
  for (const int32_t condition : {kConditionIncapacitated, kConditionDead, kConditionWounded}) {
    SCOPED_TRACE(condition);
    enemy.condition = condition;
    s.wanted_heading = 0.0f;
    s.face_target();
    EXPECT_NEAR(s.wanted_heading, condition == kConditionWounded ? 0.5f * kPi : 0.0f, 1e-3f);
  }
}

TEST_F(SoldierFrameUpdateTest, AMovingSoldierUnderFireLosesItsFearWhenItsSuppressorFalls) {
  soldier& s = FiredOn(kActionMove, 3);
  soldier& enemy = Member(*ge_, 1);
  s.update_fire_state();
  EXPECT_EQ(s.under_fire_count, 3);
  s.reset_actions();
  enemy.condition = kConditionIncapacitated;
  clock.now = 5000;
  s.update_fire_state();
  EXPECT_EQ(s.under_fire_count, 0);
  EXPECT_EQ(s.suppressor, nullptr);
  EXPECT_EQ(s.under_fire_watch.start, 5000u);
  EXPECT_EQ(s.under_fire_watch.period, 120000u);
}

// A soldier standing under fire reports it to his group while the man who
// fired on him last still stands; once that man is down he is under fire no
// longer and reports nothing, as a soldier on the move already was.
TEST_F(SoldierFrameUpdateTest, AStandingSoldierUnderFireReportsItOnlyWhileHisSuppressorStands) {
  soldier& s = FiredOn(kActionRest, 2);
  soldier& enemy = Member(*ge_, 1);
  clock.now = 4000;
  s.update_fire_state();
  EXPECT_TRUE(us_->under_fire);
  EXPECT_EQ(us_->last_attacked_time, 4000);
  EXPECT_EQ(s.under_fire_count, 2);
  s.reset_actions();
  enemy.condition = kConditionDead;
  clock.now = 6000;
  s.update_fire_state();
  EXPECT_EQ(us_->last_attacked_time, 4000);
  EXPECT_EQ(s.under_fire_count, 0);
  EXPECT_EQ(s.suppressor, nullptr);
  EXPECT_EQ(s.under_fire_watch.start, 6000u);
}

TEST_F(SoldierFrameUpdateTest, ASuppressorNoLongerInTheBattleIsNotReadAndCountsAsGone) {
  soldier& s = FiredOn(kActionMove, 2);
  soldier& enemy = Member(*ge_, 1);
  // The shooter leaves the battle's table; the record it left is not read.
  soldier_table[enemy.index] = nullptr;
  s.update_fire_state();
  soldier_table[enemy.index] = &enemy;
  EXPECT_EQ(s.under_fire_count, 0);
  EXPECT_EQ(s.suppressor, nullptr);
}

TEST_F(SoldierFrameUpdateTest, AStillSoldierInAMovingAnimationRestsOnce) {
  soldier& s = Member(*us_, 1);
  s.anim.current_anim_id = s.base_anim_index() + 140;
  s.auto_actions();
  s.auto_actions();
  ASSERT_EQ(s.find_action(kActionRest), 0);
  EXPECT_TRUE(s.action_queue[1].IsEmpty());
  // While a shot is due nothing is added.
  s.reset_actions();
  s.queue_action(kActionFire, -1, 0, 0);
  s.auto_actions();
  EXPECT_EQ(s.find_action(kActionRest), -1);
}

// A soldier on a path in a moving animation rests only while its movement
// factor is 0.
TEST_F(SoldierFrameUpdateTest, ASoldierOnAPathInAMovingAnimationRestsOnlyWithoutMovement) {
  soldier& s = Member(*us_, 1);
  const RwV3d points[3] = {s.position, RwV3d{s.position.x + 5.0f, s.position.y, s.position.z},
                           RwV3d{s.position.x + 10.0f, s.position.y, s.position.z}};
  s.path_buffer = RpSplineCreate(3, rpSPLINETYPEOPENLOOP, points);
  ASSERT_NE(s.path_buffer, nullptr);
  s.anim.current_anim_id = s.base_anim_index() + 2;
  s.reset_actions();
  s.anim.move_factor = 1.0f;
  s.auto_actions();
  EXPECT_EQ(s.find_action(kActionRest), -1);
  s.anim.move_factor = 0.0f;
  s.auto_actions();
  EXPECT_EQ(s.find_action(kActionRest), 0);
  RpSplineDestroy(s.path_buffer);
  s.path_buffer = nullptr;
}

TEST_F(SoldierFrameUpdateTest, ASoldierFarFromItsDestinationWalksBackAfterASecond) {
  soldier& s = Member(*us_, 1);
  // An animation with a stride that is not a moving one.
  const int32_t id = s.base_anim_index() + 3;
  anim_record& record = anim_data_base[AnimIdIndex[id]];
  const anim_record saved = record;
  const float stride = 1.5f;
  std::memcpy(&record.words[kAnimGroundSpeed], &stride, sizeof stride);
  s.anim.current_anim_id = id;
  s.personal_destination = RwV3d{s.position.x + 3.0f, s.position.y, s.position.z};
  s.auto_actions();
  EXPECT_EQ(s.find_action(kActionMove), -1);
  s.personal_destination.x += 0.5f;
  s.auto_actions();
  ASSERT_EQ(s.find_action(kActionMove), 0);
  EXPECT_EQ(s.action_queue[0].delay, 1000);
  s.auto_actions();
  EXPECT_TRUE(s.action_queue[1].IsEmpty());
  record = saved;
}

TEST_F(SoldierFrameUpdateTest, AFallKillsWithTwoKitDrawsAndQueuesDeathOnce) {
  soldier& s = Member(*us_, 1);
  Put(s, 120.0f, 110.0f, 1.0f);
  RpRandomSeed(77);
  const uint32_t first = RpRandom();
  const uint32_t second = RpRandom();
  const uint32_t third = RpRandom();
  float turn = static_cast<float>(first % 20u) * 0.01f * 3.1415927f;
  if (second & 1u) turn = -turn;
  RpRandomSeed(77);
  s.fall();
  EXPECT_EQ(RpRandom(), third);
  EXPECT_NEAR(s.facing, 1.0f + turn, 1e-5f);
  EXPECT_EQ(s.condition, kConditionDead);
  EXPECT_EQ(s.hit_count, 1);
  EXPECT_EQ(s.find_action(kActionDeath), 0);
  // Dying already: nothing more.
  s.step_action_queue();
  s.fall();
  EXPECT_EQ(s.hit_count, 1);
  // A mounted crewman only dies.
  soldier& crewman = Member(*us_, 2);
  crewman.crew_role = 1;
  RpRandomSeed(77);
  crewman.fall();
  EXPECT_EQ(RpRandom(), first);
  EXPECT_EQ(crewman.condition, kConditionDead);
  EXPECT_EQ(crewman.hit_count, 1);
}

TEST_F(SoldierFrameUpdateTest, ASurrenderStopsTheSoldierForGood) {
  soldier& s = Member(*us_, 1);
  s.queue_action(kActionMove, -1, 0, 0);
  s.surrender();
  EXPECT_TRUE(s.surrendered);
  EXPECT_TRUE(s.captured);
  EXPECT_EQ(s.surrender_state, kSurrendered);
  ASSERT_EQ(s.find_action(kActionSurrender), 0);
  EXPECT_TRUE(s.action_queue[1].IsEmpty());
  s.queue_action(kActionMove, -1, 0, 0);
  EXPECT_TRUE(s.action_queue[1].IsEmpty());
  s.step_action_queue();
  EXPECT_EQ(s.current_action, kActionSurrender);
  // A second surrender queues nothing new.
  s.surrender();
  EXPECT_TRUE(s.action_queue[0].IsEmpty());
}

class VehicleFrameUpdateTest : public SoldierBattle {
 protected:
  void SetUp() override {
    SoldierBattle::SetUp();
    tank_ = &AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
    gun_ = &AddGroup(1004, 0, 50.0f, 100.0f);
    Start();
  }
  soldier& Tank() { return *tank_->first_member; }
  soldier& Gun() { return *gun_->first_member; }
  full_group* tank_ = nullptr;
  full_group* gun_ = nullptr;
};

TEST_F(VehicleFrameUpdateTest, ADestroyedOrImmobilisedTankShowsItAndStops) {
  soldier& t = Tank();
  ASSERT_EQ(t.unit_kind, 2);
  vehicle& v = *t.get_vehicle();
  // The damaged models are records of the tank's own animation set.
  const int32_t set = t.base_anim_index();
  ASSERT_GT(set, 0);
  EXPECT_EQ(v.base_model_state, set);
  t.personal_destination = RwV3d{300.0f, 0.0f, 300.0f};
  t.vehicle_immobilised();
  EXPECT_EQ(v.model_state, set + 27);
  EXPECT_EQ(t.find_action(kActionImmobile), 0);
  EXPECT_EQ(t.personal_destination.x, t.position.x);
  t.step_action_queue();
  EXPECT_EQ(t.current_action, kActionImmobile);
  t.vehicle_immobilised();
  EXPECT_TRUE(t.action_queue[0].IsEmpty());
  t.vehicle_destroyed();
  EXPECT_EQ(v.model_state, set + 28);
  EXPECT_EQ(t.find_action(kActionBailOut), 0);
  t.step_action_queue();
  t.vehicle_destroyed();
  EXPECT_TRUE(t.action_queue[0].IsEmpty());
}

// A mount whose last magazine is spent fires nothing: the crewman ends the
// burst (a pause of 3 s, the representative rests) instead of resolving a
// shot every step without a round.
TEST_F(VehicleFrameUpdateTest, AGunThatRanDryEndsTheBurstAndFiresNoMore) {
  vehicle& v = *tank_->vehicle_record;
  soldier* gunner = nullptr;
  for (soldier* m = Tank().next_in_group; m && !gunner; m = m->next_in_group) {
    if (m->crew_role == 1 && IsWeaponInstanceIndex(m->weapon_slot[0])) gunner = m;
  }
  ASSERT_NE(gunner, nullptr);
  weapon_instance& gun = *weapon_instance_table[gunner->weapon_slot[0]];
  ASSERT_GE(gun.mount, 0);
  gun.magazine_rounds = 0;
  gun.loaded_type = -1;
  gun.flags = static_cast<uint8_t>(gun.flags & ~kWeaponLoaded);
  Tank().reset_actions();
  Tank().current_action = kActionRest;
  gunner->fire.reset();
  gunner->fire.firing = true;
  gunner->fire.target = -1;
  gunner->fire.ammo = 1;
  gunner->fire.bearing = v.mount_heading(gun.mount * kMountPositions + gun.mount_position);
  gunner->fire.distance = 100.0f;
  gunner->next_shot_ms = -1;
  ASSERT_TRUE(v.mount_can_bear(gunner->fire.bearing, gun.index));
  platform::Srand(5);
  gunner->crew_fire();
  EXPECT_FALSE(gunner->fire.firing);
  EXPECT_FALSE(gunner->crew_cycle_active);
  EXPECT_EQ(gunner->next_shot_ms, 3000);
  EXPECT_EQ(gunner->fire.shots, 0);
  EXPECT_EQ(Tank().find_action(kActionFire), -1);
  EXPECT_EQ(Tank().find_action(kActionRest), 0);
  // Nothing was resolved: no draw was made.
  EXPECT_EQ(battle_testing::DrawsSinceSeed(5), 0);
}

TEST_F(VehicleFrameUpdateTest, AnImmobilisedGunStopsItsTurnOrItsMove) {
  soldier& g = Gun();
  ASSERT_EQ(g.unit_kind, 1);
  g.current_action = kActionTurn;
  g.wanted_heading = 2.0f;
  g.queue_action(kActionMove, -1, 0, 0);
  g.vehicle_immobilised();
  ASSERT_EQ(g.find_action(kActionRest), 0);
  EXPECT_EQ(g.action_queue[0].arg, -91);
  EXPECT_EQ(g.wanted_heading, g.facing);
  // Any of the three moves (slow, normal, fast) ends where it stands; other
  // actions keep the destination.
  struct Case {
    int32_t action;
    bool stops;
  } cases[] = {{kActionMoveSlow - 1, false}, {kActionMoveSlow, true},      {kActionMove, true},
               {kActionMoveFast, true},      {kActionMoveFast + 1, false}, {kActionRest, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    g.current_action = c.action;
    g.personal_destination = RwV3d{0.0f, 0.0f, 0.0f};
    g.occupancy_cell = g.terrain_cell + 1;
    g.vehicle_immobilised();
    if (c.stops) {
      EXPECT_EQ(g.personal_destination.x, g.position.x);
      EXPECT_EQ(g.personal_destination.z, g.position.z);
      EXPECT_EQ(g.occupancy_cell, g.terrain_cell);
    } else {
      EXPECT_EQ(g.personal_destination.x, 0.0f);
      EXPECT_EQ(g.occupancy_cell, g.terrain_cell + 1);
    }
  }
  g.occupancy_cell = g.terrain_cell;
  // A gun is never destroyed as a vehicle.
  g.vehicle_destroyed();
  EXPECT_EQ(g.find_action(kActionBailOut), -1);
}

// The engine sound over the null audio back end, the camera at the origin.
class EngineSoundTest : public VehicleFrameUpdateTest {
 protected:
  void SetUp() override {
    VehicleFrameUpdateTest::SetUp();
    sound_ = std::make_unique<NullBattleSound>();
    ASSERT_TRUE(sound_->opened());
  }
  void TearDown() override {
    sound_.reset();
    SetBattleOptionsHooks(BattleOptionsHooks{});
    VehicleFrameUpdateTest::TearDown();
  }
  std::string LastSource() const { return sound_->backend().Last() ? sound_->backend().Last()->source : std::string(); }

  std::unique_ptr<NullBattleSound> sound_;
};

TEST_F(EngineSoundTest, ATankWithin300UnitsRumblesAndFallsSilentBeyond) {
  soldier& t = Tank();
  Put(t, 300.0f, 100.0f);
  t.engine_sound();
  EXPECT_NE(t.engine_channel, kNoEngineChannel);
  EXPECT_EQ(t.engine_sound_id, 605);
  EXPECT_NE(LastSource().find("605"), std::string::npos) << LastSource();
  // Moving: the moving sound replaces the standing one.
  t.current_action = kActionMove;
  t.engine_sound();
  EXPECT_EQ(t.engine_sound_id, 604);
  Put(t, 301.0f, 100.0f);
  t.engine_sound();
  EXPECT_EQ(t.engine_channel, kNoEngineChannel);
  EXPECT_EQ(t.engine_sound_id, 0);
  Put(t, 299.0f, 100.0f);
  t.engine_sound();
  EXPECT_EQ(t.engine_sound_id, 604);
  // The sound-effects switch off: nothing is touched.
  BattleOptionsHooks options;
  options.soundEffectsOn = [] { return false; };
  SetBattleOptionsHooks(options);
  Put(t, 301.0f, 100.0f);
  t.engine_sound();
  EXPECT_EQ(t.engine_sound_id, 604);
  // Infantry has no engine.
  soldier& crewman = *t.next_in_group;
  crewman.engine_sound();
  EXPECT_EQ(crewman.engine_channel, kNoEngineChannel);
}

}  // namespace
