/*
 * Puts the shell's process-wide state into a known condition before a test and takes down
 * afterwards whatever the test started. SetUp replaces the message box, the debug output, the step
 * listener and the clock with hooks that work on the fixture's own members, and selects the null
 * back end with window video off. TearDown removes the hooks, frees the game's objects and resets
 * the globals again, so a test that stops halfway does not pass its state on. A derived fixture
 * that wants real video or another back end must choose it after this SetUp, which would otherwise
 * undo the choice.
 */
#include "shell/ShellTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "battle/GameDatabase.h"
#include "core/UtilityLayer.h"
#include "core/shell/FpsLine.h"
#include "core/shell/FrameUpdate.h"
#include "core/shell/MessageLoop.h"
#include "core/shell/RenderingKitStartup.h"
#include "core/shell/ShellCamera.h"
#include "core/shell/ShellGlobals.h"
#include "core/shell/StepLog.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"

namespace {

void ResetShellGlobals() {
  App_hWnd = nullptr;
  App_ScreenWidth = 1024;
  App_ScreenHeight = 768;
  App_FullScreen = 0;
  App_QuitFlag = 0;
  App_QuitAfterSteps = 0;
  App_StartSeed = 0;
  App_InitialScreen = InitialScreen::kMainMenu;
  App_CommandLine = "tavo";
  App_StepMs = 0;
  App_StepSeconds = 0;
  App_BattleActive = false;
  App_WorldLoaded = false;
  App_RevealAll = false;
  ResetMessageLoopState();
  ResetFrameUpdateState();
  ResetFpsLine();
  ConsoleFpsShown = 0;
  ConsoleLosTesting = 0;
  ConsoleVisible = 0;
  CurrentScreenId = 0;
}

// What a start-up that did not reach shutdown leaves of the interface.
void DeleteInterfaceObjects() {
  delete TheMouseCursor;
  TheMouseCursor = nullptr;
  // The stack is stopped while the input objects still exist, and deleted only after they are
  // gone.
  if (TheScreenStack) TheScreenStack->Stop();
  delete TheDirectInput;
  TheDirectInput = nullptr;
  delete TheInputController;
  TheInputController = nullptr;
  delete TheInput;
  TheInput = nullptr;
  delete TheScreenStack;
  TheScreenStack = nullptr;
  DestroyConsole();
  SetConsoleHooks(ConsoleHooks{});
}

}  // namespace

void ShellTest::SetUp() {
  keepDir_ = std::make_unique<testing_support::ScopedCurrentDir>(std::filesystem::current_path().string());
  StopRenderingKit();
  platform::SetWindowVideoEnabled(false);
  platform::ResetMessageQueue();
  backend_ = kit::UseNullBackend();
  // Answering at once keeps a test from waiting for a click, and the kept record lets it report
  // why a start-up failed.
  platform::SetMessageBoxHook([this](const platform::MessageBoxRecord& box) {
    boxes_.push_back(box);
    return IDOK;
  });
  // A null text is stored as an empty string, since a std::string cannot be built from a null
  // pointer.
  platform::SetDebugOutputSink([this](const char* text) { debug_.emplace_back(text ? text : ""); });
  shell::SetStepListener([this](const char* step) { steps_.emplace_back(step); });
  // The clock reads the member at each call, so a test moves time by changing clockUs_ and nothing
  // advances by itself.
  platform::SetTestClock([this] { return clockUs_; });
  ResetShellGlobals();
}

void ShellTest::TearDown() {
  shell::SetStepListener(nullptr);
  DeleteInterfaceObjects();
  // The window goes before its class, because a class cannot be unregistered while a window of it
  // exists.
  if (App_hWnd) DestroyWindow(App_hWnd);
  UnregisterClassA("TAVOClass", nullptr);
  if (GameKitWorld) {
    // The camera is taken out of the world before the world is destroyed, and is itself destroyed
    // before the kit stops.
    RemoveCameraFromWorld(GameKitWorld, TheCamera.GetRwCamera());
    RpWorldDestroy(GameKitWorld);
    GameKitWorld = nullptr;
  }
  TheCamera.SetWorld(nullptr);
  TheCamera.Destroy();
  StopRenderingKit();
  ShutdownGameData();
  TQ_Util::Shutdown();
  ResetShellGlobals();
  kit::SetBackend(nullptr);
  platform::ResetTestClock();
  platform::SetDebugOutputSink(nullptr);
  platform::SetMessageBoxHook(nullptr);
  platform::ResetMessageQueue();
  platform::SetWindowVideoEnabled(true);
  keepDir_.reset();
}

void ShellTest::StartKit() { ASSERT_EQ(StartRenderingKit(nullptr), 1); }

void ShellTest::CreateWindowAsStartupDoes() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_BYTEALIGNWINDOW;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "TAVOClass";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  App_hWnd = CreateWindowExA(WS_EX_TOPMOST, "TAVOClass", "TAVO", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(App_hWnd, nullptr);
}

void ShellTest::UseDemoInstallDirectory() {
  // A value already in the environment wins, so a run can be pointed at another install from
  // outside.
  if (!std::getenv("TAVO_INSTALL_PATH")) setenv("TAVO_INSTALL_PATH", TAVO_DEMO_DIR, 1);
}

bool ShellTest::Saw(const std::string& debugText) const {
  // Each write is searched on its own, so a text split over two writes is not found.
  for (const std::string& line : debug_) {
    if (line.find(debugText) != std::string::npos) return true;
  }
  return false;
}
