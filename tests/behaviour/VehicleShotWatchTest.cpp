// The watch on shots at vehicles: every aimed shot at a vehicle is told
// once, when it is judged, with the shooter, his weapon, the vehicle and
// what it came to; shots at men are not told; and the watch changes nothing
// of the battle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/CombatFixture.h"
#include "behaviour/VehicleShotWatch.h"
#include "platform/crt/Random.h"

namespace {

using combat_testing::CombatBattle;

constexpr int32_t kWatchRocketTeam = 1005;
constexpr int32_t kWatchPanzerSection = 12003;
// The rocket tube's slot and its armour-piercing rocket.
constexpr int32_t kWatchTubeSlot = 1;
constexpr int32_t kWatchRocket = 1;

std::vector<VehicleShotSeen>& ToldShots() {
  static std::vector<VehicleShotSeen> told;
  return told;
}

class VehicleShotWatchTest : public CombatBattle {
 protected:
  void SetUp() override {
    CombatBattle::SetUp();
    ToldShots().clear();
    SetVehicleShotWatch([](const VehicleShotSeen& shot) { ToldShots().push_back(shot); });
  }
  void TearDown() override {
    SetVehicleShotWatch(nullptr);
    CombatBattle::TearDown();
  }

  // A rocket team and a panzer `distance` units apart, the panzer's flank
  // toward the team and spotted; the gunner and the panzer.
  void Face(float distance) {
    full_group& team = AddGroup(kWatchRocketTeam, 0, 100.0f, 100.0f);
    full_group& armour = AddGroup(kWatchPanzerSection, 1, 100.0f, 100.0f + distance);
    Start();
    for (soldier* m = team.first_member; m; m = m->next_in_group) {
      if (IsWeaponInstanceIndex(m->weapon_slot[kWatchTubeSlot])) gunner_ = m;
    }
    panzer_ = Representative(armour);
    ASSERT_NE(gunner_, nullptr);
    ASSERT_NE(panzer_, nullptr);
    panzer_->set_position_and_facing(RwV3d{100.0f, 0.0f, 100.0f + distance}, 0.5f * 3.14159265f);
    panzer_->spotted = true;
  }
  // One rocket, loaded; the gunner engages the panzer and his aimed shot is
  // judged. False when no shot was made.
  bool Rocket() {
    weapon_instance& tube = *weapon_instance_table[gunner_->weapon_slot[kWatchTubeSlot]];
    tube.loaded_type = kWatchRocket;
    tube.magazine_rounds = 1;
    tube.flags |= kWeaponLoaded;
    gunner_->next_shot_ms = -1;
    gunner_->reset_actions();
    gunner_->fire.reset();
    if (!gunner_->engage_unit(panzer_->index, false)) return false;
    const bool shot = gunner_->fire_at_unit();
    LandAll();
    return shot;
  }
  static bool InAction(const vehicle& record) { return !record.knocked_out && !record.destroyed; }

  soldier* gunner_ = nullptr;
  soldier* panzer_ = nullptr;
};

// Rockets from 60 units, where about a third hit, until the panzer is out:
// each judged shot is told once, by the gunner with the tube at the panzer;
// the shot that put the panzer out says so, and no other. Over the seeds
// both misses and hits are told.
TEST_F(VehicleShotWatchTest, EveryJudgedShotAtAVehicleIsToldOnceWithWhatItCameTo) {
  int32_t hits = 0;
  int32_t missed = 0;
  int32_t outs = 0;
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    TearDown();
    SetUp();
    Face(60.0f);
    platform::Srand(seed);
    const vehicle& record = *panzer_->get_vehicle();
    for (int32_t shot = 0; shot < 40 && InAction(record); ++shot) {
      const bool before = InAction(record);
      const size_t told = ToldShots().size();
      ASSERT_TRUE(Rocket()) << "shot " << shot;
      ASSERT_EQ(ToldShots().size(), told + 1) << "shot " << shot;
      const VehicleShotSeen& seen = ToldShots().back();
      EXPECT_EQ(seen.shooter, gunner_->index);
      EXPECT_EQ(seen.weapon, gunner_->weapon_index(kWatchTubeSlot));
      EXPECT_EQ(seen.vehicle, record.vehicle_index);
      EXPECT_EQ(seen.putOutOfAction, before && !InAction(record));
      hits += seen.hit;
      missed += !seen.hit;
      outs += seen.putOutOfAction;
    }
    EXPECT_FALSE(InAction(record)) << "the panzer outlasted 40 rockets";
  }
  EXPECT_EQ(outs, 6);
  EXPECT_GT(hits, 0);
  EXPECT_GT(missed, 0);
}

// Only shots at vehicles are told, whatever the weapon: the gunner's
// carbine at the panzer is told with the carbine, a shot of his at a man is
// not.
TEST_F(VehicleShotWatchTest, ShotsAtMenAreNotTold) {
  Face(30.0f);
  full_group& squad = AddGroup(battle_testing::kGeGrenadierSquad, 1, 130.0f, 100.0f);
  Start();
  soldier* grenadier = Infantry(squad);
  ASSERT_NE(grenadier, nullptr);
  grenadier->spotted = true;
  // The tube empty: weapon choice takes the carbine at the panzer.
  weapon_instance& tube = *weapon_instance_table[gunner_->weapon_slot[kWatchTubeSlot]];
  tube.magazine_rounds = 0;
  tube.flags &= static_cast<uint8_t>(~kWeaponLoaded);
  for (int32_t& spare : gunner_->magazines[kWatchTubeSlot]) spare = 0;
  platform::Srand(3);
  struct Case {
    soldier* target;
    bool told;
  };
  for (const Case& c : {Case{grenadier, false}, Case{panzer_, true}, Case{grenadier, false}}) {
    SCOPED_TRACE(c.target->index);
    gunner_->next_shot_ms = -1;
    gunner_->reset_actions();
    gunner_->fire.reset();
    ASSERT_TRUE(gunner_->engage_unit(c.target->index, false));
    const int32_t slot = gunner_->fire.slot;
    const size_t told = ToldShots().size();
    ASSERT_TRUE(gunner_->fire_at_unit());
    LandAll();
    ASSERT_EQ(ToldShots().size(), told + (c.told ? 1 : 0));
    if (c.told) EXPECT_EQ(ToldShots().back().weapon, gunner_->weapon_index(slot));
  }
}

// The watch draws nothing and changes nothing: the same rockets from the
// same seed leave the panzer as they leave it without the watch, and the
// generator where it was.
TEST_F(VehicleShotWatchTest, TheWatchChangesNothingOfTheBattle) {
  struct After {
    int32_t crew = 0;
    bool out = false;
    bool damaged = false;
    int32_t next = 0;
  };
  auto play = [this](bool watched) {
    TearDown();
    SetUp();
    if (!watched) SetVehicleShotWatch(nullptr);
    Face(60.0f);
    platform::Srand(11);
    for (int32_t shot = 0; shot < 8; ++shot) Rocket();
    const vehicle& record = *panzer_->get_vehicle();
    return After{record.crew_alive, !InAction(record), record.damaged, platform::Rand()};
  };
  const After without = play(false);
  const After with = play(true);
  EXPECT_FALSE(ToldShots().empty());
  EXPECT_EQ(with.crew, without.crew);
  EXPECT_EQ(with.out, without.out);
  EXPECT_EQ(with.damaged, without.damaged);
  EXPECT_EQ(with.next, without.next);
}

}  // namespace
