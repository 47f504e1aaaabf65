// The rolls a hit is made of: zone, protection, severity and blast ring.
#include <gtest/gtest.h>

#include "behaviour/DrawSeeds.h"
#include "behaviour/ShotResolution.h"

namespace {

using combat_testing::SeedForDraw;

TEST(ShotRollsTest, HitZoneByDraw) {
  struct Case {
    int32_t draw, zone;
  };
  for (const Case& c : {Case{0, kZoneHead}, Case{99, kZoneHead}, Case{100, kZoneBody}, Case{699, kZoneBody},
                        Case{700, kZoneLegs}, Case{999, kZoneLegs}}) {
    platform::Srand(SeedForDraw(c.draw));
    EXPECT_EQ(RollHitZone(), c.zone) << "draw " << c.draw;
  }
  EXPECT_EQ(ZoneIndex(kZoneHead), 0);
  EXPECT_EQ(ZoneIndex(kZoneBody), 1);
  EXPECT_EQ(ZoneIndex(kZoneLegs), 2);
  EXPECT_EQ(ZoneIndex(7), 1);
}

// The severity table, at the edges of every band of every row and zone.
TEST(ShotRollsTest, SeverityTableBands) {
  struct Case {
    int32_t row, zone, draw, severity;
  };
  const Case cases[] = {
      {0, kZoneHead, 499, 0}, {0, kZoneHead, 500, 1}, {0, kZoneHead, 699, 1}, {0, kZoneHead, 700, 2},
      {0, kZoneHead, 899, 2}, {0, kZoneHead, 900, 3}, {0, kZoneBody, 799, 1}, {0, kZoneBody, 800, 2},
      {0, kZoneBody, 950, 3}, {0, kZoneLegs, 899, 1}, {0, kZoneLegs, 974, 2}, {0, kZoneLegs, 975, 3},
      {1, kZoneHead, 0, 1},   {1, kZoneHead, 99, 1},  {1, kZoneHead, 100, 2}, {1, kZoneHead, 400, 3},
      {1, kZoneBody, 399, 1}, {1, kZoneBody, 400, 2}, {1, kZoneBody, 700, 3}, {1, kZoneLegs, 599, 1},
      {1, kZoneLegs, 600, 2}, {1, kZoneLegs, 899, 2}, {1, kZoneLegs, 900, 3}, {2, kZoneHead, 49, 1},
      {2, kZoneHead, 50, 2},  {2, kZoneHead, 200, 3}, {2, kZoneBody, 99, 1},  {2, kZoneBody, 500, 3},
      {2, kZoneLegs, 199, 1}, {2, kZoneLegs, 699, 2}, {2, kZoneLegs, 700, 3},
  };
  for (const Case& c : cases) {
    platform::Srand(SeedForDraw(c.draw));
    EXPECT_EQ(RollWoundSeverity(c.zone, c.row), c.severity)
        << "row " << c.row << " zone " << c.zone << " draw " << c.draw;
  }
}

// Penetration equal to the protection is stopped about half the time, twice
// the protection never, half of it all but once in a thousand.
TEST(ShotRollsTest, ProtectionAgainstPenetration) {
  struct Case {
    int32_t draw;
    bool equal, twice, half;
  };
  for (const Case& c : {Case{0, false, false, false}, Case{500, false, false, true}, Case{501, true, false, true},
                        Case{999, true, false, true}}) {
    platform::Srand(SeedForDraw(c.draw));
    EXPECT_EQ(ArmourStopsRound(40, 40), c.equal) << c.draw;
    platform::Srand(SeedForDraw(c.draw));
    EXPECT_EQ(ArmourStopsRound(40, 80), c.twice) << c.draw;
    platform::Srand(SeedForDraw(c.draw));
    EXPECT_EQ(ArmourStopsRound(40, 20), c.half) << c.draw;
  }
  // 3/4 of the protection: q = 0.5 x (1.5 - 1) = 0.25.
  platform::Srand(SeedForDraw(250));
  EXPECT_FALSE(ArmourStopsRound(40, 30));
  platform::Srand(SeedForDraw(251));
  EXPECT_TRUE(ArmourStopsRound(40, 30));
  // Nothing to stop with: never stopped, the draw still made.
  const uint32_t seed = SeedForDraw(999);
  platform::Srand(seed);
  EXPECT_FALSE(ArmourStopsRound(0, 10));
  EXPECT_EQ(combat_testing::DrawsSince(seed), 1);
}

TEST(ShotRollsTest, BlastRingByThirds) {
  EXPECT_EQ(BlastRing(0, 9), kSeverityRowInner);
  EXPECT_EQ(BlastRing(3, 9), kSeverityRowInner);
  EXPECT_EQ(BlastRing(4, 9), kSeverityRowDirect);
  EXPECT_EQ(BlastRing(6, 9), kSeverityRowDirect);
  EXPECT_EQ(BlastRing(7, 9), kSeverityRowOuter);
  // Integer thirds: 8 / 3 = 2, 16 / 3 = 5.
  EXPECT_EQ(BlastRing(2, 8), kSeverityRowInner);
  EXPECT_EQ(BlastRing(3, 8), kSeverityRowDirect);
  EXPECT_EQ(BlastRing(6, 8), kSeverityRowOuter);
}

}  // namespace
