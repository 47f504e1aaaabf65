#pragma once
// The message loop, the program's only driver of time, and the window
// procedure of the main window. The loop handles window messages first and,
// whenever the queue is empty and the window is usable, samples the
// millisecond clock and runs one fixed step (UpdateFrame, the network
// session's tick, Render) each time enough time has gathered. The step is
// 35 ms, or the session's turn length in the deployment and battle phases;
// time beyond one step is dropped, never caught up. While the window is
// inactive or minimised nothing is updated or drawn, and the time spent so
// arrives at the first active pass, which runs a single step.
#include <cstdint>

#include "platform/win32/Window.h"

// The step when the session is in no timed phase.
inline constexpr int32_t kDefaultStepMs = 35;
// Session phases whose turn length sets the step.
inline constexpr int32_t kPhaseDeployment = 3;
inline constexpr int32_t kPhaseBattle = 4;

// Runs until WM_QUIT or App_QuitFlag; returns WM_QUIT's wParam, or 0 when the
// flag ended it.
int RunMessageLoop();
// One pass with an empty queue and a window that is not minimised: samples
// the clock and, when a step is due, runs it. True when a step ran.
bool RunLoopPass();
// previous = App_LastSampleMs; App_LastSampleMs = GetTimeMs(); the delta goes
// to App_FrameDeltaMs, which is 0 while minimised or inactive. The battle
// screen's unpaused time grows by the delta. The loop then takes the elapsed
// time with the session's TakeElapsedMs (net/Session.h), only in passes with
// a non-zero delta.
void SampleFrameTime();
// The step length for a session phase and turn length.
int32_t StepLengthMs(int32_t phase, int32_t turnLengthMs);

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Puts the loop's and the window procedure's state back as at program start
// (tests): activation flags, clock samples, accumulator, step count, the
// skip-first-activation flag, the wheel state and TakeElapsedMs's memory.
void ResetMessageLoopState();
