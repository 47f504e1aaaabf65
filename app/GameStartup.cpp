/*
 * Runs the whole life of the program from two tables of named steps, one walked in order at
 * start-up and the other at shutdown, with the message loop between them. A step takes no
 * arguments and hands its results on through globals such as App_hWnd, TheInput and GameKitWorld,
 * so its place in the table is what makes sure that the values it reads are already set. Start-up
 * stops at the first step that returns false, while shutdown runs each step whatever it returns.
 * Shutdown steps set most of the pointers they release to null, and several test for null or for a
 * created object first.
 */
#include "app/GameStartup.h"

#include <cstdlib>

#include "app/AppGlobals.h"
#include "app/CommandLine.h"
#include "app/GameData.h"
#include "app/MessageLoop.h"
#include "app/RenderingKitStartup.h"
#include "app/StepLog.h"
#include "app/TestBattle.h"
#include "app/Wiring.h"
#include "battle/BattleStart.h"
#include "core/AppBattleState.h"
#include "core/AppWindow.h"
#include "core/ErrorBox.h"
#include "core/PerformanceTimer.h"
#include "core/String.h"
#include "core/UtilityLayer.h"
#include "interface/Audio.h"
#include "interface/Console.h"
#include "interface/DirectInputClass.h"
#include "interface/Font2.h"
#include "interface/InputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "interface/Video.h"
#include "net/NetSystem.h"
#include "net/Session.h"
#include "platform/crt/Random.h"
#include "platform/kit/Random.h"
#include "platform/win32/Com.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Debug.h"
#include "platform/win32/FileApi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Registry.h"
#include "platform/win32/Window.h"
#include "screens/IntroVideoScreen.h"
#include "world/Buildings.h"
#include "world/CameraControllerClass.h"
#include "world/ClumpWrapperClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameKitWorld.h"
#include "world/GameWorldHandles.h"
#include "world/TexturePathTable.h"
#include "world/TreeModels.h"
#include "world/TreeSettings.h"

namespace {

// Registering, creating and unregistering the window all go by this name, so the three must use
// the same one.
constexpr const char* kWindowClassName = "TAVOClass";
constexpr int32_t kWindowWidth = 1024;
constexpr int32_t kWindowHeight = 768;
// The string-table text shown when the rendering kit cannot start.
constexpr uint32_t kKitFailureTextId = 59;
// The main camera's view window: its size at unit distance and the aspect.
constexpr float kViewWindowSize = 0.7f;
// 1024 / 768 = 1.3333334, so this has to change along with the window size above.
constexpr float kViewWindowAspect = 1.3333334f;

// The name goes to the step log and the name lists; `run` is a plain function pointer, so a step
// can't carry data of its own.
struct Step {
  const char* name;
  bool (*run)();
};

// ---- GameInit's steps (false: start-up fails) ----

bool ReadInstallPath() {
  HKEY key = nullptr;
  // A missing key is no failure: the program then runs from the directory it was started in.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\TAVO", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return true;
  char path[MAX_PATH] = {};
  DWORD size = sizeof(path);
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key, "Install Path", nullptr, &type, reinterpret_cast<BYTE*>(path), &size);
  RegCloseKey(key);
  // The registry may hold a string without its ending zero. Shorter values end in the zeros the
  // buffer was filled with, and this line ends one that fills all 260 bytes, cutting it to 259
  // characters.
  path[MAX_PATH - 1] = '\0';
  if (read == ERROR_SUCCESS && !SetCurrentDirectoryA(path)) {
    OutputDebugStringA("ReadInstallPath() - the install path is not a directory; the current one stays.\n");
  }
  return true;
}

bool SetVideoFolder() {
  TQ_Util::Video::SetFolder(String("Videos\\"));
  return true;
}

bool ParseCommandLineStep() {
  ParseCommandLine();
  return true;
}

// Negative results are failures. S_FALSE, which is 1 and means COM was already initialised on this
// thread, passes the test.
bool InitializeCom() { return CoInitialize(nullptr) >= 0; }

// Has to come before CreateMainWindow, which reads the title and the size from these globals.
bool SetWindowParameters() {
  App_WindowTitle = "TAVO";
  App_ScreenWidth = kWindowWidth;
  App_ScreenHeight = kWindowHeight;
  App_QuitFlag = 0;
  return true;
}

// Registration returns 0 on failure, also when the class name is still registered in this process.
// From here on WndProc gets the messages of windows made from this class.
bool RegisterWindowClass() {
  WNDCLASSA windowClass{};
  windowClass.style = CS_BYTEALIGNWINDOW;
  windowClass.lpfnWndProc = WndProc;
  windowClass.hInstance = App_hInstance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClassName;
  return RegisterClassA(&windowClass) != 0;
}

bool CreateMainWindow() {
  RECT rect{0, 0, App_ScreenWidth, App_ScreenHeight};
  // The width and height wanted are those of the client area, so the outer size is worked out from
  // the styles. A change of style here must also be made in the CreateWindowExA call, or the two
  // no longer agree.
  AdjustWindowRectEx(&rect, WS_POPUP, FALSE, WS_EX_TOPMOST);
  App_hWnd = CreateWindowExA(WS_EX_TOPMOST, kWindowClassName, App_WindowTitle, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                             rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, App_hInstance, nullptr);
  return App_hWnd != nullptr;
}

// On failure the step removes the window itself, because GameInit only stops and does not run the
// shutdown table.
bool StartRenderingKitStep() {
  if (StartRenderingKit(App_hWnd)) return true;
  const String text = LoadResourceString(kKitFailureTextId);
  MessageBoxA(nullptr, text.GetNarrow(), kAppErrorCaption, MB_ICONERROR);
  DestroyWindow(App_hWnd);
  App_QuitFlag = 1;
  return false;
}

// Opaque black letters on opaque white. The charset is a kit object, so it is made after
// StartRenderingKit and destroyed before StopRenderingKit.
bool CreateFpsCharset() {
  const RwRGBA characters{0, 0, 0, 255};
  const RwRGBA background{255, 255, 255, 255};
  App_FpsCharset = RtCharsetCreate(&characters, &background);
  if (App_FpsCharset) return true;
  ShowErrorBox("Cannot create raster chraset.");
  return false;
}

bool ApplyFullScreenStyle() {
  if (App_FullScreen) {
    SetWindowLongA(App_hWnd, GWL_STYLE, static_cast<LONG>(WS_POPUP));
    // A changed style takes effect on the frame only with SWP_FRAMECHANGED. The zeros for position
    // and size are ignored because of SWP_NOMOVE and SWP_NOSIZE.
    SetWindowPos(App_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
  }
  return true;
}

bool SetCameraViewWindow() {
  TheCamera.SetViewWindow(RwRect{0, 0, App_ScreenWidth, App_ScreenHeight}, kViewWindowSize, kViewWindowAspect);
  return true;
}

bool ShowMainWindow() {
  ShowWindow(App_hWnd, SW_SHOW);
  // Sends a pending paint message straight to WndProc, since the message loop does not run until
  // start-up is over.
  UpdateWindow(App_hWnd);
  return true;
}

bool CentreCursor() {
  // For the 1024 by 768 window this is the client point (512, 384), which SetCursorClientPos turns
  // into screen coordinates.
  const float centre[2] = {static_cast<float>(App_ScreenWidth) * 0.5f, static_cast<float>(App_ScreenHeight) * 0.5f};
  SetCursorClientPos(centre);
  return true;
}

// Runs before SeedKitRandom, which takes its seed from this timer.
bool InitPerformanceTimer() {
  PerformanceTimer::Init();
  return true;
}

// The devices report their own failures; the game runs on without them.
bool CreateDirectInput() {
  TheDirectInput = new DirectInputClass(App_hInstance, App_hWnd);
  TheDirectInput->Initialize();
  return true;
}

// Runs before CreateScreenStack, which passes TheInput to the input controller's constructor.
bool CreateInput() {
  TheInput = new InputClass;
  TheInput->Create();
  return true;
}

// Needs the main camera and GameKitWorld, so it comes after the kit has started. A false result
// ends start-up.
bool StartEnvironmentSystem() {
  EnvironmentSetup setup;
  setup.sky = true;
  setup.camera = TheCamera.GetRwCamera();
  setup.world = GameKitWorld;
  return InitEnvironmentSystem(&setup);
}

// These globals are borrowed pointers: StopEnvironmentSystem clears them, and nothing here deletes
// what they point at.
bool KeepEnvironmentHandles() {
  EnvironmentHandles handles;
  GetEnvironmentHandles(&handles);
  App_SceneSettings = handles.sceneSettings;
  App_TextureManager = handles.textureManager;
  // The texture manager draws with the environment's device.
  App_TextureDevice = handles.textureManager ? EnvLib_Device : nullptr;
  return true;
}

bool ApplyTextureSearchPathStep() {
  ApplyTextureSearchPath();
  return true;
}

bool CreateScreenStack() {
  TheScreenStack = new InterfaceControllerClass;
  TheInputController = new InputControllerClass(TheInput);
  TheMouseCursor = new MouseCursorClass;
  return true;
}

// The utility layer takes its default fonts from the interface's font manager.
TQ_Util::Object* GetSharedFont(const String& face, int32_t size, int32_t styleFlags) {
  return TQ_Util::Font2::Get(face, size, styleFlags);
}

bool InitUtilityLayer() {
  // The two font calls are put in place before Initialize, so that the layer has them from its
  // first use.
  TQ_Util::SetFontManagerCalls({&GetSharedFont, &TQ_Util::Font2::ShutdownManager});
  TQ_Util::Initialize();
  return true;
}

// Test hook: TAVO_GAME_PORT=n hosts and joins on port n in place of the
// game's own, so that programs of parallel tests do not meet.
bool InitNetSystemStep() {
  if (!InitNetSystem()) return false;
  const char* text = std::getenv("TAVO_GAME_PORT");
  if (Net_Session && text && *text) {
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 65535. "2300" is taken; "2300x" leaves `end` at
    // the x, and "70000" is out of range, so both leave the session's port as it was.
    if (*end == '\0' && port > 0 && port <= 65535) Net_Session->connectionSettings.port = static_cast<int32_t>(port);
  }
  return true;
}

bool LoadMiniDataStep() {
  LoadMiniData();
  return true;
}

// Keeps the seed in App_StartSeed, because SeedRuntimeRandom uses the same value for the other
// generator later.
bool SeedKitRandom() {
  App_StartSeed = PerformanceTimer::GetMilliseconds();
  RpRandomSeed(App_StartSeed);
  return true;
}

bool InitGameDataStep() {
  InitGameData();
  return true;
}

// Pushes the intro video screen of the front-end screens.
bool StartScreenStack() {
  TheIntroVideoScreen = &TheIntroVideoScreenInstance;
  if (TheScreenStack) TheScreenStack->Start();
  return true;
}

// Runs after the game data and the screen stack have started, so numbers they may have drawn from
// this generator do not shift the sequence that follows.
bool SeedRuntimeRandom() {
  platform::Srand(App_StartSeed);
  return true;
}

// The two folders are relative paths, so they are looked up from the directory that
// ReadInstallPath may have set.
bool OpenAudio() {
  // The game runs on without sound when the folders or the device are
  // missing, so the result is not looked at.
  open_audio(App_hWnd, 24, "Data\\Music", "Data\\Effects", nullptr, 1);
  return true;
}

// The order is a chain of needs: the window class before the window, the window before the kit and
// DirectInput, the kit before the charset, the camera settings and the environment. Seven steps
// can return false: CoInitialize, RegisterWindowClass, CreateMainWindow, StartRenderingKit,
// CreateFpsCharset, InitEnvironmentSystem and InitNetSystem.
constexpr Step kInitSteps[] = {
    {"ReadInstallPath", ReadInstallPath},
    {"SetVideoFolder", SetVideoFolder},
    {"ParseCommandLine", ParseCommandLineStep},
    {"CoInitialize", InitializeCom},
    {"SetWindowParameters", SetWindowParameters},
    {"RegisterWindowClass", RegisterWindowClass},
    {"CreateMainWindow", CreateMainWindow},
    {"StartRenderingKit", StartRenderingKitStep},
    {"CreateFpsCharset", CreateFpsCharset},
    {"ApplyFullScreenStyle", ApplyFullScreenStyle},
    {"SetCameraViewWindow", SetCameraViewWindow},
    {"ShowMainWindow", ShowMainWindow},
    {"CentreCursor", CentreCursor},
    {"PerformanceTimer::Init", InitPerformanceTimer},
    {"CreateDirectInput", CreateDirectInput},
    {"CreateInput", CreateInput},
    {"InitEnvironmentSystem", StartEnvironmentSystem},
    {"GetEnvironmentHandles", KeepEnvironmentHandles},
    {"ApplyTextureSearchPath", ApplyTextureSearchPathStep},
    {"CreateScreenStack", CreateScreenStack},
    {"TQ_Util::Initialize", InitUtilityLayer},
    {"InitNetSystem", InitNetSystemStep},
    {"LoadMiniData", LoadMiniDataStep},
    {"SeedKitRandom", SeedKitRandom},
    {"InitGameData", InitGameDataStep},
    {"StartScreenStack", StartScreenStack},
    {"SeedRuntimeRandom", SeedRuntimeRandom},
    {"open_audio", OpenAudio},
};

// ---- GameShutdown's steps ----

bool CloseAudio() {
  close_audio();
  return true;
}

bool ShutdownGameDataStep() {
  ShutdownGameData();
  return true;
}

bool DeleteMouseCursor() {
  delete TheMouseCursor;
  TheMouseCursor = nullptr;
  return true;
}

// The message loop can end while a battle is still on, for example through the quit flag, so the
// battle is ended here, while the kit world still exists.
bool EndRunningBattle() {
  if (App_BattleActive) EndBattle();
  return true;
}

bool DestroyFpsCharset() {
  if (App_FpsCharset) RtCharsetDestroy(App_FpsCharset);
  App_FpsCharset = nullptr;
  return true;
}

// Only stops the stack. The object itself lives on until DeleteScreenStack, near the end of the
// table.
bool StopScreenStack() {
  if (TheScreenStack) TheScreenStack->Stop();
  return true;
}

bool DeleteInputObjects() {
  delete TheDirectInput;
  TheDirectInput = nullptr;
  // The controller was constructed with TheInput, so it goes before the object it was given.
  delete TheInputController;
  TheInputController = nullptr;
  delete TheInput;
  TheInput = nullptr;
  return true;
}

// The game side's copies would point at deleted objects: they go with them.
bool StopEnvironmentSystem() {
  // The result is kept so that the pointers are cleared on failure too.
  const bool result = ShutdownEnvironmentSystem();
  App_SceneSettings = nullptr;
  App_TextureManager = nullptr;
  App_TextureDevice = nullptr;
  GameLines = nullptr;
  GamePLines = nullptr;
  return result;
}

bool FreeTreeModelsStep() {
  FreeTreeModels();
  return true;
}

bool ShutdownNetSystemStep() { return ShutdownNetSystem(); }

bool ShutdownUtilityLayer() {
  TQ_Util::Shutdown();
  return true;
}

// Takes the camera out of the world while both still exist; the next steps destroy first the world
// and then the camera.
bool DetachCamera() {
  if (TheCamera.IsCreated()) RemoveCameraFromWorld(GameKitWorld, TheCamera.GetRwCamera());
  return true;
}

bool ClearAllBuildingsStep() {
  ClearAllBuildings();
  return true;
}

bool CleanupAllClumpsStep() {
  CleanupAllClumps();
  return true;
}

bool DestroyStartupWorld() {
  if (GameKitWorld) RpWorldDestroy(GameKitWorld);
  GameKitWorld = nullptr;
  // The camera object outlives the world by one step and must not keep a pointer to it.
  TheCamera.SetWorld(nullptr);
  return true;
}

bool DestroyCamera() {
  if (TheCamera.IsCreated()) TheCamera.Destroy();
  return true;
}

bool DestroyConsoleStep() {
  DestroyConsole();
  return true;
}

bool DeleteScreenStack() {
  delete TheScreenStack;
  TheScreenStack = nullptr;
  return true;
}

// Comes after the charset, the world and the camera are gone, as they belong to the kit, and
// before the window the kit was started on is destroyed.
bool StopKit() {
  StopRenderingKit();
  return true;
}

bool DestroyMainWindow() {
  // WndProc gets WM_DESTROY during this call. The window has to go first, because a class can't be
  // unregistered while one of its windows exists.
  DestroyWindow(App_hWnd);
  App_hWnd = nullptr;
  // The class goes with the window, so that a later start-up in the same
  // process can register it again.
  UnregisterClassA(kWindowClassName, App_hInstance);
  return true;
}

bool UninitializeCom() {
  CoUninitialize();
  return true;
}

// Not simply the start-up table reversed, so a new start-up step needs its own place here: after
// whatever still uses its object and before whatever that object depends on.
constexpr Step kShutdownSteps[] = {
    {"close_audio", CloseAudio},
    {"ShutdownGameData", ShutdownGameDataStep},
    {"DeleteMouseCursor", DeleteMouseCursor},
    {"EndBattle", EndRunningBattle},
    {"DestroyFpsCharset", DestroyFpsCharset},
    {"StopScreenStack", StopScreenStack},
    {"DeleteInputObjects", DeleteInputObjects},
    {"ShutdownEnvironmentSystem", StopEnvironmentSystem},
    {"FreeTreeModels", FreeTreeModelsStep},
    {"ShutdownNetSystem", ShutdownNetSystemStep},
    {"TQ_Util::Shutdown", ShutdownUtilityLayer},
    {"RemoveCameraFromWorld", DetachCamera},
    {"ClearAllBuildings", ClearAllBuildingsStep},
    {"CleanupAllClumps", CleanupAllClumpsStep},
    {"DestroyStartupWorld", DestroyStartupWorld},
    {"DestroyCamera", DestroyCamera},
    {"DestroyConsole", DestroyConsoleStep},
    {"DeleteScreenStack", DeleteScreenStack},
    {"StopRenderingKit", StopKit},
    {"DestroyWindow", DestroyMainWindow},
    {"CoUninitialize", UninitializeCom},
};

// The array's length is deduced from the table, so a new step appears in the list by itself. The
// pointers are to string literals and stay valid for the whole run.
template <size_t N>
std::vector<const char*> NamesOf(const Step (&steps)[N]) {
  std::vector<const char*> names;
  for (const Step& step : steps) names.push_back(step.name);
  return names;
}

}  // namespace

std::vector<const char*> GameInitStepNames() { return NamesOf(kInitSteps); }
std::vector<const char*> GameShutdownStepNames() { return NamesOf(kShutdownSteps); }

void SetCursorClientPos(const float* position) {
  if (!position) return;
  POINT point{static_cast<LONG>(position[0]), static_cast<LONG>(position[1])};
  // SetCursorPos takes screen coordinates, so the client point is moved by the window's place on
  // the screen.
  ClientToScreen(App_hWnd, &point);
  SetCursorPos(point.x, point.y);
}

int GameInit() {
  // The lower folders' calls up into the higher ones go through hook sets,
  // filled before anything can call them.
  ConnectHooks();
  for (const Step& step : kInitSteps) {
    // Logged before the step runs, so after a failure or a crash the last name in the log is the
    // step that was running.
    app::LogStep(step.name);
    if (!step.run()) return 0;
  }
  return 1;
}

bool GameShutdown() {
  for (const Step& step : kShutdownSteps) {
    app::LogStep(step.name);
    // The result is ignored on purpose of order: a step that returns false must not keep the later
    // ones from releasing their objects.
    step.run();
  }
  OutputDebugStringA("GameShutdown() - the game has shut down.\n");
  return true;
}

int WinMain(HINSTANCE instance, HINSTANCE, const char*, int) {
  // Stored before GameInit, whose steps read it to register the class, create the window and open
  // DirectInput.
  App_hInstance = instance;
  if (!GameInit()) {
    MessageBoxA(nullptr, "Error in initialization!", kAppErrorCaption, MB_ICONERROR);
    return 0;
  }
  EnterBattleFromTestHook();
  // The loop's result is held while GameShutdown runs: the quit message's code, or 0 when the quit
  // flag ended the loop.
  const int result = RunMessageLoop();
  GameShutdown();
  return result;
}
