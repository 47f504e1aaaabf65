/*
 * Drives the window, message queue, cursor and message box calls without video, so that input
 * comes from the tests alone. A test pushes window events or posts messages, runs the game's kind
 * of loop with Pump, and compares what the window procedure noted in g_received with the exact
 * list expected. Some messages are sent straight to the procedure and appear without pumping;
 * others wait in the queue. The queue, the window class, the video switch and any test clock or
 * message box hook outlast a single call, so the fixture or the test puts them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/win32/Cursor.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Received&) const = default;
};

// Lets a failed comparison print the messages in hexadecimal instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Received& s) {
  return out << "{0x" << std::hex << s.message << ", 0x" << s.wParam << ", 0x" << s.lParam << std::dec << "}";
}

// Filled by TestWindowProc and emptied by TakeSeen and SetUp.
std::vector<Received> g_received;

// Handles the messages the way the game's window procedure does, and notes
// every call.
LRESULT TestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_received.push_back({message, wParam, lParam});
  switch (message) {
    case WM_DESTROY:
      ClipCursor(nullptr);
      PostQuitMessage(0);
      return 0;
    case WM_ACTIVATE:
      return 0;
    case WM_SYSCOMMAND:
      // Posted, not sent: the default handling below runs first and destroys the window, and only
      // then does the loop reach this quit.
      if (wParam == SC_CLOSE) PostMessageA(window, WM_QUIT, 0, 0);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class MessageQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be undone in TearDown, because the switch is global and would otherwise hold for later
    // tests.
    platform::SetWindowVideoEnabled(false);
    WNDCLASSA wc{};
    wc.style = CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = TestWindowProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "TAVOClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    RECT rect{0, 0, 1024, 768};
    // A popup window has no frame, so the rectangle stays 1024 by 768 and the client area equals
    // the window.
    ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_POPUP, FALSE, WS_EX_TOPMOST));
    window_ = CreateWindowExA(WS_EX_TOPMOST, "TAVOClass", "TAVO", WS_POPUP, 100, 50, rect.right - rect.left,
                              rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Forgets what creating the window caused, so each test starts from an empty queue and record.
    platform::ResetMessageQueue();
    g_received.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    UnregisterClassA("TAVOClass", nullptr);
    platform::ResetMessageQueue();
    platform::SetWindowVideoEnabled(true);
  }

  // Runs the game's loop until the queue is empty; returns the wParam of a
  // WM_QUIT taken, or -1.
  static int Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Stops at the quit and leaves later messages queued; a second call carries on from there.
      // An exit code of 0 can be told from the -1 for an empty queue.
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return -1;
  }

  void Push(platform::WindowEvent::Type type) {
    platform::WindowEvent e;
    e.type = type;
    platform::PushWindowEvent(window_, e);
  }

  // Swapping empties the record, so each check covers only the messages since the last one.
  std::vector<Received> TakeSeen() {
    std::vector<Received> s;
    s.swap(g_received);
    return s;
  }

  HWND window_ = nullptr;
};

using Type = platform::WindowEvent::Type;
constexpr WPARAM kActive = MAKEWPARAM(WA_ACTIVE, 0);
constexpr WPARAM kInactive = MAKEWPARAM(WA_INACTIVE, 0);
// The low word tells whether the window is active, the high word is not zero when it is minimised.
constexpr WPARAM kMinimised = MAKEWPARAM(WA_INACTIVE, 1);

TEST_F(MessageQueue, ShowingTheWindowActivatesItOnce) {
  ShowWindow(window_, SW_SHOW);
  // No Pump was needed: ShowWindow sends both messages itself, the application's activation first.
  EXPECT_EQ(TakeSeen(), (std::vector<Received>{{WM_ACTIVATEAPP, TRUE, 0}, {WM_ACTIVATE, kActive, 0}}));
  EXPECT_TRUE(UpdateWindow(window_));
  ShowWindow(window_, SW_SHOW);
  Push(Type::kFocusGained);  // the display confirming the focus changes nothing
  EXPECT_EQ(Pump(), -1);
  EXPECT_TRUE(TakeSeen().empty());
}

TEST_F(MessageQueue, FocusAndMinimiseGiveActivationMessagesInOrder) {
  ShowWindow(window_, SW_SHOW);
  TakeSeen();
  struct Step {
    Type event;
    std::vector<Received> expected;
  };
  // The steps build on each other, each starting from the state the last one left. Losing the
  // focus reports the window and then the application, gaining it the other way round. An event
  // that changes nothing, such as a second loss or a loss after minimising, must give an empty
  // list.
  const Step steps[] = {
      {Type::kFocusLost, {{WM_ACTIVATE, kInactive, 0}, {WM_ACTIVATEAPP, FALSE, 0}}},
      {Type::kFocusLost, {}},
      {Type::kFocusGained, {{WM_ACTIVATEAPP, TRUE, 0}, {WM_ACTIVATE, kActive, 0}}},
      {Type::kMinimised, {{WM_ACTIVATE, kMinimised, 0}, {WM_ACTIVATEAPP, FALSE, 0}}},
      {Type::kFocusLost, {}},
      {Type::kRestored, {{WM_ACTIVATE, kInactive, 0}}},
      {Type::kFocusGained, {{WM_ACTIVATEAPP, TRUE, 0}, {WM_ACTIVATE, kActive, 0}}},
      // Some window managers give the focus before they report the restore.
      {Type::kMinimised, {{WM_ACTIVATE, kMinimised, 0}, {WM_ACTIVATEAPP, FALSE, 0}}},
      {Type::kFocusGained, {{WM_ACTIVATEAPP, TRUE, 0}, {WM_ACTIVATE, kActive, 0}}},
      {Type::kRestored, {}},
  };
  int index = 0;
  for (const Step& step : steps) {
    Push(step.event);
    EXPECT_EQ(Pump(), -1);
    // Taking the record at each step keeps a stray message from being blamed on a later step.
    EXPECT_EQ(TakeSeen(), step.expected) << "step " << index;
    ++index;
  }
}

TEST_F(MessageQueue, OurOwnMessageBoxIsNoChangeOfApplication) {
  ShowWindow(window_, SW_SHOW);
  TakeSeen();
  // The hook takes the place of the box and supplies its answer. It pushes the focus loss from
  // inside MessageBoxA, while the box counts as open.
  platform::SetMessageBoxHook([this](const platform::MessageBoxRecord&) {
    Push(Type::kFocusLost);  // the box takes the focus while it is up
    return IDOK;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "Unable to open x", "TAVO Application Error", MB_ICONERROR), IDOK);
  platform::SetMessageBoxHook(nullptr);
  Push(Type::kFocusGained);  // and gives it back afterwards
  Pump();
  // Only the window's own activation changes; with no WM_ACTIVATEAPP the game does not take itself
  // for switched away.
  EXPECT_EQ(TakeSeen(), (std::vector<Received>{{WM_ACTIVATE, kInactive, 0}, {WM_ACTIVATE, kActive, 0}}));

  // A real change of application afterwards is reported again.
  Push(Type::kFocusLost);
  Pump();
  EXPECT_EQ(TakeSeen(), (std::vector<Received>{{WM_ACTIVATE, kInactive, 0}, {WM_ACTIVATEAPP, FALSE, 0}}));
}

TEST_F(MessageQueue, TypedTextBecomesCodePage1252Characters) {
  platform::WindowEvent text;
  text.type = Type::kText;
  text.text = "a\xC3\xA9\xE2\x82\xAC\xE2\x98\x83Z";  // a, e acute, euro sign, snowman, Z
  platform::PushWindowEvent(window_, text);
  // Backspace, Enter, Escape and Tab make characters from the key itself. Key 65, the letter A,
  // makes none, since letters arrive as text and would otherwise be typed twice.
  for (uint8_t key : {8, 13, 27, 9, 65}) {
    platform::WindowEvent e;
    e.type = Type::kKey;
    e.key = key;
    platform::PushWindowEvent(window_, e);
  }
  Pump();
  std::vector<Received> expected;
  // The snowman has no code in the code page and is dropped; the euro sign becomes 0x80. The
  // lParam of 1 is a repeat count of one.
  for (WPARAM c : {0x61, 0xE9, 0x80, 0x5A, 8, 13, 27, 9}) expected.push_back({WM_CHAR, c, 1});
  EXPECT_EQ(TakeSeen(), expected);

  // Without TranslateMessage no character reaches the window procedure.
  platform::PushWindowEvent(window_, text);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_TRUE(TakeSeen().empty());
}

TEST_F(MessageQueue, MiddleButtonAndWheel) {
  auto mouse = [this](Type type, int button, int32_t delta) {
    platform::WindowEvent e;
    e.type = type;
    e.button = button;
    e.wheelDelta = delta;
    e.x = 10;
    e.y = 20;
    platform::PushWindowEvent(window_, e);
  };
  // Button messages carry client coordinates, wheel messages screen coordinates: (10, 20) in a
  // window at (100, 50) is (110, 70).
  const LPARAM client = MAKELPARAM(10, 20);
  const LPARAM screen = MAKELPARAM(110, 70);  // the window sits at (100, 50)
  mouse(Type::kWheel, 0, -2 * WHEEL_DELTA);
  mouse(Type::kButtonDown, 2, 0);
  mouse(Type::kWheel, 0, WHEEL_DELTA);
  mouse(Type::kButtonDown, 0, 0);  // left: no message of its own
  mouse(Type::kButtonUp, 2, 0);
  mouse(Type::kWheel, 0, 0);  // no movement: no message
  // The delta must fit the signed high word of wParam, so 100000 is held at 32767.
  mouse(Type::kWheel, 0, 100000);
  mouse(Type::kButtonUp, 0, 0);
  Pump();
  std::vector<Received> seen = TakeSeen();
  // Eight events give five messages. Each carries the buttons held at that moment, so the left
  // button, which has no message of its own here, still shows as MK_LBUTTON when the middle one is
  // released.
  std::vector<Received> expected{
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), screen},
      {WM_MBUTTONDOWN, MK_MBUTTON, client},
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_MBUTTON, 120), screen},
      {WM_MBUTTONUP, MK_LBUTTON, client},
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_LBUTTON, 32767), screen},
  };
  EXPECT_EQ(seen, expected);
  ASSERT_EQ(seen.size(), 5u);
  // The macro reads the high word as signed; without that, -240 would come out as 65296.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen[0].wParam), -240);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(seen[2].wParam), 120);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(seen[2].wParam) & MK_MBUTTON, MK_MBUTTON);
}

TEST_F(MessageQueue, CloseEndsTheLoopAndDestroysTheWindow) {
  ShowWindow(window_, SW_SHOW);
  TakeSeen();
  Push(Type::kClose);
  EXPECT_EQ(Pump(), 0);  // the WM_QUIT posted for SC_CLOSE
  EXPECT_EQ(TakeSeen(), (std::vector<Received>{{WM_SYSCOMMAND, SC_CLOSE, 0}, {WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}}));
  // WM_DESTROY posted a quit as well; after it the queue is empty.
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(Pump(), -1);
  RECT rect;
  // The window is gone but its old handle is still in the test's hands: calls on it must fail and
  // send nothing. TearDown relies on this when it destroys the window a second time.
  EXPECT_FALSE(GetWindowRect(window_, &rect));
  EXPECT_FALSE(PostMessageA(window_, WM_APP, 0, 0));
  EXPECT_FALSE(DestroyWindow(window_));
  EXPECT_TRUE(TakeSeen().empty());
}

TEST_F(MessageQueue, PostedMessagesComeBeforeTheQuitAndWindowsThatAreGoneGetNothing) {
  // Asked for first but delivered last: a quit waits until the posted messages have been taken.
  PostQuitMessage(3);
  ASSERT_TRUE(PostMessageA(window_, WM_APP, 1, 2));
  ASSERT_TRUE(PostMessageA(nullptr, WM_APP + 1, 0, 0));
  MSG msg;
  // Only looks; the same message is still there to be removed further down.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_APP);
  // The range filter reaches past the first message and leaves it in place.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_APP + 1, WM_APP + 1, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(DispatchMessageA(&msg), 0);  // a thread message has no window procedure
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP);
  EXPECT_EQ(msg.hwnd, window_);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(WaitMessage());  // nothing to wait on without video: returns at once

  ASSERT_TRUE(PostMessageA(window_, WM_APP, 0, 0));
  // Taken out while the window exists and dispatched after it has gone, which must call no window
  // procedure.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  TakeSeen();
  DestroyWindow(window_);
  EXPECT_EQ(TakeSeen(), (std::vector<Received>{{WM_DESTROY, 0, 0}}));
  EXPECT_EQ(DispatchMessageA(&msg), 0);
  EXPECT_TRUE(TakeSeen().empty());
}

TEST_F(MessageQueue, WaitingForAMessageEndsWhenOneIsPostedOrTheTimeIsUp) {
  ASSERT_TRUE(PostMessageA(window_, WM_APP, 0, 0));
  // Waiting without limit returns here because the message is already in the queue.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
  // Empties the queue, so the next two waits can only run out of time.
  Pump();
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT), WAIT_TIMEOUT);
  // Another thread's message wakes the wait long before its time is up.
  std::thread poster([] {
    // Gives the main thread time to be inside its wait when the quit comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    PostQuitMessage(0);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 60000, QS_ALLINPUT), WAIT_OBJECT_0);
  poster.join();
  // The quit posted by the other thread is taken here: both threads use one queue.
  EXPECT_EQ(Pump(), 0);
  // Not a real handle. Waiting on handles must be refused at once, whatever they are.
  HANDLE event = reinterpret_cast<HANDLE>(1);
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
}

TEST_F(MessageQueue, WaitingUnderATestClockNeverSleeps) {
  // This clock stands still, so a real wait without limit would never see time pass; the call has
  // to report a timeout instead of hanging.
  platform::SetTestClock([] { return uint64_t{5}; });
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT), WAIT_TIMEOUT);
  platform::ResetTestClock();
}

TEST_F(MessageQueue, WindowClassesAndGeometry) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = TestWindowProc;
  wc.lpszClassName = "tavoclass";
  EXPECT_EQ(RegisterClassA(&wc), 0);  // the name is taken, in any case
  // A fresh name with no window procedure, so the refusal can only come from the missing
  // procedure.
  wc.lpfnWndProc = nullptr;
  wc.lpszClassName = "Other";
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);

  RECT rect;
  // Right and bottom are position plus size: 100 + 1024 and 50 + 768. The client rectangle starts
  // at zero, so there they are the size itself.
  ASSERT_TRUE(GetWindowRect(window_, &rect));
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 50);
  EXPECT_EQ(rect.right, 1124);
  EXPECT_EQ(rect.bottom, 818);
  ASSERT_TRUE(GetClientRect(window_, &rect));
  EXPECT_EQ(rect.right, 1024);
  EXPECT_EQ(rect.bottom, 768);

  // Returns the style that was set before, which is the one given at creation.
  EXPECT_EQ(static_cast<DWORD>(SetWindowLongA(window_, GWL_STYLE, static_cast<LONG>(WS_POPUP))), WS_POPUP);
  // The zeros for position and size are ignored under these flags. Without SWP_NOMOVE, as below,
  // the window does move to (0, 0) and keeps its size.
  EXPECT_TRUE(SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE));
  ASSERT_TRUE(GetWindowRect(window_, &rect));
  EXPECT_EQ(rect.right, 1124);
  EXPECT_TRUE(SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE));
  ASSERT_TRUE(GetWindowRect(window_, &rect));
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, 1024);
}

TEST_F(MessageQueue, CursorPositionsAndClipping) {
  POINT p{10, 20};
  ASSERT_TRUE(ClientToScreen(window_, &p));
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 70);
  ASSERT_TRUE(ScreenToClient(window_, &p));
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);

  // Start-up centres the cursor in the client area.
  p = POINT{512, 384};
  // The client centre in screen coordinates: 100 + 512 = 612 and 50 + 384 = 434.
  ClientToScreen(window_, &p);
  ASSERT_TRUE(SetCursorPos(p.x, p.y));
  POINT now;
  ASSERT_TRUE(GetCursorPos(&now));
  EXPECT_EQ(now.x, 612);
  EXPECT_EQ(now.y, 434);

  RECT clip{100, 50, 1124, 818};
  ASSERT_TRUE(ClipCursor(&clip));
  // The clip's right and bottom edges lie outside it, so x stops at 1123, one short of 1124, and y
  // at the top edge, 50.
  SetCursorPos(5000, -5);
  GetCursorPos(&now);
  EXPECT_EQ(now.x, 1123);
  EXPECT_EQ(now.y, 50);
  ASSERT_TRUE(ClipCursor(nullptr));
  SetCursorPos(5000, -5);
  GetCursorPos(&now);
  EXPECT_EQ(now.x, 5000);
  EXPECT_EQ(now.y, -5);

  // Mouse events move the tracked cursor too.
  platform::WindowEvent move;
  move.type = Type::kMouseMove;
  move.x = 7;
  move.y = 9;
  // Client position (7, 9) is (107, 59) on the screen, and it counts as soon as it is pushed, with
  // no message taken.
  platform::PushWindowEvent(window_, move);
  GetCursorPos(&now);
  EXPECT_EQ(now.x, 107);
  EXPECT_EQ(now.y, 59);

  int shown = ShowCursor(TRUE);
  // ShowCursor keeps a count, so hiding once undoes the showing above.
  EXPECT_EQ(ShowCursor(FALSE), shown - 1);
  EXPECT_FALSE(GetCursorPos(nullptr));
  EXPECT_FALSE(ClientToScreen(nullptr, &p));
}

}  // namespace
