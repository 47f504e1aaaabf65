#pragma once
// The shell's globals: the state that program start-up, the message loop, the
// frame and the battle-world load share with the rest of the game. One
// instance each, plain globals; pointers own what they point to unless said
// otherwise. The interface objects start-up makes (TheDirectInput, TheInput,
// TheInputController, TheScreenStack, TheMouseCursor, TheConsole) are declared
// by their own headers in interface/. The globals that belong to subsystems
// not built yet (environment handles, per-world objects) are named in
// AbsentSubsystems.h instead, next to the calls that will fill them.
#include <cstdint>
#include <string>

#include "platform/kit/Math.h"
#include "platform/kit/gl/Charset.h"
#include "platform/win32/Types.h"

struct RpWorld;

// ---- Start-up and shutdown ----

extern HINSTANCE App_hInstance;
extern HWND App_hWnd;
extern const char* App_WindowTitle;  // "TAVO"
// 1024 x 768; overwritten with the chosen mode's size when that mode is
// exclusive.
extern int32_t App_ScreenWidth;
extern int32_t App_ScreenHeight;
// 1 when the chosen video mode is exclusive (full screen).
extern int32_t App_FullScreen;
// Ends the message loop when set.
extern int32_t App_QuitFlag;
// The raster character set of the frame-rate line.
extern RtCharset* App_FpsCharset;
extern uint32_t App_StartSeed;
// The start-up world: empty, bounding box (0, 0, 0) to (3000, 3000, 3000);
// the kit world that Render draws.
extern RpWorld* GameKitWorld;

// The screen shown after the intro videos, as the command line chose it. The
// screens themselves do not exist yet, so the shell keeps which one.
enum class InitialScreen : int32_t { kMainMenu, kHostLobby, kJoinScreen };
extern InitialScreen App_InitialScreen;

// The 8-bit command line: the program path, then the arguments, separated by
// blanks (what the system's command line holds).
extern std::string App_CommandLine;

// Test hook: when above 0, the loop posts WM_QUIT after that many steps
// (environment variable TAVO_QUIT_AFTER_STEPS, read by main).
extern int64_t App_QuitAfterSteps;
// Test hook: when not empty, the frame drawn as the game is about to end (the
// quit flag set, or the step limit's last step) is written there as a PNG
// (environment variable TAVO_LAST_FRAME_PNG, read by main). The loop sets
// App_CaptureFrame for that frame's Render.
extern std::string App_LastFramePath;
extern bool App_CaptureFrame;

// ---- Message loop and window activation ----

extern bool App_WindowActive;  // WM_ACTIVATE low word not 0; initially true
extern bool App_Minimised;     // WM_ACTIVATE high word not 0; initially false
extern bool App_NotMinimised;  // kept apart; the loop tests this one
extern uint32_t App_LastSampleMs;
// Milliseconds between the last two samples; 0 while minimised or inactive.
extern int32_t App_FrameDeltaMs;
// Milliseconds the battle screen has run unpaused.
extern uint32_t App_BattleTimeMs;
extern int32_t App_StepAccumulatorMs;
// The first WM_ACTIVATEAPP after start is ignored while this is set.
extern bool App_SkipFirstActivation;
extern RwV3d App_SavedCameraPosition;

// Wheel and middle-button state: written by the window procedure, read and
// cleared by the camera control states.
struct MouseWheelStateRecord {
  int16_t wheelDelta = 0;        // last WM_MOUSEWHEEL delta, 120 per notch
  int16_t middleWheelDelta = 0;  // last delta received while the middle button was held
  bool middleHeld = false;
  bool middleReleased = false;  // set when the middle button comes up after being held
};
extern MouseWheelStateRecord MouseWheelState;

// ---- Frame ----

extern int32_t App_StepMs;     // length of the step being run
extern float App_StepSeconds;  // App_StepMs x 0.001
extern bool App_BattleActive;  // set by the battle start, cleared by its end
extern bool App_WorldLoaded;   // a battle world is loaded
extern bool App_RevealAll;     // developer switch: every unit is shown
