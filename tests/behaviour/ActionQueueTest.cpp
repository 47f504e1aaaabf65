// The action queue, its history, animation inserts and turning, and the
// close-combat sound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NullBattleSound.h"
#include "battle/UnitTables.h"
#include "battle/VehicleTable.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "behaviour/ActionKinds.h"
#include "core/AppStep.h"
#include "core/Geometry.h"
#include "platform/win32/Time.h"
#include "support/LiveBattle.h"
#include "support/TempDir.h"

extern float RifleAnimationDurations[3];

namespace {

constexpr float kDegree = kPi / 180.0f;

class ActionQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    battle_testing::NewLiveBattle();
    battle_testing::MakeBattleGrids();
    s_ = std::make_unique<soldier>();
    s_->index = 0;
    soldier_table[0] = s_.get();
    s_->shown_condition = kConditionFit;
    s_->condition = kConditionFit;
    s_->current_action = s_->previous_action = kActionRest;
    s_->anim.stance = 2;
    s_->set_position_and_facing(RwV3d{100.0f, 0.0f, 100.0f}, 0.0f);
    App_StepMs = 100;
  }
  void TearDown() override {
    soldier_table[0] = nullptr;
    soldier_table[1] = nullptr;
    if (vehicle_) vehicle_table[0] = nullptr;
    s_.reset();
    vehicle_.reset();
    battle_testing::FreeLiveBattle();
    App_StepMs = 0;
  }

  // The kinds of the queue from the head up to the first empty entry.
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (const ActionEntry& e : s_->action_queue) {
      if (e.IsEmpty()) break;
      kinds.push_back(e.kind);
    }
    return kinds;
  }

  // Makes the soldier the representative of a vehicle of that kind with the
  // hull turn rate (degrees per second).
  vehicle& MakeVehicle(int32_t kind, float turnRate) {
    vehicle_ = std::make_unique<vehicle>();
    vehicle_table[0] = vehicle_.get();
    vehicle_->vehicle_index = 0;
    std::memcpy(&vehicle_->facts.words[29], &turnRate, sizeof turnRate);
    s_->unit_kind = kind;
    s_->vehicle = 0;
    return *vehicle_;
  }

  // The point `degrees` from north (heading 0, toward -z) around the soldier.
  RwV3d PointAt(float degrees) const {
    const float a = degrees * kDegree;
    return RwV3d{s_->position.x + 20.0f * std::sin(a), 0.0f, s_->position.z - 20.0f * std::cos(a)};
  }

  // The soldier engaged at a man (index 1) whom `shooters` men, he among
  // them, fire on.
  soldier& EngagedAtAManFiredOnBy(int32_t shooters) {
    target_ = std::make_unique<soldier>();
    target_->index = 1;
    target_->under_fire_count = shooters;
    soldier_table[1] = target_.get();
    s_->fire.target = 1;
    s_->fire.firing = true;
    return *target_;
  }

  std::unique_ptr<soldier> s_;
  std::unique_ptr<soldier> target_;
  std::unique_ptr<vehicle> vehicle_;
};

TEST_F(ActionQueueTest, QueueingRules) {
  s_->queue_action(kActionRestAim, -1, 0, 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionRest}));
  // A trailing rest gives way.
  s_->queue_action(kActionMove, -1, 0, 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionMove}));
  s_->queue_action(kActionAim, -1, 0, 0);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionMove, kActionRest}));
  s_->queue_action(kActionFire, -1, 40, 7);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionMove, kActionFire}));
  EXPECT_EQ(s_->action_queue[1].delay, 40);
  EXPECT_EQ(s_->action_queue[1].param, 7);
  // Eight at most: the ninth is refused.
  for (int32_t i = 0; i < 6; ++i) s_->queue_action(kActionCower, -1, 0, 0);
  EXPECT_EQ(Kinds().size(), 8u);
  s_->queue_action(kActionReload, -1, 0, 0);
  EXPECT_EQ(Kinds().size(), 8u);
  EXPECT_EQ(s_->find_action(kActionReload), -1);
  EXPECT_TRUE(s_->action_queue[8].IsEmpty());
  EXPECT_EQ(s_->find_action(kActionFire), 1);
  EXPECT_EQ(s_->find_action(kActionMove), 0);
}

TEST_F(ActionQueueTest, AMountedCrewmansQueueIsEmptied) {
  s_->queue_action(kActionFire, -1, 0, 0);
  s_->crew_role = 1;
  s_->queue_action(kActionReload, -1, 0, 0);
  EXPECT_TRUE(Kinds().empty());
  // And its queue never steps.
  s_->action_queue[0].kind = kActionCower;
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionRest);
}

TEST_F(ActionQueueTest, TheHeadStartsOnceItsDelaysRunOutAndGoesToTheHistory) {
  s_->queue_action(kActionCower, -1, 150, 0);
  s_->action_queue[0].spare = 9;
  s_->step_action_queue();  // 150 -> 50
  EXPECT_EQ(s_->current_action, kActionRest);
  s_->step_action_queue();  // 50 -> -50
  EXPECT_EQ(s_->current_action, kActionRest);
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionCower);
  EXPECT_EQ(s_->previous_action, kActionRest);
  EXPECT_TRUE(Kinds().empty());
  EXPECT_EQ(s_->target_memory[0].kind, kActionCower);
  EXPECT_EQ(s_->target_memory[0].delay, -50);
  EXPECT_EQ(s_->target_memory[0].spare, 9);
  // The history keeps five, newest first.
  for (int32_t k : {kActionTurn, kActionReload, kActionFire, kActionCower, kActionTurn, kActionReload}) {
    s_->queue_action(k, -1, 0, 0);
    s_->step_action_queue();
  }
  EXPECT_EQ(s_->target_memory[0].kind, kActionReload);
  EXPECT_EQ(s_->target_memory[3].kind, kActionFire);
  EXPECT_EQ(s_->target_memory[4].kind, kActionReload);
  s_->reset_actions();
  EXPECT_EQ(s_->target_memory[0].kind, -1);
}

TEST_F(ActionQueueTest, ARestBecomesAnAimedRestAfterAnAimedRest) {
  s_->current_action = kActionFire;
  s_->previous_action = kActionRestAim;
  s_->queue_action(kActionRest, -1, 0, 0);
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionRestAim);
  EXPECT_EQ(s_->previous_action, kActionFire);
}

TEST_F(ActionQueueTest, AnInsertPlaysAndPushesTheNextEntryBackByItsLength) {
  s_->queue_action(-1, kRequestStanceTransition, -750, 0);
  s_->queue_action(kActionCower, -1, 0, 0);
  EXPECT_EQ(s_->find_action_arg(kRequestStanceTransition), 0);
  s_->step_action_queue();
  EXPECT_EQ(s_->anim.forced_request, kRequestStanceTransition);
  EXPECT_EQ(s_->anim.forced_flag, 1);
  EXPECT_EQ(s_->current_action, kActionRest);
  EXPECT_EQ(s_->find_in_history(kRequestStanceTransition), 0);
  // The cower waits 750 ms in its second delay.
  EXPECT_EQ(s_->action_queue[0].delay, 0);
  EXPECT_EQ(s_->action_queue[0].delay2, 750);
  for (int32_t i = 0; i < 8; ++i) s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionRest);
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionCower);
  EXPECT_EQ(s_->anim.forced_flag, 0);
}

TEST_F(ActionQueueTest, ASurrenderedSoldierTakesOnlyDeathAndStillDies) {
  s_->surrender_state = kSurrendered;
  s_->current_action = kActionSurrender;
  s_->queue_action(kActionMove, -1, 0, 0);
  EXPECT_TRUE(Kinds().empty());
  s_->queue_action(kActionDeath, -1, 0, 0);
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionDeath);
  EXPECT_EQ(s_->previous_action, kActionDeath);
  // Once dead, the queue waits for good.
  s_->surrender_state = 0;
  s_->queue_action(kActionCower, -1, 0, 0);
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionDeath);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionCower}));
}

TEST_F(ActionQueueTest, AMoveWithoutAPathPausesAndTriesAgainLater) {
  s_->personal_destination = RwV3d{150.0f, 0.0f, 100.0f};
  s_->queue_action(kActionMove, -1, 0, 0);
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionRest);
  ASSERT_EQ(Kinds(), (std::vector<int32_t>{kActionMove}));
  EXPECT_EQ(s_->action_queue[0].delay, 3000);
}

// A move whose path request finds the soldier within 2.5 units of his
// destination - where the last cell's centre of his path leaves him, 1.77
// units from a destination on the cell's corner - is over: nothing waits
// to try it again, and he stays at rest.
TEST_F(ActionQueueTest, AMoveThatFindsTheSoldierThereEnds) {
  s_->personal_destination = RwV3d{101.25f, 0.0f, 101.25f};
  s_->current_action = kActionMove;
  s_->queue_action(kActionMove, -1, 0, 0);
  for (int32_t step = 0; step < 40; ++step) s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionRest);
  EXPECT_TRUE(Kinds().empty());
  EXPECT_EQ(s_->path_buffer, nullptr);
}

// A man engaged on his walk fires before he walks on: the walk the queue
// keeps goes behind the shot queued after it, and waits while the fire
// action runs; the next shot of the burst comes before it too. Once the
// burst is over the walk goes on. Only a shot hung long past its time gives
// way to the walk, which ends that engagement.
TEST_F(ActionQueueTest, AManEngagedOnHisWalkFiresBeforeHeWalksOn) {
  // His walk's last step: the move that goes on finds him there.
  s_->personal_destination = s_->position;
  s_->fire.firing = true;
  s_->next_shot_ms = 200;
  s_->current_action = kActionMove;
  s_->queue_action(kActionMove, -1, 0, 0);
  s_->queue_action(kActionFire, -1, 200, 0);
  s_->step_action_queue();
  // He walks on while the shot's delay runs.
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionFire, kActionMove}));
  EXPECT_EQ(s_->current_action, kActionMove);
  for (int32_t step = 0; step < 3; ++step) s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionFire);
  ASSERT_EQ(Kinds(), (std::vector<int32_t>{kActionMove}));
  // The fire action runs; the walk waits.
  for (int32_t step = 0; step < 10; ++step) s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionFire);
  EXPECT_TRUE(s_->fire.firing);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionMove}));
  // The burst's next shot, queued at the fire frame, comes first.
  s_->queue_action(kActionFire, -1, 100, 0);
  s_->step_action_queue();
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionFire, kActionMove}));
  for (int32_t step = 0; step < 2; ++step) s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionFire);
  // The burst over, the walk goes on.
  s_->fire.firing = false;
  s_->step_action_queue();
  EXPECT_EQ(s_->target_memory[0].kind, kActionMove);
  EXPECT_EQ(s_->find_action(kActionMove), -1);

  // A shot hung long past its time: the walk takes over and ends the
  // engagement, its target no longer counted as fired on by him.
  const soldier& target = EngagedAtAManFiredOnBy(1);
  s_->current_action = kActionFire;
  s_->next_shot_ms = -6000;
  s_->queue_action(kActionMove, -1, 0, 0);
  s_->step_action_queue();
  EXPECT_FALSE(s_->fire.firing);
  EXPECT_EQ(target.under_fire_count, 0);
  EXPECT_EQ(s_->target_memory[0].kind, kActionMove);
}

// A new order's move ends the engagement under way where it is given: the
// target's count of shooters is released and let go, the fire pause
// begins; the shot that waited is no shot once it comes up.
TEST_F(ActionQueueTest, ANewOrdersMoveDropsTheEngagementAndReleasesTheCount) {
  const soldier& target = EngagedAtAManFiredOnBy(2);
  s_->next_shot_ms = 300;
  s_->queue_action(kActionFire, -1, 300, 0);
  s_->move_to(RwV3d{140.0f, 0.0f, 100.0f}, 1, 1, 0);
  EXPECT_FALSE(s_->fire.firing);
  EXPECT_EQ(target.under_fire_count, 1);
  EXPECT_EQ(s_->fire.target, -1);
  EXPECT_EQ(s_->fire.previous_target, 1);
  EXPECT_EQ(s_->next_shot_ms, 3000);
  for (int32_t step = 0; step < 5; ++step) {
    s_->step_action_queue();
    EXPECT_NE(s_->current_action, kActionFire);
  }
}

TEST_F(ActionQueueTest, AnImmobilisedTankDoesNotMove) {
  MakeVehicle(2, 30.0f).immobilised = true;
  s_->queue_action(kActionMove, -1, 0, 0);
  s_->step_action_queue();
  EXPECT_EQ(s_->current_action, kActionRest);
  EXPECT_EQ(s_->previous_action, kActionMove);
  EXPECT_TRUE(Kinds().empty());
}

TEST_F(ActionQueueTest, InfantryTurnsAtOnceBelowEighteenDegreesElseByATimedTurn) {
  RifleAnimationDurations[2] = 1.6f;
  EXPECT_EQ(s_->face_point(PointAt(15.0f), 0), 0);
  EXPECT_NEAR(s_->facing, 15.0f * kDegree, 1e-4f);
  EXPECT_TRUE(Kinds().empty());
  // 90 degrees standing: half the turn animation and 300 ms.
  EXPECT_NEAR(s_->face_point(PointAt(105.0f), 0), 1100, 1);
  // The turn, its timed entry and the rest after it.
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionTurn, -1, kActionRest}));
  EXPECT_EQ(s_->action_queue[1].arg, kRequestTurning);
  EXPECT_NEAR(s_->action_queue[1].delay, 1100, 1);
  EXPECT_NEAR(s_->wanted_heading, 105.0f * kDegree, 1e-4f);
  EXPECT_NEAR(s_->facing, 15.0f * kDegree, 1e-4f);
  RifleAnimationDurations[2] = 0.0f;
}

// A soldier turned with nothing queued after the turn (a team turned toward
// its defended point) turns for the turn's time and then rests; it does not
// stay turning for good.
TEST_F(ActionQueueTest, AnInfantryTurnEndsInARestOnceItsTimeHasRun) {
  RifleAnimationDurations[2] = 1.6f;
  const int32_t t = s_->face_point(PointAt(90.0f), 0);
  ASSERT_NEAR(t, 1100, 1);
  int32_t turningMs = 0;
  for (int32_t step = 0; step < 40; ++step) {
    s_->step_action_queue();
    if (s_->current_action == kActionTurn) turningMs += App_StepMs;
  }
  EXPECT_EQ(s_->current_action, kActionRest);
  EXPECT_EQ(s_->previous_action, kActionTurn);
  EXPECT_TRUE(Kinds().empty());
  // Turning from the step that took the turn until its time had run.
  EXPECT_GE(turningMs, t);
  EXPECT_LE(turningMs, t + 3 * App_StepMs);
  RifleAnimationDurations[2] = 0.0f;
}

// What the caller queues right after the turn (an aimed rest, a shot) waits
// until the turn is done instead of cutting it short.
TEST_F(ActionQueueTest, WhatIsQueuedAfterAnInfantryTurnWaitsForIt) {
  RifleAnimationDurations[2] = 1.6f;
  for (const int32_t next : {kActionRestAim, kActionCower}) {
    SCOPED_TRACE(next);
    s_->reset_actions();
    s_->set_position_and_facing(s_->position, 0.0f);
    s_->current_action = kActionRest;
    const int32_t t = s_->face_point(PointAt(90.0f), 0);
    s_->queue_action(next, -1, 0, 0);
    int32_t steps = 0;
    while (s_->current_action != (next == kActionRestAim ? kActionRest : next) || steps == 0) {
      s_->step_action_queue();
      if (++steps > 40) break;
    }
    EXPECT_GE(steps * App_StepMs, t);
    EXPECT_LE(steps * App_StepMs, t + 3 * App_StepMs);
  }
  RifleAnimationDurations[2] = 0.0f;
}

TEST_F(ActionQueueTest, TurningAcrossNorthTakesTheShortWay) {
  s_->set_position_and_facing(s_->position, 350.0f * kDegree);
  RifleAnimationDurations[2] = 1.0f;
  // 20 degrees, toward increasing headings.
  EXPECT_NEAR(s_->face_point(PointAt(10.0f), 0), 411, 1);
  EXPECT_EQ(s_->anim.turn_left, 0);
  s_->reset_actions();
  EXPECT_NEAR(s_->face_point(PointAt(300.0f), 0), 577, 1);
  EXPECT_EQ(s_->anim.turn_left, 1);
  RifleAnimationDurations[2] = 0.0f;
}

TEST_F(ActionQueueTest, HeavyWeaponCrewsTurnAtOnceAndTheFallenNotAtAll) {
  s_->anim_set = 11;
  EXPECT_EQ(s_->face_point(PointAt(120.0f), 0), 0);
  EXPECT_NEAR(s_->facing, 120.0f * kDegree, 1e-4f);
  // Set 9 turns at once except while moving.
  s_->anim_set = 9;
  EXPECT_EQ(s_->face_point(PointAt(200.0f), 0), 0);
  EXPECT_GT(s_->face_point(PointAt(300.0f), 21), 0);
  s_->anim_set = 0;
  s_->shown_condition = kConditionIncapacitated;
  const float before = s_->facing;
  EXPECT_EQ(s_->face_point(PointAt(10.0f), 0), 0);
  EXPECT_EQ(s_->facing, before);
}

TEST_F(ActionQueueTest, ATankTurnsAtItsHullRateOnceAndNotBelowADegree) {
  MakeVehicle(2, 30.0f);
  EXPECT_EQ(s_->face_point(PointAt(0.9f), 0), 0);
  EXPECT_TRUE(Kinds().empty());
  // 90 degrees at 30 degrees a second: 3 s, then the insert that rests.
  const int32_t t = s_->face_point(PointAt(90.0f), 0);
  EXPECT_NEAR(t, 3000, 1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionTurn, -1}));
  EXPECT_EQ(s_->action_queue[1].arg, kRequestTurning);
  EXPECT_EQ(s_->action_queue[1].delay, t);
  // A turn already queued: nothing more.
  EXPECT_EQ(s_->face_point(PointAt(180.0f), 0), 0);
  EXPECT_EQ(Kinds().size(), 2u);
  // No rate, no turn; a destroyed tank does not turn.
  s_->reset_actions();
  MakeVehicle(2, 0.0f);
  EXPECT_EQ(s_->face_point(PointAt(90.0f), 0), 0);
  MakeVehicle(2, 30.0f).destroyed = true;
  EXPECT_EQ(s_->face_point(PointAt(90.0f), 0), 0);
  EXPECT_TRUE(Kinds().empty());
}

TEST_F(ActionQueueTest, ACarrierTurnsByItsHalfTurnTime) {
  vehicle& v = MakeVehicle(1, 45.0f);
  EXPECT_EQ(s_->face_point(PointAt(1.5f), 0), 0);
  // Without a half-turn time of its own: as long as its turn on the spot
  // takes for 180 degrees (14 s), whatever its hull rate.
  EXPECT_NEAR(s_->face_point(PointAt(90.0f), 0), 7000, 2);
  s_->reset_actions();
  v.half_turn_time = 1.0f;
  EXPECT_NEAR(s_->face_point(PointAt(90.0f), 0), 500, 1);
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kActionTurn, -1}));
}

TEST_F(ActionQueueTest, TheTurretTakesTheAimOfATankThatAimsItsGun) {
  vehicle& v = MakeVehicle(2, 30.0f);
  RwFrame* frame = reinterpret_cast<RwFrame*>(&v);  // any non-null frame: only its presence is read
  v.turret_frame = frame;
  const RwV3d point = PointAt(90.0f);
  EXPECT_EQ(s_->face_point(point, 100), 0);
  EXPECT_TRUE(Kinds().empty());
  EXPECT_NEAR(v.turret_wanted, 90.0f * kDegree, 1e-4f);
  EXPECT_EQ(v.turret_points[1].x, point.x);
  s_->aim_turret(PointAt(45.0f), 2);
  EXPECT_NEAR(v.mount_positions[2].mount_wanted, 45.0f * kDegree, 1e-4f);
  // Less than a degree off the hull: no new aim.
  s_->aim_turret(PointAt(0.5f), 3);
  EXPECT_EQ(v.mount_positions[3].mount_wanted, 0.0f);
  v.turret_frame = nullptr;
}

// The close-combat sound heard over the null audio back end, from the demo
// install's effects, on a clock of the test's own.
class CloseCombatSoundTest : public ActionQueueTest {
 protected:
  void SetUp() override {
    ActionQueueTest::SetUp();
    platform::SetTestClock([this] { return nowMs_ * 1000; });
    s_->set_position_and_facing(RwV3d{20.0f, 0.0f, 20.0f}, 0.0f);
  }
  void TearDown() override {
    platform::ResetTestClock();
    ActionQueueTest::TearDown();
  }

  uint64_t nowMs_ = 1000;
  testing_support::ScopedCurrentDir inDemo_{TAVO_DEMO_DIR};
  behaviour_testing::NullBattleSound sound_;
};

// The blow is heard once as close combat starts, and falls silent when its
// one pass is over.
TEST_F(CloseCombatSoundTest, TheCloseCombatSoundPlaysOnce) {
  ASSERT_TRUE(sound_.opened());
  s_->queue_action(kActionCloseCombat, -1, 0, 0);
  for (int32_t step = 0; step < 3 && s_->current_action != kActionCloseCombat; ++step) s_->step_action_queue();
  ASSERT_EQ(s_->current_action, kActionCloseCombat);
  std::vector<audio::NullVoice> blows;
  for (const audio::NullVoice& v : sound_.backend().voices()) {
    if (v.source.find("801") != std::string::npos) blows.push_back(v);
  }
  ASSERT_EQ(blows.size(), 1u);
  ASSERT_GT(blows[0].durationMs, 0u);
  EXPECT_TRUE(sound_.backend().IsPlaying(blows[0].id));
  nowMs_ += blows[0].durationMs + 1;
  EXPECT_FALSE(sound_.backend().IsPlaying(blows[0].id)) << "passes after the first: " << blows[0].loops;
}

}  // namespace
