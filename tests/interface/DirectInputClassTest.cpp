/*
 * Drives the input object with injected keys, mouse buttons and cursor moves and reads back what
 * it makes of them. The shared fixture brings up TheDirectInput; a test injects events, runs a
 * frame, and then reads the key state, press records, button counts, cursor or drag deltas.
 * Injection has to come before the frame that is to see it. Update() is called directly where
 * press records must still be readable, because Frame() also ends the frame and clears them. The
 * derived fixtures change the attached devices, or install hooks that read static flags the tests
 * flip while running.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "InputTestSupport.h"
#include "core/AppBattleState.h"
#include "interface/DirectInputClass.h"
#include "platform/input/DikCodes.h"

namespace {

using input_testing::InputObjects;
using platform::input::InjectKey;
using platform::input::InjectMouseButton;

using DirectInputClassTest = InputObjects;

// Nothing is initialised in the body: the fixture has already done it, leaving the result in
// initialized_ and the log text in capture_.
TEST_F(DirectInputClassTest, InitializeListsTheDevicesAndSetsThemUp) {
  EXPECT_TRUE(initialized_);
  EXPECT_EQ(TheDirectInput->Priority(), -6000);
  EXPECT_STREQ(TheDirectInput->Name(), "DirectInput interface");
  // The listing must appear as one unbroken block in this order, but other log text may stand
  // before or after it.
  EXPECT_NE(capture_.text().find("\n--- Input Devices -----------------------------\n"
                                 "Found: Keyboard (Type: Keyboard)\n"
                                 "Found: Mouse (Type: Mouse)\n"
                                 "--- End Input Devices -------------------------\n\n"),
            std::string::npos)
      << capture_.text();
  EXPECT_EQ(TheDirectInput->keyboardFound, 1);
  EXPECT_EQ(TheDirectInput->mouseFound, 1);
  EXPECT_EQ(TheDirectInput->joystickFound, 0);
  EXPECT_NE(TheDirectInput->keyboard, nullptr);
  EXPECT_NE(TheDirectInput->mouse, nullptr);
  // The structure size is filled in although no joystick was found.
  EXPECT_EQ(TheDirectInput->joystickInstance.dwSize, 580u);
}

// The second keyboard comes after all the other devices, so keeping the first match and keeping
// the last give different names.
class TwoKeyboards : public InputObjects {
  void SetUpAttachedDevices() override {
    using platform::input::DeviceKind;
    platform::input::SetAttachedDevices({{DeviceKind::kKeyboard, "First keys"},
                                         {DeviceKind::kMouse, "Mouse"},
                                         {DeviceKind::kJoystick, "Stick"},
                                         {DeviceKind::kOther, "Pedals"},
                                         {DeviceKind::kKeyboard, "Second keys"}});
  }
};

// Finding a joystick fills its instance record and flag, yet the device pointer stays null; code
// that uses the joystick must test the pointer, not joystickFound.
TEST_F(TwoKeyboards, TheKeyboardListedLastIsUsedAndTheJoystickIsNotOpened) {
  EXPECT_TRUE(initialized_);
  EXPECT_STREQ(TheDirectInput->keyboardInstance.tszInstanceName, "Second keys");
  EXPECT_EQ(TheDirectInput->joystickFound, 1);
  EXPECT_STREQ(TheDirectInput->joystickInstance.tszInstanceName, "Stick");
  EXPECT_EQ(TheDirectInput->joystick, nullptr);
  EXPECT_NE(capture_.text().find("Found: Pedals (Type: Other)\n"), std::string::npos);
  EXPECT_NE(capture_.text().find("Found: Stick (Type: Joystick)\n"), std::string::npos);
}

class NoDevices : public InputObjects {
  void SetUpAttachedDevices() override { platform::input::SetAttachedDevices({}); }
};

// Initialisation succeeds with nothing attached, so a true result does not promise that keyboard
// or mouse is non-null.
TEST_F(NoDevices, MissingDevicesAreSkippedAndNeverRead) {
  EXPECT_TRUE(initialized_);
  EXPECT_EQ(TheDirectInput->keyboard, nullptr);
  EXPECT_EQ(TheDirectInput->mouse, nullptr);
  // A lambda without captures can reach a static local but not an ordinary one. Being static, the
  // counter outlives the test body, so it is zeroed on each run.
  static int gammaCalls;
  gammaCalls = 0;
  GammaHooks hooks;
  hooks.setGamma = [](float) { ++gammaCalls; };
  SetGammaHooks(hooks);
  InjectKey(DIK_MINUS, true);
  Frame();
  EXPECT_EQ(gammaCalls, 0);  // no hot keys without a keyboard or a mouse
}

// A key tapped within one frame is pressed, and held for that frame in the
// state the screens read, so that a quick tap is not lost; the next frame
// has it up.
TEST_F(DirectInputClassTest, KeyPressedAndReleasedBetweenFramesIsPressedAndHeldForThatFrame) {
  InjectKey(DIK_RETURN, true);
  InjectKey(DIK_RETURN, false);
  // Update() without the rest of Frame(), so that WasPressed can still be read on the next line.
  TheDirectInput->Update(0.035f);
  EXPECT_TRUE(Keys().WasPressed(DIK_RETURN));
  // The two views differ on purpose: the key record follows the last event, which is the release,
  // while keyState keeps the tap visible as 0x80, DirectInput's key-down bit.
  EXPECT_FALSE(Keys().GetKey(DIK_RETURN).down);
  EXPECT_EQ(TheDirectInput->keyState[DIK_RETURN], 0x80);
  Frame();
  EXPECT_EQ(TheDirectInput->keyState[DIK_RETURN], 0);

  InjectKey(DIK_W, true);
  Frame();
  EXPECT_EQ(TheDirectInput->keyState[DIK_W], 0x80);
  EXPECT_TRUE(Keys().GetKey(DIK_W).down);
  EXPECT_FALSE(Keys().WasPressed(DIK_W));  // the frame is over
}

// Forty presses in one frame overrun the 32-event limit. Key 32 is both pressed and down; key 33
// reads down in keyState but has no press record, because the state does not depend on the event
// list.
TEST_F(DirectInputClassTest, MoreThan32KeyEventsApplyTheFirst32) {
  for (int key = 1; key <= 40; ++key) InjectKey(static_cast<uint8_t>(key), true);
  TheDirectInput->Update(0.035f);
  EXPECT_EQ(TheDirectInput->keyEventCount, 32u);
  for (int key = 1; key <= 40; ++key) {
    EXPECT_EQ(Keys().WasPressed(key), key <= 32) << key;
    EXPECT_EQ(TheDirectInput->keyState[key], 0x80) << key;  // the state has them all
  }
}

// A click within one frame reaches the game: the button down for that
// frame, up for the next.
TEST_F(DirectInputClassTest, AClickWithinOneFrameIsSeenForThatFrame) {
  InjectMouseButton(0, true);
  InjectMouseButton(0, false);
  Frame();
  EXPECT_TRUE(TheDirectInput->IsMouseButtonDown(0));
  // The press count is still there after Frame(), unlike the key press records, and lasts until
  // the next frame counts afresh.
  EXPECT_EQ(TheDirectInput->CountButtonPresses(0), 1);
  Frame();
  EXPECT_FALSE(TheDirectInput->IsMouseButtonDown(0));
}

TEST_F(DirectInputClassTest, InTheBackgroundKeysReadUpAndTheMouseKeepsItsState) {
  InjectKey(DIK_A, true);
  InjectMouseButton(0, true);
  MoveCursor(300, 200);
  Frame();
  // These are ASSERTs because the zeros expected below would prove nothing if the key had never
  // read as down.
  ASSERT_EQ(TheDirectInput->keyState[DIK_A], 0x80);
  ASSERT_TRUE(TheDirectInput->IsMouseButtonDown(0));
  EXPECT_EQ(TheDirectInput->CountButtonPresses(0), 1);

  platform::input::SetForeground(false);
  MoveCursor(900, 700);
  InjectKey(DIK_S, true);
  Frame();
  // A was never released and S went down in the background, yet both must read up, along with the
  // rest of the array.
  for (uint8_t byte : TheDirectInput->keyState) EXPECT_EQ(byte, 0);
  EXPECT_TRUE(TheDirectInput->IsMouseButtonDown(0));
  EXPECT_EQ(TheDirectInput->cursorX, 300);
  EXPECT_EQ(TheDirectInput->cursorY, 200);
  // The press of the earlier frame does not count again.
  EXPECT_EQ(TheDirectInput->CountButtonPresses(0), 0);
  EXPECT_FALSE(Keys().WasPressed(DIK_S));
}

TEST_F(DirectInputClassTest, CursorIsWindowRelativeAndButtonsAreCounted) {
  MoveCursor(10, 20);
  InjectMouseButton(0, true);
  InjectMouseButton(0, false);
  // Down, up, down within one frame makes two presses and leaves the button down, so the count and
  // the state are checked apart.
  InjectMouseButton(0, true);
  InjectMouseButton(2, true);
  TheDirectInput->Update(0.035f);
  EXPECT_EQ(TheDirectInput->cursorX, 10);
  EXPECT_EQ(TheDirectInput->cursorY, 20);
  EXPECT_EQ(TheDirectInput->CountButtonPresses(0), 2);
  EXPECT_EQ(TheDirectInput->CountButtonPresses(2), 1);
  EXPECT_EQ(TheDirectInput->CountButtonPresses(1), 0);
  EXPECT_TRUE(TheDirectInput->IsMouseButtonDown(0));
  EXPECT_TRUE(TheDirectInput->IsMouseButtonDown(2));
  EXPECT_TRUE(Buttons().WasPressed(0));
  EXPECT_FALSE(Buttons().IsDown(2));  // only the left and right buttons have records
  // An index outside the button range answers "up" and 0 instead of failing, so callers get a
  // harmless result for a bad button number.
  for (int32_t bad : {-1, 8, 1000}) {
    EXPECT_FALSE(TheDirectInput->IsMouseButtonDown(bad));
    EXPECT_EQ(TheDirectInput->CountButtonPresses(bad), 0);
  }
}

class RightDrag : public InputObjects {
 protected:
  // battleLoaded_ is static and one test turns it off, so it is set again here for whichever test
  // runs next.
  void SetUp() override {
    InputObjects::SetUp();
    battleLoaded_ = true;
    BattleScreenHooks hooks;
    hooks.battleOrMapScreenLoaded = [] { return battleLoaded_; };
    SetBattleScreenHooks(hooks);
  }
  static inline bool battleLoaded_ = true;
};

TEST_F(RightDrag, DeltasAreASeventhOfTheMovementAndBigJumpsCountZero) {
  MoveCursor(600, 400);
  InjectMouseButton(1, true);
  // This frame sets the starting point: the next deltas are measured from 600, 400.
  Frame();
  EXPECT_TRUE(Buttons().IsDown(1));
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaX, 0.0f);

  // A delta is the old position minus the new, times a seventh: 600 - 586 = 14 gives 2, and 400 -
  // 407 = -7 gives -1. Moving left is therefore positive on x.
  MoveCursor(586, 407);
  Frame();
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaX, 14 * 0.14285715f);
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaY, -7 * 0.14285715f);

  // The axes are judged separately: y still yields 407 - 400 = 7. The rejected jump also becomes
  // the new starting point, as the next step is measured from 886.
  MoveCursor(886, 400);  // 300 to the right: no drag on x
  Frame();
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaX, 0.0f);
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaY, 7 * 0.14285715f);

  MoveCursor(587, 699);  // 299 back: still a drag
  Frame();
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaX, 299 * 0.14285715f);
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaY, -299 * 0.14285715f);

  InjectMouseButton(1, false);
  // With the button still down this would give 587 - 500 = 87 sevenths on x; the old value shows
  // that nothing is recomputed.
  MoveCursor(500, 300);
  Frame();
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaX, 299 * 0.14285715f);  // kept while the button is up
}

TEST_F(RightDrag, TheCursorIsKeptInsideTheWindowWhileDragging) {
  InjectMouseButton(1, true);
  // While dragging, the reported cursor is limited to 0..1020 on x and 2..764 on y. So 2000, 1
  // becomes 1020, 2, and 512, 384 passes through unchanged.
  struct Case {
    int x, y, wantX, wantY;
  } cases[] = {{1023, 767, 1020, 764}, {-50, 0, 0, 2}, {2000, 1, 1020, 2}, {512, 384, 512, 384}};
  for (const Case& c : cases) {
    MoveCursor(c.x, c.y);
    Frame();
    EXPECT_EQ(TheDirectInput->cursorX, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(TheDirectInput->cursorY, c.wantY) << c.x << "," << c.y;
  }
  POINT real{};
  // GetCursorPos answers in screen coordinates, hence the window's left edge is added to the 512
  // of the last case.
  GetCursorPos(&real);
  EXPECT_EQ(real.x, kLeft + 512);  // the real cursor is never moved
}

TEST_F(RightDrag, OverAMenuScreenNothingIsClampedOrDragged) {
  // The hook reads the flag when it is called, so changing it after SetUp is enough.
  battleLoaded_ = false;
  MoveCursor(600, 400);
  InjectMouseButton(1, true);
  Frame();
  MoveCursor(1023, 767);
  Frame();
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaX, 0.0f);
  EXPECT_FLOAT_EQ(TheDirectInput->dragDeltaY, 0.0f);
  // The same position reads 1020, 764 when a battle is loaded.
  EXPECT_EQ(TheDirectInput->cursorX, 1023);
  EXPECT_EQ(TheDirectInput->cursorY, 767);
}

class HotKeys : public InputObjects {
 protected:
  // Starts every hot key test on screen 13, where the battle keys work, with the chat line closed
  // and the reveal flag off. The flags and the gamma list are static and would otherwise carry
  // over from the previous test.
  void SetUp() override {
    InputObjects::SetUp();
    CurrentScreenId = 13;
    typing_ = false;
    App_RevealAll = false;
    gammaCalls_.clear();
    BattleScreenHooks screens;
    screens.chatLineOpen = [] { return typing_; };
    SetBattleScreenHooks(screens);
    // SetGamma as the world will do it: clamp, store, (apply).
    GammaHooks gamma;
    gamma.setGamma = [](float value) {
      // The raw request is recorded before clamping, so a test can see a value such as 1.129 that
      // DisplayGamma never holds.
      gammaCalls_.push_back(value);
      DisplayGamma = std::clamp(value, 0.0f, 0.999f);
    };
    SetGammaHooks(gamma);
  }
  // The second frame lets the release be seen; without it the next Tap of the same key would look
  // like one long press.
  void Tap(uint8_t key) {
    InjectKey(key, true);
    Frame();
    InjectKey(key, false);
    Frame();
  }
  static inline bool typing_ = false;
  static inline std::vector<float> gammaCalls_;
};

TEST_F(HotKeys, LSwitchesTheViewDistanceOncePerPress) {
  InjectKey(DIK_L, true);
  Frame();
  // The values are squared distances: 5625 is 75 squared and 100 is 10 squared. The starting 225
  // is neither, so the first press goes to 5625 and later ones alternate.
  EXPECT_FLOAT_EQ(ElementViewDistanceSq, 5625.0f);
  Frame();
  Frame();  // still held: no second switch
  EXPECT_FLOAT_EQ(ElementViewDistanceSq, 5625.0f);
  InjectKey(DIK_L, false);
  Frame();
  Tap(DIK_L);
  EXPECT_FLOAT_EQ(ElementViewDistanceSq, 100.0f);
  Tap(DIK_L);
  EXPECT_FLOAT_EQ(ElementViewDistanceSq, 5625.0f);
}

TEST_F(HotKeys, LActsOnlyOnTheBattleScreenAndNotWhileTyping) {
  CurrentScreenId = 8;
  Tap(DIK_L);
  EXPECT_FLOAT_EQ(ElementViewDistanceSq, 225.0f);
  CurrentScreenId = 13;
  typing_ = true;
  Tap(DIK_L);
  EXPECT_FLOAT_EQ(ElementViewDistanceSq, 225.0f);
}

TEST_F(HotKeys, F12SwitchesEveryUnitShownOncePerPress) {
  InjectKey(DIK_F12, true);
  Frame();
  EXPECT_TRUE(App_RevealAll);
  Frame();  // still held: no second switch
  EXPECT_TRUE(App_RevealAll);
  InjectKey(DIK_F12, false);
  Frame();
  Tap(DIK_F12);
  EXPECT_FALSE(App_RevealAll);
}

TEST_F(HotKeys, F12ActsOnlyOnTheBattleScreenWithTheChatLineClosed) {
  CurrentScreenId = 8;
  Tap(DIK_F12);
  EXPECT_FALSE(App_RevealAll);
  CurrentScreenId = 13;
  typing_ = true;
  Tap(DIK_F12);
  EXPECT_FALSE(App_RevealAll);
  typing_ = false;
  // The same key now works, which shows that the screen and the chat line held it back before.
  Tap(DIK_F12);
  EXPECT_TRUE(App_RevealAll);
  // Cleared by hand because the flag is global and the fixtures other than HotKeys do not reset it
  // here.
  App_RevealAll = false;
}

TEST_F(HotKeys, SpaceShowsEveryMarkerWhileHeld) {
  InjectKey(DIK_SPACE, true);
  Frame();
  EXPECT_EQ(ShowAllOrderMarkers, 1);
  Frame();
  EXPECT_EQ(ShowAllOrderMarkers, 1);
  InjectKey(DIK_SPACE, false);
  Frame();
  EXPECT_EQ(ShowAllOrderMarkers, 0);
}

TEST_F(HotKeys, SpaceWhileTypingShowsNothingAndItsReleaseAlwaysHides) {
  typing_ = true;
  InjectKey(DIK_SPACE, true);
  Frame();
  EXPECT_EQ(ShowAllOrderMarkers, 0);
  typing_ = false;
  // Closing the chat line under a held key must not count as a new press; the markers wait for the
  // next one.
  Frame();  // still the same press
  EXPECT_EQ(ShowAllOrderMarkers, 0);
  InjectKey(DIK_SPACE, false);
  Frame();

  InjectKey(DIK_SPACE, true);
  Frame();
  ASSERT_EQ(ShowAllOrderMarkers, 1);
  // The chat line opens while the key is held. If the release were ignored as typing, the markers
  // would stay on.
  typing_ = true;
  InjectKey(DIK_SPACE, false);
  Frame();
  EXPECT_EQ(ShowAllOrderMarkers, 0);
}

TEST_F(HotKeys, GammaFallsThenRisesWhenBothKeysAreHeld) {
  CurrentScreenId = 8;  // the brightness keys work on every screen
  InjectKey(DIK_MINUS, true);
  InjectKey(DIK_ADD, true);
  Frame(0.5f);
  ASSERT_EQ(gammaCalls_.size(), 2u);
  // Half a second at 0.13 per second is 0.065: the minus key asks for 0.435 first, and the plus
  // key then starts from that stored value and returns to 0.5.
  EXPECT_FLOAT_EQ(gammaCalls_[0], 0.5f - 0.5f * 0.13f);
  EXPECT_FLOAT_EQ(gammaCalls_[1], 0.5f - 0.5f * 0.13f + 0.5f * 0.13f);
}

// Each step asks for the brightness SetGamma stored last (clamped by the
// world) moved by the step, not for the previous request moved again: held
// at the top, every request is 0.999 + 0.13, at the bottom 0 - 0.13.
TEST_F(HotKeys, GammaStepsFromTheStoredBrightness) {
  InjectKey(DIK_ADD, true);
  for (int i = 0; i < 6; ++i) Frame(1.0f);
  ASSERT_EQ(gammaCalls_.size(), 6u);
  EXPECT_FLOAT_EQ(gammaCalls_[0], 0.5f + 0.13f);
  // The stored value goes 0.63, 0.76, 0.89, then 1.02 is clamped to 0.999, so the fifth request is
  // the first one made from the top.
  EXPECT_FLOAT_EQ(gammaCalls_[4], 0.999f + 0.13f);
  EXPECT_FLOAT_EQ(gammaCalls_[5], 0.999f + 0.13f);
  InjectKey(DIK_ADD, false);
  InjectKey(DIK_SUBTRACT, true);
  // Seven steps take 0.999 down to 0.089, the eighth request is clamped to 0, and the ninth and
  // tenth both ask for -0.13.
  for (int i = 0; i < 10; ++i) Frame(1.0f);
  EXPECT_FLOAT_EQ(gammaCalls_.back(), -0.13f);
  EXPECT_FLOAT_EQ(gammaCalls_[gammaCalls_.size() - 2], -0.13f);
}

TEST_F(HotKeys, NoGammaWhileTyping) {
  typing_ = true;
  InjectKey(DIK_EQUALS, true);
  Frame();
  EXPECT_TRUE(gammaCalls_.empty());
}

}  // namespace
