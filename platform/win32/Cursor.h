#pragma once
// The mouse cursor: position in screen coordinates, conversions between
// window-client and screen coordinates, confinement to a rectangle and
// visibility. Backed by SDL's mouse warp and window mouse rectangle; without
// a display the position is only tracked, so the calls stay harmless.
#include "platform/win32/Types.h"

BOOL SetCursorPos(int x, int y);
BOOL GetCursorPos(POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Keeps the cursor inside `rect` (screen coordinates); null frees it.
BOOL ClipCursor(const RECT* rect);
// Display counter: the cursor shows while it is 0 or more. Returns the new
// counter.
int ShowCursor(BOOL show);
