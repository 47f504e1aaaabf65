// What the battle camera reads of the battle's groups and soldiers: the
// records as they stand, nothing changed by reading them, and indices the
// battle does not hold refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BattleRecordsSupport.h"
#include "battle/CameraTargets.h"
#include "battle/team.h"

namespace {

using battle_testing::BattleFixture;

constexpr int32_t kFit = 1;
constexpr int32_t kDead = 4;

class CameraTargets : public BattleFixture {
 protected:
  void TearDown() override {
    for (auto& t : teams_) team_table[t->index] = nullptr;
    BattleFixture::TearDown();
  }

  team& AddTeam(int32_t index, std::initializer_list<soldier*> members) {
    teams_.push_back(std::make_unique<team>());
    team& t = *teams_.back();
    t.index = index;
    team_table[index] = &t;
    soldier** link = &t.first_member;
    for (soldier* member : members) {
      member->team = index;
      *link = member;
      link = &member->next_in_team;
    }
    *link = nullptr;
    return t;
  }

  std::vector<std::unique_ptr<team>> teams_;
};

TEST_F(CameraTargets, AGroupIsReadWithItsFirstAbleMemberAndNoOrder) {
  full_group& group = AddGroup();
  group.centre = RwV3d{100, 5, 200};
  soldier& fallen = AddMember(group, kDead);
  fallen.facing = 3.0f;
  soldier& able = AddMember(group, kFit, 2);
  able.facing = 1.25f;
  const RwV3d centreBefore = group.centre;

  CameraGroupView view;
  ASSERT_TRUE(DescribeGroupForCamera(group.own_index, &view));
  EXPECT_FLOAT_EQ(view.centre.x, 100);
  EXPECT_FLOAT_EQ(view.centre.z, 200);
  EXPECT_TRUE(view.hasAbleMember);
  EXPECT_FLOAT_EQ(view.memberFacing, 1.25f);
  EXPECT_EQ(view.memberUnitKind, 2);
  EXPECT_EQ(view.orderKind, -1);
  // Reading changed nothing of the group.
  EXPECT_EQ(std::memcmp(&group.centre, &centreBefore, sizeof centreBefore), 0);
  EXPECT_EQ(group.orders.count, 0);
}

TEST_F(CameraTargets, TheGroupsOrderIsReadWithoutTouchingTheList) {
  full_group& group = AddGroup();
  AddMember(group, kFit);
  CameraGroupView view;
  // Carrying out a move: its kind and where it leads.
  group.orders.AddMoveOrder(false, kOrderMove, 7, RwV3d{40, 0, 50});
  group.orders.executing = true;
  ASSERT_TRUE(DescribeGroupForCamera(group.own_index, &view));
  EXPECT_EQ(view.orderKind, kOrderMove);
  EXPECT_FLOAT_EQ(view.orderPoint.x, 40);
  EXPECT_FLOAT_EQ(view.orderPoint.z, 50);
  // Not carrying out its list: the standing order, a defend with its facing.
  group.orders.executing = false;
  group.orders.standing_order.SetDefendOrder(kOrderAmbush, 7, 135, 20, kDefendArc);
  ASSERT_TRUE(DescribeGroupForCamera(group.own_index, &view));
  EXPECT_EQ(view.orderKind, kOrderAmbush);
  EXPECT_FLOAT_EQ(view.orderFacingDegrees, 135);
  // A list marked as carried out whose current slot is empty: the standing
  // order answers, and the mark is left for the group logic to clear.
  group.orders.executing = true;
  group.orders.current = 5;
  ASSERT_TRUE(DescribeGroupForCamera(group.own_index, &view));
  EXPECT_EQ(view.orderKind, kOrderAmbush);
  EXPECT_TRUE(group.orders.executing);
  // Without a standing order none is made for the camera.
  group.orders.standing_order.Reset();
  ASSERT_TRUE(DescribeGroupForCamera(group.own_index, &view));
  EXPECT_EQ(view.orderKind, -1);
  EXPECT_FALSE(group.orders.standing_order.valid);
  // A group out of action carries out nothing.
  group.orders.current = 0;
  group.state = kGroupSurrendered;
  ASSERT_TRUE(DescribeGroupForCamera(group.own_index, &view));
  EXPECT_EQ(view.orderKind, -1);
}

TEST_F(CameraTargets, AGroupWithoutAbleMembersIsReadAsSuch) {
  full_group& group = AddGroup();
  AddMember(group, kDead);
  CameraGroupView view;
  view.hasAbleMember = true;
  ASSERT_TRUE(DescribeGroupForCamera(group.own_index, &view));
  EXPECT_FALSE(view.hasAbleMember);
}

TEST_F(CameraTargets, GroupsAndSoldiersTheBattleDoesNotHoldAreRefused) {
  AddGroup();
  CameraGroupView group;
  CameraSoldierView unit;
  for (int32_t index : {-1, 1, 279, 280, 100000}) {
    EXPECT_FALSE(DescribeGroupForCamera(index, &group)) << index;
    EXPECT_FALSE(DescribeSoldierForCamera(index, &unit)) << index;
    EXPECT_EQ(SoldierRecord(index), nullptr) << index;
    EXPECT_EQ(FindVehicleRepresentative(index), -1) << index;
  }
  EXPECT_FALSE(DescribeGroupForCamera(0, nullptr));
}

TEST_F(CameraTargets, ASoldierIsReadWithTheModelHeShows) {
  full_group& group = AddGroup();
  soldier& unit = AddMember(group, kFit, 0);
  unit.position = RwV3d{30, 2, 40};
  unit.facing = 0.5f;
  unit.crew_role = 1;
  unit.team = 6;
  ClumpWrapperClass* models[3] = {reinterpret_cast<ClumpWrapperClass*>(0x10),
                                  reinterpret_cast<ClumpWrapperClass*>(0x20),
                                  reinterpret_cast<ClumpWrapperClass*>(0x30)};
  std::memcpy(unit.models, models, sizeof models);
  unit.current_model = 2;

  CameraSoldierView view;
  ASSERT_TRUE(DescribeSoldierForCamera(unit.index, &view));
  EXPECT_FLOAT_EQ(view.position.z, 40);
  EXPECT_FLOAT_EQ(view.facing, 0.5f);
  EXPECT_EQ(view.crewRole, 1);
  EXPECT_EQ(view.team, 6);
  EXPECT_EQ(view.model, models[2]);
  EXPECT_EQ(SoldierRecord(unit.index), &unit);

  unit.current_model = 3;  // no such model
  ASSERT_TRUE(DescribeSoldierForCamera(unit.index, &view));
  EXPECT_EQ(view.model, nullptr);
  std::memset(unit.models, 0, sizeof unit.models);
}

TEST_F(CameraTargets, TheVehiclesRepresentativeIsTheFirstVehicleUnitOfTheTeam) {
  full_group& group = AddGroup();
  soldier& crewman = AddMember(group, kFit, 0);
  soldier& gun = AddMember(group, kFit, 3);
  soldier& tank = AddMember(group, kDead, 1);
  AddTeam(4, {&crewman, &gun, &tank});
  EXPECT_EQ(FindVehicleRepresentative(4), gun.index);
  soldier& rifleman = AddMember(group, kFit, 0);
  AddTeam(5, {&rifleman});
  EXPECT_EQ(FindVehicleRepresentative(5), -1);
}

}  // namespace
