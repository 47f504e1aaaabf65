// The screen framework as the program drives it: the input objects, the console,
// the screen stack and the mouse cursor made by start-up and released by
// shutdown, typed characters reaching the keyboard record, the console's
// "quit" ending the loop and its switches read by the frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/BattleWorld.h"
#include "app/FpsLine.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "battle/scenario.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
#include "core/Updateable.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "interface/Video.h"
#include "net/Session.h"
#include "platform/win32/Window.h"
#include "screens/IntroVideoScreen.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

class ShellInterface : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
  }

  int Steps() const {
    int n = 0;
    for (const std::string& step : steps_) n += step == "UpdateFrame";
    return n;
  }

  // The names of the live Updateables, lowest priority first.
  static std::vector<std::string> UpdateOrder() {
    std::vector<std::string> names;
    for (Updateable* u = Updateable::Head(); u; u = u->Next()) names.emplace_back(u->Name());
    return names;
  }
};

TEST_F(ShellInterface, StartupMakesTheObjectsAndShutdownReleasesThem) {
  ASSERT_EQ(GameInit(), 1);
  EXPECT_EQ(std::string(TQ_Util::Video::GetFolder().GetNarrow()), "Videos\\");
  ASSERT_NE(TheConsole, nullptr);
  // The kit's version line is the console's first text.
  EXPECT_NE(TheConsole->GetRowText(Console::kRows - 2).find("Rendering kit V"), std::string::npos);
  ASSERT_NE(TheDirectInput, nullptr);
  EXPECT_TRUE(TheDirectInput->keyboardFound);
  ASSERT_NE(TheInput, nullptr);
  EXPECT_NE(TheInput->GetKeyboardState(), nullptr);
  EXPECT_NE(TheInputController, nullptr);
  ASSERT_NE(TheScreenStack, nullptr);
  EXPECT_NE(TheMouseCursor, nullptr);
  // The stack starts with the intro video screen.
  EXPECT_EQ(TheScreenStack->Count(), 1);
  EXPECT_EQ(TheScreenStack->TopWindow(), &TheIntroVideoScreenInstance);
  EXPECT_EQ(CurrentScreenId, 0);

  // The input objects update in their priority order: devices, router, records.
  const auto at = [](const Updateable* wanted) {
    int i = 0;
    for (Updateable* u = Updateable::Head(); u; u = u->Next(), ++i) {
      if (u == wanted) return i;
    }
    return -1;
  };
  ASSERT_GE(at(TheDirectInput), 0);
  EXPECT_LT(at(TheDirectInput), at(TheInputController));
  EXPECT_LT(at(TheInputController), at(TheInput));

  ASSERT_TRUE(GameShutdown());
  EXPECT_EQ(TheConsole, nullptr);
  EXPECT_EQ(TheDirectInput, nullptr);
  EXPECT_EQ(TheInput, nullptr);
  EXPECT_EQ(TheInputController, nullptr);
  EXPECT_EQ(TheScreenStack, nullptr);
  EXPECT_EQ(TheMouseCursor, nullptr);
  // Only the model manager stays: a static object, updated for the whole run.
  EXPECT_EQ(UpdateOrder(), std::vector<std::string>{"ModelManageUpdate"});
}

TEST_F(ShellInterface, ConsoleQuitEndsTheLoopAndTheGameShutsDown) {
  ASSERT_EQ(GameInit(), 1);
  // A few steps run (the first pass only starts the time measure); then the
  // console's "quit" ends the loop at its next pass.
  SetClockMs(1000);
  RunLoopPass();
  for (int i = 0; i < 3; ++i) {
    AdvanceClockMs(35);
    RunLoopPass();
  }
  EXPECT_EQ(Steps(), 3);
  ExecuteConsoleCommand("quit");
  // Without the flag the loop below would never end.
  ASSERT_EQ(App_QuitFlag, 1);
  EXPECT_EQ(RunMessageLoop(), 0);
  EXPECT_EQ(Steps(), 3);
  EXPECT_TRUE(GameShutdown());
  EXPECT_TRUE(Saw("GameShutdown() - the game has shut down."));
}

TEST_F(ShellInterface, TypedCharactersReachTheKeyboardRecordAsCodePage1252) {
  ASSERT_EQ(GameInit(), 1);
  KeyboardState* keyboard = TheInput->GetKeyboardState();
  keyboard->NewFrame();
  SetClockMs(1000);
  RunLoopPass();
  WndProc(App_hWnd, WM_CHAR, 'q', 0);
  WndProc(App_hWnd, WM_CHAR, 0x80, 0);  // the euro sign in code page 1252
  WndProc(App_hWnd, WM_CHAR, 0xE9, 0);  // e acute
  const String& typed = keyboard->GetTypedText();
  ASSERT_EQ(typed.GetLength(), 3u);
  EXPECT_EQ(typed[0], u'q');
  EXPECT_EQ(typed[1], u'\u20AC');
  EXPECT_EQ(typed[2], u'\u00E9');
  EXPECT_TRUE(keyboard->HasKeyEvent());
  // A step's update starts the next frame's records.
  AdvanceClockMs(35);
  ASSERT_TRUE(RunLoopPass());
  EXPECT_EQ(keyboard->GetTypedText().GetLength(), 0u);
  EXPECT_TRUE(GameShutdown());
}

TEST_F(ShellInterface, TypedCharactersWithoutInputObjectsAreIgnored) {
  CreateWindowAsStartupDoes();
  ASSERT_EQ(TheInput, nullptr);
  EXPECT_EQ(WndProc(App_hWnd, WM_CHAR, 'a', 0), 0);
  InputClass input;  // no records until Create
  TheInput = &input;
  EXPECT_EQ(WndProc(App_hWnd, WM_CHAR, 'a', 0), 0);
  TheInput = nullptr;
}

TEST_F(ShellInterface, BattleTimeRunsOnlyOnTheBattleScreen) {
  SetClockMs(1000);
  SampleFrameTime();
  AdvanceClockMs(40);
  SampleFrameTime();
  EXPECT_EQ(App_BattleTimeMs, 0u);
  CurrentScreenId = 13;
  AdvanceClockMs(40);
  SampleFrameTime();
  EXPECT_EQ(App_BattleTimeMs, 40u);
  CurrentScreenId = 12;
  AdvanceClockMs(40);
  SampleFrameTime();
  EXPECT_EQ(App_BattleTimeMs, 40u);
}

TEST_F(ShellInterface, ConsoleSwitchesAndFrameRateReachTheFrame) {
  ASSERT_EQ(GameInit(), 1);
  SampledFps = 0;
  SetClockMs(1000);
  RunLoopPass();
  for (int i = 0; i < 2; ++i) {
    AdvanceClockMs(35);
    ASSERT_TRUE(RunLoopPass());
  }
  // Each step samples the frame rate: 35 ms between the two steps.
  EXPECT_NEAR(SampledFps, 1000.0f / 35.0f, 0.01f);

  // "fps on": the line is switched on, yet stays empty without a battle world.
  ExecuteConsoleCommand("fps on");
  EXPECT_EQ(ConsoleFpsShown, 1);
  ResetFpsLine();
  App_BattleTimeMs = 5000;
  EXPECT_EQ(DrawFpsLine(TheCamera.GetRwCamera()), 0);
  EXPECT_EQ(DrawFpsLine(TheCamera.GetRwCamera()), 0);

  // "lostest on" runs the spotting pass every step of a running battle, also
  // before the battle has started (without it such a battle spots nothing).
  current_scenario.AssignPointer(new scenario());
  App_BattleActive = true;
  App_WorldLoaded = true;
  const auto spottingPasses = [this] {
    int n = 0;
    for (const std::string& step : steps_) n += step == "SpottingPass";
    return n;
  };
  for (int i = 0; i < 2; ++i) EXPECT_EQ(UpdateFrame(35), 1);
  EXPECT_EQ(spottingPasses(), 0);
  ExecuteConsoleCommand("lostest on");
  EXPECT_EQ(ConsoleLosTesting, 1);
  for (int i = 0; i < 3; ++i) {
    AdvanceClockMs(35);
    ASSERT_TRUE(RunLoopPass());
  }
  EXPECT_EQ(spottingPasses(), 3);
  // A linked peer keeps the local switch out of the lock-step battle. (Until
  // start-up makes the session, the test lends one.)
  TQ_Net::Session lent;
  TQ_Net::Session* const made = Net_Session;
  if (!made) Net_Session = &lent;
  Net_Session->connected = true;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(UpdateFrame(35), 1);
  EXPECT_EQ(spottingPasses(), 3);
  Net_Session->connected = false;
  Net_Session = made;
  current_scenario.Release();
  App_BattleActive = false;
  App_WorldLoaded = false;
  EXPECT_TRUE(GameShutdown());
}

TEST_F(ShellInterface, ConsoleIsDrawnIntoTheFrameBufferWhenShown) {
  ASSERT_EQ(GameInit(), 1);
  backend_->Clear();
  ConsoleVisible = 1;
  const int32_t blinkBefore = TheConsole->GetBlinkCounter();
  EXPECT_TRUE(Render());
  // Drawing the console moved its cursor blink on by one frame.
  EXPECT_EQ(TheConsole->GetBlinkCounter(), blinkBefore + 1);
  ConsoleVisible = 0;
  EXPECT_TRUE(Render());
  EXPECT_EQ(TheConsole->GetBlinkCounter(), blinkBefore + 1);
  EXPECT_TRUE(GameShutdown());
}

// A window that counts what the stack asks of it.
class CountingWindow : public GameWindowClass {
 public:
  CountingWindow() : GameWindowClass(false) {}
  void Render() override { ++renders; }
  void Update(float) override { ++updates; }
  void OnRemove() override {
    ++removals;
    GameWindowClass::OnRemove();
  }
  int renders = 0;
  int updates = 0;
  int removals = 0;
};

TEST_F(ShellInterface, TheScreenStackIsUpdatedEachStepDrawnEachFrameAndEmptiedAtShutdown) {
  ASSERT_EQ(GameInit(), 1);
  CountingWindow window;
  TheScreenStack->Push(&window);
  SetClockMs(1000);
  RunLoopPass();
  for (int i = 0; i < 2; ++i) {
    AdvanceClockMs(35);
    ASSERT_TRUE(RunLoopPass());
  }
  EXPECT_EQ(window.updates, 2);
  EXPECT_EQ(window.renders, 2);
  EXPECT_TRUE(GameShutdown());
  EXPECT_EQ(window.removals, 1);
  EXPECT_EQ(window.renders, 2);
}

TEST_F(ShellInterface, UnloadingTheWorldForgetsThePickedUnit) {
  InputClass input;
  input.Create();
  InputControllerClass controller(&input);
  TheInputController = &controller;
  // Any address will do: the controller only keeps the pointer.
  alignas(16) static char record[64];
  controller.SetPickedUnit(reinterpret_cast<soldier*>(record));
  LoadBattleWorld("worlds\\test.wld");
  EXPECT_TRUE(UnloadBattleWorld());
  EXPECT_EQ(controller.GetPickedUnit(), nullptr);
  EXPECT_FALSE(controller.IsDragging());
  TheInputController = nullptr;
  // Without a controller the unload goes on as before.
  LoadBattleWorld("worlds\\test.wld");
  EXPECT_TRUE(UnloadBattleWorld());
}

}  // namespace
