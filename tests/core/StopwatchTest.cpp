/*
 * Checks elapsed-time measurement against the currently registered battle clock. Constructing the
 * fake clock registers it, so the order in which watch and clock are created decides the start
 * value; without a clock, times read as 0.
 */
#include <gtest/gtest.h>

#include "core/BattleClock.h"
#include "core/Stopwatch.h"
#include "support/TestBattleClock.h"

namespace {

using FakeBattleClock = testing_support::TestBattleClock;

TEST(Stopwatch, ReadsZeroWithoutASession) {
  ASSERT_EQ(CurrentBattleClock(), nullptr);
  Stopwatch watch(500);
  EXPECT_EQ(watch.start, 0u);
  EXPECT_EQ(watch.period, 500u);
  EXPECT_EQ(watch.Start(), 0u);
  EXPECT_EQ(watch.Elapsed(), 0u);
}

TEST(Stopwatch, MeasuresTheBattleClock) {
  FakeBattleClock clock;
  clock.now = 1000;
  Stopwatch watch(500);
  EXPECT_EQ(watch.start, 1000u);
  clock.now = 1499;
  EXPECT_LT(watch.Elapsed(), watch.period);
  clock.now = 1500;
  EXPECT_GE(watch.Elapsed(), watch.period);
  // Restarted in the same step: nothing has elapsed yet.
  EXPECT_EQ(watch.Start(), 1500u);
  EXPECT_EQ(watch.Elapsed(), 0u);
}

TEST(Stopwatch, ElapsedAcrossTheClockWrap) {
  FakeBattleClock clock;
  clock.now = 4294967000u;
  Stopwatch watch(100);
  clock.now = 200;
  // Unsigned subtraction carries across the wrap: 296 ticks up to 4294967296 plus 200 after it
  // make 496.
  EXPECT_EQ(watch.Elapsed(), 496u);
}

TEST(Stopwatch, StartedBeforeTheSessionCountsFromZero) {
  Stopwatch watch(9300);  // like a timer built during static initialisation
  FakeBattleClock clock;
  clock.now = 9300;
  EXPECT_EQ(watch.Elapsed(), 9300u);
}

TEST(BattleClock, OnlyTheRegisteredSourceCanUnregister) {
  FakeBattleClock first;
  FakeBattleClock other;  // registered last: it is the clock now
  EXPECT_EQ(CurrentBattleClock(), &other);
  // The first clock is no longer the current one, so removing it must leave the newer registration
  // alone.
  UnregisterBattleClock(&first);
  EXPECT_EQ(CurrentBattleClock(), &other);
  UnregisterBattleClock(&other);
  EXPECT_EQ(CurrentBattleClock(), nullptr);
}

}  // namespace
