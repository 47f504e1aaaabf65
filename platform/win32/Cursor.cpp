/*
 * Keeps a cursor position in screen coordinates in the shared window state and passes changes on
 * to SDL when the main window has an SDL window. SDL works relative to the window, so its origin
 * is synced and then subtracted. Each function holds the state's mutex throughout, as the helpers
 * ending in Locked expect.
 */
#include "platform/win32/Cursor.h"

#include <algorithm>

#include "platform/win32/WindowState.h"

using platform::internal::LookupWindow;
using platform::internal::MainWindowLocked;
using platform::internal::SyncGeometryLocked;
using platform::internal::WindowObject;
using platform::internal::Windows;
using platform::internal::WindowSystem;

namespace {

// Keeps the tracked cursor inside the clip rectangle (right and bottom
// excluded, as on Windows). Mutex held.
void ClampCursorLocked(WindowSystem& s) {
  if (!s.clipped) return;
  // A clip from 100 to 200 allows x from 100 to 199. The inner max keeps the upper bound from
  // falling below the lower one for an empty or reversed rectangle, which std::clamp does not
  // allow; the cursor then sits on the left edge.
  s.cursor.x = std::clamp(s.cursor.x, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
  s.cursor.y = std::clamp(s.cursor.y, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
}

}  // namespace

BOOL SetCursorPos(int x, int y) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.cursor = POINT{x, y};
  // Clamped before the warp, so SDL and the tracked position agree.
  ClampCursorLocked(s);
  if (WindowObject* w = MainWindowLocked(s); w && w->sdl) {
    SyncGeometryLocked(*w);
    SDL_WarpMouseInWindow(w->sdl, s.cursor.x - w->x, s.cursor.y - w->y);
  }
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  *point = s.cursor;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = LookupWindow(s, window);
  if (!w || !point) return FALSE;
  // The window may have moved, so its origin is synced before it is added.
  SyncGeometryLocked(*w);
  point->x += w->x;
  point->y += w->y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = LookupWindow(s, window);
  if (!w || !point) return FALSE;
  SyncGeometryLocked(*w);
  point->x -= w->x;
  point->y -= w->y;
  return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  WindowObject* w = MainWindowLocked(s);
  if (w) SyncGeometryLocked(*w);
  if (!rect) {
    s.clipped = false;
    if (w && w->sdl) SDL_SetWindowMouseRect(w->sdl, nullptr);
    return TRUE;
  }
  s.clipped = true;
  s.clip = *rect;
  // A cursor outside the new rectangle is pulled in at once.
  ClampCursorLocked(s);
  if (w && w->sdl) {
    // With the window at x 100, a clip from 300 to 500 becomes x 200, width 200. A reversed
    // rectangle gets size 0.
    SDL_Rect area{rect->left - w->x, rect->top - w->y, std::max(0, rect->right - rect->left),
                  std::max(0, rect->bottom - rect->top)};
    SDL_SetWindowMouseRect(w->sdl, &area);
  }
  return TRUE;
}

int ShowCursor(BOOL show) {
  WindowSystem& s = Windows();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Calls add up: after two hides it takes two shows to get back. The count is kept even before
  // video starts, when SDL is not called.
  s.cursorCount += show ? 1 : -1;
  if (s.videoStarted) SDL_ShowCursor(s.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return s.cursorCount;
}
