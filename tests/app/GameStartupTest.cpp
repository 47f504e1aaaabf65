#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/RenderingKitStartup.h"
#include "battle/GameDatabase.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/ErrorBox.h"
#include "core/MouseWheelState.h"
#include "core/PerformanceTimer.h"
#include "core/UtilityLayer.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

const std::vector<std::string> kInitOrder = {
    "ReadInstallPath",       "SetVideoFolder",         "ParseCommandLine",       "CoInitialize",
    "SetWindowParameters",   "RegisterWindowClass",    "CreateMainWindow",       "StartRenderingKit",
    "CreateFpsCharset",      "ApplyFullScreenStyle",   "SetCameraViewWindow",    "ShowMainWindow",
    "CentreCursor",          "PerformanceTimer::Init", "CreateDirectInput",      "CreateInput",
    "InitEnvironmentSystem", "GetEnvironmentHandles",  "ApplyTextureSearchPath", "CreateScreenStack",
    "TQ_Util::Initialize",   "InitNetSystem",          "LoadMiniData",           "SeedKitRandom",
    "InitGameData",          "StartScreenStack",       "SeedRuntimeRandom",      "open_audio"};

const std::vector<std::string> kShutdownOrder = {
    "close_audio",       "ShutdownGameData",  "DeleteMouseCursor",   "EndBattle",
    "DestroyFpsCharset", "StopScreenStack",   "DeleteInputObjects",  "ShutdownEnvironmentSystem",
    "FreeTreeModels",    "ShutdownNetSystem", "TQ_Util::Shutdown",   "RemoveCameraFromWorld",
    "ClearAllBuildings", "CleanupAllClumps",  "DestroyStartupWorld", "DestroyCamera",
    "DestroyConsole",    "DeleteScreenStack", "StopRenderingKit",    "DestroyWindow",
    "CoUninitialize"};

class GameStartup : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
  }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(GameStartup, StepsRunInTheGamesOrder) {
  std::vector<std::string> names;
  for (const char* name : GameInitStepNames()) names.emplace_back(name);
  EXPECT_EQ(names, kInitOrder);
  names.clear();
  for (const char* name : GameShutdownStepNames()) names.emplace_back(name);
  EXPECT_EQ(names, kShutdownOrder);

  ASSERT_EQ(GameInit(), 1);
  EXPECT_EQ(steps_, kInitOrder);
  steps_.clear();
  EXPECT_TRUE(GameShutdown());
  EXPECT_EQ(steps_, kShutdownOrder);
  EXPECT_TRUE(Saw("GameShutdown() - the game has shut down."));
}

TEST_F(GameStartup, StartupBuildsTheRunAndShutdownReleasesIt) {
  App_CommandLine = "tavo host -Alice";
  ASSERT_EQ(GameInit(), 1);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(Boxes());
  // The install path became the current directory.
  EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()),
            std::filesystem::canonical(std::getenv("TAVO_INSTALL_PATH")));
  EXPECT_EQ(App_InitialScreen, InitialScreen::kHostLobby);
  EXPECT_NE(App_hWnd, nullptr);
  EXPECT_EQ(App_QuitFlag, 0);
  EXPECT_EQ(App_FullScreen, 1);  // the null back end lists an exclusive 1024 x 768 mode
  EXPECT_EQ(App_ScreenWidth, 1024);
  EXPECT_EQ(App_ScreenHeight, 768);
  EXPECT_TRUE(App_WindowActive);
  EXPECT_FALSE(App_SkipFirstActivation);  // showing the window activated the application
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kStarted);
  EXPECT_TRUE(TheCamera.IsCreated());
  EXPECT_NE(GameKitWorld, nullptr);
  EXPECT_NE(App_FpsCharset, nullptr);
  EXPECT_NE(TQ_Util::Random::Instance, nullptr);
  EXPECT_NE(Unit_data_base, nullptr);
  EXPECT_NE(elements_data_base, nullptr);

  ASSERT_TRUE(GameShutdown());
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
  EXPECT_FALSE(TheCamera.IsCreated());
  EXPECT_EQ(GameKitWorld, nullptr);
  EXPECT_EQ(App_FpsCharset, nullptr);
  EXPECT_EQ(App_hWnd, nullptr);
  EXPECT_EQ(TQ_Util::Random::Instance, nullptr);
  EXPECT_EQ(Unit_data_base, nullptr);
}

TEST_F(GameStartup, KitFailureShowsText59ThenErrorInInitialization) {
  backend_->failOpen = true;
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, "Could not Initialize the 3D Environment.");
  EXPECT_EQ(boxes_[0].caption, "TAVO Application Error");
  EXPECT_EQ(boxes_[1].text, "Error in initialization!");
  EXPECT_EQ(boxes_[1].caption, "TAVO Application Error");
  EXPECT_EQ(App_QuitFlag, 1);
  EXPECT_EQ(steps_.back(), "StartRenderingKit");
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
  // The window is gone: its destruction asked the loop to end.
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  App_hWnd = nullptr;
}

TEST_F(GameStartup, NoUsableVideoModeIsAKitFailure) {
  backend_->modes = {{640, 480, 32, rwVIDEOMODEEXCLUSIVE}};
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Could not Initialize the 3D Environment.", "Error in initialization!"}));
  App_hWnd = nullptr;
}

TEST_F(GameStartup, WindowClassFailureShowsOnlyErrorInInitialization) {
  CreateWindowAsStartupDoes();  // the class name is taken
  HWND other = App_hWnd;
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error in initialization!"});
  EXPECT_EQ(steps_.back(), "RegisterWindowClass");
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
  App_hWnd = other;
}

TEST_F(GameStartup, WinMainRunsTheLoopAndShutsDownInOrder) {
  App_QuitAfterSteps = 3;
  // Each loop pass reads the clock; a clock that moves 40 ms per reading makes
  // every pass after the first a step.
  platform::SetTestClock([this] {
    clockUs_ += 40000;
    return clockUs_;
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  int frames = 0;
  for (const std::string& step : steps_) frames += step == "UpdateFrame";
  EXPECT_EQ(frames, 3);
  ASSERT_GE(steps_.size(), kShutdownOrder.size());
  const std::vector<std::string> tail(steps_.end() - static_cast<long>(kShutdownOrder.size()), steps_.end());
  EXPECT_EQ(tail, kShutdownOrder);
  EXPECT_TRUE(Saw("GameShutdown() - the game has shut down."));
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
}

TEST_F(GameStartup, MissingInstallPathLeavesTheCurrentDirectory) {
  const char* saved = std::getenv("TAVO_INSTALL_PATH");
  const std::string keep = saved ? saved : "";
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir inDir(dir.path());
  unsetenv("TAVO_INSTALL_PATH");
  ASSERT_EQ(GameInit(), 1);  // the database reports its missing files itself
  EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()), std::filesystem::canonical(dir.path()));
  GameShutdown();
  setenv("TAVO_INSTALL_PATH", keep.c_str(), 1);
}

TEST(ErrorBox, FormattingIsCutToTheBufferAndTheBoxClearsIt) {
  const std::string path(5000, 'x');
  FormatAppMessage("Unable to open %s", path.c_str());
  EXPECT_EQ(std::string(App_MessageBuffer).size(), kAppMessageBufferSize - 1);
  EXPECT_EQ(std::string(App_MessageBuffer).substr(0, 15), "Unable to open ");

  std::vector<platform::MessageBoxRecord> boxes;
  platform::SetMessageBoxHook([&](const platform::MessageBoxRecord& box) {
    boxes.push_back(box);
    return IDOK;
  });
  ShowErrorBox(App_MessageBuffer);
  platform::SetMessageBoxHook(nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "TAVO Application Error");
  EXPECT_EQ(boxes[0].type, MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
  EXPECT_EQ(boxes[0].text.size(), kAppMessageBufferSize - 1);
  EXPECT_EQ(App_MessageBuffer[0], '\0');
}

}  // namespace

namespace {

TEST_F(GameStartup, CursorGoesToAPointOfTheClientArea) {
  CreateWindowAsStartupDoes();
  const float point[2] = {512.9f, 384.2f};
  SetCursorClientPos(point);
  POINT client{0, 0};
  ClientToScreen(App_hWnd, &client);
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x - client.x, 512);
  EXPECT_EQ(cursor.y - client.y, 384);
}

TEST_F(GameStartup, PerformanceTimerCountsMilliseconds) {
  PerformanceTimer::ticksPerMs = 0;
  SetClockMs(7000);
  // Before Init there is no frequency to divide by: the millisecond timer answers.
  EXPECT_EQ(PerformanceTimer::GetMilliseconds(), 7000u);
  PerformanceTimer::Init();
  EXPECT_EQ(PerformanceTimer::ticksPerMs, 1000);
  SetClockMs(123456);
  EXPECT_EQ(PerformanceTimer::GetMilliseconds(), 123456u);
  EXPECT_EQ(GetTimeMs(), 123456u);
}

}  // namespace
