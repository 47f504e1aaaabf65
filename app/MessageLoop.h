#pragma once
// The message loop, the program's only driver of time, and the window
// procedure of the main window. The loop handles window messages first and,
// whenever the queue is empty and the window is usable, samples the
// millisecond clock and runs one fixed step (UpdateFrame, the network
// session's tick, Render) each time enough time has gathered. The step is
// 35 ms, or the session's turn length in the deployment and battle phases;
// time beyond one step is dropped, never caught up. While the window is
// inactive or minimised nothing is updated or drawn, and the time spent so
// arrives at the first active pass, which runs a single step. Between steps
// the loop sleeps until a message comes or the next step is near.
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
// The step length now: the session's turn length in the deployment and
// battle phases, else 35 ms.
int32_t CurrentStepMs();
// After a pass that ran no step: how long the loop may sleep (waking early
// for any message) without running the next step later than it would by
// polling - until one millisecond before the step falls due, or a step's
// length while the window is inactive. 0: do not sleep.
int32_t IdleWaitMs();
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
