// A soldier's placement on the battlefield: the tilt of lying soldiers,
// the dying and vehicles to the slope of the ground, what a vehicle's
// representative writes into its vehicle record, the crew that takes its
// mount's stance and facing, and stepping aside from an occupied cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "DemoBattleSupport.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/OccupancyGrid.h"
#include "behaviour/TerrainCellGrid.h"
#include "support/TempDir.h"
#include "world/ClumpWrapperClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameWorldHandles.h"
#include "world/LandSystemClass.h"
#include "world/TextureManager.h"
#include "world/WorldFileStream.h"

namespace {

using battle_testing::DemoBattle;

constexpr float kHalfPi = 1.5707963f;

class SoldierPlacementTest : public DemoBattle {
 protected:
  void TearDown() override {
    GameLandSystem = nullptr;
    land_.reset();
    DemoBattle::TearDown();
  }

  // A land without tiles whose ground rises by `slope` per unit of x: 40 x 40
  // samples 10 units apart.
  void LoadSlope(float slope) {
    constexpr int32_t kSide = 40;
    std::string bytes(8 + 8 + 4 * static_cast<size_t>(kSide) * kSide + 4, '\0');
    const int32_t header[4] = {0, 0, kSide, kSide};
    std::memcpy(&bytes[0], header, sizeof header);
    for (int32_t row = 0; row < kSide; ++row) {
      for (int32_t col = 0; col < kSide; ++col) {
        const float h = slope * 10.0f * static_cast<float>(col);
        std::memcpy(&bytes[16 + 4 * (static_cast<size_t>(row) * kSide + col)], &h, 4);
      }
    }
    const std::string path = dir_.Write("land.bin", bytes);
    TextureManager textures;
    TextureManager* kept = EnvLib_TextureManager;
    EnvLib_TextureManager = &textures;
    land_ = std::make_unique<LandSystemClass>();
    WorldFileStream stream(path.c_str(), "rb");
    const bool loaded = land_->Load(&stream);
    EnvLib_TextureManager = kept;
    ASSERT_TRUE(loaded);
    ASSERT_NE(land_->GetHeightField(), nullptr);
    GameLandSystem = land_.get();
  }

  testing_support::TempDir dir_;
  std::unique_ptr<LandSystemClass> land_;
};

// The slope of the ground over four units along a heading on ground that
// rises by `slope` per unit of x.
float Slope(float slope, float heading) { return -std::atan(slope * std::sin(heading)); }

TEST_F(SoldierPlacementTest, LyingAndDyingSoldiersLieOnTheSlopeOthersStandUpright) {
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  LoadSlope(0.1f);
  soldier& s = *squad.first_member;
  s.release_models();
  s.models[0] = new ClumpWrapperClass;
  s.models[1] = new ClumpWrapperClass;
  s.current_model = 0;
  struct Case {
    int32_t stance;
    int32_t action;
    float heading;
    bool tilted;
  } cases[] = {{0, 1, kHalfPi, true},
               {0, 1, 0.0f, true},
               {2, 26, kHalfPi, true},
               {1, 1, kHalfPi, false},
               {2, 1, kHalfPi, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stance " << c.stance << " action " << c.action << " heading " << c.heading);
    s.anim.stance = c.stance;
    s.current_action = c.action;
    s.set_position_and_facing(RwV3d{100.0f, 0.0f, 100.0f}, c.heading);
    // Up the slope along x the nose rises (a negative pitch); across it
    // nothing.
    const float pitch = c.tilted ? Slope(0.1f, c.heading) : 0.0f;
    const float roll = c.tilted ? Slope(0.1f, c.heading + kHalfPi) : 0.0f;
    EXPECT_NEAR(s.models[0]->GetPitch(), pitch, 1e-4f);
    EXPECT_NEAR(s.models[0]->GetRoll(), roll, 1e-4f);
    // The other models follow the shown one.
    EXPECT_NEAR(s.models[1]->GetPitch(), pitch, 1e-4f);
    EXPECT_NEAR(s.models[1]->GetRoll(), roll, 1e-4f);
    EXPECT_NEAR(s.position.y, 10.0f, 1e-3f);
  }
  EXPECT_NE(Slope(0.1f, kHalfPi), 0.0f);
}

TEST_F(SoldierPlacementTest, ARepresentativeWritesPositionHeadingPitchAndRollIntoItsVehicle) {
  full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  Start();
  LoadSlope(0.1f);
  vehicle& v = *tank.vehicle_record;
  soldier& rep = *tank.first_team->first_member;
  ASSERT_TRUE(rep.is_vehicle_unit());
  // Facing along z, across the slope: the hull rolls; facing along x it
  // pitches, measured from two units behind to two ahead.
  rep.set_position_and_facing(RwV3d{150.0f, 0.0f, 120.0f}, 0.0f);
  EXPECT_FLOAT_EQ(v.position.x, 150.0f);
  EXPECT_NEAR(v.position.y, 15.0f, 1e-3f);
  EXPECT_FLOAT_EQ(v.position.z, 120.0f);
  EXPECT_FLOAT_EQ(v.mount_facing[0], 0.0f);
  EXPECT_NEAR(v.pitch, 0.0f, 1e-5f);
  EXPECT_NEAR(v.roll, Slope(0.1f, kHalfPi), 1e-4f);
  rep.set_position_and_facing(RwV3d{150.0f, 0.0f, 120.0f}, kHalfPi);
  EXPECT_FLOAT_EQ(v.mount_facing[0], kHalfPi);
  EXPECT_NEAR(v.pitch, Slope(0.1f, kHalfPi), 1e-4f);
  EXPECT_NEAR(v.roll, 0.0f, 1e-4f);
}

// The crewman of the first mount sits (stance 1) with the hull's heading, the
// crewman of the second stands at his gun (stance 3) with the vehicle's
// second heading; a crewman carrying a weapon of his own is neither.
TEST_F(SoldierPlacementTest, MountedCrewmenTakeTheirMountsStanceAndFacing) {
  full_group& tank = AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
  Start();
  vehicle& v = *tank.vehicle_record;
  soldier& rep = *tank.first_team->first_member;
  soldier* first = nullptr;
  soldier* second = nullptr;
  for (soldier* crewman = rep.next_in_group; crewman; crewman = crewman->next_in_group) {
    if (crewman->crew_role != 1 || !IsWeaponInstanceIndex(crewman->weapon_slot[0])) continue;
    if (!first) {
      first = crewman;
    } else if (!second) {
      second = crewman;
    }
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  weapon_instance& firstGun = *weapon_instance_table[first->weapon_slot[0]];
  weapon_instance& secondGun = *weapon_instance_table[second->weapon_slot[0]];
  // The demo tank's first two gunners man one mount each.
  ASSERT_GE(firstGun.vehicle, 0);
  ASSERT_GE(secondGun.vehicle, 0);
  ASSERT_EQ(firstGun.mount, 0);
  ASSERT_EQ(secondGun.mount, 1);
  for (soldier* crewman : {first, second}) {
    crewman->anim.stance = 2;
    crewman->facing = 0.25f;
  }
  v.mount_facing[1] = 2.0f;
  rep.set_position_and_facing(RwV3d{150.0f, 0.0f, 120.0f}, 1.0f);
  EXPECT_EQ(first->anim.stance, 1);
  EXPECT_FLOAT_EQ(first->facing, 1.0f);
  EXPECT_EQ(first->octant, 1);
  EXPECT_EQ(second->anim.stance, 3);
  EXPECT_FLOAT_EQ(second->facing, 2.0f);
  EXPECT_EQ(second->octant, 2);
  EXPECT_FLOAT_EQ(second->position.x, 150.0f);
  EXPECT_FLOAT_EQ(second->position.z, 120.0f);

  // A carried weapon (no vehicle, no mount, a side of its own) leaves the
  // crewman's stance and facing as they are.
  const weapon_instance kept = secondGun;
  secondGun.vehicle = secondGun.mount = secondGun.mount_position = -1;
  secondGun.side = 0;
  second->anim.stance = 2;
  second->facing = 0.25f;
  rep.set_position_and_facing(RwV3d{150.0f, 0.0f, 120.0f}, 1.0f);
  EXPECT_EQ(second->anim.stance, 2);
  EXPECT_FLOAT_EQ(second->facing, 0.25f);
  secondGun = kept;
}

// An idle soldier on a cell held by another unit steps aside; one with a
// move waiting at the head of its queue does not.
TEST_F(SoldierPlacementTest, AQueuedMoveKeepsASoldierFromSteppingAside) {
  full_group& squad = AddGroup(battle_testing::kUsRifleSquad, 0, 100.0f, 100.0f);
  Start();
  soldier& s = *squad.first_member;
  soldier& other = *s.next_in_group;
  ASSERT_NE(TheOccupancyGrid, nullptr);
  ASSERT_NE(TheTerrainCellGrid, nullptr);
  for (bool queued : {true, false}) {
    SCOPED_TRACE(queued ? "move queued" : "idle");
    s.reset_actions();
    s.current_action = 1;
    s.leave_cell = false;
    if (queued) s.action_queue[0].kind = 21;
    s.blocked_cell = true;
    TheTerrainCellGrid->SetCellWordAt(s.terrain_cell, TheTerrainCellGrid->CellWordAt(s.terrain_cell) | kCellStampedBit);
    TheOccupancyGrid->StampUnitId(s.terrain_cell, other.index);
    EXPECT_TRUE(s.leave_occupied_cell());
    EXPECT_EQ(s.leave_cell, !queued);
  }
}

}  // namespace
