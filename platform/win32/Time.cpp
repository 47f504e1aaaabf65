#include "platform/win32/Time.h"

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
  counter->QuadPart = static_cast<int64_t>(NowMicroseconds() & 0x7FFFFFFFFFFFFFFFull);
  return TRUE;
}

namespace platform {

void SetTestClock(std::function<uint64_t()> microseconds) {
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

}  // namespace platform
