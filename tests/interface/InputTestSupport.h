#pragma once
// Test helper: a headless main window at (100, 50), 1024 x 768, the input
// objects made as start-up makes them (TheDirectInput, TheInput,
// TheInputController), the synthetic input source and the input hooks reset
// around each test.
#include <gtest/gtest.h>

#include <string>

#include "core/Updateable.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InputHooks.h"
#include "interface/InterfaceControllerClass.h"
#include "platform/input/SyntheticInput.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Window.h"
#include "support/CapturedLog.h"

namespace input_testing {

inline LRESULT PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Every hook set of the input objects back to its stand-ins.
inline void ResetInputHooks() {
  SetBattleScreenHooks({});
  SetPauseHooks({});
  SetGammaHooks({});
  SetWorldPickHooks({});
  SetSelectionRectangleHooks({});
  SetUnitSelectionHooks({});
}

class InputObjects : public ::testing::Test {
 protected:
  static constexpr int kLeft = 100;
  static constexpr int kTop = 50;

  void SetUp() override {
    platform::input::ResetSyntheticInput();
    platform::SetWindowVideoEnabled(false);
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainWindowProc;
    wc.lpszClassName = "InputTestWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window_ = CreateWindowExA(0, "InputTestWindow", "t", WS_POPUP, kLeft, kTop, 1024, 768, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(window_, nullptr);
    platform::ResetMessageQueue();
    SetUpAttachedDevices();
    ResetInputHooks();
    CurrentScreenId = 0;
    DisplayGamma = 0.5f;
    ShowAllOrderMarkers = 0;
    ElementViewDistanceSq = 225.0f;
    MoveCursor(512, 384);
    TheDirectInput = new DirectInputClass(nullptr, window_);
    initialized_ = TheDirectInput->Initialize();
    TheInput = new InputClass;
    TheInput->Create();
    TheInputController = new InputControllerClass(TheInput);
  }

  void TearDown() override {
    delete TheDirectInput;
    delete TheInputController;
    delete TheInput;
    TheDirectInput = nullptr;
    TheInputController = nullptr;
    TheInput = nullptr;
    ResetInputHooks();
    CurrentScreenId = 0;
    DestroyWindow(window_);
    UnregisterClassA("InputTestWindow", nullptr);
    platform::ResetMessageQueue();
    platform::SetWindowVideoEnabled(true);
    platform::input::ResetSyntheticInput();
  }

  // Tests that need other devices attached override this.
  virtual void SetUpAttachedDevices() {}

  // The cursor at a point of the window's client area.
  static void MoveCursor(int x, int y) { SetCursorPos(kLeft + x, kTop + y); }

  // One frame of the update list: devices, routing, records reset.
  static void Frame(float seconds = 0.035f) { UpdateAll(seconds, 1); }

  KeyboardState& Keys() { return *TheInput->GetKeyboardState(); }
  MouseButtonState& Buttons() { return *TheInput->GetMouseButtonState(); }

  HWND window_ = nullptr;
  bool initialized_ = false;
  testing_support::CapturedLog capture_;
};

}  // namespace input_testing
