/*
 * Starts and shuts down the whole game in-process and checks the globals that start-up fills and
 * shutdown clears. Control goes through GameInit and GameShutdown directly, or through WinMain
 * with the message loop between them, while a step listener and a message box record show how far
 * a run got. The failure cases break one precondition, such as the kit, the video modes or the
 * window class, and compare the boxes shown and the last step logged. The remaining tests cover
 * the error text buffer, cursor placement and the millisecond timer. Much of the state is global,
 * so tests that lend or replace something put it back themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/RenderingKitStartup.h"
#include "app/StepLog.h"
#include "battle/GameDatabase.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/ErrorBox.h"
#include "core/MouseWheelState.h"
#include "core/PerformanceTimer.h"
#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/Console.h"
#include "interface/DirectInputClass.h"
#include "interface/GameWindowClass.h"
#include "interface/InputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "net/Session.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Image.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"
#include "world/CameraControllerClass.h"
#include "world/EnvironmentSystem.h"
#include "world/GameKitWorld.h"
#include "world/GameWorldHandles.h"
#include "world/SessionFlagHooks.h"
#include "world/TexturePathTable.h"

namespace {

// Fixture for runs on the demo install. The base SetUp goes first, and the install directory is
// chosen on top of it.
class GameStartup : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
  }

  // Keeps the text of each recorded box, in order, so that one comparison with a list checks
  // number, order and wording together.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_) texts.push_back(box.text);
    return texts;
  }
};

// The order as the game needs it, observed on what the steps make: the log
// names each step just before it runs, and there the state must show what
// the earlier steps made and nothing of the later ones.
TEST_F(GameStartup, EachStepFindsWhatTheStepsBeforeItMade) {
  std::vector<std::string> faults;
  std::vector<std::string> checked;
  // Notes the step even when its condition holds, so the count at the end can tell a check that
  // passed from one that was not reached. Faults are collected rather than asserted, which lets
  // the run go on to shutdown and reports them together.
  auto expect = [&](const std::string& step, bool holds, const char* what) {
    checked.push_back(step);
    if (!holds) faults.push_back(step + ": " + what);
  };
  const auto started = kit::EngineState::kStarted;
  app::SetStepListener([&](const char* name) {
    // This listener must record the names itself, as steps_ is filled by whichever listener is
    // set.
    steps_.emplace_back(name);
    const std::string step = name;
    // ---- start-up ----
    if (step == "StartRenderingKit") expect(step, App_hWnd && !TheCamera.IsCreated(), "window, and no camera yet");
    if (step == "CreateFpsCharset") {
      expect(step, kit::GetEngineState() == started && TheCamera.IsCreated() && GameKitWorld && TheConsole,
             "kit, camera, console and start-up world");
    }
    if (step == "CreateDirectInput") expect(step, App_FpsCharset && PerformanceTimer::ticksPerMs > 0, "timer");
    if (step == "InitEnvironmentSystem") expect(step, TheDirectInput && TheInput && !EnvLib_Device, "input first");
    // EnvLib_SceneSettings belongs to the environment and App_SceneSettings is the program's own
    // handle to it; between the two steps only the first may be set.
    if (step == "GetEnvironmentHandles") expect(step, EnvLib_SceneSettings && !App_SceneSettings, "environment first");
    if (step == "ApplyTextureSearchPath") {
      expect(step, App_SceneSettings && App_TextureManager && App_TextureDevice, "the handles, then the path");
    }
    if (step == "CreateScreenStack") expect(step, EnvLib_Device && !TheScreenStack, "environment, then screens");
    if (step == "TQ_Util::Initialize") {
      expect(step, TheScreenStack && TheInputController && TheMouseCursor && !TQ_Util::Random::Instance,
             "screen stack, then the utility layer");
    }
    if (step == "InitGameData") expect(step, TQ_Util::Random::Instance && !Unit_data_base, "utility layer, no data");
    if (step == "StartScreenStack") {
      expect(step, Unit_data_base && elements_data_base && AI_Options && !TheFadeBitmap,
             "the database and options before the screen stack starts");
    }
    // A single handle is passed here, so it is turned into a bool by a cast; in the combined
    // checks && does that.
    if (step == "SeedRuntimeRandom") expect(step, static_cast<bool>(TheFadeBitmap), "the screen stack started");
    // ---- shutdown ----
    if (step == "close_audio") expect(step, Unit_data_base && AI_Options && TheMouseCursor, "all still there");
    if (step == "DeleteMouseCursor") expect(step, !Unit_data_base && !AI_Options && TheMouseCursor, "data first");
    if (step == "DestroyFpsCharset") expect(step, !TheMouseCursor && App_FpsCharset, "cursor, then charset");
    if (step == "StopScreenStack") expect(step, !App_FpsCharset && TheFadeBitmap, "charset, then the stack");
    if (step == "DeleteInputObjects") expect(step, !TheFadeBitmap && TheScreenStack && TheInput, "stack stopped");
    if (step == "ShutdownEnvironmentSystem") {
      expect(step, !TheInput && !TheDirectInput && !TheInputController && EnvLib_Device, "input, then environment");
    }
    if (step == "TQ_Util::Shutdown") {
      expect(step, !EnvLib_Device && !App_SceneSettings && TQ_Util::Random::Instance, "environment gone");
    }
    if (step == "RemoveCameraFromWorld") {
      // The camera must still be attached to this very world here. The next check needs it
      // detached while the world still exists, so the two together pin detaching before
      // destroying.
      expect(step, !TQ_Util::Random::Instance && RwCameraGetWorld(TheCamera.GetRwCamera()) == GameKitWorld,
             "utility layer gone, camera in the world");
    }
    if (step == "DestroyStartupWorld") {
      expect(step, GameKitWorld && !RwCameraGetWorld(TheCamera.GetRwCamera()), "camera out of the world");
    }
    if (step == "DestroyCamera") expect(step, !GameKitWorld && TheCamera.IsCreated(), "world, then camera");
    if (step == "DestroyConsole") expect(step, !TheCamera.IsCreated() && TheConsole, "camera, then console");
    if (step == "DeleteScreenStack") expect(step, !TheConsole && TheScreenStack, "console, then screen stack");
    if (step == "StopRenderingKit") expect(step, !TheScreenStack && kit::GetEngineState() == started, "kit last");
    // Asks only that the kit is no longer started, without fixing which of the other states it is
    // in.
    if (step == "DestroyWindow") expect(step, kit::GetEngineState() != started && App_hWnd, "kit, then window");
    if (step == "CoUninitialize") expect(step, !App_hWnd, "window gone");
  });
  ASSERT_EQ(GameInit(), 1);
  EXPECT_TRUE(GameShutdown());
  // The first listener holds references to this test's local vectors, so it is replaced before
  // they go out of scope.
  app::SetStepListener([this](const char* step) { steps_.emplace_back(step); });
  EXPECT_EQ(faults, std::vector<std::string>{});
  // The sum is 11 start-up checks and 15 shutdown checks. A renamed step would match no condition
  // and fail silently without this count, which has to change whenever a check is added or
  // removed.
  EXPECT_EQ(checked.size(), 26u);  // every step above was reached
  EXPECT_TRUE(Saw("GameShutdown() - the game has shut down."));
}

TEST_F(GameStartup, StartupBuildsTheRunAndShutdownReleasesIt) {
  App_CommandLine = "tavo host -Alice";
  ASSERT_EQ(GameInit(), 1);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(Boxes());
  // The install path became the current directory.
  EXPECT_EQ(std::filesystem::canonical(std::filesystem::current_path()),
            std::filesystem::canonical(std::getenv("TAVO_INSTALL_PATH")));
  // The initial screen follows from the command line set before GameInit.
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
  // The program keeps the environment's scene settings, texture manager and
  // device, and the kit looks for images on the texture folders.
  ASSERT_NE(EnvLib_SceneSettings, nullptr);
  EXPECT_EQ(App_SceneSettings, EnvLib_SceneSettings);
  ASSERT_NE(EnvLib_TextureManager, nullptr);
  EXPECT_EQ(App_TextureManager, EnvLib_TextureManager);
  EXPECT_EQ(App_TextureDevice, EnvLib_Device);
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // the image path begins with the first texture folder.
  EXPECT_EQ(std::string(RwImageGetPath()).rfind(TexturePaths.entries[0], 0), 0u) << RwImageGetPath();

  // The scenery holds still while the session is stalled or paused.
  TQ_Net::Session session;
  // The session is a local object, so the global pointer is put back before shutdown and before
  // the object ends.
  TQ_Net::Session* const before = Net_Session;
  Net_Session = &session;
  EXPECT_FALSE(SessionStalledOrPaused());
  session.stalled = true;
  EXPECT_TRUE(SessionStalledOrPaused());
  // Cleared first, so that the next check shows the pause alone is enough.
  session.stalled = false;
  session.paused = true;
  EXPECT_TRUE(SessionStalledOrPaused());
  Net_Session = before;

  ASSERT_TRUE(GameShutdown());
  EXPECT_EQ(App_SceneSettings, nullptr);
  EXPECT_EQ(App_TextureManager, nullptr);
  EXPECT_EQ(App_TextureDevice, nullptr);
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
  // WinMain returns 0 here and also after a normal run, so the failure has to be read from the
  // boxes, the quit flag and the last step.
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, "Could not Initialize the 3D Environment.");
  EXPECT_EQ(boxes_[0].caption, "TAVO Application Error");
  EXPECT_EQ(boxes_[1].text, "Error in initialization!");
  EXPECT_EQ(boxes_[1].caption, "TAVO Application Error");
  EXPECT_EQ(App_QuitFlag, 1);
  // No step is logged after the failing one, so the shutdown steps did not run either.
  EXPECT_EQ(steps_.back(), "StartRenderingKit");
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
  // The window is gone: its destruction asked the loop to end.
  MSG msg;
  // PeekMessageA returns at once when the queue is empty, so a missing WM_QUIT fails the test
  // instead of hanging it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  App_hWnd = nullptr;
}

TEST_F(GameStartup, NoUsableVideoModeIsAKitFailure) {
  // The one mode offered is exclusive and 32 bits deep but only 640 x 480; the run ends with the
  // same two boxes as a kit that cannot open.
  backend_->modes = {{640, 480, 32, rwVIDEOMODEEXCLUSIVE}};
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Could not Initialize the 3D Environment.", "Error in initialization!"}));
  App_hWnd = nullptr;
}

TEST_F(GameStartup, WindowClassFailureShowsOnlyErrorInInitialization) {
  CreateWindowAsStartupDoes();  // the class name is taken
  // Kept because WinMain works on the same global; the window made here is handed back at the end.
  HWND other = App_hWnd;
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  // Registration comes before the kit is started, so the box about the 3D environment does not
  // appear.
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
    // The clock counts microseconds: 40000 of them are 40 ms.
    clockUs_ += 40000;
    return clockUs_;
  });
  EXPECT_EQ(WinMain(nullptr, nullptr, "", SW_SHOW), 0);
  int frames = 0;
  // The comparison yields 0 or 1, so the sum is the number of UpdateFrame entries.
  for (const std::string& step : steps_) frames += step == "UpdateFrame";
  EXPECT_EQ(frames, 3);
  // After the loop, the whole of shutdown.
  const std::vector<const char*> shutdown = GameShutdownStepNames();
  // Without this check a short log would put the start of the tail before the beginning of the
  // vector.
  ASSERT_GE(steps_.size(), shutdown.size());
  const std::vector<std::string> tail(steps_.end() - static_cast<long>(shutdown.size()), steps_.end());
  EXPECT_EQ(tail, std::vector<std::string>(shutdown.begin(), shutdown.end()));
  EXPECT_TRUE(Saw("GameShutdown() - the game has shut down."));
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
}

TEST_F(GameStartup, MissingInstallPathLeavesTheCurrentDirectory) {
  const char* saved = std::getenv("TAVO_INSTALL_PATH");
  // Copied because the pointer from getenv may not outlive the unsetenv below.
  const std::string keep = saved ? saved : "";
  testing_support::TempDir dir;
  // Declared after dir and therefore destroyed before it, so the scope ends while its folder still
  // exists.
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
  // The full text would be 15 + 5000 = 5015 characters; the last place in the buffer is kept for
  // the terminating zero.
  EXPECT_EQ(std::string(App_MessageBuffer).size(), kAppMessageBufferSize - 1);
  EXPECT_EQ(std::string(App_MessageBuffer).substr(0, 15), "Unable to open ");

  std::vector<platform::MessageBoxRecord> boxes;
  platform::SetMessageBoxHook([&](const platform::MessageBoxRecord& box) {
    boxes.push_back(box);
    return IDOK;
  });
  // The box is given the shared buffer itself, so the text has to be taken before the buffer is
  // cleared: the record holds the full length while the buffer ends up empty.
  ShowErrorBox(App_MessageBuffer);
  // The hook refers to the local vector and must be gone before the vector is.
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
  // The fractions are dropped, not rounded: 512.9 gives 512, where rounding would give 513.
  const float point[2] = {512.9f, 384.2f};
  SetCursorClientPos(point);
  POINT client{0, 0};
  ClientToScreen(App_hWnd, &client);
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  // GetCursorPos answers in screen coordinates, so the client area's origin is subtracted to get
  // back to the point asked for.
  EXPECT_EQ(cursor.x - client.x, 512);
  EXPECT_EQ(cursor.y - client.y, 384);
}

TEST_F(GameStartup, PerformanceTimerCountsMilliseconds) {
  // The value is static and may be left over from an earlier Init in this process; zero restores
  // the state before it.
  PerformanceTimer::ticksPerMs = 0;
  SetClockMs(7000);
  // Before Init there is no frequency to divide by: the millisecond timer answers.
  EXPECT_EQ(PerformanceTimer::GetMilliseconds(), 7000u);
  PerformanceTimer::Init();
  // The test clock ticks in microseconds, which makes 1000 ticks to the millisecond.
  EXPECT_EQ(PerformanceTimer::ticksPerMs, 1000);
  SetClockMs(123456);
  EXPECT_EQ(PerformanceTimer::GetMilliseconds(), 123456u);
  // Both time sources must agree, as readings taken before and after Init come from different
  // ones.
  EXPECT_EQ(GetTimeMs(), 123456u);
}

}  // namespace
