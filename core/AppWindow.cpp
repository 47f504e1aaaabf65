/*
 * Storage for the window state, starting with null handles, not full screen and no quit request.
 */
#include "core/AppWindow.h"

HINSTANCE App_hInstance = nullptr;
HWND App_hWnd = nullptr;
int32_t App_ScreenWidth = 1024;
int32_t App_ScreenHeight = 768;
int32_t App_FullScreen = 0;
int32_t App_QuitFlag = 0;
