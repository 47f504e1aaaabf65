/*
 * Drives the message loop and the window procedure under a clock the tests set by hand. One half
 * runs single loop passes: elapsed milliseconds gather in an accumulator until a step's length is
 * reached, then one step updates, ticks the network and renders. The other half sends messages to
 * the window procedure, or runs the whole loop, and looks at the activation flags, wheel record,
 * camera and message queue left behind. Both judge what ran by the step names gathered in steps_
 * and by the calls the null backend recorded, so set-up output has to be cleared before a test
 * counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/FrameUpdate.h"
#include "app/MessageLoop.h"
#include "app/RenderingKitStartup.h"
#include "app/StepLog.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
#include "core/Updateable.h"
#include "net/Session.h"
#include "platform/win32/Time.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

// Starts each test at clock 1000 with the elapsed-time measure already running and the accumulator
// empty. Without that first pass a test's first advance would be swallowed, since the first
// reading yields 0 whatever the clock says.
class FixedStep : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartKit();
    SetClockMs(1000);
    // The first pass only starts the elapsed-time measure.
    ASSERT_FALSE(RunLoopPass());
  }

  // Counts the "UpdateFrame" entries, one for each step run; a match adds 1 and a mismatch 0. A
  // test that installs its own step listener replaces the one filling steps_, so this count stands
  // still unless that listener appends too.
  int Steps() const {
    int n = 0;
    for (const std::string& step : steps_) n += step == "UpdateFrame";
    return n;
  }
};

// The default step is 35 ms and the limit is inclusive: 34 stays in the accumulator, 34 + 1 = 35
// runs a step and leaves 0.
TEST_F(FixedStep, ThirtyFourMsIsNoStepOneMoreIsOne) {
  AdvanceClockMs(34);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(App_StepAccumulatorMs, 34);
  AdvanceClockMs(1);
  EXPECT_TRUE(RunLoopPass());
  EXPECT_EQ(App_StepAccumulatorMs, 0);
  EXPECT_EQ(App_StepMs, 35);
  EXPECT_FLOAT_EQ(App_StepSeconds, 0.035f);
  EXPECT_EQ(Steps(), 1);
}

// 500 ms would hold fourteen steps of 35, yet one runs and the other 465 ms are discarded. The
// following 34 ms prove it: with even 1 ms carried over, a second step would have run.
TEST_F(FixedStep, ALongFrameGivesExactlyOneStepAndDropsTheRest) {
  AdvanceClockMs(500);
  EXPECT_TRUE(RunLoopPass());
  EXPECT_EQ(App_StepAccumulatorMs, 0);
  AdvanceClockMs(34);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(Steps(), 1);
}

// The wait is step length minus accumulator minus 1: 35 - 0 - 1 = 34, then 35 - 20 - 1 = 14, then
// 35 - 34 - 1 = 0.
TEST_F(FixedStep, BetweenStepsTheLoopMaySleepUntilAMillisecondBeforeTheNext) {
  EXPECT_EQ(IdleWaitMs(), 34);
  AdvanceClockMs(20);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(IdleWaitMs(), 14);
  AdvanceClockMs(14);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(IdleWaitMs(), 0);  // the step falls due in this millisecond: poll
  AdvanceClockMs(1);
  EXPECT_TRUE(RunLoopPass());
  EXPECT_EQ(IdleWaitMs(), 34);
  // Inactive, nothing runs until a message comes: a step's length at a time.
  App_WindowActive = false;
  // The 30 ms don't shorten the wait: while the window is inactive the accumulator plays no part
  // and the full 35 is returned.
  AdvanceClockMs(30);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(IdleWaitMs(), 35);
}

// With a session in battle its turnLength replaces the default, for the step and the wait alike:
// after 60 of 100 ms the wait is 100 - 60 - 1 = 39. In phase 2 the same session falls back to the
// default.
TEST_F(FixedStep, TheSessionsTurnLengthSetsTheStepInBattle) {
  TQ_Net::Session session;
  session.phase = kPhaseBattle;
  session.turnLength = 100;
  Net_Session = &session;
  EXPECT_EQ(CurrentStepMs(), 100);
  AdvanceClockMs(60);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(IdleWaitMs(), 39);
  AdvanceClockMs(40);
  EXPECT_TRUE(RunLoopPass());
  EXPECT_EQ(App_StepMs, 100);
  session.phase = 2;
  EXPECT_EQ(CurrentStepMs(), kDefaultStepMs);
  // The session lives on this test's stack, so the global pointer must be cleared before it goes
  // out of scope.
  Net_Session = nullptr;
}

TEST_F(FixedStep, AStillClockDoesNothing) {
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(App_FrameDeltaMs, 0);
  EXPECT_EQ(App_StepAccumulatorMs, 0);
}

// A hundred inactive passes of 100 ms leave the delta and the accumulator at 0, because the time
// is not taken from the measure. The first active pass then takes 10,001 ms in one go, which still
// gives a single step with nothing carried over.
TEST_F(FixedStep, InactiveTimeArrivesAtOnceAsOneStep) {
  App_WindowActive = false;
  for (int i = 0; i < 100; ++i) {
    AdvanceClockMs(100);
    EXPECT_FALSE(RunLoopPass());
    EXPECT_EQ(App_FrameDeltaMs, 0);
  }
  EXPECT_EQ(App_StepAccumulatorMs, 0);
  EXPECT_TRUE(steps_.empty());
  App_WindowActive = true;
  AdvanceClockMs(1);
  EXPECT_TRUE(RunLoopPass());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(App_StepAccumulatorMs, 0);
  AdvanceClockMs(10);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(App_StepAccumulatorMs, 10);
}

TEST_F(FixedStep, MinimisedTimeIsNotSampledAsDelta) {
  App_Minimised = true;
  AdvanceClockMs(50);
  EXPECT_FALSE(RunLoopPass());
  EXPECT_EQ(App_FrameDeltaMs, 0);
  // The time was not taken: the measure still holds it.
  EXPECT_EQ(TakeElapsedMs(), 50);
}

// The accumulator is read from inside the listener because its value during the network tick
// matters: it must already be 0 there, not merely after the pass. The last backend call shows that
// the frame is presented at the end of the step.
TEST_F(FixedStep, OneStepRunsUpdateThenClearsThenTicksThenRenders) {
  std::vector<std::string> order;
  int accumulatorAtTick = -1;
  app::SetStepListener([&](const char* step) {
    order.emplace_back(step);
    if (order.back() == "UpdateNetSystem") accumulatorAtTick = App_StepAccumulatorMs;
  });
  backend_->Clear();
  AdvanceClockMs(35);
  ASSERT_TRUE(RunLoopPass());
  EXPECT_EQ(order, (std::vector<std::string>{"UpdateFrame", "UpdateNetSystem", "Render"}));
  EXPECT_EQ(accumulatorAtTick, 0);
  ASSERT_FALSE(backend_->calls.empty());
  EXPECT_EQ(backend_->calls.back().kind, kit::NullBackendCall::Kind::kCameraShowRaster);
}

// The quit message is posted by the second step itself, so the queue must still be empty after the
// first.
TEST_F(FixedStep, QuitAfterStepsPostsWmQuit) {
  App_QuitAfterSteps = 2;
  AdvanceClockMs(35);
  ASSERT_TRUE(RunLoopPass());
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  AdvanceClockMs(35);
  ASSERT_TRUE(RunLoopPass());
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

// Phases 3 and 4 use the turn length given as second argument; 0, 1, 2 and 5 ignore it and yield
// 35.
TEST(StepLength, TurnLengthInDeploymentAndBattle) {
  EXPECT_EQ(StepLengthMs(0, 100), 35);
  EXPECT_EQ(StepLengthMs(1, 100), 35);
  EXPECT_EQ(StepLengthMs(2, 67), 35);
  EXPECT_EQ(StepLengthMs(3, 100), 100);
  EXPECT_EQ(StepLengthMs(4, 67), 67);
  EXPECT_EQ(StepLengthMs(4, 35), 35);
  EXPECT_EQ(StepLengthMs(5, 100), 35);
}

TEST(TakeElapsedMs, ZeroFirstThenTheAdvanceOfTheSample) {
  ResetMessageLoopState();
  App_LastSampleMs = 5000;
  EXPECT_EQ(TakeElapsedMs(), 0);
  App_LastSampleMs = 5040;
  EXPECT_EQ(TakeElapsedMs(), 40);
  EXPECT_EQ(TakeElapsedMs(), 0);
  // The 32-bit clock wraps.
  App_LastSampleMs = 0xFFFFFFF0u;
  // Sets the starting point just below the wrap; its result is of no interest. The unsigned
  // difference 0x10 - 0xFFFFFFF0 is 0x20 modulo 2^32, so the wrap costs no time.
  TakeElapsedMs();
  App_LastSampleMs = 0x10u;
  EXPECT_EQ(TakeElapsedMs(), 0x20);
  ResetMessageLoopState();
}

// One Updateable that notes the seconds of every call, with the pass.
class NotingUpdateable : public Updateable {
 public:
  NotingUpdateable(bool isEarly, std::vector<std::pair<int, float>>* calls) : Updateable(0, "noting"), calls_(calls) {
    early = isEarly;
  }
  void Update(float seconds) override { calls_->push_back({UpdatePass, seconds}); }

 private:
  std::vector<std::pair<int, float>>* calls_;
};

// UpdateFrame is called directly, without the loop, and sets the step globals itself from the 100
// ms. The early object is called in pass 0 and again in pass 1, the late one in pass 1 alone, each
// time with the full 0.1 s.
TEST_F(FixedStep, UpdateFrameGivesTheStepSecondsToBothPasses) {
  std::vector<std::pair<int, float>> early, late;
  NotingUpdateable a(true, &early), b(false, &late);
  EXPECT_EQ(UpdateFrame(100), 1);
  EXPECT_EQ(App_StepMs, 100);
  EXPECT_FLOAT_EQ(App_StepSeconds, 0.1f);
  EXPECT_EQ(early, (std::vector<std::pair<int, float>>{{0, 0.1f}, {1, 0.1f}}));
  EXPECT_EQ(late, (std::vector<std::pair<int, float>>{{1, 0.1f}}));
}

// ---- The window procedure ----

class WindowProcedure : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartKit();
    CreateWindowAsStartupDoes();
    platform::ResetMessageQueue();
    backend_->Clear();
  }

  LRESULT Send(UINT message, WPARAM wParam = 0) { return WndProc(App_hWnd, message, wParam, 0); }

  // Takes messages off the queue up to and including the first WM_QUIT, discarding the others, so
  // a second call can't find the same one again. A false result leaves the queue empty.
  bool QuitQueued() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return true;
    }
    return false;
  }

  int Renders() const {
    int n = 0;
    for (const std::string& step : steps_) n += step == "Render";
    return n;
  }
};

// A WM_ACTIVATE parameter and the flags it must lead to: the low word tells active from inactive,
// the high word minimised. The two are independent, so a window can be both active and minimised.
struct ActivateCase {
  WPARAM wParam;
  bool active;
  bool minimised;
};

TEST_F(WindowProcedure, ActivateSetsTheWindowState) {
  const ActivateCase cases[] = {
      {MAKEWPARAM(WA_ACTIVE, 0), true, false},   {MAKEWPARAM(WA_INACTIVE, 0), false, false},
      {MAKEWPARAM(WA_INACTIVE, 1), false, true}, {MAKEWPARAM(WA_ACTIVE, 1), true, true},
      {MAKEWPARAM(2, 0), true, false},
  };
  for (const ActivateCase& c : cases) {
    EXPECT_EQ(Send(WM_ACTIVATE, c.wParam), 0);
    EXPECT_EQ(App_WindowActive, c.active);
    EXPECT_EQ(App_Minimised, c.minimised);
    EXPECT_EQ(App_NotMinimised, !c.minimised);
  }
}

TEST_F(WindowProcedure, DestroyAsksTheLoopToEnd) {
  EXPECT_EQ(Send(WM_DESTROY), 0);
  EXPECT_TRUE(QuitQueued());
}

TEST_F(WindowProcedure, CloseEndsTheLoopAndDestroysTheWindow) {
  Send(WM_SYSCOMMAND, SC_CLOSE);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_FALSE(UpdateWindow(App_hWnd));  // gone
  App_hWnd = nullptr;
}

TEST_F(WindowProcedure, OtherSystemCommandsDoNotQuit) {
  Send(WM_SYSCOMMAND, 0xF020);
  EXPECT_FALSE(QuitQueued());
}

TEST_F(WindowProcedure, FirstActivateAppIsSkippedLaterOnesAreHandled) {
  EXPECT_TRUE(App_SkipFirstActivation);
  EXPECT_EQ(Send(WM_ACTIVATEAPP, FALSE), 0);
  EXPECT_FALSE(App_SkipFirstActivation);
  EXPECT_EQ(Renders(), 0);

  // The clip planes are narrowed to 0.05 to 0.1 just for this one frame and are back at 0.5 and
  // 1200 when Send returns, so they can be seen only from the listener while the frame is drawn.
  float farAtRender = 0, nearAtRender = 0;
  app::SetStepListener([&](const char* step) {
    steps_.emplace_back(step);
    farAtRender = RwCameraGetFarClipPlane(TheCamera.GetRwCamera());
    nearAtRender = RwCameraGetNearClipPlane(TheCamera.GetRwCamera());
  });
  Send(WM_ACTIVATEAPP, FALSE);
  EXPECT_EQ(Renders(), 1);
  EXPECT_FLOAT_EQ(farAtRender, 0.1f);
  EXPECT_FLOAT_EQ(nearAtRender, 0.05f);
  EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(TheCamera.GetRwCamera()), 1200.0f);
  EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(TheCamera.GetRwCamera()), 0.5f);
  // The camera looks along -z from the origin while the game is away.
  const RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(TheCamera.GetRwCamera()));
  EXPECT_FLOAT_EQ(m->right.x, -1);
  EXPECT_FLOAT_EQ(m->up.y, 1);
  EXPECT_FLOAT_EQ(m->at.z, -1);

  // Coming back puts the saved position back.
  App_SavedCameraPosition = RwV3d{10, 20, 30};
  Send(WM_ACTIVATEAPP, TRUE);
  EXPECT_EQ(Renders(), 1);
  m = RwFrameGetMatrix(RwCameraGetFrame(TheCamera.GetRwCamera()));
  EXPECT_FLOAT_EQ(m->pos.x, 10);
  EXPECT_FLOAT_EQ(m->pos.y, 20);
  EXPECT_FLOAT_EQ(m->pos.z, 30);
  EXPECT_FLOAT_EQ(m->at.z, -1);
}

// The skip flag is cleared by hand so that the quit flag alone can be what stops the drawing.
TEST_F(WindowProcedure, ActivateAppDoesNothingOnceQuitting) {
  App_SkipFirstActivation = false;
  App_QuitFlag = 1;
  Send(WM_ACTIVATEAPP, FALSE);
  EXPECT_EQ(Renders(), 0);
  EXPECT_TRUE(backend_->calls.empty());
}

TEST_F(WindowProcedure, ActivateAppBeforeTheCameraExistsIsHarmless) {
  TheCamera.Destroy();
  App_SkipFirstActivation = false;
  Send(WM_ACTIVATEAPP, FALSE);
  Send(WM_ACTIVATEAPP, TRUE);
  // The deactivation still announces its render step, but without a camera nothing reaches the
  // backend.
  EXPECT_EQ(Renders(), 1);
  EXPECT_TRUE(backend_->calls.empty());
}

TEST_F(WindowProcedure, MiddleButtonAndWheel) {
  // A release without a press sets nothing.
  Send(WM_MBUTTONUP);
  EXPECT_FALSE(MouseWheelState.middleReleased);
  EXPECT_FALSE(MouseWheelState.middleHeld);

  Send(WM_MBUTTONDOWN);
  EXPECT_TRUE(MouseWheelState.middleHeld);
  Send(WM_MBUTTONUP);
  EXPECT_TRUE(MouseWheelState.middleReleased);
  EXPECT_FALSE(MouseWheelState.middleHeld);

  // One notch away with the middle button down: both deltas and held.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(MK_MBUTTON, static_cast<WORD>(120)));
  EXPECT_EQ(MouseWheelState.wheelDelta, 120);
  EXPECT_EQ(MouseWheelState.middleWheelDelta, 120);
  EXPECT_TRUE(MouseWheelState.middleHeld);

  // Two notches toward the user without it: only the wheel delta; held clears.
  Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)));
  EXPECT_EQ(MouseWheelState.wheelDelta, -240);
  EXPECT_EQ(MouseWheelState.middleWheelDelta, 120);
  EXPECT_FALSE(MouseWheelState.middleHeld);
}

// A message the procedure leaves alone goes on to the default procedure,
// which destroys the window on WM_CLOSE; the window's WM_DESTROY then asks
// the loop to end. (Typed characters are checked where they land, in the
// keyboard record.)
TEST_F(WindowProcedure, OtherMessagesPassToTheDefaultProcedure) {
  EXPECT_EQ(Send(WM_CLOSE), 0);
  EXPECT_TRUE(QuitQueued());
  EXPECT_FALSE(UpdateWindow(App_hWnd));  // gone
  App_hWnd = nullptr;
}

TEST_F(WindowProcedure, LoopEndsOnWmQuitWithItsCode) {
  PostMessageA(App_hWnd, WM_QUIT, 7, 0);
  EXPECT_EQ(RunMessageLoop(), 7);
}

TEST_F(WindowProcedure, LoopEndsWhenTheQuitFlagIsSet) {
  App_QuitFlag = 1;
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_TRUE(steps_.empty());
}

TEST_F(WindowProcedure, QuitFlagSetWhileHandlingAMessageEndsTheLoopWithZero) {
  // As when "quit" is typed and run on Enter: the last message taken is
  // WM_CHAR 13 and the flag is set during the step that follows; the
  // program still ends cleanly.
  ShowWindow(App_hWnd, SW_SHOW);
  platform::ResetMessageQueue();
  PostMessageA(App_hWnd, WM_CHAR, 13, 0);
  // Each reading moves the clock past the 35 ms step length, so the loop reaches a step although
  // no test code advances time while it runs. A result of 13 would mean the loop had returned the
  // last message's parameter.
  platform::SetTestClock([this] { return clockUs_ += 40000; });  // each reading 40 ms on
  app::SetStepListener([](const char* step) {
    if (std::string(step) == "Render") App_QuitFlag = 1;
  });
  EXPECT_EQ(RunMessageLoop(), 0);
}

TEST_F(WindowProcedure, LoopDispatchesWindowMessagesBeforeItSteps) {
  // The window is shown (the first application activation is skipped), then
  // loses the focus and the system closes it: the loop handles all of it and
  // ends without a step; the deactivation drew one blank frame.
  ShowWindow(App_hWnd, SW_SHOW);
  EXPECT_TRUE(App_WindowActive);
  platform::WindowEvent focusLost;
  focusLost.type = platform::WindowEvent::Type::kFocusLost;
  platform::PushWindowEvent(App_hWnd, focusLost);
  platform::WindowEvent close;
  close.type = platform::WindowEvent::Type::kClose;
  platform::PushWindowEvent(App_hWnd, close);
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_FALSE(App_WindowActive);
  EXPECT_EQ(Renders(), 1);
  // A rendered frame alone doesn't prove a step, since the deactivation draws one too;
  // "UpdateFrame" is what tells them apart.
  for (const std::string& step : steps_) EXPECT_NE(step, "UpdateFrame");
  App_hWnd = nullptr;
}

}  // namespace
