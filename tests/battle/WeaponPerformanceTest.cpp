/*
 * Checks the arithmetic that turns a weapon row into effects, range margins, engagement decisions,
 * target scores and blast values. The fixture fills three rows of the global weapon table by hand,
 * with no file involved, and each test calls the functions by row number. Scores build on the
 * effect and margin at a range, so the tests of those come first and later expectations reuse
 * their numbers. Tests change row 0 in place, and the tables are created and freed around each
 * test so that no change carries over.
 */
#include <gtest/gtest.h>

#include "battle/GameDatabase.h"
#include "battle/WeaponPerformance.h"

namespace {

class WeaponPerformanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateEmptyGameTables();
    // Row 0: a banded weapon with a distinct effect in every band.
    int32_t* w = Row(0);
    w[kWeaponId] = 1001;
    w[kWeaponEffectClass] = 1;
    w[kWeaponMinRange] = 10;
    w[kWeaponFireMode] = 2;
    w[kWeaponRoundsPerShot] = 2;
    w[kWeaponScoringFlags] = kScoreAntiPersonnel;
    w[kWeaponRange0 + 0] = 1000;
    w[kWeaponRange0 + 1] = 2500;
    w[kWeaponRange0 + 2] = 800;
    w[kWeaponRange0 + 3] = 600;
    // The effect value reveals both table and band: 2004 can only be band 4 of type 1. Types 2 and
    // 3 have a single effect each instead of twenty bands.
    for (int32_t band = 0; band < 20; ++band) {
      w[kWeaponEffectType0 + band] = 1000 + band;
      w[kWeaponEffectType1 + band] = 2000 + band;
      w[kWeaponEffectType4 + band] = 4000 + band;
    }
    w[kWeaponEffectType2] = 3333;
    w[kWeaponEffectType3] = 3444;
    w[kWeaponBlastEffect + 0] = 3;
    w[kWeaponBlastStrength + 0] = 4;
    // Row 1: a class-0 weapon; row 2: an explosive one with blast rings.
    int32_t* flat = Row(1);
    flat[kWeaponEffectClass] = 0;
    flat[kWeaponFlatEffect] = 77;
    flat[kWeaponRange0 + 0] = 300;
    int32_t* bomb = Row(2);
    bomb[kWeaponId] = 1018;
    bomb[kWeaponExplosive + 1] = 8;
    // Blast effects are laid out ring by ring with five types in each, so type 1 of ring 2 is at
    // offset 1 + 5 * 2 = 11.
    for (int32_t ring = 0; ring < 4; ++ring) bomb[kWeaponBlastEffect + 1 + 5 * ring] = 10 * (ring + 1);
    bomb[kWeaponBlastRadius + 0] = 0;
    bomb[kWeaponBlastRadius + 1] = 1000;
    bomb[kWeaponBlastRadius + 2] = 50;
    bomb[kWeaponBlastRadius + 3] = -4;
    // Rows at or beyond the count are treated as not in use, so the three rows become visible to
    // the functions here.
    Weapon_data_base->count = 3;
  }
  void TearDown() override { FreeGameTables(); }

  // Returns a pointer into the live table, so a write through it changes what the next call sees.
  static int32_t* Row(int32_t i) { return Weapon_data_base->rows[i].words; }
};

TEST_F(WeaponPerformanceTest, EffectByRangeBand) {
  // Bands are 100 wide and centred on the hundreds: (149 + 50) / 100 = 1 but (150 + 50) / 100 = 2.
  // Both the minimum range of 10 and the maximum of 1000 still give an effect. For type 1 at 2400
  // the formula gives band 24, which is held at 19.
  struct Case {
    int32_t t, range, effect;
  } cases[] = {
      {0, 149, 1001},
      {0, 150, 1002},
      {0, 10, 1000},
      {0, 49, 1000},
      {0, 50, 1001},
      {0, 999, 1010},
      {0, 1000, 1010},
      {0, 1001, 0},
      {0, 9, 0},
      {1, 449, 2004},
      {4, 0, 0},
      {2, 700, 3333},
      {3, 600, 3444},
      {3, 601, 0},
      {5, 100, 0},
      {-1, 100, 0},
      // Past the last band the last band answers, never the next type's table.
      {1, 2400, 2019},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WeaponEffectAtRange(0, c.t, c.range), c.effect) << "type " << c.t << " range " << c.range;
  }
  EXPECT_EQ(WeaponEffectAtRange(1, 0, 0), 77);
  EXPECT_EQ(WeaponEffectAtRange(1, 0, 300), 77);
  EXPECT_EQ(WeaponEffectAtRange(1, 0, 301), 0);
  EXPECT_EQ(WeaponEffectAtRange(3, 0, 100), 0);  // not a row in use
}

TEST_F(WeaponPerformanceTest, RangeMargin) {
  // The margin is the percentage of the range still left: (1000 - 150) * 100 / 1000 = 85. It is 0
  // at full range, beyond it and below the minimum range.
  EXPECT_EQ(WeaponRangeMargin(0, 0, 150), 85);
  EXPECT_EQ(WeaponRangeMargin(0, 0, 1000), 0);
  EXPECT_EQ(WeaponRangeMargin(0, 0, 1001), 0);
  EXPECT_EQ(WeaponRangeMargin(0, 0, 5), 0);
  // A percentage would be 66 here, (300 - 100) * 100 / 300; a class-0 weapon gives 500 instead.
  EXPECT_EQ(WeaponRangeMargin(1, 0, 100), 500);  // class 0
}

TEST_F(WeaponPerformanceTest, CanEngageByModeAndRange) {
  // Fire mode 2 (direct only).
  EXPECT_TRUE(WeaponCanEngage(0, 0, 0, 500));
  // In fire mode 2 the second argument refuses the shot when it is 1 or 2, while 0, -1 and 5000
  // pass. Mode 3, set at the end of the test, also accepts 1.
  EXPECT_FALSE(WeaponCanEngage(0, 1, 0, 500));
  EXPECT_TRUE(WeaponCanEngage(0, 5000, 0, 500));
  EXPECT_TRUE(WeaponCanEngage(0, -1, 0, 500));
  EXPECT_FALSE(WeaponCanEngage(0, 2, 0, 500));
  // Exactly at its range it cannot engage, though it still has an effect.
  EXPECT_FALSE(WeaponCanEngage(0, 0, 0, 1000));
  EXPECT_NE(WeaponEffectAtRange(0, 0, 1000), 0);
  EXPECT_FALSE(WeaponCanEngage(0, 0, 0, 9));
  // Type 2 has no ring-0 blast effect; smoke needs none.
  EXPECT_FALSE(WeaponCanEngage(0, 0, 2, 100));
  EXPECT_TRUE(WeaponCanEngage(0, 0, 3, 100));
  Row(0)[kWeaponFireMode] = 3;
  EXPECT_TRUE(WeaponCanEngage(0, 1, 0, 500));
}

TEST_F(WeaponPerformanceTest, TargetScoreWorkedValues) {
  // e = 1002, m = 85 at range 150; B = 3 x 4 = 12; 2 rounds per shot.
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetInfantry, 0), (501 + 5) * 2 + 12);
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetPoint, 0), (2 + 250) * 2 + 12);
  Row(0)[kWeaponScoringFlags] = kScoreExplosive;
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetInfantry, 0), 15 + 1 + 24);
  Row(0)[kWeaponScoringFlags] = 0;
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetInfantry, 0), 0);
  // Against a vehicle without indirect fire: trunc((e - 10) ^ 1.1).
  Row(0)[kWeaponEffectType0 + 4] = 42;   // (32)^1.1 = 45.25
  Row(0)[kWeaponEffectType0 + 5] = 110;  // (100)^1.1 = 158.49
  Row(0)[kWeaponEffectType0 + 6] = 7;    // below 10: 0
  // Ranges 400, 500 and 600 fall in bands 4, 5 and 6, so each call picks one of the three effects
  // set above.
  EXPECT_EQ(WeaponTargetScore(0, 400, kTargetVehicle, 0), 45);
  EXPECT_EQ(WeaponTargetScore(0, 500, kTargetVehicle, 0), 158);
  EXPECT_EQ(WeaponTargetScore(0, 600, kTargetVehicle, 0), 0);
  // With indirect fire allowed: max(e x 10 - 50, 0).
  Row(0)[kWeaponFireMode] = 3;
  EXPECT_EQ(WeaponTargetScore(0, 400, kTargetVehicle, 0), 370);
  // The effect 7 that scored 0 with direct fire now gives 7 * 10 - 50 = 20.
  EXPECT_EQ(WeaponTargetScore(0, 600, kTargetVehicle, 0), 20);
  // Smoke, no type and a bad row.
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetPoint, 3), 0);
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetPoint, -1), 0);
  // A row not in use gives -2, which callers can tell apart from the 0 of a valid weapon with
  // nothing to score.
  EXPECT_EQ(WeaponTargetScore(7, 150, kTargetPoint, 0), -2);
  EXPECT_EQ(WeaponTargetScore(-1, 150, kTargetPoint, 0), -2);
}

TEST_F(WeaponPerformanceTest, ExplosiveRoundsScoreLessButNotFlame) {
  Row(0)[kWeaponExplosive + 0] = 5;
  Row(0)[kWeaponExplosive + 1] = 5;
  // The expected values are a quarter of the plain scores for the same range: 129 and 256.
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetPoint, 0), 516 / 4);
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetInfantry, 0), 1024 / 4);
  // Type 1 against a vehicle is halved; against a point it stays.
  Row(0)[kWeaponFireMode] = 3;
  Row(0)[kWeaponBlastEffect + 1] = 1;  // type 1 may engage
  int32_t e1 = WeaponEffectAtRange(0, 1, 150);
  // With e1 = 2002 this is 19970 / 2 = 9985. Type 0 against the same vehicle keeps its full 9970
  // in the next check, although its explosive value is set too.
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetVehicle, 1), (e1 * 10 - 50) / 2);
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetVehicle, 0), 10020 - 50);
  Row(0)[kWeaponId] = 1021;  // a flame weapon
  EXPECT_EQ(WeaponTargetScore(0, 150, kTargetPoint, 0), 516);
}

TEST_F(WeaponPerformanceTest, BlastRadiusAndRings) {
  // The radius is held between 1 and 999, so the stored 0 and -4 both read as 1 and 1000 reads as
  // 999, while 50 is unchanged.
  EXPECT_EQ(BlastRadius(2, 0), 1);
  EXPECT_EQ(BlastRadius(2, 1), 999);
  EXPECT_EQ(BlastRadius(2, 2), 50);
  EXPECT_EQ(BlastRadius(2, 3), 1);
  // Explosive value 8: rings reach 2, 4, 6 and 8.
  struct Case {
    int32_t d, effect;
  } cases[] = {{0, 10}, {1, 10}, {2, 10}, {3, 20}, {4, 20}, {5, 30}, {6, 30}, {7, 40}, {8, 40}, {9, 0}};
  // Each ring adds a quarter of the explosive value. Distance 3 is past the first limit of 2 and
  // within 4, so the second ring's effect of 20 applies; 9 is outside the last ring.
  for (const Case& c : cases) EXPECT_EQ(BlastEffect(2, 1, c.d), c.effect) << c.d;
}

TEST_F(WeaponPerformanceTest, WeaponIdGroups) {
  struct Case {
    int32_t id;
    int group;
  } cases[] = {{1021, 1},  {12035, 1}, {12103, 1}, {1014, 2},  {12016, 2}, {12097, 2}, {1016, 3},
               {12098, 3}, {12027, 4}, {12030, 4}, {1136, 4},  {12023, 5}, {12099, 5}, {1018, 6},
               {12032, 6}, {12102, 6}, {1001, 0},  {12037, 0}, {12100, 4}};
  bool (*groups[])(int32_t) = {IsWeaponGroup1, IsWeaponGroup2, IsWeaponGroup3,
                               IsWeaponGroup4, IsWeaponGroup5, IsWeaponGroup6};
  for (const Case& c : cases) {
    Row(0)[kWeaponId] = c.id;
    // All six tests run for each id, so an id that matched a second group would fail; group 0 in
    // the table means that none may match.
    for (int g = 1; g <= 6; ++g) EXPECT_EQ(groups[g - 1](0), g == c.group) << c.id << " group " << g;
    EXPECT_EQ(IsFlameWeaponId(c.id), c.group == 1) << c.id;
  }
  EXPECT_FALSE(IsWeaponGroup2(-1));
}

}  // namespace
