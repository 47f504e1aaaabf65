/*
 * Keeps a table of window objects behind Win32-style calls, each optionally backed by an SDL
 * window. Handles are table ids cast to pointers, so calls look their window up under the shared
 * mutex and a stale handle finds nothing. Window procedures run with that mutex released, because
 * they may call straight back into these functions; state is settled under the lock and messages
 * go out afterwards. The rest supports a whole run: a thread with a large stack, driver shutdown
 * and thread listings.
 */
#include "platform/win32/Window.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/Debug.h"
#include "platform/win32/WindowInternal.h"
#include "platform/win32/WindowState.h"

namespace platform::internal {

WindowSystem& Windows() {
  static WindowSystem* system = new WindowSystem;  // never destroyed: static destructors may still post
  return *system;
}

HWND ToHandle(uintptr_t id) { return reinterpret_cast<HWND>(id); }

// The caller holds the mutex and must not keep the pointer past it, since DestroyWindow frees the
// object. A window being destroyed counts as absent, so calls such as SetWindowPos fail on it from
// inside its WM_DESTROY handler.
WindowObject* LookupWindow(WindowSystem& s, HWND window) {
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
  return it == s.windows.end() || it->second->destroying ? nullptr : it->second.get();
}

WindowObject* MainWindowLocked(WindowSystem& s) {
  for (auto& [id, w] : s.windows) {
    if (!w->destroying) return w.get();
  }
  return nullptr;
}

// SDL has the last word on geometry, as the user can move the window; without an SDL window the
// stored numbers stand.
void SyncGeometryLocked(WindowObject& w) {
  if (!w.sdl) return;
  int x, y, width, height;
  SDL_GetWindowPosition(w.sdl, &x, &y);
  SDL_GetWindowSize(w.sdl, &width, &height);
  w.x = x;
  w.y = y;
  w.width = width;
  w.height = height;
}

LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowSystem& s = Windows();
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Searched directly rather than through LookupWindow, which hides windows marked destroying:
    // WM_DESTROY is sent after the mark and must still arrive.
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
    if (it != s.windows.end()) proc = it->second->proc;
  }
  // The mutex is not recursive, so a procedure that calls ShowWindow or DestroyWindow would
  // deadlock if it were still held here. An unknown window yields 0.
  return proc ? proc(window, message, wParam, lParam) : 0;
}

SDL_Window* GetSdlWindow(HWND window) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = LookupWindow(s, window);
  return w ? w->sdl : nullptr;
}

HWND GetMainWindow() {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = MainWindowLocked(s);
  return w ? ToHandle(w->id) : nullptr;
}

}  // namespace platform::internal

using platform::internal::LookupWindow;
using platform::internal::SendToWindow;
using platform::internal::ToHandle;
using platform::internal::WindowObject;
using platform::internal::Windows;
using platform::internal::WindowSystem;

namespace {

// Class names are matched without regard to ASCII case, so this form is the key for registering,
// finding and removing them; other bytes pass unchanged.
std::string UpperName(const char* name) {
  std::string s(name);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// Starts SDL's video once, for the first window. Mutex held.
bool StartVideoLocked(WindowSystem& s) {
  if (s.videoStarted) return true;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // Closing the window is the game's decision (SC_CLOSE), not SDL's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::string error =
          "CreateWindowExA: no video, the window has no display (" + std::string(SDL_GetError()) + ")\n";
      OutputDebugStringA(error.c_str());
      return false;
    }
  }
  // The GL library stays loaded for the whole run: windows come and go (tests
  // make many), and unloading it would throw away what the driver set up.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    // Not fatal: CreateSdlWindow can still make a window without OpenGL.
    OutputDebugStringA(("CreateWindowExA: no OpenGL library (" + std::string(SDL_GetError()) + ")\n").c_str());
  }
  s.videoStarted = true;
  return true;
}

SDL_Window* CreateSdlWindow(const WindowObject& w, bool defaultPosition) {
  int x = defaultPosition ? SDL_WINDOWPOS_UNDEFINED : w.x;
  int y = defaultPosition ? SDL_WINDOWPOS_UNDEFINED : w.y;
  Uint32 flags = SDL_WINDOW_HIDDEN | ((w.style & WS_POPUP) ? SDL_WINDOW_BORDERLESS : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* sdl = SDL_CreateWindow(w.title.c_str(), x, y, w.width, w.height, flags | SDL_WINDOW_OPENGL);
  if (!sdl) {
    std::string error = "CreateWindowExA: no OpenGL window (" + std::string(SDL_GetError()) + ")\n";
    OutputDebugStringA(error.c_str());
    sdl = SDL_CreateWindow(w.title.c_str(), x, y, w.width, w.height, flags);
  }
  if (!sdl) {
    std::string error = "CreateWindowExA: no SDL window (" + std::string(SDL_GetError()) + ")\n";
    OutputDebugStringA(error.c_str());
  }
  return sdl;
}

HCURSOR ArrowCursor() {
  static int arrow;
  return &arrow;
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE, const char* name) { return name == IDC_ARROW ? ArrowCursor() : nullptr; }

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName || !*windowClass->lpszClassName) {
    return 0;
  }
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::string key = UpperName(windowClass->lpszClassName);
  if (s.classes.count(key)) return 0;
  s.classes[key] = *windowClass;
  // Atoms of registered classes live in 0xC000..0xFFFF.
  static ATOM nextAtom = 0xC000;
  ATOM atom = nextAtom;
  nextAtom = nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(nextAtom + 1);
  return atom;
}

BOOL UnregisterClassA(const char* className, HINSTANCE) {
  if (!className) return FALSE;
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.classes.erase(UpperName(className)) ? TRUE : FALSE;
}

// The rectangle is left as it is: windows here count no frame, and GetWindowRect and GetClientRect
// report the same size.
BOOL AdjustWindowRectEx(RECT* rect, DWORD, BOOL, DWORD) { return rect ? TRUE : FALSE; }

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                     int height, HWND, HMENU, HINSTANCE, void*) {
  if (!className) return nullptr;
  WindowSystem& s = Windows();
  HWND handle;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto cls = s.classes.find(UpperName(className));
    if (cls == s.classes.end()) {
      OutputDebugStringA(("CreateWindowExA: unknown window class " + std::string(className) + "\n").c_str());
      return nullptr;
    }
    auto w = std::make_unique<WindowObject>();
    w->id = s.nextId++;
    w->proc = cls->second.lpfnWndProc;
    w->title = windowName ? windowName : "";
    // The bit is dropped since visibility lives in its own flag, which ShowWindow sets at the end
    // when the caller asked for WS_VISIBLE.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    bool defaultPosition = x == CW_USEDEFAULT;
    w->x = defaultPosition ? 0 : x;
    w->y = defaultPosition ? 0 : y;
    w->width = width == CW_USEDEFAULT ? 640 : std::max(width, 1);
    // A default width makes the height default too: CW_USEDEFAULT by 200 gives 640 by 480, while
    // 300 by CW_USEDEFAULT gives 300 by 480. Zero or negative sizes become 1.
    w->height = height == CW_USEDEFAULT || width == CW_USEDEFAULT ? 480 : std::max(height, 1);
    if (s.videoEnabled && StartVideoLocked(s)) {
      w->sdl = CreateSdlWindow(*w, defaultPosition);
      if (w->sdl) {
        w->sdlId = SDL_GetWindowID(w->sdl);
        platform::internal::SyncGeometryLocked(*w);
      }
    }
    handle = ToHandle(w->id);
    s.windows[w->id] = std::move(w);
  }
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

// Works in three steps: mark the window under the lock, send WM_DESTROY without it, then free the
// object under it again. The mark makes a nested or concurrent second call return FALSE, so
// WM_DESTROY is sent from here once.
BOOL DestroyWindow(HWND window) {
  WindowSystem& s = Windows();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == s.windows.end() || it->second->destroying) return FALSE;
    it->second->destroying = true;
  }
  SendToWindow(window, WM_DESTROY, 0, 0);
  std::lock_guard<std::mutex> lock(s.mutex);
  // Looked up afresh, because the table may have changed while the procedure ran unlocked and the
  // old iterator could be stale.
  auto it = s.windows.find(reinterpret_cast<uintptr_t>(window));
  if (it != s.windows.end()) {
    if (it->second->sdl) SDL_DestroyWindow(it->second->sdl);
    s.windows.erase(it);
  }
  if (!platform::internal::MainWindowLocked(s)) {
    // With no live window left the application counts as inactive, so the next window shown gets
    // WM_ACTIVATEAPP again.
    s.appActive = false;
    s.focusLostToBox = false;
  }
  return TRUE;
}

// Returns whether the window was visible before, not whether the call worked, so FALSE can also
// mean an unknown handle. Commands other than hide and minimise take the default branch and show
// the window.
BOOL ShowWindow(HWND window, int command) {
  WindowSystem& s = Windows();
  bool sendActivateApp = false, sendActivate = false;
  BOOL wasVisible;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    WindowObject* w = LookupWindow(s, window);
    if (!w) return FALSE;
    wasVisible = w->visible ? TRUE : FALSE;
    switch (command) {
      case SW_HIDE:
        if (w->sdl) SDL_HideWindow(w->sdl);
        w->visible = false;
        return wasVisible;
      case SW_MINIMIZE:
        w->visible = true;
        if (w->sdl) {
          SDL_ShowWindow(w->sdl);
          SDL_MinimizeWindow(w->sdl);
        } else {
          platform::WindowEvent e;
          e.type = platform::WindowEvent::Type::kMinimised;
          platform::internal::TranslateEventLocked(s, *w, e);
        }
        return wasVisible;
      default:
        if (w->sdl) {
          SDL_ShowWindow(w->sdl);
          if (w->minimised) SDL_RestoreWindow(w->sdl);
        } else if (w->minimised) {
          platform::WindowEvent e;
          e.type = platform::WindowEvent::Type::kRestored;
          platform::internal::TranslateEventLocked(s, *w, e);
        }
        w->visible = true;
        // Showing a new window activates it, and the application with it.
        if (!wasVisible && !w->active) {
          // Both flags are decided from the state before it is updated: for a second window in an
          // active application only WM_ACTIVATE follows.
          sendActivateApp = !s.appActive;
          sendActivate = true;
          s.appActive = true;
          w->active = true;
          w->minimised = false;
        }
        break;
    }
  }
  if (sendActivateApp) SendToWindow(window, WM_ACTIVATEAPP, TRUE, 0);
  if (sendActivate) SendToWindow(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  return LookupWindow(s, window) ? TRUE : FALSE;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = LookupWindow(s, window);
  if (!w) return 0;
  // Only the two style words can be set; another index returns 0, as does a previous value of 0.
  // The new style is just stored until SetWindowPos applies WS_POPUP to the border.
  DWORD* field = index == GWL_STYLE ? &w->style : index == GWL_EXSTYLE ? &w->exStyle : nullptr;
  if (!field) return 0;
  LONG previous = static_cast<LONG>(*field);
  *field = static_cast<DWORD>(value);
  return previous;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = LookupWindow(s, window);
  if (!w) return FALSE;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
    if (w->sdl) SDL_SetWindowPosition(w->sdl, x, y);
  }
  if (!(flags & SWP_NOSIZE)) {
    w->width = std::max(cx, 1);
    w->height = std::max(cy, 1);
    if (w->sdl) SDL_SetWindowSize(w->sdl, w->width, w->height);
  }
  // A style set with SetWindowLongA takes effect with SWP_FRAMECHANGED.
  if ((flags & SWP_FRAMECHANGED) && w->sdl) SDL_SetWindowBordered(w->sdl, (w->style & WS_POPUP) ? SDL_FALSE : SDL_TRUE);
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = LookupWindow(s, window);
  if (!w || !rect) return FALSE;
  // The far edges are exclusive: a window at 100, 50 sized 640 by 480 gives 100, 50, 740, 530.
  platform::internal::SyncGeometryLocked(*w);
  *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = LookupWindow(s, window);
  if (!w || !rect) return FALSE;
  platform::internal::SyncGeometryLocked(*w);
  *rect = RECT{0, 0, w->width, w->height};
  return TRUE;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_SYSCOMMAND:
      // The low four bits are masked off first, so 0xF063 compares as 0xF060. The close then goes
      // through the window procedure as WM_CLOSE, which can refuse it; the window is destroyed
      // only if that message comes back here.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendToWindow(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    default:
      return 0;
  }
}

namespace platform {

// Call it once the last window is destroyed; while one remains it does nothing. Clearing
// videoStarted lets a later window start video afresh.
void EndDrivers() {
  WindowSystem& s = Windows();
  bool video = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.windows.empty()) return;  // a window still draws through them
    video = s.videoStarted;
    s.videoStarted = false;
  }
  // The libraries stay mapped to the end: the GL library's unloading ends
  // its display and the rasteriser's threads, but what the drivers
  // allocated stays reachable from their own variables, where the leak
  // checker looks.
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* names) {
        auto* list = static_cast<std::vector<std::string>*>(names);
        if (info->dlpi_name && info->dlpi_name[0]) list->push_back(info->dlpi_name);
        return 0;
      },
      &loaded);
  // RTLD_NOLOAD loads nothing new, it only finds what is mapped already, and RTLD_NODELETE then
  // keeps that library mapped through later closes. This has to come before the unloading below.
  for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  // The load made when the video started, then everything SDL started.
  if (video) SDL_GL_UnloadLibrary();
  SDL_Quit();
}

bool RunOnThreadOfItsOwn(void (*body)(void*), void* context) {
  constexpr size_t kLeastStack = size_t{64} << 20;
  rlimit limit{};
  size_t stack = kLeastStack;
  // The larger of 64 MiB and the soft stack limit: a limit of 8 MiB gives 64, one of 256 MiB gives
  // 256, and an unlimited one gives 64 because infinity is no size to ask for.
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > stack) {
    stack = static_cast<size_t>(limit.rlim_cur);
  }
  struct Call {
    void (*body)(void*);
    void* context;
  } call{body, context};
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_t thread;
  void* (*const run)(void*) = [](void* argument) -> void* {
    auto* c = static_cast<Call*>(argument);
    c->body(c->context);
    return nullptr;
  };
  const bool started =
      pthread_attr_setstacksize(&attributes, stack) == 0 && pthread_create(&thread, &attributes, run, &call) == 0;
  pthread_attr_destroy(&attributes);
  // The join also keeps `call`, which lives on this stack, in place while the thread reads it. A
  // false result means `body` never ran.
  if (started) pthread_join(thread, nullptr);
  return started;
}

std::vector<std::string> OtherThreadNames() {
  std::vector<std::string> names;
  const std::string self = std::to_string(static_cast<long>(gettid()));
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error)) {
    if (task->path().filename() == self) continue;
    std::ifstream comm(task->path() / "comm");
    std::string name;
    std::getline(comm, name);
    // A thread can end between the listing and the read; its id then stands in for the name.
    names.push_back(name.empty() ? task->path().filename().string() : name);
  }
  return names;
}

// Counts the calling thread too, so a program with no others gives 1; 0 means the listing could
// not be read.
size_t ThreadsRunning() {
  size_t threads = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error)) {
    ++threads;
  }
  return threads;
}

// Affects only windows created afterwards; existing ones keep their SDL window or lack of it.
void SetWindowVideoEnabled(bool enabled) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.videoEnabled = enabled;
}

}  // namespace platform
