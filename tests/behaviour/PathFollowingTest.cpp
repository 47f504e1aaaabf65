#include <gtest/gtest.h>

#include <cmath>

#include "MovementTestSupport.h"
#include "behaviour/MovementReads.h"
#include "core/Geometry.h"
#include "world/Collideable.h"

namespace movement_testing {
namespace {

// A wall across the world at x = `x`, hit by segments of the obstacle kind.
class WallAtX : public Collideable {
 public:
  explicit WallAtX(float x) : Collideable(kCollideDividerSegment), x_(x) {}
  bool FindAgainstLine(const RwV3d& from, const RwV3d& to) override {
    if ((from.x - x_) * (to.x - x_) > 0.0f) return false;
    const float t = (x_ - from.x) / (to.x - from.x);
    return AppendCollisionHit(this, RwV3d{x_, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t});
  }
  bool HitsLine(const RwV3d& from, const RwV3d& to) override { return (from.x - x_) * (to.x - x_) <= 0.0f; }
  void UpdateBoundingSphere() override {}

 private:
  float x_;
};

class PathFollowingTest : public MovementTest {
 protected:
  // The action step's part in a move: the path, then moving.
  static void StartMoving(soldier& s) {
    s.request_path(s.position, s.personal_destination);
    s.current_action = 21;
  }

  // Ticks until the path is walked (at most `limit`); the ticks taken.
  static int32_t WalkOut(soldier& s, int32_t limit) {
    for (int32_t tick = 1; tick <= limit; ++tick) {
      s.follow_path();
      if (!s.path_buffer) return tick;
    }
    return -1;
  }
};

TEST_F(PathFollowingTest, ASoldierWalksItsPathToTheEnd) {
  soldier& s = AddSoldier(2, 3);
  s.personal_destination = CellCentre(12, 3);
  StartMoving(s);
  ASSERT_NE(s.path_buffer, nullptr);
  // 25 units at 2 units a second, times 1.11111 standing on open ground.
  const int32_t ticks = WalkOut(s, 400);
  EXPECT_GE(ticks, 105);
  EXPECT_LE(ticks, 120);
  EXPECT_NEAR(s.position.x, CellCentre(12, 3).x, 0.01f);
  EXPECT_NEAR(s.position.z, CellCentre(12, 3).z, 0.01f);
  // It faced the way it walked, +x.
  EXPECT_NEAR(s.facing, kPi / 2, 0.01f);
  EXPECT_EQ(s.terrain_cell, TheTerrainCellGrid->CellIndex(12, 3));
  EXPECT_EQ(TheOccupancyGrid->UnitAt(s.terrain_cell), s.index);
}

TEST_F(PathFollowingTest, OnlyAMovingSoldierTurnsAlongThePath) {
  soldier& s = AddSoldier(2, 3);
  s.personal_destination = CellCentre(12, 3);
  StartMoving(s);
  s.facing = 1.0f;
  s.current_action = 13;
  s.follow_path();
  EXPECT_EQ(s.facing, 1.0f);
  EXPECT_GT(s.position.x, CellCentre(2, 3).x);
  s.current_action = 21;
  s.action_queue[1].kind = 4;
  s.follow_path();
  EXPECT_EQ(s.facing, 1.0f);
  s.action_queue[1].kind = -1;
  s.follow_path();
  EXPECT_NEAR(s.facing, kPi / 2, 0.01f);
}

TEST_F(PathFollowingTest, SomeoneOnTheNextCellSlowsTheSoldierDown) {
  soldier& s = AddSoldier(2, 3);
  s.personal_destination = CellCentre(12, 3);
  StartMoving(s);
  soldier& blocker = AddSoldier(3, 3);
  ASSERT_EQ(TheOccupancyGrid->UnitAt(TheTerrainCellGrid->CellIndex(3, 3)), blocker.index);
  // The path's first cell is the soldier's own; the second holds someone.
  s.look_ahead();
  EXPECT_NEAR(s.anim.pace, 0.95f, 1e-6f);
  for (int32_t i = 0; i < 40; ++i) s.look_ahead();
  EXPECT_FLOAT_EQ(s.anim.pace, 0.2f);
  // Clear ahead it speeds up again by a tenth a tick, up to its limit.
  TheOccupancyGrid->ClearUnitId(TheTerrainCellGrid->CellIndex(3, 3), blocker.index);
  s.look_ahead();
  EXPECT_NEAR(s.anim.pace, 0.22f, 1e-6f);
  for (int32_t i = 0; i < 40; ++i) s.look_ahead();
  EXPECT_FLOAT_EQ(s.anim.pace, 1.0f);
}

TEST_F(PathFollowingTest, AProneSoldierGetsUpForWater) {
  soldier& s = AddSoldier(2, 3, 0);
  for (int32_t z = 0; z < kCells; ++z) SetType(4, z, kWater);
  s.personal_destination = CellCentre(8, 3);
  StartMoving(s);
  s.look_ahead();
  EXPECT_EQ(s.anim.stance, 0);
  s.path_step = 1;
  s.look_ahead();
  EXPECT_EQ(s.anim.stance, 1);
  EXPECT_NE(Queued(s, 21), nullptr);
}

TEST_F(PathFollowingTest, ASoldierClimbsALowObstacleInFront) {
  soldier& s = AddSoldier(2, 3, 1);
  for (int32_t z = 0; z < kCells; ++z) SetType(4, z, kLowObstacle);
  s.personal_destination = CellCentre(8, 3);
  StartMoving(s);
  s.facing = kPi / 2;  // toward +x
  s.path_step = 1;
  WallAtX wall(s.position.x + 2.0f);
  s.look_ahead();
  EXPECT_EQ(s.anim.stance, 2);
  EXPECT_EQ(s.anim.previous_stance, 1);
  EXPECT_EQ(s.anim.obstacle_code, 53);
  const ActionEntry* insert = QueuedRequest(s, 206);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->delay, -10);
  // Already climbing: no second climb.
  s.anim.current_anim_number = 53;
  s.anim.stance = 1;
  s.look_ahead();
  EXPECT_EQ(s.anim.stance, 1);
}

TEST_F(PathFollowingTest, ATankBacksUpFacingAwayFromItsPath) {
  soldier& tank = AddSoldier(8, 10, 1, 2);
  vehicle& v = *tank.get_vehicle();
  v.gear = 5;
  v.speed = 5.0f;
  tank.personal_destination = CellCentre(8, 4);
  StartMoving(tank);
  ASSERT_EQ(tank.anim.play_override, -1);
  tank.follow_path();
  // Going toward -z (heading 0) it faces +z.
  EXPECT_NEAR(tank.facing, kPi, 0.01f);
  EXPECT_LT(tank.position.z, CellCentre(8, 10).z);
  const int32_t ticks = WalkOut(tank, 2000);
  EXPECT_GT(ticks, 0);
  EXPECT_NEAR(tank.facing, kPi, 0.01f);
  EXPECT_FLOAT_EQ(v.speed, 0.0f);
}

TEST_F(PathFollowingTest, WithoutAPathAnArrivedSoldierEndsItsMove) {
  GetCurrentScenario()->running = true;
  soldier& s = AddSoldier(4, 4);
  s.personal_destination = s.position;
  s.personal_destination.x += 0.5f;
  s.waypoint_index = s.waypoint_count = 0;
  s.orders.at_objective = false;
  s.follow_path();
  EXPECT_TRUE(s.orders.at_objective);
  // A mounted crewman does nothing at all.
  soldier& crewman = AddSoldier(6, 6);
  crewman.crew_role = 1;
  crewman.anim.tick_factor = 0.5f;
  crewman.follow_path();
  EXPECT_EQ(crewman.anim.tick_factor, 0.5f);
}

// Before the battle begins (during the deployment) nobody arrives: a
// soldier standing at his destination, without a path, in an animation with
// a stride keeps what he was ordered until the battle runs.
TEST_F(PathFollowingTest, BeforeTheBattleBeginsNobodyArrives) {
  scenario& battle = *GetCurrentScenario();
  battle.running = false;
  soldier& s = AddSoldier(4, 4);
  s.personal_destination = s.position;
  s.personal_destination.x += 0.5f;
  s.waypoint_index = s.waypoint_count = 0;
  s.orders.at_objective = false;
  ASSERT_NE(movement::CurrentStride(s), 0.0f);
  for (int32_t tick = 0; tick < 10; ++tick) s.follow_path();
  EXPECT_FALSE(s.orders.at_objective);
  battle.running = battle.started = true;
  s.follow_path();
  EXPECT_TRUE(s.orders.at_objective);
}

}  // namespace
}  // namespace movement_testing
