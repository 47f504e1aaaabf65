// The window layer over a real SDL window. Runs with SDL_VIDEODRIVER=offscreen
// (ctest sets it), which needs no X server.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/win32/Cursor.h"
#include "platform/win32/Window.h"

namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
  bool operator==(const Seen&) const = default;
};

// Shared by the window procedure and the tests, in order of arrival; SetUp empties it.
std::vector<Seen> g_seen;

// Notes each message before acting on it. For SC_CLOSE it queues WM_QUIT and still goes on to
// DefWindowProcA, whose default handling closes and destroys the window at once; WM_CLOSE and
// WM_DESTROY are therefore recorded before the loop can take the quit.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_seen.push_back({message, wParam});
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_SYSCOMMAND && wParam == SC_CLOSE) PostMessageA(window, WM_QUIT, 0, 0);
  return DefWindowProcA(window, message, wParam, lParam);
}

class SdlWindow : public ::testing::Test {
 protected:
  // A video driver already named in the environment is kept, since setenv is told not to
  // overwrite.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    platform::SetWindowVideoEnabled(true);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "TAVOClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window_ = CreateWindowExA(WS_EX_TOPMOST, "TAVOClass", "TAVO", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    // Creating the window may queue and send messages of its own; both records are emptied so that
    // a test sees only what it causes.
    platform::ResetMessageQueue();
    g_seen.clear();
  }
  void TearDown() override {
    DestroyWindow(window_);
    UnregisterClassA("TAVOClass", nullptr);
    MSG msg;
    // Takes out what the test left waiting, so the next test's loop does not meet it.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    platform::ResetMessageQueue();
  }

  // The game's loop until the queue is empty; true when WM_QUIT was taken.
  static bool Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return true;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return false;
  }

  // What was seen of the given messages only (the display may add its own
  // activation messages).
  static std::vector<Seen> SeenOf(std::initializer_list<UINT> messages) {
    std::vector<Seen> out;
    // The record is the outer loop, so the result keeps the order of arrival whatever the order of
    // the arguments.
    for (const Seen& s : g_seen) {
      for (UINT m : messages) {
        if (s.message == m) out.push_back(s);
      }
    }
    return out;
  }

  HWND window_ = nullptr;
};

TEST_F(SdlWindow, OpensAtTheRequestedClientSize) {
  ASSERT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
  RECT rect;
  ASSERT_TRUE(GetClientRect(window_, &rect));
  EXPECT_EQ(rect.right, 1024);
  EXPECT_EQ(rect.bottom, 768);
  ShowWindow(window_, SW_SHOW);
  // Seen before any pumping: ShowWindow calls the window procedure directly instead of queuing the
  // activation.
  EXPECT_EQ(SeenOf({WM_ACTIVATEAPP}), (std::vector<Seen>{{WM_ACTIVATEAPP, TRUE}}));
  Pump();
  // Whatever the display reports about the focus, the application stays
  // activated once.
  EXPECT_EQ(SeenOf({WM_ACTIVATEAPP}), (std::vector<Seen>{{WM_ACTIVATEAPP, TRUE}}));
  // Cursor calls work on the real window too.
  POINT p{512, 384};
  ASSERT_TRUE(ClientToScreen(window_, &p));
  EXPECT_TRUE(SetCursorPos(p.x, p.y));
  RECT clip;
  GetWindowRect(window_, &clip);
  EXPECT_TRUE(ClipCursor(&clip));
  EXPECT_TRUE(ClipCursor(nullptr));
}

TEST_F(SdlWindow, SdlEventsBecomeTheGamesMessages) {
  ShowWindow(window_, SW_SHOW);
  Pump();
  g_seen.clear();

  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The first two bytes are one UTF-8 character, e acute, which must arrive as the single code
  // 0xE9.
  SDL_strlcpy(e.text.text, "\xC3\xA9!", sizeof e.text.text);
  SDL_PushEvent(&e);
  // SDL_PushEvent copies the event, so the variable can be cleared and used again; clearing keeps
  // fields of the last event out of the next.
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_MIDDLE;
  e.button.state = SDL_PRESSED;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  // One notch towards the user, expected as -WHEEL_DELTA. The middle button is still down from the
  // event before, so the wheel message carries MK_MBUTTON.
  e.wheel.y = -1;
  e.wheel.preciseY = -1.0f;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_MIDDLE;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);

  // True because the close request ends in a WM_QUIT.
  EXPECT_TRUE(Pump());
  // Losing the focus gives two messages, and the one close event gives the last three.
  std::vector<Seen> expected{
      {WM_CHAR, 0xE9},
      {WM_CHAR, '!'},
      {WM_CHAR, 8},
      {WM_MBUTTONDOWN, MK_MBUTTON},
      {WM_MOUSEWHEEL, MAKEWPARAM(MK_MBUTTON, static_cast<WORD>(-WHEEL_DELTA))},
      {WM_MBUTTONUP, 0},
      {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0)},
      {WM_ACTIVATEAPP, FALSE},
      {WM_SYSCOMMAND, SC_CLOSE},
      {WM_CLOSE, 0},
      {WM_DESTROY, 0},
  };
  EXPECT_EQ(SeenOf({WM_CHAR, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEWHEEL, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SYSCOMMAND,
                    WM_CLOSE, WM_DESTROY}),
            expected);
}

}  // namespace
