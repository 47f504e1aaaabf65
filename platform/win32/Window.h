#pragma once
// The window class, the main window and the thread's message queue, as the
// game's start-up and message loop use them. The back end is one SDL2 window;
// its events become the window messages the game handles:
//   focus gained / lost      WM_ACTIVATEAPP (only when the application's
//                            activation changes, never because of our own
//                            message box) and WM_ACTIVATE (WA_ACTIVE or
//                            WA_INACTIVE in the low word, minimised in the
//                            high word);
//   minimised / restored     WM_ACTIVATE with the minimised word;
//   window close, SIGINT     WM_SYSCOMMAND with SC_CLOSE;
//   typed text               a key message that TranslateMessage turns into
//                            WM_CHAR, one code page 1252 byte each (what
//                            cp1252 lacks is dropped; Backspace, Tab, Enter
//                            and Escape give 8, 9, 13 and 27);
//   middle button, wheel     WM_MBUTTONDOWN/UP, WM_MOUSEWHEEL (120 per
//                            notch in the signed high word, MK_ flags in the
//                            low word).
// Without a display (or with video switched off for tests) windows exist
// without an SDL window, and tests push events with platform::PushWindowEvent.
//
// Not done: child windows, painting (WM_PAINT), other mouse and keyboard
// messages, window menus, WS_EX_TOPMOST (a topmost window would hide the
// message boxes). AdjustWindowRectEx leaves the rectangle as it is: the size
// given to CreateWindowExA is the client size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Messages.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_APP = 0x8000;

constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WPARAM SC_CLOSE = 0xF060;

// Key and button flags of mouse messages.
constexpr WORD MK_LBUTTON = 0x0001;
constexpr WORD MK_RBUTTON = 0x0002;
constexpr WORD MK_SHIFT = 0x0004;
constexpr WORD MK_CONTROL = 0x0008;
constexpr WORD MK_MBUTTON = 0x0010;
constexpr int WHEEL_DELTA = 120;
constexpr int16_t GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<int16_t>(HIWORD(w)); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM w) { return LOWORD(w); }

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// Class and window styles.
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// The standard arrow cursor, for WNDCLASSA::hCursor.
inline const char* const IDC_ARROW = reinterpret_cast<const char*>(static_cast<uintptr_t>(32512));
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);

// Registers a class (name compared ignoring case); 0 when the class has no
// name or procedure, or the name is taken.
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(const char* className, HINSTANCE instance);

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY to the window procedure, then removes the window. Messages
// still queued for it are dropped when they come up.
BOOL DestroyWindow(HWND window);
// SW_SHOW of a hidden window activates it: WM_ACTIVATEAPP (when the
// application was not active) and WM_ACTIVATE are sent before it returns.
// Returns whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
BOOL UpdateWindow(HWND window);
LONG SetWindowLongA(HWND window, int index, LONG value);
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Screen rectangle of the window, and its client rectangle (0, 0, w, h).
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);

// Default handling: SC_CLOSE sends WM_CLOSE, WM_CLOSE destroys the window;
// everything else returns 0.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Takes the next message (filter: window or null for all; message range, or
// 0, 0 for all). WM_QUIT from PostQuitMessage comes when nothing else is
// queued. Pumps the SDL events first.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Turns a typed-character key message into WM_CHAR, which is the next
// message taken; TRUE when it did.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure of msg->hwnd; 0 for thread messages and
// windows that are gone.
LRESULT DispatchMessageA(const MSG* msg);
// Sleeps until a message or an event arrives; returns at once when no window
// has a display to wait on.
BOOL WaitMessage();

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD QS_ALLINPUT = 0x04FF;
// Sleeps until a message is queued (WM_QUIT included) or an event arrives
// (WAIT_OBJECT_0), or until `milliseconds` have passed (WAIT_TIMEOUT). Only
// the queue can be waited on: any handle gives WAIT_FAILED. While a test
// clock is set (platform::SetTestClock) it never sleeps.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
void PostQuitMessage(int exitCode);
// Queues a message (window null: a thread message); FALSE for a window that
// is gone.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform {

// An input or window-manager event, the way the window layer sees it before
// it becomes messages. SDL events are turned into these; tests push their own.
struct WindowEvent {
  enum class Type {
    kFocusGained,
    kFocusLost,
    kMinimised,
    kRestored,
    kClose,
    kText,        // `text`: UTF-8
    kKey,         // `key`: 8 Backspace, 9 Tab, 13 Enter, 27 Escape
    kButtonDown,  // `button`: 0 left, 1 right, 2 middle; `x`, `y` client
    kButtonUp,
    kMouseMove,  // `x`, `y` client
    kWheel,      // `wheelDelta`: 120 per notch away from the user
  };
  Type type = Type::kFocusGained;
  std::string text;
  uint8_t key = 0;
  int button = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t wheelDelta = 0;
  bool shift = false;
  bool control = false;
};

// Turns `event` into messages for `window` at the end of the queue, as if it
// had come from the display.
void PushWindowEvent(HWND window, const WindowEvent& event);

// Whether CreateWindowExA opens SDL windows (default true). Tests switch it
// off to run the message queue with no display at all.
void SetWindowVideoEnabled(bool enabled);

// Empties the queue, forgets a posted quit and the activation state (tests).
void ResetMessageQueue();

// The program's last call, once its windows are gone: ends SDL and the
// drivers it started (the display's, with the GL library and the threads of
// its rasteriser; the sound device's), so that none of their threads is
// still running when the program ends. A later window starts them again.
void EndDrivers();

// Runs `body(context)` on a thread of its own, whose stack is as large as the
// main thread's may grow (at least 64 MB), and waits for it to end; false
// when no thread could be started (nothing ran). A program whose windows and
// drivers live on such a thread ends with none of their thread-local storage
// left: the GL driver's shader compiler is loaded at run time, so the C
// library keeps its thread-local variables in a heap block for each thread
// that used it, and at exit the leak checker scans those blocks of every
// thread still alive, guessing their bounds; one that happens to start 16
// bytes past a page boundary is misread (the heap's own header taken for an
// old C library's) and the checker faults. A thread that has ended has no
// such block left.
bool RunOnThreadOfItsOwn(void (*body)(void*), void* context);

// How many threads the process has now, its own and its drivers'.
size_t ThreadsRunning();
// The names of the process's threads other than the calling one.
std::vector<std::string> OtherThreadNames();

}  // namespace platform
