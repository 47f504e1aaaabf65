// Construction defaults and the resets of the plain battle records.
#include <gtest/gtest.h>

#include "battle/UnitTables.h"
#include "battle/fire_record.h"
#include "battle/team.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"

namespace {

// Links to other records start at -1, since 0 is a valid index. For the arrays the last element is
// often the one checked, such as member_indices[59], to show that the fill reaches the end.
TEST(Team, ConstructionDefaults) {
  team t;
  EXPECT_EQ(t.in_use, 1);
  EXPECT_EQ(t.index, -1);
  EXPECT_EQ(t.vehicle, -1);
  EXPECT_EQ(t.identity_words[1], -1);
  EXPECT_EQ(t.unit_kind, 0);
  EXPECT_EQ(t.first_member, nullptr);
  EXPECT_EQ(t.group_type_values[1], -1);
  EXPECT_FALSE(t.weapon_flag);
  EXPECT_EQ(t.enemy_heading, -1.0f);
  EXPECT_EQ(t.time_word, -60000);
  EXPECT_EQ(t.assigned_deployment_point.x, -1.0f);
  EXPECT_TRUE(t.centre_of_able_members);
  EXPECT_EQ(t.member_indices[59], -1);
  EXPECT_EQ(t.member_slots[29], -1);
  EXPECT_EQ(t.state_list[10], -1);
  EXPECT_TRUE(t.state_flags[3]);
  EXPECT_EQ(t.name_record.id, -1);
  EXPECT_EQ(t.name_record.further_word, -1);
  EXPECT_EQ(t.name_record.member_lists[0][0], -1);
  EXPECT_EQ(t.name_record.word, 0);
  EXPECT_EQ(t.name_record.last_words[1], -1);
  // An unused fire order has kind 0 and no target; the loop covers each entry, not just the first.
  for (const FireOrderEntry& entry : t.fire_orders) {
    EXPECT_EQ(entry.kind, 0);
    EXPECT_EQ(entry.target_team, -1);
    EXPECT_EQ(entry.target_side, -1);
    EXPECT_FALSE(entry.flag);
  }
  EXPECT_EQ(t.member_count, 0);
  EXPECT_TRUE(t.orders.executing);
}

// A new vehicle is present and undamaged but tied to no unit, team, group or weapon, and it
// carries no ammunition until some is set.
TEST(Vehicle, ConstructionDefaultsAndPositionAmmunition) {
  vehicle v;
  EXPECT_EQ(v.vehicle_index, -1);
  EXPECT_EQ(v.unit, -1);
  EXPECT_EQ(v.team, -1);
  EXPECT_EQ(v.group, -1);
  EXPECT_EQ(v.team_words[1], -1);  // the side
  EXPECT_FALSE(v.immobilised || v.damaged || v.knocked_out || v.destroyed);
  EXPECT_TRUE(v.present);
  EXPECT_EQ(v.size_class, 2);
  EXPECT_EQ(v.mount_weapon[1][3], -1);
  EXPECT_EQ(v.crew_post[7], -1);
  // Mount -1 is asked for as well: has_position_ammo must answer false for it and not use it as an
  // index.
  for (int32_t m = -1; m <= 2; ++m) {
    for (int32_t p = 0; p < kMountPositions; ++p) EXPECT_FALSE(v.has_position_ammo(m, p));
  }
  // A single round in one ammunition entry is enough for mount 1, position 2, and it must not leak
  // to the other mount or the neighbouring positions.
  v.ammo[1][2][4] = 1;
  EXPECT_TRUE(v.has_position_ammo(1, 2));
  EXPECT_FALSE(v.has_position_ammo(0, 2));
  EXPECT_FALSE(v.has_position_ammo(1, 3));
  EXPECT_FALSE(v.has_position_ammo(1, 4));
  // A negative count is not ammunition, so the check must ask for more than zero and not merely
  // for a nonzero value.
  v.ammo[0][0][0] = -3;
  EXPECT_FALSE(v.has_position_ammo(0, 0));
}

TEST(WeaponInstance, ResetKeepsOnlyTheOwnerBitsOfTheFlags) {
  // (flags before, flags after): the high nibble stays as it was, bit for
  // bit; the low one clears.
  const uint8_t cases[][2] = {{0xFF, 0xF0}, {0x5C, 0x50}, {0xA4, 0xA0}, {0x0F, 0x00}, {0x30, 0x30}, {0x00, 0x00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c[0]));
    weapon_instance w;
    // The fields are set to values that differ from what reset leaves, so that a field it forgets
    // shows up.
    w.weapon = 5;
    w.owner = 6;
    w.owner_team = 7;
    w.reserved = 8;
    w.vehicle = 2;
    w.mount_position = 3;
    w.mount = 1;
    w.value = 9;
    w.side = 1;
    w.slot = 2;
    w.flags = c[0];
    w.loaded_type = 3;
    w.previous_type = 2;
    w.requested_type = 1;
    w.magazine_rounds = 30;
    w.reload_counter = 11;
    w.low_threshold = 4;
    w.low_ammo = w.out_of_ammo = true;
    // The argument becomes the instance's index, the one link that does not end at -1.
    w.reset(321);
    EXPECT_EQ(w.index, 321);
    EXPECT_EQ(w.weapon, -1);
    EXPECT_EQ(w.owner, -1);
    EXPECT_EQ(w.owner_team, -1);
    EXPECT_EQ(w.reserved, -1);
    EXPECT_EQ(w.vehicle, -1);
    EXPECT_EQ(w.mount_position, -1);
    EXPECT_EQ(w.mount, -1);
    EXPECT_EQ(w.value, -1);
    EXPECT_EQ(w.side, -1);
    EXPECT_EQ(w.slot, -1);
    // Example: 0x5C keeps its high nibble 5 and loses the low C, which gives 0x50.
    EXPECT_EQ(w.flags, c[1]);
    EXPECT_EQ(w.loaded_type, -1);
    EXPECT_EQ(w.previous_type, -1);
    EXPECT_EQ(w.requested_type, -1);
    // Counts and the threshold go to 0, unlike the links and ammunition types above, for which -1
    // means none.
    EXPECT_EQ(w.magazine_rounds, 0);
    EXPECT_EQ(w.reload_counter, 0);
    EXPECT_EQ(w.low_threshold, 0);
    EXPECT_FALSE(w.low_ammo);
    EXPECT_FALSE(w.out_of_ammo);
  }
}

TEST(FireRecord, ResetKeepsTheSlotAndRemembersTheTarget) {
  fire_record f;
  f.slot = 2;
  f.ammo = 1;
  f.target = 17;
  f.target_vehicle = 3;
  f.target_team = 4;
  f.target_group = 5;
  f.target_side = 1;
  f.target_cell_x = 100;
  f.target_cell_z = 200;
  f.shots = 2;
  f.range = 150;
  f.distance = 150.5f;
  f.firing = true;
  f.reset();
  // The old target must be copied before it is cleared; in the other order this would read -1 and
  // not 17.
  EXPECT_EQ(f.previous_target, 17);
  EXPECT_EQ(f.target, -1);
  EXPECT_EQ(f.target_vehicle, -1);
  EXPECT_EQ(f.target_team, -1);
  EXPECT_EQ(f.target_group, -1);
  EXPECT_EQ(f.target_side, -1);
  EXPECT_EQ(f.target_cell_x, -1);
  EXPECT_EQ(f.target_cell_z, -1);
  EXPECT_FALSE(f.firing);
  // The values from here on outlive the reset, so a range or distance may belong to a target
  // already dropped. Check target or firing before relying on them.
  EXPECT_EQ(f.slot, 2);
  EXPECT_EQ(f.ammo, 1);
  EXPECT_EQ(f.shots, 2);
  EXPECT_EQ(f.range, 150);
  EXPECT_EQ(f.distance, 150.5f);
}

TEST(UnitTables, SizesAndIndexChecks) {
  // Dividing the sizes gives the number of elements because both tables are arrays. Valid indices
  // run from 0 to one less than that, so 279 and 2499 are the last accepted and 280 and 2500 the
  // first refused.
  EXPECT_EQ(sizeof(soldier_table) / sizeof(soldier_table[0]), 280u);
  EXPECT_EQ(sizeof(weapon_instance_table) / sizeof(weapon_instance_table[0]), 2500u);
  EXPECT_TRUE(IsUnitIndex(0));
  EXPECT_TRUE(IsUnitIndex(279));
  EXPECT_FALSE(IsUnitIndex(280));
  EXPECT_FALSE(IsUnitIndex(-1));
  EXPECT_TRUE(IsWeaponInstanceIndex(2499));
  EXPECT_FALSE(IsWeaponInstanceIndex(2500));
}

}  // namespace
