#include <gtest/gtest.h>

#include <cmath>
#include <utility>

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

// Near the end of his path a man meets another coming the other way on the
// next cell. The new path he asks for is none, for he is within a cell of
// his destination: he stays where he stands (never at the corner of the
// world, where a path that is no longer there would put him) and his move
// ends there, as at the end of his path.
TEST_F(PathFollowingTest, AManWhosePathIsLostNearItsEndStaysWhereHeIs) {
  GetCurrentScenario()->running = true;
  // How far along his path he is, each on a row of his own: still on the
  // cell before the last, within a cell of his destination.
  const std::pair<float, int32_t> cases[] = {{0.9f, 3}, {0.92f, 7}, {0.94f, 11}};
  for (const auto& [along, row] : cases) {
    SCOPED_TRACE(along);
    soldier& s = AddSoldier(2, row);
    s.personal_destination = CellCentre(12, row);
    StartMoving(s);
    s.waypoint_index = s.waypoint_count = 0;
    s.orders.at_objective = false;
    while (s.path_buffer && s.path_param < along) s.follow_path();
    ASSERT_NE(s.path_buffer, nullptr);
    const RwV3d before = s.position;
    ASSERT_EQ(s.cell_column, 11);
    ASSERT_TRUE(movement::WithinNoPathDistance(before, s.personal_destination));
    // The man in the way faces him, on the cell his look ahead starts at.
    soldier& other = AddSoldier(12, row);
    other.set_position_and_facing(CellCentre(12, row), 1.5f * kPi);
    s.path_step = static_cast<int32_t>(s.path_cells.size()) - 1;
    s.follow_path();
    EXPECT_EQ(s.path_buffer, nullptr);
    EXPECT_NEAR(s.position.x, before.x, 0.01f);
    EXPECT_NEAR(s.position.z, before.z, 0.01f);
    EXPECT_TRUE(s.orders.at_objective);
    // He stays there.
    for (int32_t tick = 0; tick < 10; ++tick) s.follow_path();
    EXPECT_NEAR(s.position.x, before.x, 0.01f);
    EXPECT_NEAR(s.position.z, before.z, 0.01f);
  }
}

// Farther from his destination a man whose new path is none (walled off)
// keeps his place too, and pauses before he tries his move again.
TEST_F(PathFollowingTest, AManWhosePathIsLostFartherOnPausesWhereHeIs) {
  GetCurrentScenario()->running = true;
  soldier& s = AddSoldier(2, 3);
  s.personal_destination = CellCentre(12, 3);
  StartMoving(s);
  while (s.path_buffer && s.path_param < 0.5f) s.follow_path();
  ASSERT_NE(s.path_buffer, nullptr);
  const RwV3d before = s.position;
  const int32_t x = static_cast<int32_t>(before.x / 2.5f);
  // A wall all round him, and a man facing him on the next cell.
  for (int32_t i = x - 1; i <= x + 1; ++i) {
    for (int32_t j = 2; j <= 4; ++j) {
      if (i != x || j != 3) SetType(i, j, kWall);
    }
  }
  soldier& other = AddSoldier(x + 1, 3);
  other.set_position_and_facing(CellCentre(x + 1, 3), 1.5f * kPi);
  SetType(x + 1, 3, kOpen);
  s.path_step = x + 1 - 2;
  s.follow_path();
  EXPECT_EQ(s.path_buffer, nullptr);
  EXPECT_NEAR(s.position.x, before.x, 0.01f);
  EXPECT_NEAR(s.position.z, before.z, 0.01f);
  EXPECT_EQ(s.current_action, 1);
  const ActionEntry* retry = Queued(s, 21);
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->delay, 3000);
}

TEST_F(PathFollowingTest, WithoutAPathAnArrivedSoldierEndsItsMove) {
  GetCurrentScenario()->running = true;
  soldier& s = AddSoldier(4, 4);
  s.personal_destination = s.position;
  s.personal_destination.x += 0.5f;
  // A move brought him there.
  s.move_end_due = true;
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
  s.move_end_due = true;
  s.waypoint_index = s.waypoint_count = 0;
  s.orders.at_objective = false;
  ASSERT_NE(movement::CurrentStride(s), 0.0f);
  for (int32_t tick = 0; tick < 10; ++tick) s.follow_path();
  EXPECT_FALSE(s.orders.at_objective);
  battle.running = battle.started = true;
  s.follow_path();
  EXPECT_TRUE(s.orders.at_objective);
}

// A man or a tank standing on his point without a path, his animation
// with a stride (a tank at rest keeps the stride its driving gave the
// animation it plays), ends his move there once, not at every step; one
// halted where he stands has not arrived at all.
TEST_F(PathFollowingTest, StandingOnHisPointHeEndsHisMoveOnce) {
  GetCurrentScenario()->running = true;
  for (const int32_t kind : {kUnitKindInfantry, 2}) {
    SCOPED_TRACE(kind);
    soldier& s = AddSoldier(4, kind == kUnitKindInfantry ? 4 : 10, 2, kind);
    ASSERT_NE(movement::CurrentStride(s), 0.0f);
    s.personal_destination = s.position;
    s.move_end_due = true;
    s.waypoint_index = s.waypoint_count = 0;
    int32_t ended = 0;
    for (int32_t tick = 0; tick < 20; ++tick) {
      s.orders.at_objective = false;
      s.follow_path();
      ended += s.orders.at_objective ? 1 : 0;
    }
    EXPECT_EQ(ended, 1);
    // Given a move there again, and halted before its end.
    s.move_end_due = true;
    s.halt();
    s.orders.at_objective = false;
    for (int32_t tick = 0; tick < 20; ++tick) s.follow_path();
    EXPECT_FALSE(s.orders.at_objective);
  }
}

}  // namespace
}  // namespace movement_testing
