/*
 * Reads two Windows time sources as milliseconds, with timeGetTime standing in for the performance
 * counter while ticksPerMs is 0.
 */
#include "core/PerformanceTimer.h"

#include "platform/win32/Time.h"

int64_t PerformanceTimer::counter = 0;
int64_t PerformanceTimer::ticksPerMs = 0;

uint32_t GetTimeMs() {
  timeBeginPeriod(1);
  const uint32_t now = timeGetTime();
  timeEndPeriod(1);
  return now;
}

void PerformanceTimer::Init() {
  LARGE_INTEGER frequency{};
  if (!QueryPerformanceFrequency(&frequency)) frequency.QuadPart = 0;
  // The division drops the remainder, so a frequency of 3579545 gives 3579.
  ticksPerMs = frequency.QuadPart / 1000;
}

uint32_t PerformanceTimer::GetMilliseconds() {
  LARGE_INTEGER now{};
  if (QueryPerformanceCounter(&now)) counter = now.QuadPart;
  if (ticksPerMs <= 0) return GetTimeMs();
  return static_cast<uint32_t>(static_cast<uint64_t>(counter / ticksPerMs));
}
