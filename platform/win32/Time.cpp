/*
 * Derives the millisecond timer and the performance counter from one microsecond reading, taken
 * from a test clock if one is installed and from CLOCK_MONOTONIC otherwise. The stepped clock is a
 * test clock too: it is installed through the same slot and has its own counter, which readings
 * and waits advance.
 */
#include "platform/win32/Time.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

constexpr int64_t kTicksPerSecond = 1000000;

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<std::function<uint64_t()>>& TestClock() {
  static std::shared_ptr<std::function<uint64_t()>> clock;
  return clock;
}

uint64_t NowMicroseconds() {
  std::shared_ptr<std::function<uint64_t()>> test;
  {
    // Only the pointer is copied under the lock: the clock runs unlocked, so it may call back in
    // here, and the copy keeps it alive if another thread replaces it meanwhile.
    std::lock_guard<std::mutex> lock(ClockMutex());
    test = TestClock();
  }
  if (test) return (*test)();
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

}  // namespace

DWORD timeGetTime() { return static_cast<DWORD>(NowMicroseconds() / 1000u); }

MMRESULT timeBeginPeriod(UINT periodMs) { return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
MMRESULT timeEndPeriod(UINT periodMs) { return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = kTicksPerSecond;
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (!counter) return FALSE;
  // The top bit is cleared so that the signed result is never negative.
  counter->QuadPart = static_cast<int64_t>(NowMicroseconds() & 0x7FFFFFFFFFFFFFFFull);
  return TRUE;
}

namespace platform {

namespace {
// Ten seconds in, as if the machine had been up a while; atomic, since a
// reading may come from any thread.
constexpr uint64_t kSteppedClockStartUs = 10000000;
std::atomic<uint64_t> g_steppedClockUs{kSteppedClockStartUs};
std::atomic<bool> g_steppedClockInUse{false};
}  // namespace

void SetTestClock(std::function<uint64_t()> microseconds) {
  g_steppedClockInUse = false;
  std::lock_guard<std::mutex> lock(ClockMutex());
  if (microseconds) {
    TestClock() = std::make_shared<std::function<uint64_t()>>(std::move(microseconds));
  } else {
    TestClock().reset();
  }
}

void ResetTestClock() { SetTestClock(nullptr); }

bool TestClockInUse() {
  std::lock_guard<std::mutex> lock(ClockMutex());
  return TestClock() != nullptr;
}

void UseSteppedClock() {
  g_steppedClockUs = kSteppedClockStartUs;
  SetTestClock([] { return g_steppedClockUs.fetch_add(1) + 1; });
  // Set last, because SetTestClock clears the flag; the first reading after this is 10000001.
  g_steppedClockInUse = true;
}

void AdvanceSteppedClock(uint32_t milliseconds) {
  if (g_steppedClockInUse) g_steppedClockUs += static_cast<uint64_t>(milliseconds) * 1000u;
}

}  // namespace platform
