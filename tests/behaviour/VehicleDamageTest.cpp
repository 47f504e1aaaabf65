// A vehicle's hit side and location, its armour, the casualty and damage
// tables, the damage states and kills, its set-up from the vehicle table and
// its mount weapons' low-ammunition mark.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "battle/BattleMessageHooks.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "battle/weapon_instance.h"
#include "behaviour/CombatFixture.h"
#include "behaviour/DrawSeeds.h"
#include "behaviour/ShotResolution.h"

namespace {

using combat_testing::CombatBattle;
using combat_testing::DrawsSince;
using combat_testing::SeedForDraw;
using combat_testing::UnitMessages;

// A bare vehicle record with chosen location weights and armour.
struct BareVehicle {
  vehicle v;
  soldier rep;
  BareVehicle() {
    v.unit_soldier = &rep;
    rep.facing = 0.0f;
    // Front and rear weights: locations 0-4 take 10 each, 5 takes 50.
    for (int32_t i = 0; i < 5; ++i) v.facts.words[120 + i] = 10;
    for (int32_t i = 0; i < 5; ++i) v.facts.words[125 + i] = 20;
    v.facts.words[130] = 50;
    v.facts.words[131] = 30;
    v.facts.words[132] = 30;
    v.facts.words[133] = 30;
    // Armour: location 0 by side 100, 80, 60, 40; 1 is 70; 2 by side 50..20; 3 by side 45..15; 4 is 35; 5 is 5.
    for (int32_t s = 0; s < 4; ++s) {
      v.facts.words[104 + s] = 100 - 20 * s;
      v.facts.words[109 + s] = 50 - 10 * s;
      v.facts.words[113 + s] = 45 - 10 * s;
    }
    v.facts.words[108] = 70;
    v.facts.words[118] = 35;
    v.facts.words[119] = 5;
  }
};

TEST(VehicleHitTest, ARoundFromFiftyAboveAlwaysStrikesTheTop) {
  BareVehicle b;
  for (int32_t draw : {0, 500, 998, 999}) {
    platform::Srand(SeedForDraw(draw));
    int32_t side = -1;
    int32_t location = -1;
    b.v.roll_hit(RwV3d{0.0f, -50.0f, 0.0f}, 0.0f, &side, &location);
    EXPECT_EQ(side, 3) << draw;
  }
}

// 340 degrees off the facing counts as 20: never the front.
TEST(VehicleHitTest, BearingFoldsIntoHalfATurn) {
  BareVehicle b;
  const float twenty = 20.0f * 0.017453292f;
  const float threeForty = 340.0f * 0.017453292f;
  for (uint32_t seed = 1; seed < 200; ++seed) {
    int32_t sideA = -1, sideB = -1, loc = -1;
    platform::Srand(seed);
    b.v.roll_hit(RwV3d{1.0f, 0.0f, 0.0f}, twenty, &sideA, &loc);
    platform::Srand(seed);
    b.v.roll_hit(RwV3d{1.0f, 0.0f, 0.0f}, threeForty, &sideB, &loc);
    EXPECT_EQ(sideA, sideB);
    EXPECT_NE(sideA, 0);
  }
  // Facing the shooter (bearing pi off the facing) is the front or the side.
  int32_t fronts = 0;
  for (uint32_t seed = 1; seed < 200; ++seed) {
    int32_t side = -1, loc = -1;
    platform::Srand(seed);
    b.v.roll_hit(RwV3d{1.0f, 0.0f, 0.0f}, 3.1415927f, &side, &loc);
    EXPECT_TRUE(side == 0 || side == 1);
    fronts += side == 0 ? 1 : 0;
  }
  EXPECT_GT(fronts, 150);
}

// The location draw walks the weights of the side's row, location 5 last.
TEST(VehicleHitTest, LocationFromTheWeights) {
  BareVehicle b;
  int32_t counts[6] = {};
  for (uint32_t seed = 1; seed < 3000; ++seed) {
    platform::Srand(seed);
    int32_t side = -1, location = -1;
    b.v.roll_hit(RwV3d{0.0f, 0.0f, 1.0f}, 3.1415927f, &side, &location);
    if (side == 0) ++counts[location];
  }
  // Weights 10, 10, 10, 10, 10 and 50 of 100.
  const int32_t total = counts[0] + counts[1] + counts[2] + counts[3] + counts[4] + counts[5];
  ASSERT_GT(total, 1000);
  EXPECT_NEAR(counts[5] * 1.0 / total, 0.5, 0.06);
  EXPECT_NEAR(counts[2] * 1.0 / total, 0.1, 0.04);
  // Top hits go to locations 0, 3, 2 and 5 only.
  for (uint32_t seed = 1; seed < 300; ++seed) {
    platform::Srand(seed);
    int32_t side = -1, location = -1;
    b.v.roll_hit(RwV3d{0.0f, -60.0f, 0.0f}, 0.0f, &side, &location);
    EXPECT_TRUE(location == 0 || location == 3 || location == 2 || location == 5) << location;
  }
}

// A class whose weights sum to nothing is bad data: location 0, no crash.
TEST(VehicleHitTest, WeightsSummingToNothingGiveLocationZero) {
  vehicle v;
  soldier rep;
  v.unit_soldier = &rep;
  int32_t side = -1, location = -1;
  platform::Srand(5);
  v.roll_hit(RwV3d{0.0f, 0.0f, 1.0f}, 0.0f, &side, &location);
  EXPECT_EQ(location, 0);
  v.roll_hit(RwV3d{0.0f, -60.0f, 0.0f}, 0.0f, &side, &location);
  EXPECT_EQ(location, 0);
}

// The armour of each location by side: a penetration equal to it is stopped
// just above the middle draw, one above twice it never.
TEST(VehicleHitTest, ArmourByLocationAndSide) {
  BareVehicle b;
  struct Case {
    int32_t location, side, armour;
  };
  const Case cases[] = {{0, 0, 100}, {0, 2, 60}, {0, 3, 40}, {1, 1, 70}, {1, 3, 70},
                        {2, 0, 50},  {2, 3, 20}, {3, 1, 35}, {4, 2, 35}, {5, 0, 5}};
  for (const Case& c : cases) {
    platform::Srand(SeedForDraw(501));
    EXPECT_TRUE(b.v.armour_stops(c.location, c.side, 1, c.armour, 0)) << c.location << "/" << c.side;
    platform::Srand(SeedForDraw(500));
    EXPECT_FALSE(b.v.armour_stops(c.location, c.side, 1, c.armour, 0)) << c.location << "/" << c.side;
    // Extra protection adds to the armour.
    platform::Srand(SeedForDraw(501));
    EXPECT_TRUE(b.v.armour_stops(c.location, c.side, 1, c.armour + 10, 10)) << c.location;
  }
  // High explosive on location 4 is always stopped, without a draw.
  const uint32_t seed = SeedForDraw(0);
  platform::Srand(seed);
  EXPECT_TRUE(b.v.armour_stops(4, 0, 2, 1000, 0));
  EXPECT_EQ(DrawsSince(seed), 0);
}

TEST(VehicleHitTest, CasualtyAndDamageTables) {
  BareVehicle b;
  b.v.size_class = 2;
  struct Case {
    int32_t location, casualtyDraw, damageDraw, casualties, code;
  };
  const Case cases[] = {
      {0, 99, 199, 0, 0},  {0, 100, 200, 1, 1}, {0, 799, 449, 2, 2}, {0, 800, 450, 3, 3},  {0, 999, 999, 4, 10},
      {0, 500, 699, 2, 9}, {1, 749, 99, 0, 0},  {1, 750, 100, 1, 9}, {1, 999, 750, 2, 10}, {2, 649, 499, 2, 5},
      {2, 650, 500, 3, 9}, {2, 750, 699, 4, 9}, {3, 649, 399, 1, 5}, {3, 650, 400, 2, 6},  {3, 900, 899, 4, 8},
      {3, 0, 900, 0, 10},  {4, 399, 299, 0, 0}, {4, 400, 300, 1, 2}, {4, 900, 400, 3, 9},  {5, 0, 0, 4, 10},
  };
  for (const Case& c : cases) {
    // Two draws: the seed for the first is searched with the second fixed.
    uint32_t seed = 0;
    for (uint32_t s = 1; s < 20000000u && !seed; ++s) {
      platform::Srand(s);
      const int32_t first = platform::Rand() % 1000;
      if (first != c.casualtyDraw) continue;
      if (platform::Rand() % 1000 == c.damageDraw) seed = s;
    }
    ASSERT_NE(seed, 0u);
    platform::Srand(seed);
    int32_t casualties = -1, code = -1;
    b.v.penetration_result(c.location, 0, &casualties, &code);
    EXPECT_EQ(casualties, c.casualties) << "location " << c.location << " draw " << c.casualtyDraw;
    EXPECT_EQ(code, c.code) << "location " << c.location << " draw " << c.damageDraw;
  }
}

// Every edge of both tables: the bands of draws (0-999) and what each gives,
// location by location, as the tables read; the draw just below each band
// gives the band before it.
TEST(VehicleHitTest, EveryEdgeOfTheCasualtyAndDamageTables) {
  BareVehicle b;
  b.v.size_class = 2;
  struct Band {
    int32_t from, value;
  };
  const std::vector<std::vector<Band>> casualties = {
      {{0, 0}, {100, 1}, {500, 2}, {800, 3}, {900, 4}}, {{0, 0}, {750, 1}, {900, 2}},
      {{0, 0}, {100, 1}, {500, 2}, {650, 3}, {750, 4}}, {{0, 0}, {100, 1}, {650, 2}, {800, 3}, {900, 4}},
      {{0, 0}, {400, 1}, {700, 2}, {900, 3}},           {{0, 4}},
  };
  const std::vector<std::vector<Band>> codes = {
      {{0, 0}, {200, 1}, {300, 2}, {450, 3}, {500, 4}, {550, 9}, {700, 10}},
      {{0, 0}, {100, 9}, {750, 10}},
      {{0, 0}, {100, 1}, {200, 2}, {350, 3}, {400, 4}, {450, 5}, {500, 9}, {700, 10}},
      {{0, 0}, {150, 5}, {400, 6}, {700, 7}, {800, 8}, {900, 10}},
      {{0, 0}, {300, 2}, {400, 9}, {700, 10}},
      {{0, 10}},
  };
  // A seed whose draw number `which` (0 first) of the two falls on `draw`.
  const auto seedFor = [](int32_t which, int32_t draw) {
    for (uint32_t seed = 1; seed < 2000000u; ++seed) {
      platform::Srand(seed);
      int32_t r = platform::Rand() % 1000;
      if (which == 1) r = platform::Rand() % 1000;
      if (r == draw) return seed;
    }
    return 0u;
  };
  for (int32_t table = 0; table < 2; ++table) {
    const auto& bands = table == 0 ? casualties : codes;
    for (int32_t location = 0; location < 6; ++location) {
      const std::vector<Band>& row = bands[static_cast<size_t>(location)];
      std::vector<std::pair<int32_t, int32_t>> edges = {{0, row.front().value}, {999, row.back().value}};
      for (size_t i = 1; i < row.size(); ++i) {
        edges.emplace_back(row[i].from - 1, row[i - 1].value);
        edges.emplace_back(row[i].from, row[i].value);
      }
      for (auto [draw, expected] : edges) {
        SCOPED_TRACE(testing::Message() << (table == 0 ? "casualties" : "code") << " location " << location << " draw "
                                        << draw);
        const uint32_t seed = seedFor(table, draw);
        ASSERT_NE(seed, 0u);
        platform::Srand(seed);
        int32_t c = -1, code = -1;
        b.v.penetration_result(location, 0, &c, &code);
        EXPECT_EQ(table == 0 ? c : code, expected);
      }
    }
  }
}

// Size class 1 loses nobody or the whole crew.
TEST(VehicleHitTest, SmallVehiclesLoseNobodyOrEveryone) {
  BareVehicle b;
  b.v.size_class = 1;
  for (uint32_t seed = 1; seed < 400; ++seed) {
    platform::Srand(seed);
    int32_t casualties = -1, code = -1;
    b.v.penetration_result(0, 0, &casualties, &code);
    EXPECT_TRUE(casualties == 0 || casualties == 4) << casualties;
    platform::Srand(seed);
    const int32_t stopped = b.v.stopped_hit_casualties(0, 0);
    EXPECT_TRUE(stopped == 0 || stopped == 4) << stopped;
  }
}

TEST(VehicleHitTest, StoppedRoundWithinTheNoEffectChanceDoesNothing) {
  BareVehicle b;
  b.v.facts.words[134] = 40;
  const uint32_t seed = SeedForDraw(39, 100);
  platform::Srand(seed);
  EXPECT_EQ(b.v.stopped_hit_casualties(0, 0), 0);
  EXPECT_EQ(DrawsSince(seed), 1);
  platform::Srand(SeedForDraw(40, 100));
  const int32_t casualties = b.v.stopped_hit_casualties(0, 0);
  EXPECT_GE(casualties, 0);
  EXPECT_LE(casualties, 3);
}

class VehicleDamageTest : public CombatBattle {
 protected:
  void SetUp() override {
    CombatBattle::SetUp();
    tank_ = &AddGroup(battle_testing::kUsTankSection, 0, 150.0f, 100.0f);
    Start();
    rep_ = Representative(*tank_);
    ASSERT_NE(rep_, nullptr);
    record_ = rep_->get_vehicle();
    ASSERT_NE(record_, nullptr);
  }
  int32_t AbleCrew() const {
    int32_t n = 0;
    for (soldier* m = rep_->next_in_team; m; m = m->next_in_team) n += m->is_able() ? 1 : 0;
    return n;
  }
  full_group* tank_ = nullptr;
  soldier* rep_ = nullptr;
  vehicle* record_ = nullptr;
};

TEST_F(VehicleDamageTest, SetUpFromTheVehicleTable) {
  // The demo tank: category 1, size class 2; its gun on mount 0, the coaxial gun on mount 1.
  EXPECT_EQ(record_->size_class, 2);
  EXPECT_GE(record_->mount_weapon[0][0], 0);
  EXPECT_GE(record_->mount_weapon[1][0], 0);
  const weapon_instance& gun = *weapon_instance_table[record_->mount_weapon[0][0]];
  EXPECT_EQ(gun.mount, 0);
  EXPECT_EQ(gun.mount_position, 0);
  EXPECT_EQ(gun.vehicle, record_->vehicle_index);
  EXPECT_TRUE(gun.flags & kWeaponLoaded);
  EXPECT_TRUE(gun.flags & kWeaponCreated);
  EXPECT_EQ(gun.loaded_type, 1);  // the first type with rounds
  // Crewmen hold the two posts.
  EXPECT_GE(record_->crew_post[0], 0);
  EXPECT_GE(record_->crew_post[4], 0);
  const soldier& gunner = *soldier_table[record_->crew_post[0]];
  EXPECT_EQ(gunner.weapon_slot[0], record_->mount_weapon[0][0]);
  EXPECT_EQ(gunner.crew_position, 0);
  EXPECT_EQ(gunner.active_weapon_slot, 0);
  EXPECT_EQ(gunner.active_ammo_type, 1);
}

// Supply 1000 and a base of 10 give loads of 9 or 10 (the two draws move the
// factor by at most 99 either way).
TEST_F(VehicleDamageTest, AmmunitionLoadsFromTheSupplyLevel) {
  vehicle v;
  v.facts.words[52] = 10;
  v.facts.words[84 + 7] = 3;
  for (uint32_t seed = 1; seed < 300; ++seed) {
    platform::Srand(seed);
    v.roll_ammo_loads(1000);
    EXPECT_GE(v.ammo[0][0][0], 9);
    EXPECT_LE(v.ammo[0][0][0], 10);
    EXPECT_GE(v.ammo[1][1][2], 1);
    EXPECT_EQ(v.ammo[0][0][1], 0);
    EXPECT_EQ(DrawsSince(seed), 4);
  }
  // A load that rounds to nothing becomes one round.
  platform::Srand(1);
  v.roll_ammo_loads(0);
  EXPECT_GE(v.ammo[0][0][0], 1);
}

// A mount weapon is low on ammunition at a quarter of the rounds left at its
// position once its first round is loaded, smoke not counted; its crewman
// reports low once his rounds fall to that mark, and out once none is left
// and none loaded.
TEST_F(VehicleDamageTest, AMountWeaponRunsLowAtAQuarterOfItsRounds) {
  const int32_t weapon = weapon_instance_table[record_->mount_weapon[0][0]]->weapon;
  struct Case {
    int32_t rounds[kVehicleAmmoTypes];
    int32_t loaded;
    int32_t threshold;
  } cases[] = {
      {{8, 0, 0, 0, 0}, 0, 1},   // 7 left
      {{0, 9, 4, 6, 3}, 1, 3},   // 8 + 4 + 3; the 6 of smoke apart
      {{4, 4, 4, 0, 4}, 0, 3},   // 3 + 4 + 4 + 4
      {{0, 0, 0, 0, 12}, 4, 2},  // 11
      {{0, 0, 0, 5, 0}, 3, 0},   // smoke alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rounds loaded of type " << c.loaded);
    for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) record_->ammo[0][1][t] = c.rounds[t];
    const int32_t created = record_->create_mount_weapon(weapon, -1, 1, 0);
    ASSERT_GE(created, 0);
    EXPECT_EQ(weapon_instance_table[created]->loaded_type, c.loaded);
    EXPECT_EQ(weapon_instance_table[created]->low_threshold, c.threshold);
  }
  // The gunner of a main gun made with 9 rounds of type 1, 4 of type 2, 6
  // of smoke and 3 of type 4: low at 3 rounds, out at none.
  for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) record_->ammo[0][0][t] = cases[1].rounds[t];
  record_->mount_weapon[0][0] = record_->create_mount_weapon(weapon, -1, 0, 0);
  ASSERT_GE(record_->mount_weapon[0][0], 0);
  soldier& gunner = *soldier_table[record_->crew_post[0]];
  gunner.bind_crew_weapon(record_, 0, 0);
  UnitMessages().clear();
  gunner.check_ammunition();
  EXPECT_TRUE(UnitMessages().empty());
  const int32_t low[kVehicleAmmoTypes] = {0, 2, 0, 6, 1};
  for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) gunner.magazines[0][t] = low[t];
  gunner.check_ammunition();
  ASSERT_EQ(UnitMessages().size(), 1u);
  EXPECT_EQ(UnitMessages()[0], std::make_pair(kMessageLowOnAmmunition, gunner.index));
  for (int32_t t = 0; t < kVehicleAmmoTypes; ++t) gunner.magazines[0][t] = t == 3 ? 6 : 0;
  weapon_instance_table[record_->mount_weapon[0][0]]->flags &= static_cast<uint8_t>(~kWeaponLoaded);
  gunner.check_ammunition();
  ASSERT_EQ(UnitMessages().size(), 2u);
  EXPECT_EQ(UnitMessages()[1], std::make_pair(kMessageOutOfAmmunition, gunner.index));
}

TEST_F(VehicleDamageTest, LocationFiveKillsTheCrewAndDestroysTheVehicle) {
  ASSERT_GT(AbleCrew(), 0);
  record_->crew_alive = AbleCrew();
  record_->apply_damage(5, 3, 4, 10, nullptr);
  EXPECT_TRUE(record_->destroyed);
  EXPECT_TRUE(record_->immobilised);
  EXPECT_EQ(record_->crew_alive, 0);
  EXPECT_EQ(AbleCrew(), 0);
  EXPECT_EQ(rep_->condition, kConditionDead);
  EXPECT_EQ(tank_->state, kGroupDestroyed);
  EXPECT_NE(
      std::find(UnitMessages().begin(), UnitMessages().end(), std::make_pair(int32_t{42}, record_->vehicle_index)),
      UnitMessages().end());
  // The damage code was already 10: the vehicle explodes.
  EXPECT_NE(FirstRoundInFlight(), nullptr);
}

// The crew that boards with its vehicle is the crew its damage counts down:
// a tank set up from its group type takes its first casualty as a crew of
// three and is knocked out by it.
TEST_F(VehicleDamageTest, TheCrewIsCountedAsItBoards) {
  EXPECT_EQ(AbleCrew(), 3);
  EXPECT_EQ(record_->crew_alive, 3);
  record_->apply_damage(0, 0, 1, 0, nullptr);
  EXPECT_EQ(record_->crew_alive, 2);
  EXPECT_EQ(AbleCrew(), 2);
  EXPECT_TRUE(record_->knocked_out);
}

// The whole crew falling destroys the vehicle without an explosion.
TEST_F(VehicleDamageTest, LosingTheWholeCrewDestroysWithoutExplosion) {
  record_->crew_alive = AbleCrew();
  record_->apply_damage(1, 0, 4, 9, nullptr);
  EXPECT_TRUE(record_->destroyed);
  EXPECT_EQ(AbleCrew(), 0);
  EXPECT_EQ(FirstRoundInFlight(), nullptr);
}

TEST_F(VehicleDamageTest, ADestroyedVehicleExplodes) {
  record_->crew_alive = AbleCrew();
  record_->apply_damage(0, 0, 0, 10, nullptr);
  EXPECT_TRUE(record_->destroyed);
  ASSERT_NE(FirstRoundInFlight(), nullptr);
  EXPECT_EQ(FirstRoundInFlight()->weapon, kVehicleExplosionRow);
  EXPECT_EQ(FirstRoundInFlight()->ammo, 1);
}

// One casualty in a size-class-2 vehicle knocks it out and leaves its crew
// unposted.
TEST_F(VehicleDamageTest, OneCasualtyKnocksOutATank) {
  record_->crew_alive = AbleCrew();
  ASSERT_GE(record_->crew_alive, 2);
  record_->apply_damage(0, 0, 1, 0, nullptr);
  EXPECT_TRUE(record_->knocked_out);
  EXPECT_FALSE(record_->destroyed);
  EXPECT_EQ(rep_->condition, kConditionIncapacitated);
  EXPECT_EQ(tank_->state, kGroupVehicleLost);
  for (int32_t post : record_->crew_post) EXPECT_EQ(post, -1);
  EXPECT_EQ(AbleCrew(), record_->crew_alive);
}

// Knocked out, the crew still able to act break; a fallen crewman's morale
// level stays as it was.
TEST_F(VehicleDamageTest, AKnockedOutTanksAbleCrewBreaksButNotTheFallen) {
  soldier* fallen = rep_->next_in_team;
  ASSERT_NE(fallen, nullptr);
  ASSERT_NE(fallen->next_in_team, nullptr);
  fallen->condition = kConditionDead;
  fallen->morale_level = 2;
  record_->knock_out();
  for (soldier* m = rep_->next_in_team; m; m = m->next_in_team) {
    SCOPED_TRACE(m->index);
    EXPECT_EQ(m->morale_level, m == fallen ? 2 : 6);
  }
}

TEST_F(VehicleDamageTest, WeaponKnockedOutAndImmobilised) {
  const int32_t gun = record_->mount_weapon[0][0];
  record_->apply_damage(0, 0, 0, 1, nullptr);
  EXPECT_TRUE(record_->weapon_out[0]);
  EXPECT_TRUE(record_->damaged);
  EXPECT_TRUE(weapon_instance_table[gun]->flags & kWeaponUnusable);
  // Nobody mans a knocked-out gun.
  EXPECT_EQ(record_->crew_post[0], -1);
  record_->apply_damage(0, 0, 0, 9, nullptr);
  EXPECT_TRUE(record_->immobilised);
  EXPECT_FALSE(record_->destroyed);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{40, record_->vehicle_index},
                                                             {41, record_->vehicle_index}};
  EXPECT_EQ(UnitMessages(), expected);
}

// An enemy shooter counts the crew it kills and the vehicle by its group's category.
TEST_F(VehicleDamageTest, KillsCountedForAnEnemyShooter) {
  full_group& enemy = AddGroup(battle_testing::kGeGrenadierSquad, 1, 100.0f, 250.0f);
  Start();
  soldier* shooter = Infantry(enemy);
  ASSERT_NE(shooter, nullptr);
  const int32_t infantryBefore = shooter->facts.words[30] + shooter->facts.words[31];
  record_->crew_alive = AbleCrew();
  const int32_t crew = record_->crew_alive;
  record_->kill_crew(shooter);
  EXPECT_EQ(shooter->facts.words[30] + shooter->facts.words[31], infantryBefore + crew);
  EXPECT_EQ(record_->crew_alive, 0);
}

}  // namespace
