/*
 * Gathers SDL events, pushed window events and messages posted by any thread into one queue, and
 * lets the program wait on, peek at and dispatch them. PumpSdlEvents turns an SDL event into a
 * WindowEvent, from which TranslateEventLocked updates activation, cursor and button state and
 * queues the messages that follow. Quitting is a flag beside the queue, reported only when no
 * queued message matches. A typed character must pass through TranslateMessage between peek and
 * dispatch to become WM_CHAR. All of this shares the WindowSystem and its mutex, which is released
 * before observers or window procedures are called.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/Time.h"
#include "platform/win32/TypedText.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowInternal.h"
#include "platform/win32/WindowState.h"

namespace platform::internal {

namespace {

// The queued form of one typed character, before TranslateMessage turns it
// into WM_CHAR (the part a key-down message plays on Windows). Never reaches
// a window procedure.
constexpr UINT kTypedCharMessage = 0xBFF0;

// The caller holds s.mutex. The message is stamped with the current time and s.cursor, so a caller
// that moves the cursor must do so before queueing. The notify wakes a thread sleeping in
// MsgWaitForMultipleObjects.
void QueueLocked(WindowSystem& s, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  s.queue.push_back(MSG{window, message, wParam, lParam, timeGetTime(), s.cursor});
  s.posted.notify_all();
}

WORD ButtonFlag(int button) {
  switch (button) {
    case 0:
      return MK_LBUTTON;
    case 1:
      return MK_RBUTTON;
    case 2:
      return MK_MBUTTON;
    default:
      return 0;
  }
}

// The button bits come from s.buttons, which the caller updates first: a middle press therefore
// includes MK_MBUTTON and its release does not.
WPARAM MouseKeys(const WindowSystem& s, const WindowEvent& e) {
  return s.buttons | (e.shift ? MK_SHIFT : 0) | (e.control ? MK_CONTROL : 0);
}

}  // namespace

// The caller holds s.mutex. Activation changes are made on local copies and stored at the end,
// where comparing old and new decides what to queue; a second focus gain in a row thus queues
// nothing. Input and close events return early and never reach that step.
void TranslateEventLocked(WindowSystem& s, WindowObject& w, const WindowEvent& e) {
  HWND window = ToHandle(w.id);
  bool active = w.active, minimised = w.minimised, appActive = s.appActive;
  using Type = WindowEvent::Type;
  switch (e.type) {
    case Type::kFocusGained:
      active = true;
      minimised = false;
      // The focus coming back from our own message box is no change of
      // application.
      if (s.boxDepth == 0 && !s.focusLostToBox) appActive = true;
      // The flag covers one return of focus only; the next gain counts as a real activation.
      s.focusLostToBox = false;
      break;
    case Type::kFocusLost:
      // Minimising already clears the active state, so a focus loss that follows it adds nothing.
      if (!w.active) return;
      active = false;
      if (s.boxDepth > 0) {
        // The window becomes inactive but the application stays active, so only WM_ACTIVATE is
        // queued. The flag outlives the box because the focus may come back after boxDepth has
        // returned to 0.
        s.focusLostToBox = true;
      } else {
        appActive = false;
      }
      break;
    case Type::kMinimised:
      active = false;
      minimised = true;
      appActive = false;
      break;
    case Type::kRestored:
      // Restoring does not activate the window; that takes a focus gain.
      minimised = false;
      break;
    case Type::kClose:
      // Closing is only a request: the window procedure receives SC_CLOSE and decides.
      QueueLocked(s, window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    case Type::kText:
      // One message per code page byte. The unsigned cast keeps bytes above 0x7F from being
      // sign-extended: 0xE9 must stay 0xE9 in wParam.
      for (char c : Utf8ToCp1252(e.text)) QueueLocked(s, window, kTypedCharMessage, static_cast<unsigned char>(c), 1);
      return;
    case Type::kKey:
      // Backspace, Tab, Return and Escape are taken from key presses, as SDL's text events carry
      // printable text.
      if (e.key == 8 || e.key == 9 || e.key == 13 || e.key == 27) QueueLocked(s, window, kTypedCharMessage, e.key, 1);
      return;
    case Type::kButtonDown:
    case Type::kButtonUp: {
      WORD flag = ButtonFlag(e.button);
      if (!flag) return;
      // Event coordinates are relative to the window; adding its position gives the screen point
      // that s.cursor holds.
      s.cursor = POINT{w.x + e.x, w.y + e.y};
      if (e.type == Type::kButtonDown) {
        s.buttons |= flag;
      } else {
        s.buttons &= static_cast<WORD>(~flag);
      }
      // Left and right buttons only update s.buttons and the cursor; the middle one also queues a
      // message, with the window-relative point in lParam.
      if (flag == MK_MBUTTON) {
        QueueLocked(s, window, e.type == Type::kButtonDown ? WM_MBUTTONDOWN : WM_MBUTTONUP, MouseKeys(s, e),
                    MAKELPARAM(static_cast<WORD>(e.x), static_cast<WORD>(e.y)));
      }
      return;
    }
    case Type::kMouseMove:
      s.cursor = POINT{w.x + e.x, w.y + e.y};
      return;
    case Type::kWheel: {
      s.cursor = POINT{w.x + e.x, w.y + e.y};
      // The delta travels in a signed 16-bit half of wParam. Clamping turns 40000 into 32767,
      // where the cast alone would wrap it to -25536.
      int32_t delta = std::clamp<int32_t>(e.wheelDelta, INT16_MIN, INT16_MAX);
      if (delta == 0) return;
      // Unlike the button messages, the wheel message carries the screen position.
      QueueLocked(s, window, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeys(s, e)), static_cast<WORD>(delta)),
                  MAKELPARAM(static_cast<WORD>(s.cursor.x), static_cast<WORD>(s.cursor.y)));
      return;
    }
  }
  // Minimising while a box is up makes the application inactive. A flag left set would then keep
  // the next focus gain from activating it again.
  if (!appActive) s.focusLostToBox = false;
  // The application is activated before its window, and deactivated after.
  bool windowChanged = active != w.active || minimised != w.minimised;
  bool appChanged = appActive != s.appActive;
  WPARAM activate = MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, minimised ? 1 : 0);
  w.active = active;
  w.minimised = minimised;
  s.appActive = appActive;
  if (appChanged && appActive) QueueLocked(s, window, WM_ACTIVATEAPP, TRUE, 0);
  if (windowChanged) QueueLocked(s, window, WM_ACTIVATE, activate, 0);
  if (appChanged && !appActive) QueueLocked(s, window, WM_ACTIVATEAPP, FALSE, 0);
}

namespace {

// SDL uses window id 0 when no window has the focus, so such events go to the main window. Windows
// being destroyed are skipped, which drops their late events.
WindowObject* WindowOfSdlId(WindowSystem& s, Uint32 sdlId) {
  if (sdlId == 0) return MainWindowLocked(s);
  for (auto& [id, w] : s.windows) {
    if (!w->destroying && w->sdl && w->sdlId == sdlId) return w.get();
  }
  return nullptr;
}

void ReadModifiers(WindowEvent& e) {
  SDL_Keymod mod = SDL_GetModState();
  e.shift = mod & KMOD_SHIFT;
  e.control = mod & KMOD_CTRL;
}

// The window event an SDL event stands for; false when it stands for none.
bool FromSdlEvent(WindowSystem& s, const SDL_Event& ev, WindowObject*& target, WindowEvent& e) {
  using Type = WindowEvent::Type;
  switch (ev.type) {
    case SDL_WINDOWEVENT:
      target = WindowOfSdlId(s, ev.window.windowID);
      if (!target) return false;
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          e.type = Type::kFocusGained;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          e.type = Type::kFocusLost;
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
          e.type = Type::kMinimised;
          return true;
        // Maximising also ends the minimised state, so it is treated like a restore.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          e.type = Type::kRestored;
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          e.type = Type::kClose;
          return true;
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Moves and size changes refresh the stored geometry here and queue no message.
          SyncGeometryLocked(*target);
          return false;
        default:
          return false;
      }
    case SDL_QUIT:  // a signal asked the program to end
      target = MainWindowLocked(s);
      e.type = Type::kClose;
      return target != nullptr;
    case SDL_TEXTINPUT:
      target = WindowOfSdlId(s, ev.text.windowID);
      e.type = Type::kText;
      e.text = ev.text.text;
      return target != nullptr;
    case SDL_KEYDOWN:
      target = WindowOfSdlId(s, ev.key.windowID);
      e.type = Type::kKey;
      switch (ev.key.keysym.sym) {
        case SDLK_BACKSPACE:
          e.key = 8;
          break;
        case SDLK_TAB:
          e.key = 9;
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          e.key = 13;
          break;
        case SDLK_ESCAPE:
          e.key = 27;
          break;
        default:
          return false;
      }
      return target != nullptr;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      target = WindowOfSdlId(s, ev.button.windowID);
      e.type = ev.type == SDL_MOUSEBUTTONDOWN ? Type::kButtonDown : Type::kButtonUp;
      // Extra buttons become -1, which makes the return below reject the event.
      e.button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                 : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                 : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                         : -1;
      e.x = ev.button.x;
      e.y = ev.button.y;
      ReadModifiers(e);
      return target != nullptr && e.button >= 0;
    case SDL_MOUSEMOTION:
      target = WindowOfSdlId(s, ev.motion.windowID);
      e.type = Type::kMouseMove;
      e.x = ev.motion.x;
      e.y = ev.motion.y;
      return target != nullptr;
    case SDL_MOUSEWHEEL: {
      target = WindowOfSdlId(s, ev.wheel.windowID);
      e.type = Type::kWheel;
      float notches = ev.wheel.preciseY;
      // With flipped scrolling SDL reports the opposite sign; negating it gives the usual
      // direction back.
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      // Fine wheels report parts of a notch: 0.5 gives 60, as WHEEL_DELTA is 120.
      e.wheelDelta = static_cast<int32_t>(std::lround(notches * WHEEL_DELTA));
      // The position is the mouse's current one, read at the time of pumping.
      SDL_GetMouseState(&e.x, &e.y);
      ReadModifiers(e);
      return target != nullptr;
    }
    default:
      return false;
  }
}

}  // namespace

// Takes s.mutex itself, so it must not be called with the mutex held.
void PumpSdlEvents() {
  WindowSystem& s = Windows();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.videoStarted) return;
  }
  SDL_Event ev;
  std::vector<std::function<void(const SDL_Event&)>> observers;
  while (SDL_PollEvent(&ev)) {
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      // The list is copied anew for each event, so observers may add or remove observers while
      // running; the change takes effect from the next event on.
      observers.clear();
      for (auto& [id, f] : s.observers) observers.push_back(f);
    }
    // The mutex is free here: it is not recursive, so an observer that posts a message would
    // otherwise deadlock.
    for (auto& f : observers) f(ev);
    std::lock_guard<std::mutex> lock(s.mutex);
    WindowObject* target = nullptr;
    WindowEvent e;
    if (FromSdlEvent(s, ev, target, e)) TranslateEventLocked(s, *target, e);
  }
}

int AddSdlEventObserver(std::function<void(const SDL_Event&)> observer) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  int id = s.nextObserver++;
  s.observers[id] = std::move(observer);
  return id;
}

// If an event is being handed out at this moment, the removed observer may still get it, since
// PumpSdlEvents calls copies.
void RemoveSdlEventObserver(int id) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.observers.erase(id);
}

void BeginModalBox() {
  // Events from before the box are handled at the old depth, so that a real change of application
  // among them is still reported. The depth is a count, which lets boxes nest.
  PumpSdlEvents();
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.boxDepth;
}

void EndModalBox() {
  // Events that came while the box was up still belong to it.
  PumpSdlEvents();
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  // ResetMessageQueue may have zeroed the depth while the box was up; it must not go below 0.
  if (s.boxDepth > 0) --s.boxDepth;
}

}  // namespace platform::internal

using platform::internal::Windows;
using platform::internal::WindowSystem;

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (!msg) return FALSE;
  platform::internal::PumpSdlEvents();
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A range of 0 to 0 means no filter, as on Windows.
  bool all = filterMin == 0 && filterMax == 0;
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (window && it->hwnd != window) continue;
    if (!all && (it->message < filterMin || it->message > filterMax)) continue;
    *msg = *it;
    if (removeFlags & PM_REMOVE) s.queue.erase(it);
    return TRUE;
  }
  // Queued messages that match come first, even those posted after PostQuitMessage. WM_QUIT
  // belongs to no window, so the `window` filter does not hold it back.
  if (s.quitPosted && (all || (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, timeGetTime(), s.cursor};
    // A peek without PM_REMOVE leaves the quit pending for the next call.
    if (removeFlags & PM_REMOVE) s.quitPosted = false;
    return TRUE;
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || msg->message != platform::internal::kTypedCharMessage) return FALSE;
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Put at the front, the WM_CHAR comes out before anything queued after the keystroke. It keeps
  // the time and cursor position of the original.
  s.queue.push_front(MSG{msg->hwnd, WM_CHAR, msg->wParam, msg->lParam, msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  // Messages without a window, WM_QUIT among them, have no procedure to go to.
  if (!msg || !msg->hwnd || msg->message == platform::internal::kTypedCharMessage) return 0;
  return platform::internal::SendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

namespace {

// Whether the video driver can sleep until an event comes; the offscreen
// and dummy drivers cannot, and SDL's wait then polls every millisecond.
bool SdlWaitsForEvents() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return !(driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0));
}

}  // namespace

BOOL WaitMessage() {
  WindowSystem& s = Windows();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.queue.empty() || s.quitPosted || !s.videoStarted) return TRUE;
    // Without an SDL window no event can come that would end the wait.
    bool displayed = false;
    for (auto& [id, w] : s.windows) displayed = displayed || (w->sdl && !w->destroying);
    if (!displayed) return TRUE;
  }
  // Short waits, so that a message posted by another thread is seen too.
  constexpr int kWaitSliceMs = 100;
  // The null event pointer leaves the event in SDL's own queue, where PumpSdlEvents will find it.
  // The mutex is not held during the sleep, so other threads can post.
  while (!SDL_WaitEventTimeout(nullptr, kWaitSliceMs)) {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.queue.empty() || s.quitPosted) break;
  }
  return TRUE;
}

// Returns WAIT_OBJECT_0 when a message is queued, a quit is pending or SDL has an event. That
// event may translate to no message at all, so a caller must accept an empty peek afterwards. The
// wait-all and wake-mask arguments are ignored.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL, DWORD milliseconds, DWORD) {
  // Only the message queue can be waited on here.
  if (count != 0 || handles) return WAIT_FAILED;
  using Clock = std::chrono::steady_clock;
  // Taken as a plain number of milliseconds, INFINITE would run out after about 49 days, so it
  // maps to the farthest time point instead.
  const Clock::time_point deadline =
      milliseconds == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(milliseconds);
  WindowSystem& s = Windows();
  std::unique_lock<std::mutex> lock(s.mutex);
  auto pending = [&s] { return !s.queue.empty() || s.quitPosted; };
  if (pending()) return WAIT_OBJECT_0;
  // A test's clock does not move while the thread sleeps: waiting for it
  // would never end. The stepped clock jumps by the wait instead.
  if (milliseconds == 0 || platform::TestClockInUse()) {
    if (milliseconds != INFINITE) platform::AdvanceSteppedClock(milliseconds);
    return WAIT_TIMEOUT;
  }
  bool displayed = false;
  for (auto& [id, w] : s.windows) displayed = displayed || (w->sdl && !w->destroying);
  if (!s.videoStarted || !displayed) {
    // Without an SDL window only another thread's message can end the wait.
    return s.posted.wait_until(lock, deadline, pending) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }
  constexpr int kWaitSliceMs = 10;
  if (!SdlWaitsForEvents()) {
    // SDL would look for events every millisecond, keeping the thread
    // busy: it sleeps on the queue instead and looks between slices.
    for (;;) {
      const Clock::time_point sliceEnd = std::min(deadline, Clock::now() + std::chrono::milliseconds(kWaitSliceMs));
      if (s.posted.wait_until(lock, sliceEnd, pending)) return WAIT_OBJECT_0;
      // SDL is polled without the mutex, so other threads can post meanwhile. The null pointer
      // only asks whether an event is there and does not remove it.
      lock.unlock();
      const bool event = SDL_PollEvent(nullptr) != 0;
      lock.lock();
      // A message posted while the mutex was free sent its notify when nobody was waiting, so the
      // queue is checked again.
      if (event || pending()) return WAIT_OBJECT_0;
      if (Clock::now() >= deadline) return WAIT_TIMEOUT;
    }
  }
  // Posting threads need the mutex during the sleep, and the loop below locks it afresh after each
  // slice.
  lock.unlock();
  // SDL's events come to this thread; waiting on them in short slices lets a
  // message posted by another thread end the wait too.
  for (;;) {
    // A wait of 25 ms runs as slices of about 10, 10 and 5. A remainder under one millisecond
    // rounds to 0 and counts as elapsed. For INFINITE the remainder is huge, and capping it before
    // the cast keeps it within an int.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return WAIT_TIMEOUT;
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(left, kWaitSliceMs)))) return WAIT_OBJECT_0;
    std::lock_guard<std::mutex> relock(s.mutex);
    if (pending()) return WAIT_OBJECT_0;
  }
}

void PostQuitMessage(int exitCode) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Nothing is queued: a second call before WM_QUIT is taken only replaces the exit code.
  s.quitPosted = true;
  s.quitCode = exitCode;
  s.posted.notify_all();
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A null window is allowed and queues a message that DispatchMessageA will skip; an unknown
  // handle fails.
  if (window && !platform::internal::LookupWindow(s, window)) return FALSE;
  platform::internal::QueueLocked(s, window, message, wParam, lParam);
  return TRUE;
}

namespace platform {

// Feeds an event in behind the SDL step, so observers do not see it. An unknown window is ignored.
void PushWindowEvent(HWND window, const WindowEvent& event) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (internal::WindowObject* w = internal::LookupWindow(s, window)) internal::TranslateEventLocked(s, *w, event);
}

// State is cleared without queueing messages about it. Windows, observers and the cursor stay, and
// the next focus gain queues both activation messages again.
void ResetMessageQueue() {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.queue.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.appActive = false;
  s.boxDepth = 0;
  s.focusLostToBox = false;
  s.buttons = 0;
  for (auto& [id, w] : s.windows) {
    w->active = false;
    w->minimised = false;
  }
}

}  // namespace platform
