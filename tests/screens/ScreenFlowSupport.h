#pragma once
// A fixture for the front-end screens driven without a display: the screen
// stack, the input objects the windows read (InputRig), a recording drawing
// device so pictures and fonts load, the utility layer's default fonts and
// the options object. Frames advance by a fixed step; the mouse clicks as
// the player's does (move, press, release on the next frames).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/Font2.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/KeyboardState.h"
#include "interface/Radio.h"
#include "interface/ScreenTestSupport.h"
#include "interface/Switch.h"
#include "interface/TextEdit.h"

namespace screens_test {

inline constexpr float kStep = 0.035f;

class ScreenFlowTest : public ::testing::Test {
 protected:
  ScreenFlowTest() {
    TQ_Util::SetFontManagerCalls({&SharedFont, &TQ_Util::Font2::ShutdownManager});
    TQ_Util::Initialize();
    TheScreenStack = &stack_;
    options_.SetDefaults();
    AI_Options = &options_;
  }
  ~ScreenFlowTest() override {
    stack_.PopAll();
    TheScreenStack = nullptr;
    AI_Options = nullptr;
    TQ_Util::Shutdown();
  }

  static TQ_Util::Object* SharedFont(const String& face, int32_t size, int32_t styleFlags) {
    return TQ_Util::Font2::Get(face, size, styleFlags);
  }

  // One frame: the input walk, then the update walk.
  void Frame(float seconds = kStep) {
    stack_.DispatchInput(seconds);
    stack_.Update(seconds);
  }
  void Frames(int32_t count, float seconds = kStep) {
    for (int32_t i = 0; i < count; ++i) Frame(seconds);
  }
  // Frames until `seconds` have passed.
  void Wait(float seconds) { Frames(static_cast<int32_t>(seconds / kStep) + 1); }
  // A left click at (x, y) over three frames: move, press, release.
  void Click(int32_t x, int32_t y) {
    rig_.MoveMouse(x, y);
    Frame();
    rig_.SetButton(0, true);
    Frame();
    rig_.SetButton(0, false);
    Frame();
  }
  void ClickMiddle(const RECT& r) { Click((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  // Characters typed (and keys pressed) in one frame.
  void Type(const std::u16string& typed, const std::vector<int32_t>& keys = {}) {
    rig_.KeyFrame(keys, typed);
    KeyEventFlag = 1;
    Frame();
    rig_.KeyFrame({}, u"");
  }
  GameWindowClass* Top() const { return stack_.TopWindow(); }
  // The screen that replaces `shown` (screens still to come hand over to
  // the main menu on their first update, so this is the first one).
  GameWindowClass* NextScreen(const GameWindowClass* shown) {
    for (int32_t i = 0; i < 40 && Top() == shown; ++i) Frame();
    return Top();
  }
  // A click in the middle of the window's control `i`, or of item `item`
  // of its radio `i`.
  void ClickControlOf(const GameWindowClass& window, int32_t i) { ClickMiddle(window.GetGadget(i)->hitRect); }
  void ClickItemOf(const GameWindowClass& window, int32_t radio, int32_t item) {
    ClickMiddle(static_cast<TQ_UI::Radio*>(window.GetGadget(radio))->GetItemAt(item)->hitRect);
  }
  // The text of the window's text field `i`.
  static String TextOf(const GameWindowClass& window, int32_t i) {
    return static_cast<TQ_UI::TextEdit*>(window.GetGadget(i))->GetText();
  }

  texture_test::RecordingScope scope_;
  screen_test::InputRig rig_;
  InterfaceControllerClass stack_;
  TQ_AI::AIOptionsC options_;
};

}  // namespace screens_test
