#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "MovementTestSupport.h"
#include "behaviour/CoverMap.h"
#include "behaviour/MovementReads.h"
#include "platform/kit/Spline.h"

namespace movement_testing {
namespace {

class SoldierMovementTest : public MovementTest {
 protected:
  void SetUp() override {
    MovementTest::SetUp();
    TheTerrainCellGrid->SetSize(kBig, kBig);
    GridFrame.SetBounds(1, 1, kBig, kBig, RwV3d{0.0f, 0.0f, 0.0f});
    TheOccupancyGrid->Build();
  }

  // Draws made since Srand(seed), found by replaying the generator.
  static int32_t DrawsSince(uint32_t seed) {
    const int32_t next = platform::Rand();
    platform::Srand(seed);
    for (int32_t n = 0; n < 1000; ++n) {
      if (platform::Rand() == next) return n;
    }
    return -1;
  }

  // The k-th draw after Srand(seed).
  static int32_t DrawAfter(uint32_t seed, int32_t k) {
    platform::Srand(seed);
    int32_t r = 0;
    for (int32_t i = 0; i <= k; ++i) r = platform::Rand();
    return r;
  }

  static int32_t SplinePoints(const soldier& s) { return RpSplineGetNumControlPoints(s.path_buffer); }

  static constexpr int32_t kBig = 40;
};

TEST_F(SoldierMovementTest, CoverSearchDrawsOncePerSquareSize) {
  soldier& s = AddSoldier(20, 20);
  // Walls everywhere but one open cell 2 away: squares of 2 and 3 hold no
  // cell that qualifies, the square of 5 does.
  for (int32_t x = 0; x < kBig; ++x) {
    for (int32_t z = 0; z < kBig; ++z) SetType(x, z, kWall);
  }
  SetType(10, 12, kOpen);
  RwV3d point = CellCentre(10, 10);
  platform::Srand(77);
  const int32_t position = s.find_cover_cell(point, 2, 0.0f, 2, 0);
  EXPECT_EQ(DrawsSince(77), 4);  // squares of 2, 3, 4 and 5
  EXPECT_GE(position, 0);
  EXPECT_FLOAT_EQ(point.x, 25.0f);
  EXPECT_FLOAT_EQ(point.z, 30.0f);
  EXPECT_FLOAT_EQ(s.cover_point.x, 25.0f);
  EXPECT_FLOAT_EQ(s.cover_point.z, 30.0f);
}

TEST_F(SoldierMovementTest, CoverSearchGivesUpAfterTheLargestSquare) {
  soldier& s = AddSoldier(30, 30);
  for (int32_t x = 0; x < kBig; ++x) {
    for (int32_t z = 0; z < kBig; ++z) SetType(x, z, kWall);
  }
  RwV3d point = CellCentre(10, 10);
  platform::Srand(5);
  EXPECT_EQ(s.find_cover_cell(point, 2, 0.0f, 1, 0), 0);
  EXPECT_EQ(DrawsSince(5), 19);  // squares of 2 to 20
  // The first cell of the square of 20 around (10, 10): rows and columns
  // from 0.
  EXPECT_FLOAT_EQ(point.x, 0.0f);
  EXPECT_FLOAT_EQ(point.z, 0.0f);
}

TEST_F(SoldierMovementTest, AmongEqualCellsTheFirstFromTheDrawnPlaceWins) {
  soldier& s = AddSoldier(30, 30);
  // The 5 x 5 square around (10, 10) holds rows 8-12 and columns 8-12; all
  // of it open, so every cell scores the same.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 9u}) {
    SCOPED_TRACE(seed);
    const int32_t r = DrawAfter(seed, 0) % 25;
    RwV3d point = CellCentre(10, 10);
    platform::Srand(seed);
    EXPECT_EQ(s.find_cover_cell(point, 5, 0.0f, 2, 0), r);
    EXPECT_FLOAT_EQ(point.x, static_cast<float>(8 + r / 5) * 2.5f);
    EXPECT_FLOAT_EQ(point.z, static_cast<float>(8 + r % 5) * 2.5f);
  }
}

TEST_F(SoldierMovementTest, CoverSearchWeighsConcealmentProtectionAndPassability) {
  soldier& s = AddSoldier(30, 30);
  // Woods beat open ground (protection 40 x 10 against 10 x 10); a low
  // obstacle would score higher but is never taken; nor is a cell someone
  // stands on, or a burning one.
  SetType(9, 9, kWoods);
  SetType(11, 11, kLowObstacle);
  RwV3d point = CellCentre(10, 10);
  s.find_cover_cell(point, 3, 0.0f, 2, 0);
  EXPECT_FLOAT_EQ(point.x, 9 * 2.5f);
  EXPECT_FLOAT_EQ(point.z, 9 * 2.5f);
  AddSoldier(9, 9);
  point = CellCentre(10, 10);
  SetType(10, 11, kWoods);
  SetBits(10, 11, movement::kBurningBit);
  SetType(11, 9, kWoods);
  s.find_cover_cell(point, 3, 0.0f, 2, 0);
  EXPECT_FLOAT_EQ(point.x, 11 * 2.5f);
  EXPECT_FLOAT_EQ(point.z, 9 * 2.5f);
  // A mounted crewman looks for nothing.
  s.crew_role = 1;
  EXPECT_EQ(s.find_cover_cell(point, 3, 0.0f, 2, 0), -1);
}

TEST_F(SoldierMovementTest, CoverSearchWeighsTheCoverMapTowardTheHeading) {
  soldier& s = AddSoldier(30, 30);
  CoverMap cover;
  ASSERT_TRUE(cover.Allocate(TheTerrainCellGrid));
  TheCoverMap = &cover;
  struct Unset {
    ~Unset() { TheCoverMap = nullptr; }
  } unset;
  ASSERT_NE(TheCoverCells, nullptr);
  // Every cell of the open 5 x 5 square around (10, 10) scores alike but
  // three, whose records the test writes (byte 2d: share of blocked lines
  // toward octant d, its exposure; byte 2d + 1: their mean distance, its
  // cover):
  //   A (9, 11): cover 20 toward octant 3, unexposed;
  //   D (11, 9): cover 23 toward octant 3, exposure 140;
  //   B (12, 12): cover 40 toward octant 6.
  const auto set = [](int32_t x, int32_t z, int32_t octant, int32_t share, int32_t distance) {
    uint8_t* record = TheCoverCells + TheTerrainCellGrid->CellIndex(x, z) * kCoverRecordBytes;
    record[2 * octant] = static_cast<uint8_t>(share);
    record[2 * octant + 1] = static_cast<uint8_t>(distance);
  };
  set(9, 11, 3, 0, 20);
  set(11, 9, 3, 140, 23);
  set(12, 12, 6, 0, 40);
  // Worked by hand, score = cover x (2, 4, 10 by stance 0-2) + 255 -
  // exposure / (20, 10, 5): toward octant 3 standing, D 230 + 255 - 28 = 457
  // beats A 200 + 255 = 455; walking, A 80 + 255 = 335 beats D 92 + 255 - 14
  // = 333; crawling, A 295 beats D 46 + 255 - 7 = 294. Toward octant 6
  // only B has cover.
  struct Case {
    float heading;  // radians: octant 3 spans 1.96-2.75, octant 6 4.32-5.11
    int32_t stance;
    int32_t x, z;
  } cases[] = {{2.4f, 2, 11, 9},  {2.4f, 1, 9, 11},  {2.4f, 0, 9, 11},
               {4.7f, 2, 12, 12}, {4.7f, 1, 12, 12}, {4.7f, 0, 12, 12}};
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << c.heading << " stance " << c.stance << " seed " << seed);
      RwV3d point = CellCentre(10, 10);
      platform::Srand(seed);
      s.find_cover_cell(point, 5, c.heading, c.stance, 0);
      EXPECT_FLOAT_EQ(point.x, static_cast<float>(c.x) * 2.5f);
      EXPECT_FLOAT_EQ(point.z, static_cast<float>(c.z) * 2.5f);
    }
  }
}

TEST_F(SoldierMovementTest, AVehicleNearTheEdgeEndsOffTheOuterRows) {
  soldier& tank = AddSoldier(20, 20, 1, 2);
  for (int32_t x = 0; x < kBig; ++x) {
    for (int32_t z = 0; z < kBig; ++z) SetType(x, z, x < 2 ? kOpen : kWall);
  }
  RwV3d point = CellCentre(0, 20);
  platform::Srand(3);
  tank.find_cover_cell(point, 5, 0.0f, 1, 0);
  // Nothing qualifies (the open rows are the outer two, and walls leave no
  // cell drivable): the square of 20 is searched last and its first cell
  // off the outer rows is taken.
  EXPECT_EQ(DrawsSince(3), 16);
  EXPECT_FLOAT_EQ(point.x, 2 * 2.5f);
}

TEST_F(SoldierMovementTest, MoveDrawsAfterTheCoverSearchAndQueuesTheMove) {
  soldier& s = AddSoldier(5, 5);
  s.facing = 0.0f;
  RwV3d point = CellCentre(20, 20);
  platform::Srand(11);
  s.move_to(point, 1, 700, 300);
  EXPECT_EQ(DrawsSince(11), 2);
  const int32_t r = DrawAfter(11, 1);
  // A rest, which the move after r % spread + base then takes the place of
  // (a rest at the end of the queue gives way).
  const ActionEntry* move = Queued(s, 21);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(Queued(s, 1), nullptr);
  EXPECT_EQ(move->delay, r % 700 + 300);
  EXPECT_EQ(s.move_mode, 1);
  EXPECT_EQ(s.search_radius, 10);
  EXPECT_EQ(s.anim.stance, 1);
  EXPECT_FLOAT_EQ(s.anim.pace, 1.0f);
  // The destination is the chosen cell's corner.
  EXPECT_FLOAT_EQ(s.personal_destination.x, s.cover_point.x);
  EXPECT_FLOAT_EQ(s.personal_destination.z, s.cover_point.z);
}

TEST_F(SoldierMovementTest, MoveModesSetStanceRadiusAndGear) {
  soldier& man = AddSoldier(5, 5);
  man.move_to(CellCentre(20, 20), 2, 1, 0);
  EXPECT_EQ(man.anim.stance, 0);
  EXPECT_EQ(man.search_radius, 15);
  man.move_to(CellCentre(20, 20), 0, 1, 0);
  EXPECT_EQ(man.anim.stance, 2);
  EXPECT_EQ(man.search_radius, 5);
  // A mortar crew asked to crawl walks.
  soldier& crew = AddSoldier(8, 8);
  crew.anim_set = 7;
  crew.move_to(CellCentre(20, 20), 2, 1, 0);
  EXPECT_EQ(crew.move_mode, 1);
  soldier& tank = AddSoldier(10, 10, 1, 2);
  for (int32_t mode : {0, 1, 2}) {
    tank.move_to(CellCentre(20, 20), mode, 1, 0);
    EXPECT_EQ(tank.get_vehicle()->gear, 5 - mode);
    EXPECT_EQ(tank.search_radius, 5);
  }
}

TEST_F(SoldierMovementTest, PointsFromTheOtherMachineAreRefusedOrKeptOnTheMap) {
  soldier& s = AddSoldier(5, 5);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  platform::Srand(4);
  for (const RwV3d& bad : {RwV3d{nan, 0, 10}, RwV3d{10, 0, inf}, RwV3d{10, nan, 10}}) s.move_to(bad, 0, 1, 0);
  EXPECT_EQ(DrawsSince(4), 0);
  EXPECT_EQ(Queued(s, 21), nullptr);
  // Far off the map: the move goes to its edge.
  s.move_to(RwV3d{-5000.0f, 0.0f, 1.0e9f}, 0, 1, 0);
  EXPECT_GE(s.personal_destination.x, 0.0f);
  EXPECT_LT(s.personal_destination.x, kBig * 2.5f);
  EXPECT_GE(s.personal_destination.z, 0.0f);
  EXPECT_LT(s.personal_destination.z, kBig * 2.5f);
  EXPECT_NE(Queued(s, 21), nullptr);
  // A spread of nothing starts after the base alone.
  s.reset_actions();
  s.move_to(CellCentre(9, 9), 0, 0, 250);
  ASSERT_NE(Queued(s, 21), nullptr);
  EXPECT_EQ(Queued(s, 21)->delay, 250);
}

TEST_F(SoldierMovementTest, ADestinationCloserThanACellNeedsNoPath) {
  soldier& s = AddSoldier(5, 5);
  RwV3d near = s.position;
  near.x += 2.4f;
  s.request_path(s.position, near);
  EXPECT_EQ(s.path_buffer, nullptr);
  EXPECT_FLOAT_EQ(s.personal_destination.x, near.x);
}

// A request that finds the tank at its destination leaves no mark there: a
// mark left round the tank's own cells would close them to its next
// search, and it could not set off again.
TEST_F(SoldierMovementTest, ATankThatNeededNoPathCanSetOffAgain) {
  soldier& tank = AddSoldier(5, 5, 1, 2);
  RwV3d corner = tank.position;
  corner.x -= 1.25f;
  corner.z -= 1.25f;
  tank.request_path(tank.position, corner);
  EXPECT_EQ(tank.path_buffer, nullptr);
  for (int32_t x = 4; x <= 6; ++x) {
    for (int32_t z = 4; z <= 6; ++z) EXPECT_EQ(TheTerrainCellGrid->CellWord(x, z) & kCellMarkedBit, 0u) << x << z;
  }
  tank.request_path(tank.position, CellCentre(12, 5));
  EXPECT_NE(tank.path_buffer, nullptr);
}

TEST_F(SoldierMovementTest, ShortPathsAreCutIntoThirdsAndLongOnesHaveTheirCornersCut) {
  soldier& s = AddSoldier(5, 5);
  s.request_path(s.position, CellCentre(8, 5));
  ASSERT_NE(s.path_buffer, nullptr);
  EXPECT_TRUE(s.smoothed);
  EXPECT_EQ(SplinePoints(s), 10);  // 9 points and the start
  EXPECT_EQ(s.path_cell_count, 3);
  EXPECT_FLOAT_EQ(s.path_length, 7.5f);
  EXPECT_FLOAT_EQ(s.path_param, 0.001f);
  RwV3d p;
  RpSplineGetControlPoint(s.path_buffer, 1, &p);
  EXPECT_NEAR(p.x, 5 * 2.5f + 1.25f + 0.8325f, 1e-4f);

  s.request_path(s.position, CellCentre(9, 9));
  ASSERT_NE(s.path_buffer, nullptr);
  EXPECT_FALSE(s.smoothed);
  EXPECT_EQ(SplinePoints(s), 5);
  EXPECT_EQ(s.path_cell_count, 4);
  // A diagonal of 4 steps; its 2nd and 4th points are their neighbours'
  // middles, which on a straight line are where they were.
  RpSplineGetControlPoint(s.path_buffer, 1, &p);
  EXPECT_FLOAT_EQ(p.x, 6 * 2.5f + 1.25f);
  ASSERT_EQ(s.path_cells.size(), 5u);
  EXPECT_EQ(s.path_cells[0].direction, -1);
  for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(s.path_cells[i].direction, 5);
  EXPECT_EQ(s.path_step, 0);

  // Round a wall the middles move off the cell centres.
  for (int32_t z = 2; z <= 7; ++z) SetType(7, z, kWall);
  s.request_path(s.position, CellCentre(9, 5));
  ASSERT_NE(s.path_buffer, nullptr);
  const int32_t count = SplinePoints(s);
  ASSERT_GE(count, 5);
  ASSERT_EQ(static_cast<int32_t>(s.path_cells.size()), count);
  bool moved = false;
  for (int32_t i = 1; i + 1 < count; i += 2) {
    RwV3d a, p, b;
    RpSplineGetControlPoint(s.path_buffer, i - 1, &a);
    RpSplineGetControlPoint(s.path_buffer, i, &p);
    RpSplineGetControlPoint(s.path_buffer, i + 1, &b);
    EXPECT_FLOAT_EQ(p.x, (a.x + b.x) * 0.5f);
    EXPECT_FLOAT_EQ(p.z, (a.z + b.z) * 0.5f);
    const RwV3d centre =
        CellCentre(s.path_cells[static_cast<std::size_t>(i)].x, s.path_cells[static_cast<std::size_t>(i)].z);
    moved = moved || p.x != centre.x || p.z != centre.z;
  }
  EXPECT_TRUE(moved);
}

TEST_F(SoldierMovementTest, APathLeavesTheSoldierStampedAndItsDestinationMarked) {
  soldier& s = AddSoldier(5, 5);
  s.request_path(s.position, CellCentre(12, 5));
  ASSERT_NE(s.path_buffer, nullptr);
  EXPECT_EQ(TheOccupancyGrid->UnitAt(TheTerrainCellGrid->CellIndex(5, 5)), s.index);
  EXPECT_EQ(s.occupancy_cell, TheTerrainCellGrid->CellIndex(12, 5));
  s.drop_path();
  EXPECT_EQ(s.path_buffer, nullptr);
  EXPECT_TRUE(s.path_cells.empty());
  // Walled in: no path, and the stamp is back.
  for (int32_t x = 3; x <= 7; ++x) {
    for (int32_t z = 3; z <= 7; ++z) {
      if (x == 3 || x == 7 || z == 3 || z == 7) SetType(x, z, kWall);
    }
  }
  s.request_path(s.position, CellCentre(5, 5 + 1));
  EXPECT_NE(s.path_buffer, nullptr);
  s.request_path(s.position, CellCentre(15, 15));
  // The search ends at the closest cell it reached inside the walls.
  ASSERT_NE(s.path_buffer, nullptr);
  EXPECT_EQ(TheOccupancyGrid->UnitAt(TheTerrainCellGrid->CellIndex(5, 5)), s.index);
}

TEST_F(SoldierMovementTest, ATankOrderedBehindItReverses) {
  soldier& tank = AddSoldier(10, 10, 1, 2);
  // It faces +z (pi); a destination toward -z lies behind it.
  tank.request_path(tank.position, CellCentre(10, 2));
  ASSERT_NE(tank.path_buffer, nullptr);
  EXPECT_EQ(tank.anim.play_override, -1);
  tank.request_path(tank.position, CellCentre(10, 20));
  EXPECT_EQ(tank.anim.play_override, 1);
  tank.get_vehicle()->speed = 3.0f;
  tank.drop_path();
  EXPECT_FLOAT_EQ(tank.get_vehicle()->speed, 0.0f);
}

}  // namespace
}  // namespace movement_testing
