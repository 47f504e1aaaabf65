// The follow modes: third person behind a group, first person behind a
// soldier or his vehicle, placed once or kept, the view turned about the
// followed heading, the middle button back to free flight, and followed
// units that do not exist or cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "CameraTestSupport.h"
#include "core/Geometry.h"
#include "world/ClumpWrapperClass.h"

namespace {

using camera_testing::CameraTest;
using camera_testing::kStart;

// The battle the follow hooks answer from.
std::map<int32_t, CameraGroupView> g_groups;
std::map<int32_t, CameraSoldierView> g_soldiers;
// Team number to soldier index. A team with no entry makes the hook answer -1, which stands for a
// team without a representative.
std::map<int32_t, int32_t> g_representatives;
int32_t g_selected = -1;

// The hooks installed here look into the maps above at each call, so a test can change an entry
// between two updates and the next update sees the new value.
class CameraFollow : public CameraTest {
 protected:
  void SetUp() override {
    // Must come first: the base set-up clears the follow hooks and both battle flags, so anything
    // installed before it would be lost.
    CameraTest::SetUp();
    // The maps have static lifetime and would otherwise carry one test's units into the next.
    g_groups.clear();
    g_soldiers.clear();
    g_representatives.clear();
    g_selected = -1;
    CameraFollowHooks follow;
    follow.selectedGroup = [] { return g_selected; };
    // Answering false leaves *view untouched. That is how a test presents a group that cannot be
    // read: it gives the camera an index the map does not hold.
    follow.group = [](int32_t index, CameraGroupView* view) {
      auto found = g_groups.find(index);
      if (found == g_groups.end()) return false;
      *view = found->second;
      return true;
    };
    follow.soldier = [](int32_t index, CameraSoldierView* view) {
      auto found = g_soldiers.find(index);
      if (found == g_soldiers.end()) return false;
      *view = found->second;
      return true;
    };
    follow.vehicleRepresentative = [](int32_t team) {
      auto found = g_representatives.find(team);
      return found == g_representatives.end() ? -1 : found->second;
    };
    // A made-up pointer that is compared but never dereferenced. Adding 1 keeps soldier 0 apart
    // from null: index 0 gives 1, index 77 gives 78.
    follow.soldierRecord = [](int32_t index) { return reinterpret_cast<soldier*>(static_cast<intptr_t>(index + 1)); };
    SetCameraFollowHooks(follow);
    // A battle runs on a loaded world: the follow states update.
    App_BattleActive = true;
    App_WorldLoaded = true;
  }

  // The order fields keep their defaults, so the heading comes from the member's facing unless a
  // test sets an order.
  static CameraGroupView Group(RwV3d centre, float facing, int32_t unitKind = 0) {
    CameraGroupView group;
    group.centre = centre;
    group.hasAbleMember = true;
    group.memberFacing = facing;
    group.memberUnitKind = unitKind;
    return group;
  }
  // The model, crew role and team keep their defaults, so the soldier's own position and facing
  // place the camera.
  static CameraSoldierView Soldier(RwV3d position, float facing, int32_t unitKind = 0) {
    CameraSoldierView unit;
    unit.position = position;
    unit.facing = facing;
    unit.unitKind = unitKind;
    return unit;
  }
};

// The camera stands 20 back along the heading and 20 up, so a pitch of pi/4 points it at the
// centre. Yaw 0 looks along -z, so behind is +z: from (500, 10, 600) the place is (500, 30, 620).
// Yaw pi/2 looks along +x and gives x 480.
TEST_F(CameraFollow, ThirdPersonStandsBehindAndAboveTheGroupOnItsHeading) {
  struct Case {
    const char* name;
    CameraGroupView group;
    RwV3d position;
    float yaw;
  };
  const RwV3d centre{500, 10, 600};
  // The member faces 1.0 rad, which matches none of the yaws expected below, so an ordered case
  // passes only if the order decides the heading.
  auto ordered = [&](int32_t kind, float facingDegrees, RwV3d point) {
    CameraGroupView group = Group(centre, 1.0f);
    group.orderKind = kind;
    group.orderFacingDegrees = facingDegrees;
    group.orderPoint = point;
    return group;
  };
  // Orders 3 and 5 take their facing in degrees, 180 becoming pi. Orders 1 and 7 take the
  // direction from the centre to the order point: (700, 600) from (500, 600) is +x, so yaw pi/2.
  // The attack point's height of 50 does not raise the camera, which stays at 10 + 20.
  const Case cases[] = {
      {"member facing +x", Group(centre, kPi / 2), {480, 30, 600}, kPi / 2},
      {"member facing -z", Group(centre, 0), {500, 30, 620}, 0},
      {"a vehicle: 4 higher", Group(centre, 0, 2), {500, 34, 620}, 0},
      {"defend facing 180", ordered(3, 180, {}), {500, 30, 580}, kPi},
      {"hide facing 90", ordered(5, 90, {}), {480, 30, 600}, kPi / 2},
      {"move toward +x", ordered(1, 0, {700, 0, 600}), {480, 30, 600}, kPi / 2},
      {"attack toward +z", ordered(7, 0, {500, 50, 900}), {500, 30, 580}, kPi},
  };
  for (const Case& c : cases) {
    g_groups[3] = c.group;
    camera_->FollowGroup(3, true);
    // Zero seconds are enough, since placing the camera does not depend on elapsed time.
    camera_->Update(0);
    EXPECT_TRUE(camera_testing::Near(Position(), c.position)) << c.name << ": " << camera_testing::Describe(Position());
    EXPECT_NEAR(Orientation().x, c.yaw, 1e-5f) << c.name;
    EXPECT_NEAR(Orientation().y, kPi / 4, 1e-6f) << c.name;
    EXPECT_EQ(camera_->GetControlStateType(), 1) << c.name;
    EXPECT_EQ(camera_->GetFollowedGroup(), 3);
    EXPECT_EQ(camera_->GetFollowedSoldier(), -1);
  }
}

TEST_F(CameraFollow, PlacedOnceWithoutKeepThenFreeFlight) {
  g_groups[4] = Group({500, 10, 600}, 0);
  // False here is no failure: the group exists and the next update places the camera behind it.
  // Following is simply not kept.
  EXPECT_FALSE(camera_->FollowGroup(4, false));
  camera_->Update(0);
  EXPECT_V3D_NEAR(Position(), (RwV3d{500, 30, 620}));
  EXPECT_EQ(camera_->GetControlStateType(), 0);
  EXPECT_EQ(camera_->GetFollowedGroup(), -1);
  // The group moves on; the camera does not.
  g_groups[4].centre = {700, 10, 600};
  camera_->Update(0);
  EXPECT_V3D_NEAR(Position(), (RwV3d{500, 30, 620}));

  // First person stands 3.5 behind and 2 up: y 5 + 2 = 7, z 300 + 3.5 = 303.5.
  g_soldiers[8] = Soldier({300, 5, 300}, 0);
  camera_->FollowSoldier(8, false);
  camera_->Update(0);
  EXPECT_V3D_NEAR(Position(), (RwV3d{300, 7, 303.5f}));
  EXPECT_EQ(camera_->GetControlStateType(), 0);
  EXPECT_EQ(camera_->GetFollowedSoldier(), -1);
}

TEST_F(CameraFollow, KeptFollowingMovesWithTheGroup) {
  g_groups[4] = Group({500, 10, 600}, 0);
  camera_->FollowGroup(4, true);
  camera_->Update(0);
  // Height changes as well as x, so the next update must read the whole centre again: 12 + 20 =
  // 32.
  g_groups[4].centre = {700, 12, 600};
  camera_->Update(0);
  EXPECT_V3D_NEAR(Position(), (RwV3d{700, 32, 620}));
  EXPECT_EQ(camera_->GetControlStateType(), 1);
}

// Four ways to fail: no group (-1), no able member (6), an index the hook does not know (99), and
// an order that needs the land system while there is none (7).
TEST_F(CameraFollow, GroupsThatCannotBeFollowedLeaveTheCameraWhereItIs) {
  CameraGroupView noAbleMember = Group({100, 0, 100}, 0);
  noAbleMember.hasAbleMember = false;
  g_groups[6] = noAbleMember;
  CameraGroupView orderedWithoutLand = Group({100, 0, 100}, 0);
  orderedWithoutLand.orderKind = 1;
  g_groups[7] = orderedWithoutLand;
  struct Case {
    int32_t group;
    bool land;
  };
  for (const Case& c : {Case{-1, true}, Case{6, true}, Case{99, true}, Case{7, false}}) {
    GameLandSystem = c.land ? &land_ : nullptr;
    // Keep is false, so a successful placement would drop the state to 0. Staying at 1 shows that
    // no placement happened.
    camera_->FollowGroup(c.group, false);
    camera_->Update(0);
    EXPECT_V3D_NEAR(Position(), kStart);
    EXPECT_FLOAT_EQ(Orientation().x, 0) << c.group;
    // Not placed, so still following (a middle click or another mode ends it).
    EXPECT_EQ(camera_->GetControlStateType(), 1) << c.group;
    EXPECT_EQ(camera_->GetFollowedGroup(), c.group);
  }
}

TEST_F(CameraFollow, TheSelectedGroupIsFollowedOnce) {
  g_groups[2] = Group({500, 10, 600}, kPi);
  g_selected = 2;
  camera_->FollowSelectedGroup();
  // The selection is read by the call itself, so the group is known before any update.
  EXPECT_EQ(camera_->GetFollowedGroup(), 2);
  camera_->Update(0);
  EXPECT_V3D_NEAR(Position(), (RwV3d{500, 30, 580}));
  EXPECT_EQ(camera_->GetControlStateType(), 0);

  // With nothing selected the camera still enters the follow state, but with group -1 it is never
  // placed and stays where the last follow left it.
  g_selected = -1;
  camera_->FollowSelectedGroup();
  camera_->Update(0);
  EXPECT_V3D_NEAR(Position(), (RwV3d{500, 30, 580}));
  EXPECT_EQ(camera_->GetControlStateType(), 1);
  EXPECT_EQ(camera_->GetFollowedGroup(), -1);
}

TEST_F(CameraFollow, FirstPersonStandsJustBehindTheSoldierOrHisVehicle) {
  ClumpWrapperClass model;  // its heading, not the soldier's facing, puts the camera
  model.SetHeading(kPi / 2);
  struct Case {
    const char* name;
    CameraSoldierView unit;
    RwV3d position;
    float yaw;
  };
  // The facing and the model's heading differ on purpose. The position comes from the model
  // (heading pi/2, so 3.5 back along x is 296.5), while the yaw comes from the facing, pi.
  CameraSoldierView modelled = Soldier({300, 5, 300}, kPi);
  modelled.model = &model;
  // His own position is the origin, so using it instead of the vehicle's would show at once.
  CameraSoldierView crewman = Soldier({0, 0, 0}, 0);
  crewman.crewRole = 1;
  crewman.team = 4;
  const Case cases[] = {
      {"facing -z", Soldier({300, 5, 300}, 0), {300, 7, 303.5f}, 0},
      {"facing +x", Soldier({300, 5, 300}, kPi / 2), {296.5f, 7, 300}, kPi / 2},
      {"a vehicle's representative: 6 up", Soldier({300, 5, 300}, 0, 1), {300, 11, 303.5f}, 0},
      {"behind the model, not the facing", modelled, {296.5f, 7, 300}, kPi},
      {"a crewman: behind his vehicle", crewman, {400, 6, 396.5f}, kPi},
  };
  // The representative of team 4. Kind 2 lifts the camera 6 instead of 2, and facing pi looks
  // along +z, so behind is z 400 - 3.5 = 396.5.
  g_soldiers[20] = Soldier({400, 0, 400}, kPi, 2);
  g_representatives[4] = 20;
  for (const Case& c : cases) {
    g_soldiers[9] = c.unit;
    EXPECT_TRUE(camera_->FollowSoldier(9, true));
    camera_->Update(0);
    EXPECT_TRUE(camera_testing::Near(Position(), c.position)) << c.name << ": " << camera_testing::Describe(Position());
    EXPECT_NEAR(Orientation().x, c.yaw, 1e-5f) << c.name;
    EXPECT_NEAR(Orientation().y, 0.5235988f, 1e-6f) << c.name;
    EXPECT_EQ(camera_->GetControlStateType(), 2);
    // For the crewman this is still 9, although the camera stands behind soldier 20.
    EXPECT_EQ(camera_->GetFollowedSoldier(), 9);
    EXPECT_EQ(camera_->GetFollowedGroup(), -1);
  }
}

TEST_F(CameraFollow, SoldiersThatCannotBeFollowedLeaveTheCameraWhereItIs) {
  CameraSoldierView lostCrewman = Soldier({0, 0, 0}, 0);
  lostCrewman.crewRole = 1;
  lostCrewman.team = 5;  // a team with no representative
  g_soldiers[3] = lostCrewman;
  for (int32_t index : {-1, 77, 3}) {
    camera_->FollowSoldier(index, false);
    // Asked before the update and for soldiers that cannot be placed: the record depends on the
    // index alone, and -1 gives null.
    EXPECT_EQ(camera_->GetFollowedSoldierRecord(),
              index == -1 ? nullptr : reinterpret_cast<soldier*>(static_cast<intptr_t>(index + 1)));
    camera_->Update(0);
    EXPECT_V3D_NEAR(Position(), kStart);
    EXPECT_EQ(camera_->GetControlStateType(), 2);
  }
}

TEST_F(CameraFollow, TheFollowStatesUpdateOnlyWhileABattleRunsOnALoadedWorld) {
  g_groups[4] = Group({500, 10, 600}, 0);
  // Each pass sets one flag and clears the other, so neither is enough by itself.
  for (bool battle : {false, true}) {
    App_BattleActive = battle;
    App_WorldLoaded = !battle;
    camera_->FollowGroup(4, true);
    camera_->Update(0);
    EXPECT_V3D_NEAR(Position(), kStart);
  }
}

TEST_F(CameraFollow, KeysAndTheDragTurnTheViewAboutTheFollowedHeading) {
  g_groups[4] = Group({500, 10, 600}, 0);
  camera_->FollowGroup(4, true);
  // At one radian per second, half a second of E adds 0.5 to the yaw offset and G adds 0.5 to the
  // pitch.
  FrameWithKeys({DIK_E, DIK_G, DIK_W}, 0.5f);
  EXPECT_FLOAT_EQ(camera_->GetThirdPersonState().GetYawOffset(), 0.5f);
  EXPECT_FLOAT_EQ(camera_->GetThirdPersonState().GetPitch(), kPi / 4 + 0.5f);
  // Placed 20 behind on heading 0.5; W moves nothing in third person.
  EXPECT_V3D_NEAR(Position(), (RwV3d{500 - 20 * std::sin(0.5f), 30, 600 + 20 * std::cos(0.5f)}));
  EXPECT_NEAR(Orientation().x, 0.5f, 1e-6f);
  EXPECT_NEAR(Orientation().y, kPi / 4 + 0.5f, 1e-6f);

  // A new follow starts with the view reset.
  camera_->FollowGroup(4, true);
  // Checked before any update, so the reset belongs to the call that starts the follow.
  EXPECT_FLOAT_EQ(camera_->GetThirdPersonState().GetYawOffset(), 0);
  g_soldiers[1] = Soldier({300, 5, 300}, 0);
  camera_->FollowSoldier(1, true);
  FrameWithKeys({DIK_Q, DIK_T}, 0.5f);
  EXPECT_FLOAT_EQ(camera_->GetFirstPersonState().GetYawOffset(), -0.5f);
  EXPECT_FLOAT_EQ(camera_->GetFirstPersonState().GetPitch(), 0.5235988f - 0.5f);
  // The state keeps a signed offset of -0.5, while the orientation is wrapped into one turn: 2 pi
  // - 0.5.
  EXPECT_NEAR(Orientation().x, kTwoPi - 0.5f, 1e-5f);
}

TEST_F(CameraFollow, AMiddleClickReturnsToFreeFlight) {
  g_groups[4] = Group({500, 10, 600}, 0);
  g_soldiers[1] = Soldier({300, 5, 300}, 0);
  for (int32_t mode : {1, 2}) {
    if (mode == 1) {
      camera_->FollowGroup(4, true);
    } else {
      camera_->FollowSoldier(1, true);
    }
    camera_->Update(0);
    ASSERT_EQ(camera_->GetControlStateType(), mode);
    const RwV3d placed = Position();
    MouseWheelState.middleReleased = true;
    FrameWithKeys({DIK_E}, 0.5f);
    // Ending the follow uses the release up, so it cannot act a second time.
    EXPECT_FALSE(MouseWheelState.middleReleased);
    EXPECT_EQ(camera_->GetControlStateType(), 0);
    EXPECT_EQ(camera_->GetFollowedGroup(), -1);
    EXPECT_EQ(camera_->GetFollowedSoldier(), -1);
    EXPECT_V3D_NEAR(Position(), placed);
  }
  // In free flight the release is left unread; a follow started later does
  // not end on it.
  MouseWheelState.middleReleased = true;
  camera_->Update(0.5f);
  EXPECT_TRUE(MouseWheelState.middleReleased);
  camera_->FollowGroup(4, true);
  camera_->Update(0.5f);
  EXPECT_EQ(camera_->GetControlStateType(), 1);
  EXPECT_V3D_NEAR(Position(), (RwV3d{500, 30, 620}));
}

TEST_F(CameraFollow, ResettingTheStatesKeepsTheCurrentOne) {
  g_groups[4] = Group({500, 10, 600}, 0);
  camera_->FollowGroup(4, true);
  // Gives the yaw offset and pitch values other than their defaults, so the reset below has
  // something to undo.
  FrameWithKeys({DIK_E}, 0.5f);
  // x -10 lies off the map, which begins at 0, so the tile is -1. The reset then writes 0 without
  // looking the tile up again.
  camera_->SetPosition(-10, 50, 10);
  ASSERT_EQ(camera_->GetTileUnderCamera(), -1);
  camera_->ResetControlStates();
  EXPECT_EQ(camera_->GetTileUnderCamera(), 0);
  EXPECT_EQ(camera_->GetControlStateType(), 1);
  EXPECT_FLOAT_EQ(camera_->GetThirdPersonState().GetYawOffset(), 0);
  EXPECT_FLOAT_EQ(camera_->GetThirdPersonState().GetPitch(), kPi / 4);
  EXPECT_FLOAT_EQ(camera_->GetFirstPersonState().GetPitch(), 0.5235988f);
  camera_->SetFreeMode();
  EXPECT_EQ(camera_->GetControlStateType(), 0);
}

}  // namespace
