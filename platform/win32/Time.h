#pragma once
// The millisecond timer (timeGetTime and its period calls) and the
// high-resolution performance counter, both read from one monotonic clock.
// Tests replace that clock with their own so that nothing depends on wall
// time.
#include <cstdint>
#include <functional>

#include "platform/win32/Types.h"

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  int64_t QuadPart;
};

// Milliseconds of the clock, as 32 bits that wrap after about 49.7 days.
DWORD timeGetTime();
// The clock always has 1 ms resolution; these only check their argument.
MMRESULT timeBeginPeriod(UINT periodMs);
MMRESULT timeEndPeriod(UINT periodMs);

// Counter ticks per second (always 1,000,000: one tick per microsecond).
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);

namespace platform {

// Makes every reading above come from `microseconds` (a reading of the test's
// own clock, counted from any origin); an empty function restores the
// monotonic clock.
void SetTestClock(std::function<uint64_t()> microseconds);
void ResetTestClock();
// Whether a test clock is set.
bool TestClockInUse();

// A test clock for a whole run of the program: it starts at the same reading
// in every process and stands still except while the program waits for its
// next step (AdvanceSteppedClock, from the message wait), so a run takes the
// same steps of clock whatever the machine's speed. Every reading moves it on
// by one microsecond, so that a loop that polls the clock still sees it move.
void UseSteppedClock();
// Moves the stepped clock on by `milliseconds`; nothing when it is not in use.
void AdvanceSteppedClock(uint32_t milliseconds);

}  // namespace platform
