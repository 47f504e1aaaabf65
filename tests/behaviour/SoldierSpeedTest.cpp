#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "MovementTestSupport.h"
#include "core/Geometry.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Spline.h"
#include "world/Buildings.h"
#include "world/ElementMapClass.h"
#include "world/EnvironmentSystem.h"

namespace movement_testing {
namespace {

class SoldierSpeedTest : public MovementTest {
 protected:
  void TearDown() override {
    for (RwFrame* frame : frames_) RwFrameDestroy(frame);
    MovementTest::TearDown();
  }

  // A straight path of two points, enough to count as one.
  static void GivePath(soldier& s) {
    const RwV3d points[2] = {s.position, RwV3d{s.position.x, 0.0f, s.position.z + 10.0f}};
    s.path_buffer = RpSplineCreate(2, rpSPLINETYPEOPENLOOP, points);
    s.path_length = 10.0f;
  }

  RwFrame* NewFrame() {
    RwFrame* frame = RwFrameCreate();
    frames_.push_back(frame);
    return frame;
  }

  std::vector<RwFrame*> frames_;
};

struct InfantryCase {
  const char* name;
  int32_t type;
  int32_t stance;
  float pace;
  float tickFactor;
};

TEST_F(SoldierSpeedTest, InfantrySpeedFollowsTerrainAndStance) {
  // clang-format off
  const InfantryCase cases[] = {
      {"prone in water (50 %)",     kWater, 0, 1.0f, 0.5f * 2.5f},
      {"crouching in water (40 %)", kWater, 1, 1.0f, 0.4f * 1.48257f},
      {"standing in water: no column, no effect", kWater, 2, 0.7f, 0.7f},
      {"standing on open ground",   kOpen,  2, 0.5f, 1.0f * 0.5f * 1.11111f},
      {"on a fast road",            kRoad,  2, 1.0f, 1.2f * 1.11111f},
  };
  // clang-format on
  for (const InfantryCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetType(4, 4, c.type);
    soldier& s = AddSoldier(4, 4, c.stance);
    s.anim.pace = c.pace;
    const float d = s.move_speed();
    EXPECT_NEAR(s.anim.tick_factor, c.tickFactor, 1e-5f);
    EXPECT_NEAR(d, kWalkStride * c.tickFactor * 0.1f, 1e-6f);
  }
  // Without a moving animation nothing moves and the factor returns to 1.
  soldier& still = AddSoldier(6, 6);
  still.anim.move_factor = 0.0f;
  EXPECT_EQ(still.move_speed(), 0.0f);
  EXPECT_EQ(still.anim.tick_factor, 1.0f);
}

TEST_F(SoldierSpeedTest, GearsScaleTheVehiclesSpeed) {
  soldier& tank = AddSoldier(8, 8, 1, 2);
  vehicle& v = *tank.get_vehicle();
  for (const auto& [gear, factor] : {std::pair{3, 0.1f}, {4, 0.4f}, {5, 0.95f}, {6, 1.0f}, {7, 1.0f}}) {
    v.gear = gear;
    float value = 10.0f;
    EXPECT_FLOAT_EQ(v.gear_factor(value), factor);
    EXPECT_FLOAT_EQ(value, 10.0f * factor);
  }
}

TEST_F(SoldierSpeedTest, AVehicleGathersSpeedAndIsCutBackToItsGear) {
  soldier& tank = AddSoldier(8, 8, 1, 2);
  vehicle& v = *tank.get_vehicle();
  // Without a path it does not move.
  EXPECT_EQ(tank.move_speed(), 0.0f);
  EXPECT_EQ(tank.anim.tick_factor, 1.0f);
  GivePath(tank);
  v.gear = 4;
  v.speed = 0.0f;
  float d = tank.move_speed();
  EXPECT_FLOAT_EQ(v.speed, 0.1f * 0.4f * 0.7083f);
  // A tank drives every animation with the stride 2.021.
  const anim_record& record = anim_data_base[AnimIdIndex[kVehicleDriveAnimation]];
  EXPECT_FLOAT_EQ(AnimGroundSpeed(record), 2.021f);
  EXPECT_FLOAT_EQ(d, v.speed * 1.0f * 0.1f);
  EXPECT_FLOAT_EQ(tank.anim.tick_factor, d / (0.1f * 2.021f));
  v.speed = 8.0f;
  tank.anim.pace = 1.0f;
  d = tank.move_speed();
  EXPECT_FLOAT_EQ(v.speed, 4.0f);
  EXPECT_FLOAT_EQ(d, 0.4f);
}

TEST_F(SoldierSpeedTest, TurnsEndExactlyOnTheWantedHeading) {
  soldier& tank = AddSoldier(8, 8, 1, 2);
  vehicle& v = *tank.get_vehicle();
  v.facts.words[29] = std::bit_cast<int32_t>(90.0f);
  tank.current_action = 4;
  tank.facing = 1.0f;
  tank.wanted_heading = 1.05f;
  tank.anim.turn_left = false;
  tank.turn_hull();
  EXPECT_FLOAT_EQ(v.hull_turn_step, 0.1f * 90.0f * 0.017453292f);
  EXPECT_FLOAT_EQ(tank.facing, 1.0f + v.hull_turn_step);
  // Passed: the next tick it stands on the wanted heading and steps nothing.
  tank.turn_hull();
  EXPECT_EQ(tank.facing, 1.05f);
  EXPECT_EQ(v.hull_turn_step, 0.0f);
  tank.current_action = 1;
  v.hull_turn_step = 0.5f;
  tank.turn_hull();
  EXPECT_EQ(v.hull_turn_step, 0.0f);

  soldier& man = AddSoldier(4, 4);
  man.anim.current_anim_id = kTurnAnimation;
  man.current_action = 4;
  man.facing = 1.0f;
  man.wanted_heading = 1.05f;
  man.anim.speed_factor = man.anim.tick_factor = 1.0f;
  man.turn_on_spot();
  EXPECT_EQ(man.facing, 1.05f);
  EXPECT_EQ(man.anim.speed_factor, 0.0f);
  EXPECT_EQ(man.anim.tick_factor, 0.0f);
}

TEST_F(SoldierSpeedTest, ATurnAcrossNorthEnds) {
  soldier& man = AddSoldier(4, 4);
  man.anim.current_anim_id = kTurnAnimation;
  man.current_action = 4;
  man.facing = 0.3f;
  man.wanted_heading = 6.2f;
  man.anim.turn_left = true;
  const float step = 15.0f / kTurnFrames * 0.1f * kPi;
  man.turn_on_spot();
  EXPECT_NEAR(man.facing, 0.3f - step, 1e-5f);
  // Below 0 it comes round to just under a full turn and goes on.
  man.turn_on_spot();
  EXPECT_NEAR(man.facing, 0.3f - 2 * step + kTwoPi, 1e-5f);
  man.turn_on_spot();
  EXPECT_EQ(man.facing, 6.2f);
  // A turn still short of its heading goes on with the factors untouched.
  man.facing = 3.0f;
  man.wanted_heading = 2.0f;
  man.anim.speed_factor = 1.0f;
  man.turn_on_spot();
  EXPECT_NEAR(man.facing, 3.0f - step, 1e-6f);
  EXPECT_EQ(man.anim.speed_factor, 1.0f);
}

TEST_F(SoldierSpeedTest, MountsAndTurretStopAtTheirWantedHeadings) {
  soldier& tank = AddSoldier(8, 8, 1, 2);
  vehicle& v = *tank.get_vehicle();
  MountPosition& mount = v.mount_positions[1];
  mount.frame = NewFrame();
  mount.arc_left = 360;
  mount.traverse_rate = 30;
  // The position's heading is its frame's, whatever the mount's facing.
  v.mount_facing[0] = 2.5f;
  const float start = v.mount_heading(1);
  mount.mount_wanted = start + 0.02f;
  v.traverse_mounts();
  EXPECT_EQ(mount.mount_wanted, 0.0f);
  EXPECT_EQ(mount.mount_angle, 0.0f);
  // Farther off it traverses by its rate (degrees) a tick.
  mount.mount_wanted = start + 0.5f;
  v.traverse_mounts();
  EXPECT_FLOAT_EQ(mount.mount_angle, 3.0f);
  EXPECT_FLOAT_EQ(mount.mount_world_heading, start);

  v.turret_frame = NewFrame();
  v.facts.words[31] = std::bit_cast<int32_t>(20.0f);
  tank.facing = 1.0f;
  v.turret_wanted = 1.005f;
  v.turret_step = 7.0f;
  v.turn_turret();
  EXPECT_EQ(v.turret_step, 0.0f);
  EXPECT_EQ(v.turret_wanted, 1.005f);
  v.turret_wanted = 0.5f;
  v.turn_turret();
  EXPECT_FLOAT_EQ(v.turret_step, -2.0f);
  EXPECT_FLOAT_EQ(v.turret_angle, 358.0f);
}

TEST_F(SoldierSpeedTest, WheelsWrapRoundAFullTurn) {
  soldier& tank = AddSoldier(8, 8, 1, 2);
  vehicle& v = *tank.get_vehicle();
  VehicleWheel& wheel = v.wheels[0];
  wheel.frame = NewFrame();
  wheel.radius = 1.0f;
  wheel.side = 1;
  wheel.angle = 359.0f;
  v.spin_wheels(0.5f / 360.0f);
  EXPECT_NEAR(wheel.angle, 0.5f, 1e-3f);
  // Backing up wraps the other way without a jump.
  wheel.angle = -359.0f;
  v.spin_wheels(-0.5f / 360.0f);
  EXPECT_NEAR(wheel.angle, -0.5f, 1e-3f);
  // While the hull turns a wheel that passes 359 starts again at 0.
  tank.current_action = 4;
  v.hull_turn_step = 0.1f;
  tank.anim.turn_left = false;
  tank.anim.tick_factor = 0.5f;
  wheel.radius = 100.0f;
  wheel.angle = 359.0f;
  v.spin_wheels(0.0f);
  EXPECT_EQ(wheel.angle, 0.0f);
  // A wheel without a size is left alone.
  wheel.radius = 0.0f;
  wheel.angle = 10.0f;
  v.spin_wheels(0.0f);
  EXPECT_EQ(wheel.angle, 10.0f);
}

TEST_F(SoldierSpeedTest, GroundHeightAndTerrainStance) {
  soldier& s = AddSoldier(4, 4);
  s.building = 3;
  RwV3d p{10.0f, 5.0f, 10.0f};
  s.ground_height(p);
  EXPECT_EQ(s.building, -1);
  EXPECT_FLOAT_EQ(p.y, 5.0f);  // no land: the height stays
  SetType(6, 6, kHouse);
  s.set_position_and_facing(CellCentre(6, 6), 0.0f);
  // Building ground without a building found stands 0.2 above the land.
  p = RwV3d{15.0f, 5.0f, 15.0f};
  s.ground_height(p);
  EXPECT_FLOAT_EQ(p.y, 5.2f);

  SetType(8, 8, kCrouchGround);
  s.set_position_and_facing(CellCentre(8, 8), 0.0f);
  s.anim.stance = 2;
  EXPECT_EQ(s.terrain_stance(), 1);
  soldier& tank = AddSoldier(8, 9, 1, 2);
  tank.set_position_and_facing(CellCentre(8, 8), 0.0f);
  EXPECT_EQ(tank.terrain_stance(), 1);
  tank.anim.stance = 2;
  EXPECT_EQ(tank.terrain_stance(), 2);
}

// A soldier on building ground stands on the floor of the building stamped
// there (the world's buildings answer for the cell), before the battle
// starts and on every step while it knows its building.
TEST_F(SoldierSpeedTest, GroundHeightOnAStampedBuildingIsItsFloor) {
  ElementMapClass map;
  ASSERT_TRUE(map.Init(kCells, kCells, 0.0f, 0.0f, 0.0f));
  ElementMapClass* savedMap = EnvLib_ElementMap;
  EnvLib_ElementMap = &map;
  auto* house = new BuildingClass;
  house->tileId = 7;
  house->floorHeight = 3.25f;
  BuildingTable[0] = house;
  BuildingCount = 1;
  map.GetCell(6, 6)->building = 7;

  SetType(6, 6, kHouse);
  SetType(7, 7, kHouse);
  soldier& s = AddSoldier(6, 6);
  RwV3d p{15.0f, 5.0f, 15.0f};
  s.ground_height(p);
  EXPECT_EQ(s.building, 0);
  EXPECT_FLOAT_EQ(p.y, 3.25f);
  // Building ground that no building was stamped on.
  s.set_position_and_facing(CellCentre(7, 7), 0.0f);
  s.building = -1;
  p = RwV3d{17.5f, 5.0f, 17.5f};
  s.ground_height(p);
  EXPECT_EQ(s.building, -1);
  EXPECT_FLOAT_EQ(p.y, 5.2f);

  ClearAllBuildings();
  EnvLib_ElementMap = savedMap;
}

}  // namespace
}  // namespace movement_testing
