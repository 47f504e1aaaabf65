#pragma once
// The program's own state: what start-up, the message loop and the window
// procedure share and nothing below the program reads. The values the rest
// of the game reads live in core (AppWindow.h, AppStep.h, AppBattleState.h,
// MouseWheelState.h) and world (GameKitWorld.h, GameWorldHandles.h).
#include <cstdint>
#include <string>

#include "platform/kit/Charset.h"
#include "platform/kit/Math.h"

// ---- Start-up and shutdown ----

extern const char* App_WindowTitle;  // "TAVO"
// The raster character set of the frame-rate line.
extern RtCharset* App_FpsCharset;
extern uint32_t App_StartSeed;

// The screen shown after the intro videos, as the command line chose it. The
// screens themselves do not exist, so the program keeps which one.
enum class InitialScreen : int32_t { kMainMenu, kHostLobby, kJoinScreen };
extern InitialScreen App_InitialScreen;

// The 8-bit command line: the program path (in double quotes when it holds
// a blank), then the arguments, separated by blanks (what the system's
// command line holds; see WriteCommandLine).
extern std::string App_CommandLine;

// Test hook: when above 0, the loop posts WM_QUIT after that many steps
// (environment variable TAVO_QUIT_AFTER_STEPS, read by main).
extern int64_t App_QuitAfterSteps;
// Test hook: when not empty, the frame drawn as the game is about to end (the
// quit flag set, or the step limit's last step) is written there as a PNG
// (environment variable TAVO_LAST_FRAME_PNG, read by main).
extern std::string App_LastFramePath;
// The file the loop wants the next Render's frame written to; empty none.
extern std::string App_CapturePath;

// ---- Message loop and window activation ----

extern bool App_WindowActive;  // WM_ACTIVATE low word not 0; initially true
extern bool App_Minimised;     // WM_ACTIVATE high word not 0; initially false
extern bool App_NotMinimised;  // kept apart; the loop tests this one
// Milliseconds between the last two samples; 0 while minimised or inactive.
extern int32_t App_FrameDeltaMs;
extern int32_t App_StepAccumulatorMs;
// The first WM_ACTIVATEAPP after start is ignored while this is set.
extern bool App_SkipFirstActivation;
extern RwV3d App_SavedCameraPosition;
