// The end of an animation, worked case by case: what each family of
// animation numbers queues and plays next (and the run-time draws the next
// animation's variant takes), the vehicle kinds, a destroyed vehicle's
// animation, and which way the clock moves a model's animation time.
#include <gtest/gtest.h>

#include <vector>

#include "battle/AnimationDatabase.h"
#include "behaviour/ActionKinds.h"
#include "core/AppStep.h"
#include "platform/kit/HAnimHierarchy.h"
#include "visuals/UnitTestSupport.h"

namespace {

using effecttest::DrawsMade;
using effecttest::RandSequence;
using unittest::UnitTest;

class AnimationEnd : public UnitTest {
 protected:
  void SetUp() override { App_StepSeconds = 0.035f; }
  // Binds number n of the soldier's set and makes it the current number.
  static void Bind(soldier& s, int32_t n) {
    s.play_animation(n, -1);
    s.anim.current_anim_number = n;
  }
};

struct EndCase {
  const char* what;
  int32_t number;    // the animation that ends
  int32_t stance;    // before
  int32_t previous;  // previous stance
  int32_t action;    // current action
  uint32_t seed;     // run-time generator
  int32_t next;      // the number played afterwards
  int32_t draws;
  int32_t stanceAfter;
  std::vector<std::pair<int32_t, int32_t>> queue;  // (kind, arg) of the queued entries
  std::vector<int32_t> delays;
};

// A rifleman of set 0. The move variants are drawn as rand() mod 3: seed 1
// draws 41 (41 mod 3 = 2), seed 6 draws 58 (1), seed 8 draws 64 (1), seed 9
// draws 68 (2). Moves by stance: prone 25, 142, 143; crouching 2, 138,
// 139; standing 19, 140, 141.
TEST_F(AnimationEnd, EachFamilyQueuesItsActionAndPlaysItsNext) {
  const EndCase cases[] = {
      // A wound while moving: move on (time 1) and walk, crouching 139.
      {"wound, moving", 70, 1, 1, kActionMove, 1, 139, 1, 1, {{kActionMove, -1}}, {1}},
      // A wound otherwise: rest, and stay on its last frame.
      {"wound, resting", 85, 2, 2, kActionRest, 1, 85, 0, 2, {{kActionRest, -1}}, {0}},
      // Over a wall from prone: lie down again (the transition insert and
      // its rest, the rest giving way to the move), then crawl, prone 142.
      {"over a wall",
       53,
       1,
       0,
       kActionMove,
       6,
       142,
       1,
       0,
       {{-1, kRequestStanceTransition}, {kActionMove, -1}},
       {-750, 1}},
      // Into a window, not from prone: no stance change; standing 141.
      {"into a window", 54, 2, 1, kActionMove, 9, 141, 1, 2, {{kActionMove, -1}}, {1}},
      // Out of a trench, prone: 142.
      {"trench", 58, 0, 0, kActionMove, 8, 142, 1, 0, {{kActionMove, -1}}, {1}},
      // Reload ends in aim and aim in the rest aim; the queue keeps both as
      // rests. Neither has a follow-up.
      {"reload", 47, 2, 2, kActionReload, 1, 47, 0, 2, {{kActionRest, -1}}, {0}},
      {"aim", 43, 2, 2, kActionAim, 1, 43, 0, 2, {{kActionRest, -1}}, {0}},
      // A move's rest: rest, and its follow-up 1 (rest) plays as itself.
      {"to rest", 3, 1, 1, kActionMove, 1, 1, 0, 1, {{kActionRest, -1}}, {0}},
      // A fire rest: nothing but its follow-up 1.
      {"fire rest", 29, 0, 0, kActionRest, 1, 1, 0, 0, {}, {}},
      // A death outside the death action: nothing, no follow-up.
      {"death", 13, 1, 1, kActionRest, 1, 13, 0, 1, {}, {}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    soldier& s = AddInfantry(0, 1001);
    s.anim.stance = c.stance;
    s.anim.previous_stance = c.previous;
    s.current_action = c.action;
    Bind(s, c.number);
    ASSERT_EQ(s.anim.current_anim_id, c.number);
    const std::vector<int32_t> sequence = RandSequence(c.seed, 3);
    s.on_animation_step();
    EXPECT_EQ(DrawsMade(sequence), c.draws);
    EXPECT_EQ(s.anim.current_anim_number, c.next);
    EXPECT_EQ(s.anim.stance, c.stanceAfter);
    for (size_t i = 0; i < c.queue.size(); ++i) {
      EXPECT_EQ(s.action_queue[i].kind, c.queue[i].first) << "entry " << i;
      EXPECT_EQ(s.action_queue[i].arg, c.queue[i].second) << "entry " << i;
      EXPECT_EQ(s.action_queue[i].delay, c.delays[i]) << "entry " << i;
    }
    EXPECT_TRUE(s.action_queue[c.queue.size()].IsEmpty()) << "nothing more queued";
  }
}

// The end of a fire or a throw at a point, by weapon class and burst. A
// fire animation's round went at its fire frame, where the burst counted it
// and its shot was judged: its end only closes the burst after its last
// round, or when no round went while the man is still engaged (his weapon
// empty). A throw counts and judges its shot at its end.
TEST_F(AnimationEnd, FireAndThrowCountTheirBursts) {
  struct Case {
    int32_t number;
    int32_t weaponClass;
    int32_t burst;
    int32_t shotsBefore;  // rounds of the burst gone, this animation's among them
    bool roundWent;       // this animation's round went at its fire frame
    int32_t fireEntries;  // fire actions queued
    int32_t shotsAfter;
    bool firingAfter;
    bool draws;  // a shot was judged here
  };
  const Case cases[] = {
      // Fire: the burst's last round closes it; below it the burst goes on.
      {10, 0, 1, 1, true, 0, 0, false, false},
      {10, 0, 3, 1, true, 0, 1, true, false},
      {10, 4, 1, 1, true, 0, 0, false, false},
      {10, 7, 3, 3, true, 0, 0, false, false},
      // No round went, the man still engaged: his burst ends.
      {10, 0, 3, 1, false, 0, 0, false, false},
      // A throw: counter + 1 and always one shot; at the burst the end.
      {8, 0, 1, 0, false, 0, 0, false, true},
      {8, 0, 3, 0, false, 1, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "number " << c.number << " class " << c.weaponClass << " burst " << c.burst
                                    << (c.roundWent ? ", round gone" : ""));
    soldier& s = AddInfantry(0, 1001);
    s.anim.stance = 1;
    Bind(s, c.number);
    s.current_action = kActionFire;
    s.fire.firing = true;
    s.fire.target = -1;
    s.fire.weapon_class = c.weaponClass;
    s.burst = c.burst;
    s.fire.shots = c.shotsBefore;
    s.anim.fired = c.roundWent;
    const std::vector<int32_t> sequence = RandSequence(3, 40);
    s.on_animation_step();
    EXPECT_EQ(DrawsMade(sequence) > 0, c.draws);
    int32_t fireEntries = 0;
    for (const ActionEntry& e : s.action_queue) fireEntries += e.kind == kActionFire ? 1 : 0;
    EXPECT_EQ(fireEntries, c.fireEntries);
    EXPECT_EQ(s.fire.shots, c.shotsAfter);
    EXPECT_EQ(s.fire.firing, c.firingAfter);
  }
}

// A blow's end: no longer engaging, the soldier stops (the target's
// under-fire count stays); engaging a target that is down or has given up,
// it ceases fire (the count drops by one).
TEST_F(AnimationEnd, HandToHandEndsWhenTheFightIsOver) {
  soldier& s = AddInfantry(0, 1001);
  soldier& target = AddInfantry(0, 1001, 4);
  s.anim.stance = 1;
  target.under_fire_count = 3;
  struct Case {
    bool engage;
    int32_t condition;
    bool surrendered;
    int32_t count;
  };
  const Case cases[] = {
      {false, kConditionFit, false, 3}, {true, kConditionDead, false, 2}, {true, kConditionFit, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "engage " << c.engage << " condition " << c.condition);
    Bind(s, 36);
    s.engage = c.engage;
    s.fire.firing = true;
    s.fire.target = target.index;
    s.next_shot_ms = 0;
    s.burst = 3;  // a fight that would go on
    s.fire.shots = 0;
    target.condition = c.condition;
    target.surrendered = c.surrendered;
    s.on_animation_step();
    EXPECT_FALSE(s.fire.firing);
    EXPECT_EQ(s.next_shot_ms, 3000);
    EXPECT_EQ(target.under_fire_count, c.count);
    EXPECT_EQ(s.fire.shots, 0) << "no blow";
  }
}

// A turn's follow-up waits while the soldier moves on.
TEST_F(AnimationEnd, ATurnEndsWithoutItsFollowUpWhileMoving) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  Bind(s, 5);
  anim_record& turn = anim_data_base[s.current_anim_record];
  const int32_t kept = turn.words[kAnimFollowUp];
  turn.words[kAnimFollowUp] = 1;
  for (int32_t action : {kActionMoveSlow, kActionMove, kActionMoveFast}) {
    s.current_action = action;
    s.on_animation_step();
    EXPECT_EQ(s.anim.current_anim_number, 5) << action;
  }
  s.current_action = kActionTurn;
  s.on_animation_step();
  EXPECT_EQ(s.anim.current_anim_number, 1);
  turn.words[kAnimFollowUp] = kept;
}

// The end of a fire animation by vehicle kind.
TEST_F(AnimationEnd, AVehiclesFireEndsInRest) {
  // Kind 2: the queue starts again with a rest, which becomes the current
  // action at once, and the rest animation (request 208: 1 for a vehicle,
  // no draw) plays.
  soldier& tank = AddVehicleUnit(0, 2);
  tank.anim.stance = 1;
  tank.current_action = kActionFire;
  tank.queue_action(kActionMove, -1, 0, 0);
  Bind(tank, 10);
  std::vector<int32_t> sequence = RandSequence(4, 2);
  tank.on_animation_step();
  EXPECT_EQ(DrawsMade(sequence), 0);
  EXPECT_EQ(tank.action_queue[0].kind, kActionRest);
  EXPECT_TRUE(tank.action_queue[1].IsEmpty()) << "the move is gone";
  EXPECT_EQ(tank.current_action, kActionRest);
  EXPECT_EQ(tank.previous_action, kActionFire);
  EXPECT_EQ(tank.anim.current_anim_number, 1);
  // Kind 1: a rest after what is queued; the action stays; the record's
  // follow-up (1) plays.
  soldier& carrier = AddVehicleUnit(1, 1);
  carrier.anim.stance = 1;
  carrier.current_action = kActionFire;
  carrier.queue_action(kActionMove, -1, 0, 0);
  Bind(carrier, 10);
  const int32_t followUp = anim_data_base[carrier.current_anim_record].words[kAnimFollowUp];
  ASSERT_EQ(followUp, 1);
  sequence = RandSequence(4, 2);
  carrier.on_animation_step();
  EXPECT_EQ(DrawsMade(sequence), 0);
  EXPECT_EQ(carrier.action_queue[0].kind, kActionMove);
  EXPECT_EQ(carrier.action_queue[1].kind, kActionRest);
  EXPECT_EQ(carrier.current_action, kActionFire);
  EXPECT_EQ(carrier.anim.current_anim_number, 1);
  // A turreted vehicle's throw while its turret still turns: a rest, no shot.
  tank.reset_actions();
  tank.current_action = kActionFire;
  vehicle_table[tank.vehicle]->turret_wanted = 1.0f;
  tank.fire.shots = 0;
  tank.anim.current_anim_number = 8;
  tank.on_animation_step();
  EXPECT_EQ(tank.action_queue[0].kind, kActionRest);
  EXPECT_EQ(tank.fire.shots, 0);
}

// A tank's fire request by its vehicle's state; the end of the destroyed
// tank's animation shows it destroyed.
TEST_F(AnimationEnd, ADestroyedTankPlaysItsLastAnimation) {
  struct Case {
    int32_t kind;
    bool immobilised;
    bool destroyed;
    int32_t number;
  };
  const Case cases[] = {{2, false, false, 10}, {2, true, false, 28}, {2, true, true, 29}, {1, true, true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " immobilised " << c.immobilised << " destroyed "
                                    << c.destroyed);
    soldier& tank = AddVehicleUnit(c.kind == 2 ? 0 : 1, c.kind);
    tank.anim.stance = 1;
    tank.shown_condition = kConditionFit;
    vehicle& v = *vehicle_table[tank.vehicle];
    v.immobilised = c.immobilised;
    v.destroyed = c.destroyed;
    tank.current_action = kActionFire;
    tank.active_weapon_slot = 0;  // the gun
    tank.update_animation();
    EXPECT_EQ(tank.anim.current_anim_number, c.number);
    tank.reset_actions();
    tank.on_animation_step();
    EXPECT_EQ(tank.shown_condition, c.number == 29 ? 3 : kConditionFit);
  }
  // Number 29 ends without that effect for infantry.
  soldier& rifleman = AddInfantry(0, 1001);
  rifleman.anim.stance = 0;
  rifleman.shown_condition = kConditionFit;
  Bind(rifleman, 29);
  rifleman.on_animation_step();
  EXPECT_EQ(rifleman.shown_condition, kConditionFit);
}

// The clock moves the model's animation time forwards when the record's
// forward flag plus the selector is not 0; the selector is the drive
// direction while the soldier moves, 1 otherwise.
TEST_F(AnimationEnd, TheSelectorTurnsTheClockBackOnlyWhenTheSumIsZero) {
  struct Case {
    int32_t forward;
    bool moving;
    int32_t drive;
    float step;  // the change of the model's animation time
  };
  const Case cases[] = {
      {1, false, -1, 0.035f},  // 1 + 1
      {1, true, 1, 0.035f},    // 1 + 1
      {1, true, -1, -0.035f},  // 1 - 1: a vehicle reversing
      {0, false, -1, 0.035f},  // 0 + 1
      {0, true, -1, 0.035f},   // 0 - 1
      {0, true, 0, -0.035f},   // 0 + 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "forward " << c.forward << " moving " << c.moving << " drive " << c.drive);
    soldier& s = AddInfantry(0, 1001);
    s.anim.stance = 2;
    Bind(s, 41);
    RpHAnimHierarchy* h = s.model_slots[s.current_model].hierarchy;
    ASSERT_NE(h, nullptr);
    ASSERT_GT(s.anim.duration, 1.0f);
    RpHAnimHierarchySetCurrentAnimTime(h, 0.5f);
    s.anim.forward = c.forward;
    s.moving = c.moving;
    s.anim.play_override = c.drive;
    s.advance_animation(0.0f);
    EXPECT_NEAR(h->currentTime, 0.5f + c.step, 1e-5f);
  }
}

}  // namespace
