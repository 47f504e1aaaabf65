#pragma once
// State shared by the window, message-queue and cursor code of this folder.
// Private to platform/win32.
#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/win32/Window.h"

namespace platform::internal {

// One window: its procedure, styles, screen position and client size, and
// the SDL window behind it (none without a display).
struct WindowObject {
  uintptr_t id = 0;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG x = 0;
  LONG y = 0;
  LONG width = 0;
  LONG height = 0;
  SDL_Window* sdl = nullptr;
  Uint32 sdlId = 0;
  bool visible = false;
  bool active = false;
  bool minimised = false;
  bool destroying = false;
};

// Everything the window layer owns: classes, windows, the thread's message
// queue, the activation state and the cursor. Guarded by `mutex`, which is
// never held while a window procedure or an observer runs.
struct WindowSystem {
  std::mutex mutex;
  std::map<std::string, WNDCLASSA> classes;  // by upper-cased name
  std::map<uintptr_t, std::unique_ptr<WindowObject>> windows;
  uintptr_t nextId = 0x1000;
  std::deque<MSG> queue;
  // Notified whenever a message is queued or WM_QUIT is posted.
  std::condition_variable posted;
  bool quitPosted = false;
  int quitCode = 0;
  bool appActive = false;
  int boxDepth = 0;
  bool focusLostToBox = false;
  bool videoEnabled = true;
  bool videoStarted = false;
  WORD buttons = 0;  // MK_ flags of the mouse buttons held
  POINT cursor{};
  bool clipped = false;
  RECT clip{};
  int cursorCount = 0;
  std::map<int, std::function<void(const SDL_Event&)>> observers;
  int nextObserver = 1;
};

WindowSystem& Windows();
HWND ToHandle(uintptr_t id);
// The live window behind a handle, or null. Call with the mutex held.
WindowObject* LookupWindow(WindowSystem& s, HWND window);
// The first live window, or null. Call with the mutex held.
WindowObject* MainWindowLocked(WindowSystem& s);
// Refreshes the window's position and size from SDL. Mutex held.
void SyncGeometryLocked(WindowObject& w);
// Calls the window procedure now (the mutex must not be held).
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Turns an event into queued messages. Mutex held.
void TranslateEventLocked(WindowSystem& s, WindowObject& w, const WindowEvent& event);
// Takes every pending SDL event and turns it into messages.
void PumpSdlEvents();

}  // namespace platform::internal
