/*
 * Builds and takes down the surroundings of a test that runs the real program inside the test
 * process. SetUp installs hooks that write into the fixture and a clock that reads `clockUs_`, so
 * time moves only when a test or LoopStep moves it. LoopStep is the one driver beneath the
 * helpers: scripts, clicks, waits for a screen and text measurements all advance the game through
 * it. TearDown has to cope with a program stopped at any stage, so it checks or nulls what it
 * frees.
 */
#include "app/AppTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppGlobals.h"
#include "app/FpsLine.h"
#include "app/FrameUpdate.h"
#include "app/GameData.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/RenderingKitStartup.h"
#include "app/StepLog.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
#include "core/UtilityLayer.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InputHooks.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "interface/TextEdit.h"
#include "net/NetSystem.h"
#include "platform/input/SyntheticInput.h"
#include "platform/kit/Backends.h"
#include "platform/kit/Charset.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"
#include "screens/MainMenuScreen.h"
#include "support/CapturedLog.h"
#include "support/PixelHarness.h"
#include "world/CameraControllerClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameKitWorld.h"
#include "world/GameWorldHandles.h"
#include "world/GridFrame.h"

namespace {

// Called at both ends of a test, so neither values set by the previous test nor handles to objects
// already destroyed reach the next start-up.
void ResetProgramGlobals() {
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
  GridFrame = GridFrameRecord{};
  TheCamera.SetFreeMode();
  TheCamera.ResetControlStates();
}

// What a start-up that did not reach shutdown leaves of the interface.
void DeleteInterfaceObjects() {
  delete TheMouseCursor;
  TheMouseCursor = nullptr;
  // The stack is stopped while the input objects still exist, and deleted only after them.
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
}

}  // namespace

void AppTest::SetUp() {
  keepDir_ = std::make_unique<testing_support::ScopedCurrentDir>(std::filesystem::current_path().string());
  installCopy_ = std::make_unique<testing_support::InstallCopy>();
  installPath_ = std::make_unique<testing_support::ScopedInstallPath>(installCopy_->path());
  // A kit still running is stopped before the back end is exchanged under it.
  StopRenderingKit();
  platform::SetWindowVideoEnabled(false);
  platform::ResetMessageQueue();
  backend_ = kit::UseNullBackend();
  // Boxes are answered with OK at once, so a start-up error is recorded for the test instead of
  // waiting for a user.
  platform::SetMessageBoxHook([this](const platform::MessageBoxRecord& box) {
    boxes_.push_back(box);
    return IDOK;
  });
  app::SetStepListener([this](const char* step) { steps_.emplace_back(step); });
  platform::input::ResetSyntheticInput();
  platform::SetTestClock([this] { return clockUs_; });
  ResetProgramGlobals();
}

void AppTest::TearDown() {
  // The listener captures this fixture, as do the clock and the message box hook, so all three are
  // removed before it goes. This one goes first, which keeps tear-down steps out of `steps_`.
  app::SetStepListener(nullptr);
  SetBattleScreenHooks({});
  platform::input::ResetSyntheticInput();
  DeleteInterfaceObjects();
  ShutdownNetSystem();
  // The window goes before its class, since a class cannot be unregistered while a window of it
  // exists.
  if (App_hWnd) DestroyWindow(App_hWnd);
  UnregisterClassA("TAVOClass", nullptr);
  if (GameKitWorld) {
    // The camera is taken out of the world before the world is destroyed, so that neither still
    // refers to the other.
    RemoveCameraFromWorld(GameKitWorld, TheCamera.GetRwCamera());
    RpWorldDestroy(GameKitWorld);
    GameKitWorld = nullptr;
  }
  TheCamera.SetWorld(nullptr);
  TheCamera.Destroy();
  // A start-up that did not reach shutdown leaves the environment running.
  ShutdownEnvironmentSystem();
  App_SceneSettings = nullptr;
  App_TextureManager = nullptr;
  App_TextureDevice = nullptr;
  // A test that starts the game without shutting it down leaves the fps
  // line's charset; the next start-up would make another over it.
  if (App_FpsCharset) RtCharsetDestroy(App_FpsCharset);
  App_FpsCharset = nullptr;
  // The kit stops only after the world, the camera and the charset made with it are freed.
  StopRenderingKit();
  ShutdownGameData();
  TQ_Util::Shutdown();
  ResetProgramGlobals();
  kit::SetBackend(nullptr);
  platform::ResetTestClock();
  platform::SetMessageBoxHook(nullptr);
  platform::ResetMessageQueue();
  platform::SetWindowVideoEnabled(true);
  // The working directory and the install path are let go before the install copy, so nothing
  // still points into it when it is deleted.
  keepDir_.reset();
  installPath_.reset();
  installCopy_.reset();
}

// A failed ASSERT leaves only this function; the calling test goes on unless it checks for a fatal
// failure.
void AppTest::StartKit() { ASSERT_EQ(StartRenderingKit(nullptr), 1); }

void AppTest::CreateWindowAsStartupDoes() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_BYTEALIGNWINDOW;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = "TAVOClass";
  // Registering fails while a class of the same name exists, so tests depend on TearDown
  // unregistering it.
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  App_hWnd = CreateWindowExA(WS_EX_TOPMOST, "TAVOClass", "TAVO", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 1024, 768,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(App_hWnd, nullptr);
}

void AppTest::UseDemoInstallDirectory() {
  if (!std::getenv("TAVO_INSTALL_PATH")) setenv("TAVO_INSTALL_PATH", TAVO_DEMO_DIR, 1);
}

void AppTest::UseGlOnTheDemoInstall() {
  UseDemoInstallDirectory();
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  // Reverses the display and back end choices made in SetUp, so it must come after SetUp and
  // before the kit starts.
  platform::SetWindowVideoEnabled(true);
  kit::UseGlBackend();
}

int AppTest::LoopStep() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The clock would otherwise stand still between passes; ten steps make 350 ms.
  AdvanceClockMs(35);
  return RunLoopPass() ? 1 : 0;
}

int AppTest::LoopSteps(int count) {
  int run = 0;
  for (int i = 0; i < count; ++i) run += LoopStep();
  return run;
}

void AppTest::ShowBattleScreen() {
  CurrentScreenId = kBattleScreenId;
  BattleScreenHooks battleScreen;
  battleScreen.battleOrMapScreenLoaded = [] { return true; };
  SetBattleScreenHooks(battleScreen);
}

void AppTest::LeaveFrontEnd() {
  if (TheScreenStack) TheScreenStack->PopAll();
}

bool AppTest::Saw(const std::string& debugText) const {
  // Each write is searched by itself, so text split over two writes is not found.
  for (const std::string& line : capture_.writes()) {
    if (line.find(debugText) != std::string::npos) return true;
  }
  return false;
}

// Compares the frame with and without the text, pixel by pixel. When the first frame can be read,
// the call costs two loop steps, so the game moves on by 70 ms.
AppTest::TextInk AppTest::InkOfText(TQ_UI::TextEdit& field, int32_t below) {
  RECT r = field.rect;
  r.bottom += below;
  std::vector<pixel_testing::Rgba> shown;
  {
    pixel_testing::PixelHarness frame;
    if (!frame.ReadBack()) return {};
    // Both edges are included, and the pixels are stored row by row; the second pass walks in the
    // same order so that `i` finds the matching one.
    for (int32_t y = r.top; y <= r.bottom; ++y) {
      for (int32_t x = r.left; x <= r.right; ++x) shown.push_back(frame.Pixel(x, y));
    }
  }
  const String text = field.GetText();
  field.SetText(String(), true);
  LoopStep();
  TextInk ink;
  // The box starts inside out, so the first changed pixel sets all four sides. For a field from x
  // 10 to 20 it starts with left 21 and right 9, and a pixel at x 14 makes both 14.
  ink.box = {r.right + 1, r.bottom + 1, r.left - 1, r.top - 1};
  {
    pixel_testing::PixelHarness frame;
    if (frame.ReadBack()) {
      size_t i = 0;
      for (int32_t y = r.top; y <= r.bottom; ++y) {
        for (int32_t x = r.left; x <= r.right; ++x, ++i) {
          if (pixel_testing::Near(frame.Pixel(x, y), shown[i], 24)) continue;
          ++ink.pixels;
          ink.box = {std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                     std::max<LONG>(ink.box.right, x), std::max<LONG>(ink.box.bottom, y)};
        }
      }
    }
  }
  field.SetText(text, true);
  LoopStep();
  // Without ink the box would still be inside out.
  if (ink.pixels == 0) ink.box = {};
  return ink;
}

ScriptedProgramTest::ScriptedProgramTest() : frame_(std::make_unique<pixel_testing::PixelHarness>()) {}

// Defined here because the header only declares PixelHarness, and deleting it through the
// unique_ptr needs the full type.
ScriptedProgramTest::~ScriptedProgramTest() = default;

int ScriptedProgramTest::Play(const std::string& lines, int steps) {
  // The process id keeps the scripts of a forked second machine apart.
  const std::string path =
      scripts_.path() + "/input" + std::to_string(::getpid()) + "-" + std::to_string(++scriptCount_) + ".txt";
  // The temporary stream closes at the end of this statement, so the script is complete before it
  // is loaded.
  std::ofstream(path) << lines;
  EXPECT_TRUE(platform::input::LoadInputScript(path));
  return LoopSteps(steps);
}

int ScriptedProgramTest::ClickAt(int32_t x, int32_t y, int steps, int button) {
  const std::string b = std::to_string(button);
  // The cursor is placed a frame before the press, and the button is held from frame 2 to frame 4;
  // `steps` must reach the release.
  return Play(
      "1 cursor " + std::to_string(x) + " " + std::to_string(y) + "\n2 button " + b + " down\n4 button " + b + " up\n",
      steps);
}

bool ScriptedProgramTest::StepUntilTop(GameWindowClass* window, int limit) {
  // The window is checked before each step, so one already on top costs no step.
  for (int i = 0; i < limit && TheScreenStack->TopWindow() != window; ++i) LoopStep();
  return TheScreenStack->TopWindow() == window;
}

bool ScriptedProgramTest::StartAtTheMainMenu() {
  if (GameInit() != 1) return false;
  SetClockMs(1000);
  RunLoopPass();
  Play("1 key 57 down\n6 key 57 up\n", 8);
  // The answer is taken before the 15 further steps, which do not change it.
  const bool shown = StepUntilTop(&TheMainMenuScreen);
  LoopSteps(15);
  return shown;
}

// The reference is to the fixture's single harness: the next Frame or Picture call reads over it,
// so keep pixel values to compare two frames.
const pixel_testing::PixelHarness& ScriptedProgramTest::Frame() {
  EXPECT_TRUE(frame_->ReadBack());
  return *frame_;
}

const pixel_testing::PixelHarness& ScriptedProgramTest::Picture(const char* name) {
  EXPECT_TRUE(frame_->ReadBack());
  const std::string png = frame_->WritePng(name);
  EXPECT_FALSE(png.empty());
  std::printf("frame written to %s\n", png.c_str());
  return *frame_;
}
