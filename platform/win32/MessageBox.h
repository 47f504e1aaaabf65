#pragma once
// Modal message boxes. Every box is written to the debug output first (so a
// run without a display still tells what it would have shown). A box is shown
// on screen only when there is a display and TAVO_HEADLESS is not set;
// otherwise the call returns IDOK at once and never blocks.
#include <functional>
#include <string>

#include "platform/win32/Types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Shows `text` under `caption` (null caption: "Error") and returns the button
// chosen: IDOK, or IDCANCEL for an MB_OKCANCEL box closed without OK.
// The owner window is not used.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

namespace platform {

struct MessageBoxRecord {
  std::string caption;
  std::string text;
  UINT type;
};

// Tests see every box instead of it being shown: the hook returns the answer.
// The box is still logged. An empty function restores the normal behaviour.
void SetMessageBoxHook(std::function<int(const MessageBoxRecord&)> hook);

// True when nothing may be shown on screen: TAVO_HEADLESS is set (not "0"),
// the video driver is "offscreen" or "dummy", or there is no display.
bool IsHeadless();

}  // namespace platform
