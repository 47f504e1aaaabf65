/*
 * Gives the program's shared state its storage and starting values: an active window that is not
 * minimised, the main menu as first screen and no step limit.
 */
#include "app/AppGlobals.h"

const char* App_WindowTitle = "TAVO";
RtCharset* App_FpsCharset = nullptr;
uint32_t App_StartSeed = 0;
InitialScreen App_InitialScreen = InitialScreen::kMainMenu;
std::string App_CommandLine;
int64_t App_QuitAfterSteps = 0;
std::string App_LastFramePath;
std::string App_CapturePath;

bool App_WindowActive = true;
bool App_Minimised = false;
bool App_NotMinimised = true;
int32_t App_FrameDeltaMs = 0;
int32_t App_StepAccumulatorMs = 0;
bool App_SkipFirstActivation = true;
RwV3d App_SavedCameraPosition = {0, 0, 0};
