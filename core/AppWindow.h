#pragma once
// The program's window and screen as everything below the program reads them:
// the instance and the main window, the screen size of the chosen video mode,
// and the quit flag that ends the message loop. The program (app/) fills them
// during start-up; the console and the closing screen set the quit flag.
#include <cstdint>

#include "platform/win32/Types.h"

extern HINSTANCE App_hInstance;
extern HWND App_hWnd;
// 1024 x 768; overwritten with the chosen mode's size when that mode is
// exclusive.
extern int32_t App_ScreenWidth;
extern int32_t App_ScreenHeight;
// 1 when the chosen video mode is exclusive (full screen).
extern int32_t App_FullScreen;
// Ends the message loop when set.
extern int32_t App_QuitFlag;
