/*
 * Defines the shell's shared globals with their start values: a 1024 x 768 window, the main menu
 * as first screen, and no battle or world loaded.
 */
#include "core/shell/ShellGlobals.h"

HINSTANCE App_hInstance = nullptr;
HWND App_hWnd = nullptr;
const char* App_WindowTitle = "TAVO";
int32_t App_ScreenWidth = 1024;
int32_t App_ScreenHeight = 768;
int32_t App_FullScreen = 0;
int32_t App_QuitFlag = 0;
RtCharset* App_FpsCharset = nullptr;
uint32_t App_StartSeed = 0;
RpWorld* GameKitWorld = nullptr;
InitialScreen App_InitialScreen = InitialScreen::kMainMenu;
std::string App_CommandLine;
int64_t App_QuitAfterSteps = 0;
std::string App_LastFramePath;
bool App_CaptureFrame = false;

bool App_WindowActive = true;
bool App_Minimised = false;
// A separate variable from App_Minimised; writing one does not update the other.
bool App_NotMinimised = true;
uint32_t App_LastSampleMs = 0;
int32_t App_FrameDeltaMs = 0;
uint32_t App_BattleTimeMs = 0;
int32_t App_StepAccumulatorMs = 0;
bool App_SkipFirstActivation = true;
RwV3d App_SavedCameraPosition = {0, 0, 0};
MouseWheelStateRecord MouseWheelState;

// UpdateFrame sets this and App_StepSeconds together from its argument, before any update call
// reads them.
int32_t App_StepMs = 0;
float App_StepSeconds = 0;
bool App_BattleActive = false;
bool App_WorldLoaded = false;
bool App_RevealAll = false;
