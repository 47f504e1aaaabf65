// Spotting and the sight checks for fire: the field of view and its
// peripheral band, concealment by range, the automatic spotting distance,
// the hold-fire mode, points, vehicles, and the spotting pass.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierFixture.h"
#include "battle/SessionLinkHooks.h"
#include "interface/ConsoleCommands.h"

namespace {

using behaviour_testing::SoldierTest;

constexpr float kDegrees = 0.017453292f;

// Flat open ground at height 0, 100 x 100 cells; the observer stands at
// (50, 125) facing +x (heading pi / 2), crouching, in a group of quality 0.
class SpotTest : public SoldierTest {
 protected:
  void SetUp() override {
    SoldierTest::SetUp();
    MakeGrid(100, 0.0f);
    observer_ = &AddSoldier(0, 0, 20, 50, 1, 1.5707964f);
    observer_->position = RwV3d{50.0f, 0.0f, 125.0f};
  }
  // A target of side 1 in group `group`, `degrees` off the observer's
  // heading (positive toward +z), `distance` away, in the stance.
  soldier& Target(float degrees, float distance, int32_t stance = 2, int32_t group = 0) {
    soldier& t = AddSoldier(1, group, 0, 0, stance);
    const float heading = observer_->facing + degrees * kDegrees;
    t.position = RwV3d{observer_->position.x + distance * std::sin(heading), 0.0f,
                       observer_->position.z - distance * std::cos(heading)};
    return t;
  }
  soldier* observer_ = nullptr;
};

TEST_F(SpotTest, TheFieldOfViewIsNinetyDegreesEitherSide) {
  struct Case {
    float degrees;
    bool seen;
  };
  for (const Case c : {Case{0.0f, true}, Case{89.0f, true}, Case{-89.0f, true}, Case{91.0f, false},
                       Case{-120.0f, false}, Case{180.0f, false}}) {
    SCOPED_TRACE(c.degrees);
    EXPECT_EQ(observer_->can_see(Target(c.degrees, 50.0f)), c.seen);
  }
}

TEST_F(SpotTest, MovingTargetsAtTheEdgeOfTheViewAreSeenByStanceAndPace) {
  struct Case {
    float degrees;
    int32_t stance;
    float pace;
    int32_t action;
    bool seen;
  };
  for (const Case c :
       {Case{59.0f, 0, 1.0f, 21, true}, Case{61.0f, 0, 1.0f, 21, false},
        Case{61.0f, 0, 1.0f, 1, true},  // a still target passes the band
        Case{74.0f, 1, 1.0f, 20, true}, Case{76.0f, 1, 1.0f, 22, false}, Case{83.0f, 2, 1.0f, 21, true},
        Case{84.0f, 2, 1.0f, 21, false}, Case{89.0f, 2, 3.0f, 21, true},  // running fast: seen anywhere in the view
        Case{89.0f, 3, 1.0f, 21, true}}) {
    SCOPED_TRACE(testing::Message() << c.degrees << " stance " << c.stance << " action " << c.action);
    soldier& t = Target(c.degrees, 50.0f, c.stance);
    t.anim.pace = c.pace;
    t.current_action = c.action;
    EXPECT_EQ(observer_->can_see(t), c.seen);
  }
}

TEST_F(SpotTest, ConcealmentMustFallWithRange) {
  struct Case {
    float distance;
    int32_t concealment;
    bool seen;
  };
  for (const Case c :
       {Case{90.0f, 600, true}, Case{150.0f, 600, false}, Case{150.0f, 499, true}, Case{210.0f, 250, false},
        Case{210.0f, 249, true}, Case{30.0f, 749, true}, Case{30.0f, 750, false}, Case{20.0f, 1000, true}}) {
    SCOPED_TRACE(testing::Message() << c.distance << " concealment " << c.concealment);
    soldier& t = Target(10.0f, c.distance);
    t.stance_concealment = c.concealment;
    EXPECT_EQ(observer_->can_see(t), c.seen);
  }
}

TEST_F(SpotTest, WithinTwentyFiveUnitsOnlyTheViewAndTheLineCount) {
  soldier& t = Target(30.0f, 20.0f);
  t.stance_concealment = 5000;
  EXPECT_TRUE(observer_->can_see(t));
  // A wall between them.
  for (int32_t z = 40; z < 60; ++z) SetCell(24, z, behaviour_testing::kWall, 0.0f);
  EXPECT_FALSE(observer_->can_see(t));
}

TEST_F(SpotTest, TheAutomaticSpottingDistanceIsMeasuredInThreeDimensions) {
  // Quality 0 against quality 2: 40 units, behind the observer too. Both on
  // a rise 30 up, 39 apart: seen. A target 30 below: seen at 25 across
  // (39.05 away), not at 30 across (42.4 away).
  struct Case {
    float observerHeight, targetHeight, across;
    bool seen;
  } cases[] = {{30.0f, 30.0f, 39.0f, true},
               {30.0f, 30.0f, 41.0f, false},
               {30.0f, 0.0f, 25.0f, true},
               {30.0f, 0.0f, 30.0f, false},
               {0.0f, 30.0f, 25.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.observerHeight << " / " << c.targetHeight << " at " << c.across);
    observer_->position.y = c.observerHeight;
    soldier& t = Target(180.0f, c.across, 2, 2);
    t.position.y = c.targetHeight;
    EXPECT_EQ(observer_->can_see(t), c.seen);
  }
}

TEST_F(SpotTest, TheGroupsQualitiesSetTheAutomaticSpottingDistance) {
  // Quality 0 against quality 2: 40 units, whatever lies between, behind too.
  for (int32_t z = 0; z < 100; ++z) SetCell(18, z, behaviour_testing::kWall, 0.0f);
  soldier& near = Target(180.0f, 39.0f, 2, 2);
  EXPECT_TRUE(observer_->can_see(near));
  EXPECT_TRUE(observer_->within_auto_spot_range(&near, 40.0f));
  EXPECT_FALSE(observer_->within_auto_spot_range(&near, 40.5f));
  EXPECT_FALSE(observer_->can_see(Target(180.0f, 41.0f, 2, 2)));
  // Quality 3 against quality 2: 20 units; beyond, the wall hides the target.
  observer_->group = 3;
  EXPECT_FALSE(observer_->can_see_unit(near));
  EXPECT_TRUE(observer_->can_see_unit(Target(180.0f, 19.0f, 2, 2)));
  // No group, a group past the battle's groups, no target: no automatic spotting.
  observer_->group = -1;
  EXPECT_FALSE(observer_->within_auto_spot_range(&near, 1.0f));
  observer_->group = 4;
  EXPECT_FALSE(observer_->within_auto_spot_range(&near, 1.0f));
  observer_->group = 0;
  EXPECT_FALSE(observer_->within_auto_spot_range(nullptr, 1.0f));
  // A group quality past the table's (the group table's run to 5) counts as 3.
  Group_data_base->rows[0].words[kGroupTeamValue] = 5;
  EXPECT_TRUE(observer_->within_auto_spot_range(&near, 20.0f));
  EXPECT_FALSE(observer_->within_auto_spot_range(&near, 21.0f));
}

TEST_F(SpotTest, InHoldFireModeNobodyIsSeenButPointsStillAre) {
  Battle().training = true;
  soldier& t = Target(0.0f, 2.0f);
  EXPECT_FALSE(observer_->can_see(t));
  EXPECT_FALSE(observer_->can_see_unit(t));
  EXPECT_TRUE(observer_->can_see_point(RwV3d{80.0f, 0.0f, 125.0f}));
}

TEST_F(SpotTest, SightForFireGoesEyeToEyeAndLeavesTheObscuration) {
  WeatherObscuration = 3;
  soldier& t = Target(0.0f, 50.0f);
  observer_->fire.obscuration = -1;
  EXPECT_TRUE(observer_->can_see_unit(t));
  EXPECT_EQ(observer_->fire.obscuration, 3 * 20);  // 20 cells along x
  SetCell(30, 50, behaviour_testing::kWall, 0.0f);
  EXPECT_FALSE(observer_->can_see_unit(t));
}

TEST_F(SpotTest, APointIsJudgedThreeUnitsAboveTheGroundAndOnTheGrid) {
  for (int32_t z = 0; z < 100; ++z) SetCell(21, z, behaviour_testing::kWall, 0.0f);
  // Behind the wall but within 5 units of the raised point: seen.
  EXPECT_TRUE(observer_->can_see_point(RwV3d{53.5f, 0.0f, 125.0f}));
  EXPECT_FALSE(observer_->can_see_point(RwV3d{60.0f, 0.0f, 125.0f}));
  // Off the map: judged at its edge, beyond the wall.
  EXPECT_FALSE(observer_->can_see_point(RwV3d{5000.0f, 0.0f, 125.0f}));
  EXPECT_TRUE(observer_->can_see_point(RwV3d{-5000.0f, 0.0f, 125.0f}));
}

TEST_F(SpotTest, AVehicleSeesThroughItsCrewAndNothingWithoutIt) {
  observer_->unit_kind = 2;
  soldier& t = Target(0.0f, 50.0f);
  EXPECT_FALSE(observer_->can_see(t));
  soldier& crewman = AddSoldier(0, 0, 20, 50);
  observer_->next_in_team = &crewman;
  EXPECT_TRUE(observer_->can_see(t));
  observer_->facing += 3.14159265f;  // its own heading decides
  EXPECT_FALSE(observer_->can_see(t));
  observer_->next_in_team = nullptr;
}

TEST_F(SpotTest, TheSpottingPassMarksWhatItSeesAndLetsItLinger) {
  soldier& seen = Target(0.0f, 50.0f);
  soldier& hidden = Target(180.0f, 50.0f);
  soldier& friendOf = AddSoldier(0, 0, 30, 50);
  observer_->spot_enemies();
  EXPECT_TRUE(seen.spotted);
  EXPECT_EQ(seen.linger_time, 2000);
  EXPECT_FALSE(hidden.spotted);
  EXPECT_FALSE(friendOf.spotted);
  // The console's reveal switch keeps the linger off while no peer is
  // linked, and leaves it alone while one is.
  seen.spotted = false;
  seen.linger_time = 5;
  ConsoleLosTesting = 1;
  observer_->spot_enemies();
  EXPECT_TRUE(seen.spotted);
  EXPECT_EQ(seen.linger_time, 5);
  SessionLinkHooks linked;
  linked.sessionConnected = [] { return true; };
  SetSessionLinkHooks(linked);
  seen.spotted = false;
  observer_->spot_enemies();
  EXPECT_EQ(seen.linger_time, 2000);
  SetSessionLinkHooks(SessionLinkHooks{});
  ConsoleLosTesting = 0;
}

}  // namespace
