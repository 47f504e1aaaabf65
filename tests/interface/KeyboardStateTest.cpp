/*
 * Checks the records that hold one frame of keyboard and mouse input. Press sets a down state that
 * lasts until Release and a pressed mark that lasts until NewFrame, which also empties the typed
 * text. InputClass makes both records in Create and starts their next frame in Update.
 * KeyEventFlag is a global that outlives the records, so tests that check for key events zero it
 * first.
 */
#include <gtest/gtest.h>

#include "core/Cp1252.h"
#include "interface/InputClass.h"
#include "interface/KeyboardState.h"
#include "interface/MouseButtonState.h"

namespace {

TEST(KeyboardState, PressMarksDownAndPressedUntilTheNextFrame) {
  KeyboardState keys;
  KeyEventFlag = 0;
  keys.Press(28);
  EXPECT_TRUE(keys.GetKey(28).down);
  EXPECT_TRUE(keys.WasPressed(28));
  EXPECT_TRUE(keys.HasKeyEvent());
  keys.NewFrame();
  EXPECT_TRUE(keys.GetKey(28).down);
  EXPECT_FALSE(keys.WasPressed(28));
  EXPECT_FALSE(keys.HasKeyEvent());
  keys.Release(28);
  EXPECT_FALSE(keys.GetKey(28).down);
  EXPECT_FALSE(keys.HasKeyEvent());  // a release is no key event
}

// A quick tap that begins and ends between two frames must still be noticed, so Release leaves the
// pressed mark alone.
TEST(KeyboardState, PressAndReleaseInOneFrameLeavesPressedButNotDown) {
  KeyboardState keys;
  keys.Press(57);
  keys.Release(57);
  EXPECT_FALSE(keys.GetKey(57).down);
  EXPECT_TRUE(keys.WasPressed(57));
}

TEST(KeyboardState, KeyCodesOutsideTheTableAreIgnored) {
  KeyboardState keys;
  KeyEventFlag = 0;
  // 256 is the first code past the table, whose last entry is 255. The queries must turn down
  // these codes as well as Press and Release.
  for (int32_t key : {-1, 256, 1 << 30, INT32_MIN}) {
    keys.Press(key);
    keys.Release(key);
    EXPECT_FALSE(keys.WasPressed(key));
    EXPECT_FALSE(keys.GetKey(key).down);
  }
  EXPECT_EQ(KeyEventFlag, 0);
  keys.Press(255);
  EXPECT_TRUE(keys.WasPressed(255));
}

TEST(KeyboardState, TypedTextKeepsCodePage1252CharactersForOneFrame) {
  KeyboardState keys;
  KeyEventFlag = 0;
  // The window procedure converts each WM_CHAR byte through the code page.
  for (uint8_t byte : {uint8_t('A'), uint8_t(0xE9), uint8_t(0x80), uint8_t(8)}) {
    keys.AddTypedChar(cp1252::ToUnicode(byte));
  }
  EXPECT_TRUE(keys.HasKeyEvent());
  EXPECT_EQ(keys.GetTypedText(), String(u"A\u00E9\u20AC\b"));
  // Converting back gives the original bytes: 0x80 became U+20AC and returns as 0x80.
  EXPECT_STREQ(keys.GetTypedText().GetNarrow(), "A\xE9\x80\b");
  keys.NewFrame();
  EXPECT_TRUE(keys.GetTypedText().IsEmpty());
  EXPECT_FALSE(keys.HasKeyEvent());
}

TEST(KeyboardState, AFloodOfCharactersStopsAtTheLimit) {
  KeyboardState keys;
  for (int i = 0; i < 1000; ++i) keys.AddTypedChar(u'x');
  EXPECT_EQ(keys.GetTypedText().GetLength(), KeyboardState::kMaxTypedChars);
  // A new frame makes room again, so the next character is accepted and stands alone.
  keys.NewFrame();
  keys.AddTypedChar(u'y');
  EXPECT_EQ(keys.GetTypedText(), String("y"));
}

TEST(MouseButtonState, FourButtonsWithDownAndPressed) {
  MouseButtonState buttons;
  buttons.Press(1);
  EXPECT_TRUE(buttons.IsDown(1));
  EXPECT_TRUE(buttons.WasPressed(1));
  buttons.NewFrame();
  EXPECT_TRUE(buttons.IsDown(1));
  EXPECT_FALSE(buttons.WasPressed(1));
  buttons.Release(1);
  EXPECT_FALSE(buttons.IsDown(1));
  buttons.Press(3);
  EXPECT_TRUE(buttons.IsDown(3));
  // Valid buttons are 0 to 3, so 4 is the first one past the end.
  for (int32_t button : {-1, 4, 100}) {
    buttons.Press(button);
    EXPECT_FALSE(buttons.IsDown(button));
    EXPECT_FALSE(buttons.WasPressed(button));
  }
}

TEST(InputClass, OwnsTheRecordsAndStartsEachFrame) {
  InputClass input;
  EXPECT_EQ(input.Priority(), -4000);
  EXPECT_STREQ(input.Name(), "InputController");
  EXPECT_EQ(input.GetKeyboardState(), nullptr);
  // The records don't exist before Create, so Update has to cope with null pointers here.
  input.Update(0.035f);  // harmless without records
  ASSERT_TRUE(input.Create());
  input.GetKeyboardState()->Press(1);
  input.GetKeyboardState()->AddTypedChar(u'a');
  input.GetMouseButtonState()->Press(0);
  input.Update(0.035f);
  EXPECT_FALSE(input.GetKeyboardState()->WasPressed(1));
  EXPECT_TRUE(input.GetKeyboardState()->GetKey(1).down);
  EXPECT_TRUE(input.GetKeyboardState()->GetTypedText().IsEmpty());
  EXPECT_FALSE(input.GetMouseButtonState()->WasPressed(0));
  EXPECT_TRUE(input.GetMouseButtonState()->IsDown(0));
}

}  // namespace
