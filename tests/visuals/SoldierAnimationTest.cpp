// Soldier animation: the resolution table with its draws, the per-tick
// request of each action, the stance change, the bind and its visibility,
// the animation clock, the pose with its fire frame and flash, the
// follow-ups at an animation's end, and the appearance picks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "battle/AnimationDatabase.h"
#include "battle/scenario.h"
#include "battle/weapon_instance.h"
#include "behaviour/ActionKinds.h"
#include "behaviour/RoundWatch.h"
#include "core/AppStep.h"
#include "platform/kit/Atomic.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Random.h"
#include "platform/win32/Debug.h"
#include "visuals/TracerControllerClass.h"
#include "visuals/UnitModels.h"
#include "visuals/UnitTestSupport.h"
#include "world/EnvironmentSystem.h"

namespace {

using effecttest::RandSequence;
using unittest::UnitTest;

// ---- Resolution ----

struct ResolveCase {
  int32_t request;
  int32_t stance;
  int32_t vehicleKind;  // unit_kind
  int32_t animSet;
  int32_t current;  // current_anim_number
  int32_t want;     // number; -1: one drawn from `choices`
  std::vector<int32_t> choices;
  int32_t draws;  // rand() draws made
};

class Resolve : public UnitTest {
 protected:
  // The number the request resolves to, and how many draws it took.
  std::pair<int32_t, int32_t> Run(const ResolveCase& c, uint32_t seed, int32_t* firstDraw = nullptr) {
    soldier& s = *soldier_;
    s.unit_kind = c.vehicleKind;
    s.anim_set = c.animSet;
    s.anim.stance = c.stance;
    s.anim.current_anim_number = c.current;
    const std::vector<int32_t> values = RandSequence(seed, 4);
    if (firstDraw) *firstDraw = values[0];
    const int32_t id = s.anim.ResolveRequest(s, c.request);
    const int32_t next = platform::Rand();
    int32_t draws = 0;
    while (draws < 4 && values[static_cast<size_t>(draws)] != next) ++draws;
    return {id - s.base_anim_index(), draws};
  }

  void SetUp() override {
    soldier_ = &AddInfantry(0, 1001);
    AddVehicleUnit(0, 2);
  }
  soldier* soldier_ = nullptr;
};

TEST_F(Resolve, TheTableOfRequests) {
  const ResolveCase cases[] = {
      // Moves: a vehicle always walks; infantry keeps a move it plays, else draws.
      {19, 2, 1, 0, -1, 2, {}, 0},
      {15, 0, 0, 0, 142, 142, {}, 0},
      {2, 0, 0, 0, 1, -1, {25, 142, 143}, 1},
      {2, 1, 0, 0, 1, -1, {2, 138, 139}, 1},
      {2, 2, 0, 0, 1, -1, {19, 140, 141}, 1},
      {26, 0, 0, 0, 1, 26, {}, 0},
      {26, 2, 0, 0, 1, 20, {}, 0},
      {207, 0, 0, 0, 1, 30, {}, 0},
      {207, 2, 2, 0, 1, 5, {}, 0},
      {47, 0, 0, 0, 1, 33, {}, 0},
      {8, 2, 0, 0, 1, 48, {}, 0},
      {8, 2, 1, 0, 1, 8, {}, 0},
      {11, 0, 0, 0, 1, 29, {}, 0},
      {11, 0, 2, 0, 1, 1, {}, 0},
      {14, 2, 0, 0, 1, 18, {}, 0},
      {14, 2, 2, 0, 1, 2, {}, 0},
      {14, 2, 1, 0, 1, 18, {}, 0},
      {121, 0, 0, 1, 1, 122, {}, 0},
      {123, 2, 0, 3, 1, 1, {}, 0},
      {197, 1, 0, 0, 1, 29, {}, 0},
      {198, 1, 0, 0, 1, 13, {}, 0},
      {199, 0, 0, 0, 1, 111, {}, 0},
      {199, 0, 0, 0, 112, 112, {}, 0},
      {199, 2, 1, 0, 1, 1, {}, 0},
      {200, 1, 0, 0, 1, 103, {}, 0},
      {200, 1, 0, 0, 106, 106, {}, 0},
      {200, 1, 2, 0, 1, 9, {}, 0},
      {202, 0, 0, 0, 1, 27, {}, 0},
      {202, 0, 0, 0, 43, 43, {}, 0},
      {202, 2, 0, 0, 1, 43, {}, 0},
      {203, 0, 0, 0, 1, 28, {}, 0},
      {203, 2, 0, 0, 1, 44, {}, 0},
      {203, 2, 1, 0, 1, 10, {}, 0},
      {203, 2, 2, 0, 1, 10, {}, 0},
      {204, 0, 0, 0, 1, -1, {87, 88, 89, 90, 91, 92, 93, 94, 95, 96}, 1},
      {204, 2, 0, 0, 1, -1, {77, 78, 79, 80, 81, 82, 83, 84, 85, 86}, 1},
      {204, 1, 0, 0, 1, -1, {67, 68, 69, 70, 71, 72, 73, 74}, 1},
      {204, 1, 0, 0, 70, 70, {}, 0},
      {205, 0, 0, 0, 1, 63, {}, 0},
      {205, 2, 0, 0, 1, 60, {}, 0},
      {205, 2, 0, 0, 64, 64, {}, 0},
      {208, 0, 1, 0, 1, 1, {}, 0},
      {208, 1, 0, 0, 130, 130, {}, 0},
      {208, 0, 0, 0, 60, -1, {22, 133, 134, 135, 136, 137}, 1},
      {208, 2, 0, 0, 60, -1, {41, 128, 129, 130, 131, 132}, 1},
      {209, 1, 0, 0, 1, -1, {36, 37, 38, 66}, 1},
      {209, 1, 0, 0, 66, 66, {}, 0},
      {211, 2, 0, 0, 1, 46, {}, 0},
      {211, 0, 0, 0, 1, -1, {35, 39}, 1},
      {211, 1, 0, 0, 1, -1, {12, 13}, 1},
      {211, 1, 0, 0, 39, 39, {}, 0},
      {211, 0, 2, 0, 1, 12, {}, 0},
      {150, 1, 0, 0, 1, 150, {}, 0},
      // Before the first placement a stance choice gives the request back.
      {208, -1, 0, 0, 60, 208, {}, 0},
  };
  uint32_t seed = 1;
  for (const ResolveCase& c : cases) {
    int32_t firstDraw = 0;
    const auto [number, draws] = Run(c, seed++, &firstDraw);
    SCOPED_TRACE(testing::Message() << "request " << c.request << " stance " << c.stance << " kind " << c.vehicleKind
                                    << " set " << c.animSet << " current " << c.current);
    EXPECT_EQ(draws, c.draws);
    if (c.want >= 0) {
      EXPECT_EQ(number, c.want);
    } else {
      EXPECT_NE(std::find(c.choices.begin(), c.choices.end(), number), c.choices.end()) << number;
    }
  }
}

TEST_F(Resolve, VariantsFollowTheDraw) {
  int32_t r = 0;
  const auto [rest, d1] = Run({208, 1, 0, 0, 60, -1, {}, 1}, 77, &r);
  const int32_t rests[6] = {1, 17, 124, 125, 126, 127};
  EXPECT_EQ(rest, rests[r % 6]);
  const auto [wound, d2] = Run({204, 1, 0, 0, 1, -1, {}, 1}, 78, &r);
  EXPECT_EQ(wound, 67 + (r & 7));
  soldier_->current_action = 21;
  const auto [moving, d3] = Run({204, 1, 0, 0, 1, -1, {}, 1}, 79, &r);
  EXPECT_EQ(moving, (r & 1) == 0 ? 75 : 76);
  // A blow by the draw's low two bits, each of the four met.
  soldier_->current_action = 1;
  const int32_t blows[4] = {36, 37, 38, 66};
  bool met[4] = {false, false, false, false};
  for (uint32_t seed = 80; seed < 200; ++seed) {
    const auto [blow, d4] = Run({209, 1, 0, 0, 1, -1, {}, 1}, seed, &r);
    EXPECT_EQ(blow, blows[r & 3]) << seed;
    met[r & 3] = true;
  }
  for (bool m : met) EXPECT_TRUE(m);
}

TEST_F(Resolve, StanceTransitionsAndTheRestFromAim) {
  soldier& s = *soldier_;
  struct Change {
    int32_t from, to, number;
  };
  const Change changes[] = {{0, 2, 23}, {1, 2, 40}, {2, 1, 42}, {1, 0, 21}, {2, 0, 21}, {0, 1, 23}};
  for (const Change& c : changes) {
    s.anim.previous_stance = c.from;
    s.anim.stance = c.to;
    EXPECT_EQ(s.anim.ResolveRequest(s, 210) - s.base_anim_index(), c.number) << c.from << " to " << c.to;
  }
  s.anim.stance = 2;
  s.anim.pending_stance = -1;
  EXPECT_EQ(s.anim.ResolveRequest(s, 201), 45);
  s.anim.pending_stance = 2;
  s.anim.previous_stance = 0;
  EXPECT_EQ(s.anim.ResolveRequest(s, 201), 29);
}

TEST_F(Resolve, InsertedActionsByObstacle) {
  soldier& s = *soldier_;
  s.anim.stance = 0;
  const std::pair<int32_t, int32_t> cases[] = {{53, 53}, {55, 53}, {54, 54}, {56, 58}, {57, 59}, {99, 206}};
  for (auto [code, number] : cases) {
    s.anim.obstacle_code = code;
    EXPECT_EQ(s.anim.ResolveRequest(s, 206), number) << code;
  }
  s.anim.stance = 2;
  s.anim.obstacle_code = 56;
  EXPECT_EQ(s.anim.ResolveRequest(s, 206), 56);
  s.anim.obstacle_code = 204;
  const int32_t wound = s.anim.ResolveRequest(s, 206);
  EXPECT_GE(wound, 77);
  EXPECT_LE(wound, 86);
}

TEST_F(Resolve, ASetOfKindSixteenStartsAtItsOwnBase) {
  soldier& s = *soldier_;
  s.anim_set = 16;
  EXPECT_EQ(s.base_anim_index(), 16000);
  s.anim_set = 3;
  EXPECT_EQ(s.base_anim_index(), 1500);
}

// ---- Stance changes ----

TEST_F(UnitTest, StanceChangesQueueTheTransition) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  StanceState::ChangeStance(s, 2);
  EXPECT_EQ(s.anim.stance, 2);
  EXPECT_EQ(s.anim.previous_stance, 1);
  EXPECT_EQ(s.anim.pending_stance, 2);
  // An animation insert (no kind) carrying the transition request.
  const int32_t insert = s.find_action_arg(210);
  ASSERT_GE(insert, 0);
  EXPECT_EQ(s.action_queue[insert].kind, -1);
  EXPECT_EQ(s.action_queue[insert].delay, -750);
  EXPECT_EQ(s.action_queue[insert + 1].kind, 1);
  // The same stance changes nothing.
  StanceState::ChangeStance(s, 2);
  EXPECT_EQ(s.anim.pending_stance, -1);
  EXPECT_TRUE(s.action_queue[insert + 2].IsEmpty());
}

TEST_F(UnitTest, SomeSetsOnlyCrouchAndNobodyLiesInWater) {
  soldier& gunner = AddInfantry(5, 1001);
  gunner.anim.stance = 1;
  StanceState::ChangeStance(gunner, 0);
  StanceState::ChangeStance(gunner, 2);
  EXPECT_EQ(gunner.anim.stance, 1);
  soldier& rifle = AddInfantry(0, 1001);
  rifle.anim.stance = 1;
  rifle.terrain_type = 11;
  StanceState::ChangeStance(rifle, 0);
  EXPECT_EQ(rifle.anim.stance, 1);
  StanceState::ChangeStance(rifle, 2);
  EXPECT_EQ(rifle.anim.stance, 2);
  soldier& tank = AddVehicleUnit(0, 2);
  tank.anim.stance = 1;
  StanceState::ChangeStance(tank, 2);
  EXPECT_EQ(tank.anim.stance, 1);
}

// ---- The request of each action ----

TEST_F(UnitTest, EachActionAsksForItsAnimation) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  struct Case {
    int32_t action;
    int32_t number;
  };
  // Crouching, rifle set: rests draw (1 kept once bound); the rest resolve plainly.
  const Case cases[] = {{3, 60}, {4, 5}, {13, 10}, {12, 9}, {14, 109}, {16, 6}, {24, 13}, {25, 29}};
  s.active_weapon_slot = 0;
  for (const Case& c : cases) {
    s.current_action = c.action;
    s.update_animation();
    EXPECT_EQ(s.anim.current_anim_number, c.number) << "action " << c.action;
    EXPECT_EQ(s.anim.current_anim_id, c.number) << "action " << c.action;
  }
  s.active_weapon_slot = 3;
  s.current_action = 13;
  s.update_animation();
  EXPECT_EQ(s.anim.current_anim_number, 8) << "a grenade throw";
  s.active_weapon_slot = -1;
  // Moving: a crouching rifleman walks (one of the walk variants).
  s.current_action = 21;
  s.update_animation();
  const int32_t walk = s.anim.current_anim_number;
  EXPECT_TRUE(walk == 2 || walk == 138 || walk == 139) << walk;
  // Still moving: no new request, no draw.
  const std::vector<int32_t> draws = RandSequence(5, 1);
  s.update_animation();
  EXPECT_EQ(platform::Rand(), draws[0]);
  // Stopping from a move: the move ends in its rest.
  s.current_action = 0;
  s.update_animation();
  EXPECT_EQ(s.anim.current_anim_number, 3);
  // A forced request wins.
  s.anim.forced_flag = 1;
  s.anim.forced_request = 43;
  s.current_action = 1;
  s.update_animation();
  EXPECT_EQ(s.anim.current_anim_number, 43);
}

// A move that starts with a turn puts the turn at the queue's head (the move
// step turns toward the first waypoint and queues the move again behind it):
// while the turn waits there to run next, the soldier holds the animation it
// shows instead of starting a walk for one tick. A turn further back does
// not hold the walk.
TEST_F(UnitTest, AMoveWaitsForTheTurnAtTheHeadOfTheQueue) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  s.active_weapon_slot = -1;
  s.current_action = kActionTurn;
  s.update_animation();
  ASSERT_EQ(s.anim.current_anim_number, 5);
  s.current_action = kActionMove;
  s.reset_actions();
  s.queue_action(kActionTurn, -1, 0, 0);
  s.queue_action(kActionMove, -1, 0, 0);
  s.update_animation();
  EXPECT_EQ(s.anim.current_anim_number, 5) << "the turn at the head runs first";
  s.reset_actions();
  s.queue_action(kActionReload, -1, 0, 0);
  s.queue_action(kActionTurn, -1, 0, 0);
  s.update_animation();
  const int32_t walk = s.anim.current_anim_number;
  EXPECT_TRUE(walk == 2 || walk == 138 || walk == 139) << walk;
}

// How many of the atomics of the soldier's current model are drawn, and
// how many it has.
std::pair<int32_t, int32_t> DrawnAtomics(const soldier& s) {
  const SoldierModelSlot& slot = s.model_slots[s.current_model];
  int32_t drawn = 0;
  int32_t all = 0;
  if (!slot.clump) return {0, 0};
  for (RpAtomic* atomic : slot.clump->atomics) {
    ++all;
    drawn += (RpAtomicGetFlags(atomic) & rpATOMICRENDER) != 0;
  }
  return {drawn, all};
}

// A bind shows the model as the fog of war has the soldier drawn, whatever
// the enemy sees: this machine's own soldier, whom the enemy has not seen,
// stays drawn through his stance and animation changes and a new model; an
// enemy spotted a moment ago stays drawn while the sighting lingers; an
// enemy nobody has spotted stays hidden through the same changes. Every
// bind plays the new animation at its own pace: whatever speed and move
// factors the last one was left with (a frozen body's 0, say), they go back
// to 1.
TEST_F(UnitTest, ABindShowsTheModelAsTheFogOfWarDrawsIt) {
  struct StartedBattle {
    StartedBattle() {
      current_scenario.AssignPointer(new scenario);
      GetCurrentScenario()->started = true;
    }
    ~StartedBattle() { current_scenario.Release(); }
  } battle;
  soldier& own = AddInfantry(0, 1001);
  soldier& lingering = AddInfantry(1, 12001, 4);
  soldier& unseen = AddInfantry(1, 12001, 4);
  lingering.linger_time = 2000;
  // The fog of war has passed over them before their first bind, as the
  // battle's first frame does.
  for (soldier* s : {&own, &lingering, &unseen}) {
    s->spotted = false;
    s->update_visibility();
  }
  struct Step {
    const char* what;
    int32_t stance;
    int32_t request;
    bool newModel;
    // The pace the animation before it was left with.
    float speedFactor;
    float moveFactor;
  };
  const Step steps[] = {
      {"the first bind", 1, 1, true, 0.0f, 0.0f},
      {"an aimed rest", 1, 43, false, 0.0f, 1.0f},
      {"lying down", 0, kRequestStanceTransition, false, 0.5f, 0.25f},
      {"a prone rest", 0, 41, false, 2.0f, 0.0f},
      {"standing up", 2, kRequestStanceTransition, false, 1.0f, 3.0f},
      {"another weapon's model", 2, 1, true, 0.0f, 0.5f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (soldier* s : {&own, &lingering, &unseen}) {
      s->spotted = false;
      s->anim.stance = step.stance;
      if (step.newModel) s->model_number = s->model_number == 1001 ? 12001 : 1001;
      const int32_t before = s->current_model_number;
      s->anim.speed_factor = step.speedFactor;
      s->anim.move_factor = step.moveFactor;
      ASSERT_NE(s->play_animation(step.request, -1), -1);
      EXPECT_EQ(s->current_model_number != before, step.newModel);
      EXPECT_EQ(s->anim.speed_factor, 1.0f) << "soldier " << s->index;
      EXPECT_EQ(s->anim.move_factor, 1.0f) << "soldier " << s->index;
      // Straight after the bind, and after the fog of war's next pass.
      for (int32_t pass = 0; pass < 2; ++pass) {
        const auto [drawn, all] = DrawnAtomics(*s);
        ASSERT_GT(all, 0);
        EXPECT_EQ(drawn, s == &unseen ? 0 : all) << "soldier " << s->index << (pass ? " after the fog" : " bound");
        s->update_visibility();
      }
    }
  }
  EXPECT_TRUE(own.model_shown);
  EXPECT_TRUE(lingering.model_shown);
  EXPECT_FALSE(unseen.model_shown);
}

// A drawn tank's bind shows its model but never its collision part (tag
// 2000).
TEST_F(UnitTest, ABoundTankHidesItsCollisionPart) {
  soldier& tank = AddVehicleUnit(0, 2);
  tank.anim.stance = 1;
  tank.update_visibility();
  ASSERT_TRUE(tank.model_shown);
  tank.play_animation(1, -1);
  const RpAtomic* part = vehicle_table[tank.vehicle]->model_links.special_parts[0];
  ASSERT_NE(part, nullptr);
  int32_t drawn = 0;
  for (RpAtomic* atomic : tank.model_slots[tank.current_model].clump->atomics) {
    const RwUInt32 flags = RpAtomicGetFlags(atomic);
    if (atomic == part) {
      EXPECT_EQ(flags, 0u) << "the collision part";
    } else {
      EXPECT_NE(flags & rpATOMICRENDER, 0u);
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 0);
}

TEST_F(UnitTest, AnIdWithoutARecordIsLoggedAndTheTickGoesOn) {
  soldier& s = AddInfantry(0, 1001);
  s.anim.stance = 1;
  s.play_animation(41, -1);
  s.anim_set = 60;  // an animation set beyond the table
  const int32_t id = s.play_animation(1, -1);
  EXPECT_EQ(id, 38001);
  EXPECT_EQ(s.anim.current_anim_id, 41) << "the soldier keeps the animation it plays";
  EXPECT_TRUE(diagnostics_.Saw("Load Anim Error")) << diagnostics_.text();
  EXPECT_TRUE(diagnostics_.Saw("Couldn't load anim: which_anim = 38001"));
}

// ---- The clock, the pose and the ends of animations ----

class Clock : public UnitTest {
 protected:
  void SetUp() override {
    s_ = &AddInfantry(0, 1001);
    s_->anim.stance = 2;
    App_StepSeconds = 0.035f;
  }
  // Binds number n of the rifle set and returns its record.
  const anim_record& Bind(int32_t n) {
    s_->play_animation(n, -1);
    s_->anim.current_anim_number = n;
    return anim_data_base[s_->current_anim_record];
  }
  // The soldier is engaged at a point with the weapon in slot 0, loaded
  // with `rounds` rounds: a fire animation fires a round of it at its fire
  // frame, its shot judged as it goes.
  void EngageWith(weapon_instance& weapon, int32_t rounds) { EngageWith(*s_, weapon, rounds); }
  static void EngageWith(soldier& s, weapon_instance& weapon, int32_t rounds) {
    weapon.weapon = 2;
    Weapon_data_base->rows[2].words[kWeaponRoundsPerShot] = 1;
    weapon.loaded_type = 0;
    weapon.flags |= kWeaponLoaded;
    weapon.magazine_rounds = rounds;
    weapon_instance_table[7] = &weapon;
    s.weapon_slot[0] = 7;
    s.active_weapon_slot = 0;
    s.fire.firing = true;
    s.fire.target = -1;
    s.fire.ammo = 0;
    s.fire.distance = 50.0f;
    s.fire.target_point = s.fire.aim_point = RwV3d{s.position.x + 50.0f, 0.0f, s.position.z};
    s.burst = 7;
    s.fire.shots = 0;
  }
  void Disengage() { Disengage(*s_); }
  static void Disengage(soldier& s) {
    weapon_instance_table[7] = nullptr;
    s.weapon_slot[0] = -1;
    s.fire.firing = false;
  }
  float FlashScale() { return FlashScale(*s_); }
  // The scale of the soldier's flash bone (that of his animation set).
  static float FlashScale(const soldier& s) {
    const SoldierModelSlot& m = s.model_slots[s.current_model];
    const RwMatrix& bone = m.hierarchy->pMatrixArray[MuzzleBone(s.anim_set)];
    return std::sqrt(bone.right.x * bone.right.x + bone.right.y * bone.right.y + bone.right.z * bone.right.z);
  }
  soldier* s_ = nullptr;
};

TEST_F(Clock, MovesWithTheGroundCoveredOrTheFrameTime) {
  const anim_record& walk = Bind(19);
  ASSERT_GT(AnimGroundSpeed(walk), 0.0f);
  s_->advance_animation(0.7f);
  EXPECT_NEAR(s_->anim.anim_time, 0.7f / AnimGroundSpeed(walk), 1e-5f);
  EXPECT_NEAR(s_->anim.frame_number, s_->anim.anim_time * 14.925373f, 1e-4f);
  const float before = s_->anim.anim_time;
  s_->advance_animation(0.0f);
  EXPECT_NEAR(s_->anim.anim_time - before, 0.035f, 1e-6f);
  s_->anim.speed_factor = 0.0f;
  s_->advance_animation(0.0f);
  EXPECT_NEAR(s_->anim.anim_time - before, 0.035f, 1e-6f) << "a frozen model stays";
  // A step backwards, or one too long, counts as none.
  s_->advance_animation(-0.5f);
  s_->advance_animation(1e9f);
  EXPECT_NEAR(s_->anim.anim_time - before, 0.035f, 1e-6f);
  // Without a ground speed a distance moves nothing either.
  Bind(41);
  s_->advance_animation(2.0f);
  EXPECT_FLOAT_EQ(s_->anim.anim_time, 0.0f);
}

TEST_F(Clock, FiresOnceAtTheFirstFrameAtOrAfterTheFireFrame) {
  const anim_record& fire = Bind(44);
  const int32_t fireFrame = fire.words[kAnimFireFrame];
  ASSERT_GT(fireFrame, 0);
  weapon_instance weapon;
  EngageWith(weapon, 30);
  s_->anim.speed_factor = 0.0f;
  // Jump past the fire frame at once: the shot still comes, once, judged.
  s_->advance_animation(0.0f);
  s_->anim.speed_factor = 1.0f;
  s_->anim.anim_time = (static_cast<float>(fireFrame) + 1.5f) / 14.925373f;
  const std::vector<int32_t> sequence = effecttest::RandSequence(4, 10);
  s_->advance_animation(0.0f);
  EXPECT_TRUE(s_->anim.fired);
  EXPECT_EQ(weapon.magazine_rounds, 29);
  EXPECT_EQ(s_->rounds_ready, 29);
  EXPECT_EQ(s_->fire.shots, 1) << "the burst counts it";
  EXPECT_GT(effecttest::DrawsMade(sequence), 0) << "its shot judged as it goes";
  for (int32_t i = 0; i < 5; ++i) s_->advance_animation(0.0f);
  EXPECT_EQ(weapon.magazine_rounds, 29);
  EXPECT_EQ(s_->fire.shots, 1);
  Disengage();
}

// Steps enough to play a fire animation through its fire span.
constexpr int32_t kMostSteps = 100;

// What the round watch was told.
int32_t g_roundsSpent = 0;
int32_t g_hitRolls = 0;

// A fire animation fires only for a man still engaged, and only a round
// his weapon holds: otherwise, played from its start through its fire
// frame, it counts no shot, spends no round, judges no shot (no hit roll,
// no draw), starts no tracer and shows no flash.
TEST_F(Clock, AFireFrameFiresNothingWithoutAnEngagementOrARound) {
  TracerControllerClass tracers;
  EnvLib_Tracers = &tracers;
  g_roundsSpent = g_hitRolls = 0;
  RoundWatch watch;
  watch.roundsSpent = [](int32_t, int32_t, int32_t rounds) { g_roundsSpent += rounds; };
  watch.hitRolled = [](int32_t) { ++g_hitRolls; };
  SetRoundWatch(watch);
  for (const bool engaged : {false, true}) {
    SCOPED_TRACE(engaged ? "engaged, weapon empty" : "not engaged");
    // Another animation first: the fire animation is bound anew and plays
    // from its start.
    Bind(41);
    const anim_record& fire = Bind(44);
    const int32_t fireFrame = fire.words[kAnimFireFrame];
    const int32_t span = fire.words[kAnimFireSpan];
    ASSERT_FALSE(s_->anim.fired);
    ASSERT_LT(s_->anim.last_fire_frame, fireFrame);
    weapon_instance weapon;
    EngageWith(weapon, engaged ? 0 : 30);
    s_->fire.firing = engaged;
    const std::vector<int32_t> sequence = effecttest::RandSequence(4, 10);
    int32_t flashes = 0;
    for (int32_t step = 0; step < kMostSteps && s_->anim.frame_number < static_cast<float>(fireFrame + span + 1);
         ++step) {
      s_->advance_animation(0.0f);
      flashes += FlashScale() > 1e-6f ? 1 : 0;
    }
    EXPECT_GE(s_->anim.last_fire_frame, fireFrame) << "its fire frame came";
    EXPECT_FALSE(s_->anim.fired);
    EXPECT_EQ(s_->fire.shots, 0) << "no shot counted";
    EXPECT_EQ(weapon.magazine_rounds, engaged ? 0 : 30);
    EXPECT_EQ(g_roundsSpent, 0) << "no round spent";
    EXPECT_EQ(g_hitRolls, 0) << "no shot judged";
    EXPECT_EQ(effecttest::DrawsMade(sequence), 0) << "no draw";
    EXPECT_FALSE(tracers.Record(0).active) << "no tracer";
    EXPECT_EQ(flashes, 0) << "no flash";
    Disengage();
  }
  SetRoundWatch(RoundWatch{});
  EnvLib_Tracers = nullptr;
}

// The crews that fire as one animation (sets 5, 7 and 11 to 19) fire its
// round at its end, and show its flash in its fire span as every firing
// animation does, while that round is there to go: the man engaged and his
// weapon holding it. The scale is a draw of the kit's generator on each new
// frame of the span; without a flash nothing is drawn.
TEST_F(Clock, ACrewThatFiresAsOneAnimationFlashesInItsFireSpan) {
  constexpr int32_t kCrouchedFire = 10;
  struct Case {
    const char* what;
    bool engaged;
    int32_t rounds;
    bool flash;
  };
  const Case cases[] = {{"engaged", true, 5, true}, {"weapon empty", true, 0, false}, {"not engaged", false, 5, false}};
  for (const int32_t set : {5, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "set " << set << ", " << c.what);
      soldier& crew = AddInfantry(set, 1001);
      crew.anim.stance = 1;
      // The demo install animates only the sets its men carry: the crew's
      // crouched fire is bound by its record, as its set would bind it.
      ASSERT_TRUE(crew.bind_animation(kCrouchedFire));
      crew.anim.current_anim_id = crew.anim.current_anim_number = kCrouchedFire;
      crew.anim.speed_factor = 1.0f;
      const anim_record& fire = anim_data_base[crew.current_anim_record];
      const int32_t fireFrame = fire.words[kAnimFireFrame];
      const int32_t span = fire.words[kAnimFireSpan];
      ASSERT_EQ(fire.words[kAnimModelValue], 1) << "a firing animation";
      ASSERT_GT(span, 0);
      ASSERT_GT(crew.model_slots[crew.current_model].hierarchy->numNodes, MuzzleBone(set));
      weapon_instance weapon;
      EngageWith(crew, weapon, c.rounds);
      crew.fire.firing = c.engaged;
      RpRandomSeed(17);
      std::vector<uint32_t> draws;
      for (int32_t i = 0; i < 8; ++i) draws.push_back(RpRandom());
      RpRandomSeed(17);
      size_t drawn = 0;
      int32_t flashes = 0;
      for (int32_t step = 0; step < kMostSteps && crew.anim.frame_number < static_cast<float>(fireFrame + span + 1);
           ++step) {
        const int32_t before = crew.anim.last_fire_frame;
        crew.advance_animation(0.0f);
        const int32_t n = static_cast<int32_t>(crew.anim.frame_number);
        float want = 0.0f;
        if (c.flash && n != before && n >= fireFrame && n < fireFrame + span) {
          want = 0.75f + 0.01f * static_cast<float>(draws[drawn++] % 50u);
        }
        EXPECT_NEAR(FlashScale(crew), want, 1e-4f) << "frame " << crew.anim.frame_number;
        flashes += FlashScale(crew) > 1e-6f ? 1 : 0;
      }
      ASSERT_GE(crew.anim.frame_number, static_cast<float>(fireFrame + span)) << "played through its span";
      EXPECT_EQ(flashes, c.flash ? span : 0);
      EXPECT_EQ(RpRandom(), draws[drawn]) << "a draw for each flash, none besides";
      // The round goes at the animation's end, not in the span; there it
      // goes when the flash showed, and only then.
      EXPECT_FALSE(crew.anim.fired);
      EXPECT_EQ(weapon.magazine_rounds, c.rounds);
      EXPECT_EQ(crew.fire.shots, 0);
      crew.anim.anim_time = crew.anim.duration;
      crew.advance_animation(0.0f);
      EXPECT_EQ(crew.fire.shots, c.flash ? 1 : 0) << "the round at the end";
      Disengage(crew);
    }
  }
}

// The round that empties the magazine asks for the reload, which waits
// until the fire animation has come to the end that resolves the round's
// shot; should another animation take its place first, the reload is asked
// for then. Emptying the queue lets it go too.
TEST_F(Clock, TheReloadAnEmptyingRoundAsksForWaitsForTheFireAnimation) {
  enum class Then { kEnds, kGivesWay, kQueueEmptied };
  for (const Then then : {Then::kEnds, Then::kGivesWay, Then::kQueueEmptied}) {
    SCOPED_TRACE(static_cast<int>(then));
    const anim_record& fire = Bind(44);
    weapon_instance weapon;
    EngageWith(weapon, 1);
    s_->magazines[0][0] = 1;
    s_->reset_actions();
    s_->anim.anim_time = (static_cast<float>(fire.words[kAnimFireFrame]) + 0.5f) / 14.925373f;
    s_->advance_animation(0.0f);
    ASSERT_TRUE(s_->anim.fired);
    EXPECT_EQ(weapon.magazine_rounds, Weapon_data_base->rows[2].words[kWeaponMagazineSize]) << "a spare went in";
    EXPECT_EQ(s_->find_action(kActionReload), -1) << "nothing cuts the animation short";
    switch (then) {
      case Then::kEnds:
        s_->on_animation_step();
        break;
      case Then::kGivesWay:
        Bind(41);
        break;
      case Then::kQueueEmptied:
        s_->reset_actions();
        s_->on_animation_step();
        break;
    }
    EXPECT_NE(s_->find_action(kActionReload), then == Then::kQueueEmptied ? 0 : -1);
    EXPECT_EQ(s_->find_action(kActionReload) >= 0, then != Then::kQueueEmptied);
    Disengage();
  }
}

TEST_F(Clock, TheFlashShowsOnlyInTheFireSpanOnNewFrames) {
  const anim_record& fire = Bind(44);
  const int32_t fireFrame = fire.words[kAnimFireFrame];
  const int32_t span = fire.words[kAnimFireSpan];
  weapon_instance weapon;
  EngageWith(weapon, 30);
  s_->anim.anim_time = (static_cast<float>(fireFrame) - 2.0f) / 14.925373f;
  s_->advance_animation(0.0f);
  EXPECT_NEAR(FlashScale(), 0.0f, 1e-6f) << "before the span";
  s_->anim.anim_time = (static_cast<float>(fireFrame) + 0.2f) / 14.925373f - 0.035f;
  RpRandomSeed(9);
  const uint32_t r = RpRandom();
  RpRandomSeed(9);
  s_->advance_animation(0.0f);
  EXPECT_NEAR(FlashScale(), 0.75f + 0.01f * static_cast<float>(r % 50), 1e-4f);
  // The same whole frame again: not new, no flash.
  s_->anim.last_applied_frame = -2;
  s_->anim.frame_index = 0;
  s_->anim.speed_factor = 0.0f;
  s_->advance_animation(0.0f);
  EXPECT_NEAR(FlashScale(), 0.0f, 1e-6f);
  s_->anim.speed_factor = 1.0f;
  s_->anim.anim_time = (static_cast<float>(fireFrame + span) + 0.5f) / 14.925373f;
  s_->advance_animation(0.0f);
  EXPECT_NEAR(FlashScale(), 0.0f, 1e-6f) << "after the span";
  Disengage();
}

TEST_F(Clock, ASurrenderedSoldierShowsNoWeapon) {
  Bind(41);
  s_->status = 6;
  s_->advance_animation(0.0f);
  const RwMatrix& weapon = s_->model_slots[s_->current_model].hierarchy->pMatrixArray[MuzzleBone(0) - 1];
  EXPECT_NEAR(weapon.right.x * weapon.right.x + weapon.right.y * weapon.right.y + weapon.right.z * weapon.right.z, 0.0f,
              1e-9f);
}

TEST_F(Clock, ReloadAndAimEndInTheirNextActions) {
  const anim_record& reload = Bind(47);
  s_->anim.anim_time = s_->anim.duration;
  s_->advance_animation(0.0f);
  EXPECT_EQ(s_->action_queue[0].kind, 1) << "queued as action 12, kept as 1 by the queue";
  s_->reset_actions();
  Bind(43);
  s_->anim.anim_time = s_->anim.duration;
  s_->advance_animation(0.0f);
  EXPECT_EQ(s_->action_queue[0].kind, 1) << "aim ends in action 2";
  (void)reload;
}

// Each fire animation fires one round of the burst at its fire frame; the
// burst goes on until its last round's animation ends, and stops there.
TEST_F(Clock, ABurstEndsWithCeaseFire) {
  weapon_instance weapon;
  for (int32_t round = 1; round <= 2; ++round) {
    const anim_record& fire = Bind(44);
    if (round == 1) {
      EngageWith(weapon, 30);
      s_->burst = 2;
    }
    s_->anim.anim_time = (static_cast<float>(fire.words[kAnimFireFrame]) + 0.5f) / 14.925373f;
    s_->advance_animation(0.0f);
    ASSERT_TRUE(s_->anim.fired);
    s_->on_animation_step();
    if (round == 1) {
      EXPECT_EQ(s_->fire.shots, 1);
      EXPECT_TRUE(s_->fire.firing);
      EXPECT_EQ(s_->anim.current_anim_number, 45) << "the fire animation's follow-up";
    }
  }
  EXPECT_EQ(weapon.magazine_rounds, 28);
  EXPECT_EQ(s_->fire.shots, 0);
  EXPECT_FALSE(s_->fire.firing) << "stopped at the burst length";
  Disengage();
}

TEST_F(Clock, ADeathFreezesTheBody) {
  Bind(46);
  s_->current_action = 26;
  s_->condition = kConditionDead;
  s_->fire.target = 3;
  s_->anim.anim_time = s_->anim.duration;
  s_->advance_animation(0.0f);
  EXPECT_FLOAT_EQ(s_->anim.speed_factor, 0.0f);
  EXPECT_EQ(s_->shown_condition, kConditionDead);
  EXPECT_EQ(s_->fire.target, -1);
  const float time = s_->anim.anim_time;
  s_->advance_animation(0.0f);
  EXPECT_FLOAT_EQ(s_->anim.anim_time, time);
}

TEST_F(Clock, AFollowUpPlaysWhenAnAnimationEnds) {
  const anim_record& fireRest = Bind(45);
  ASSERT_EQ(fireRest.words[kAnimFollowUp], 1);
  s_->anim.anim_time = s_->anim.duration;
  s_->advance_animation(0.0f);
  // Follow-up request 1 (REST) resolves for a standing soldier to itself.
  EXPECT_EQ(s_->anim.current_anim_number, 1);
  EXPECT_EQ(s_->current_anim_record, 1);
}

TEST_F(Clock, AnEndedAnimationWithoutFollowUpStaysOnItsLastFrame) {
  Bind(5);  // a turn: no loop, no follow-up
  s_->anim.anim_time = s_->anim.duration;
  s_->advance_animation(0.0f);
  EXPECT_EQ(s_->anim.current_anim_number, 5);
}

TEST_F(UnitTest, ASkeletonWithoutTheWeaponBoneShowsNoWeapon) {
  // Ten bones: fewer than the weapon bone (12) and its flash (13) need.
  RpHAnimHierarchy* small = RpHAnimHierarchyCreate(10, nullptr, nullptr, 0, 36);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(small->pMatrixArray, nullptr);
  soldier& s = AddInfantry(0, 1001);
  s.bind_weapon_bone(small);
  EXPECT_EQ(s.anim.weapon_bone, nullptr);
  EXPECT_EQ(s.anim.bone_count, 10);
  // The pose leaves a skeleton alone where it has no such bones (the
  // sanitizers would see a write past its matrices).
  s.status = 6;
  s.current_anim_record = 44;
  s.anim.frame_number = 9.0f;
  weapon_instance weapon;
  weapon.weapon = 2;
  weapon.loaded_type = 0;
  weapon.flags |= kWeaponLoaded;
  weapon.magazine_rounds = 5;
  weapon_instance_table[7] = &weapon;
  s.weapon_slot[0] = 7;
  s.active_weapon_slot = 0;
  s.fire.firing = true;
  s.fire.target = -1;
  s.fire.ammo = 0;
  s.burst = 3;
  s.anim.ApplyPose(small, s);
  EXPECT_TRUE(s.anim.fired) << "the shot is still fired at its frame";
  weapon_instance_table[7] = nullptr;
  s.weapon_slot[0] = -1;
  RpHAnimHierarchyDestroy(small);
  // With all 28 it has one.
  RpHAnimHierarchy* full = RpHAnimHierarchyCreate(40, nullptr, nullptr, 0, 36);
  s.bind_weapon_bone(full);
  EXPECT_EQ(s.anim.weapon_bone, &full->pMatrixArray[12]);
  EXPECT_EQ(s.anim.bone_count, 35) << "at most 35";
  RpHAnimHierarchyDestroy(full);
}

// ---- Appearance ----

TEST_F(UnitTest, ASoldierDrawsItsFourPicksFromTheKitsGenerator) {
  FaceTextureCount = 4;
  RpRandomSeed(21);
  const uint32_t a = RpRandom(), b = RpRandom(), c = RpRandom(), d = RpRandom(), e = RpRandom();
  RpRandomSeed(21);
  soldier s;
  EXPECT_EQ(s.anim.face_variant, static_cast<int32_t>(a % 4));
  EXPECT_EQ(s.anim.mark_pick_a, static_cast<int32_t>(b % 35));
  EXPECT_FLOAT_EQ(s.anim.mark_scale, 0.45f + 0.01f * static_cast<float>(c % 40));
  EXPECT_EQ(s.anim.mark_pick_b, static_cast<int32_t>(d % 6));
  EXPECT_EQ(RpRandom(), e);
  EXPECT_EQ(s.anim.stance, -1);
  EXPECT_EQ(s.anim.obstacle_code, -1);
  EXPECT_EQ(s.anim.forward, 1);
  EXPECT_FLOAT_EQ(s.anim.sort_key, 45678.0f);
  FaceTextureCount = 1;
}

}  // namespace
