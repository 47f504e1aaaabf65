/*
 * Checks the millisecond timer and the performance counter, which read the same clock of
 * microseconds. The fixture replaces that clock with its own variable, other tests use the real
 * one, and the last uses a stepped clock that waits move forward. The replacement holds for the
 * whole process, so each test that installs one resets it.
 */
#include <gtest/gtest.h>

#include "platform/win32/Time.h"
#include "platform/win32/Window.h"

namespace {

class TestClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function refers to this fixture, so TearDown must remove it before the fixture goes.
    platform::SetTestClock([this] { return now_; });
  }
  void TearDown() override { platform::ResetTestClock(); }
  uint64_t now_ = 0;
};

TEST_F(TestClock, DrivesTheMillisecondTimerAndTheCounter) {
  LARGE_INTEGER frequency{}, counter{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 1000000);

  // 35.999 milliseconds: the timer cuts down to 35 and does not round.
  now_ = 35999;
  EXPECT_EQ(timeGetTime(), 35u);
  ASSERT_TRUE(QueryPerformanceCounter(&counter));
  EXPECT_EQ(counter.QuadPart, 35999);
  // The way the game turns the counter into milliseconds.
  EXPECT_EQ(static_cast<uint32_t>(counter.QuadPart / (frequency.QuadPart / 1000)), 35u);

  now_ = 36000;
  EXPECT_EQ(timeGetTime(), 36u);
}

TEST_F(TestClock, MillisecondsWrapAt32Bits) {
  // 2^32 + 5 milliseconds, which leaves 5 in 32 bits; one millisecond short of 2^32 gives the
  // highest value.
  now_ = (uint64_t{1} << 32) * 1000 + 5000;
  EXPECT_EQ(timeGetTime(), 5u);
  now_ = (uint64_t{1} << 32) * 1000 - 1000;
  EXPECT_EQ(timeGetTime(), 0xFFFFFFFFu);
}

TEST(Clock, PeriodCallsAndNullArguments) {
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

TEST(Clock, TheRealClockNeverGoesBack) {
  LARGE_INTEGER a{}, b{};
  QueryPerformanceCounter(&a);
  QueryPerformanceCounter(&b);
  EXPECT_GE(b.QuadPart, a.QuadPart);
  EXPECT_GT(a.QuadPart, 0);
}

TEST(SteppedClock, StandsStillButForTheProgramsWaitsAndStartsAlikeEveryTime) {
  // The second run shows that the clock starts again at 10000 and does not carry on.
  for (int run = 0; run < 2; ++run) {
    platform::UseSteppedClock();
    const DWORD start = timeGetTime();
    EXPECT_EQ(start, 10000u) << run;
    // Readings move it by a microsecond each: a polling loop sees time pass,
    // but a few readings stay in the same millisecond.
    EXPECT_EQ(timeGetTime(), start);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 35, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(timeGetTime(), start + 35);
    platform::ResetTestClock();
  }
  // Another test clock does not step.
  uint64_t now = 5000;
  platform::SetTestClock([&now] { return now; });
  platform::AdvanceSteppedClock(1000);
  EXPECT_EQ(timeGetTime(), 5u);
  platform::ResetTestClock();
}

}  // namespace
