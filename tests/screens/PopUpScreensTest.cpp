// The message box, the save pop-up, the escape pop-up and the briefing
// pop-up, pushed over a screen and answered with the mouse and the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFlowSupport.h"
#include "interface/MouseCursorClass.h"
#include "screens/BriefingTextScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/SavePopupScreen.h"

namespace {

using screens_test::ScreenFlowTest;

// The button the message box shows, whichever it is.
constexpr int32_t kBoxButtonX = 512;
// The point (512, 437) lies inside the rectangle 503..521 by 428..447 that the OK and Cancel
// buttons share, so one click position serves both button styles.
constexpr int32_t kBoxButtonY = 437;

// The box and the save pop-up are given plain function pointers, which carry no context, so the
// callbacks log into this global. It outlives a test, and the fixture must clear it.
std::vector<std::string> g_calls;
void OkCalled() { g_calls.push_back("ok"); }
void CancelCalled() { g_calls.push_back("cancel"); }
// An OK function that asks for a second box at once.
void OkShowsAnother() {
  g_calls.push_back("ok");
  // This request arrives while the first box is still open and is expected to be dropped. Were it
  // accepted, a box would still be open after the click.
  MessageBoxScreen::Show(String("second"), MessageBoxScreen::kStyleOk, &OkCalled, nullptr);
}

// Base of the tests here. A plain log window lies at the bottom of the stack, so finding it on top
// again proves that a pop-up has closed and left nothing else behind.
class PopUpTest : public ScreenFlowTest {
 protected:
  PopUpTest() : below_("below", 0x18, nullptr) {
    g_calls.clear();
    stack_.Push(&below_);
  }
  screen_test::LogWindow below_;
};

// One style of the message box with what it must show. The calls are the whole expected log, so an
// extra or repeated callback fails the case as well as a missing one.
struct BoxCase {
  const char* name;
  int32_t style;
  const char* frame;
  bool okShown;
  bool cancelShown;
  std::vector<std::string> calls;  // after a click on the button's place
};

TEST_F(PopUpTest, TheStyleChoosesTheFrameAndTheOneButton) {
  // The style is a set of bits: 1 asks for OK and 2 for Cancel. With both set, as in style 3, OK
  // wins and the Cancel function is not reached; with 0 there is no button to click.
  const BoxCase cases[] = {
      {"OK", 1, "Common\\OK_Window_TAVO.bmp", true, false, {"ok"}},
      {"Cancel only: the OK function is never called", 2, "Common\\Cancel_Window_TAVO.bmp", false, true, {"cancel"}},
      {"both bits: OK only", 3, "Common\\OK_Window_TAVO.bmp", true, false, {"ok"}},
      {"no button", 0, "Common\\Plain_Window_TAVO.bmp", false, false, {}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_calls.clear();
    MessageBoxScreen::Show(String("Text"), c.style, &OkCalled, &CancelCalled);
    ASSERT_TRUE(MessageBoxScreen::IsOpen());
    ASSERT_EQ(Top(), &TheMessageBoxScreen);
    EXPECT_EQ(String(TheMessageBoxScreen.GetBitmap(0)->fileName), String(c.frame));
    const TQ_UI::Gadget* ok = TheMessageBoxScreen.GetGadget(MessageBoxScreen::kOkButton);
    const TQ_UI::Gadget* cancel = TheMessageBoxScreen.GetGadget(MessageBoxScreen::kCancelButton);
    // A button counts as shown when it is both visible and enabled, so either a hidden or a
    // disabled one satisfies a case that expects none.
    EXPECT_EQ(!ok->hidden && ok->enabled, c.okShown);
    EXPECT_EQ(!cancel->hidden && cancel->enabled, c.cancelShown);
    // The cursor flag 0x10 goes with having a button: styles 1, 2 and 3 set it, while the notice
    // of style 0 leaves it clear.
    EXPECT_EQ(TheMessageBoxScreen.style & GameWindowClass::StyleShowsCursor, c.style ? 0x10u : 0u);
    Click(kBoxButtonX, kBoxButtonY);
    EXPECT_EQ(g_calls, c.calls);
    // A box with a button has closed in the update that followed the click.
    EXPECT_EQ(MessageBoxScreen::IsOpen(), c.style == 0);
    // For the three styles with a button the box is already closed, and this call must do no harm.
    // For style 0 it takes the notice down, without which the next case's request would be
    // ignored.
    MessageBoxScreen::CloseIfOpen();
    EXPECT_FALSE(MessageBoxScreen::IsOpen());
    EXPECT_EQ(Top(), &below_);
  }
}

// The box's frame, text and buttons at their rectangles: both buttons share
// one place, and only the style's own is enabled.
TEST_F(PopUpTest, TheBoxControlsStandAtTheirRectangles) {
  for (const int32_t style : {MessageBoxScreen::kStyleOk, MessageBoxScreen::kStyleCancel}) {
    SCOPED_TRACE(style);
    MessageBoxScreen::Show(String("Text"), style, &OkCalled, &CancelCalled);
    ASSERT_TRUE(MessageBoxScreen::IsOpen());
    EXPECT_EQ(screen_test::RectText(TheMessageBoxScreen.GetBitmap(0)->positionRect),
              screen_test::RectText({387, 309, 637, 459}));
    const bool ok = style == MessageBoxScreen::kStyleOk;
    // The fourth value of a row tells whether the control is enabled. The two button rows take
    // opposite values from the style, and row 0, the text, leaves it at its default.
    screen_test::ExpectControlTable(TheMessageBoxScreen, {
                                                             {0, {{406, 329, 618, 414}}},
                                                             {1, {{503, 428, 521, 447}}, {}, ok},
                                                             {2, {{503, 428, 521, 447}}, {}, !ok},
                                                         });
    MessageBoxScreen::CloseIfOpen();
  }
}

// The save and escape pop-ups' frames and controls at their rectangles, the
// small button picture in the pressed slot alone; the save pop-up's confirm
// button waits for a name.
TEST_F(PopUpTest, TheSaveAndEscapePopUpsControlsStandAtTheirRectangles) {
  // Expected picture slots of the small buttons: slot 1 and no other. The name field's row gives
  // no pictures.
  const std::vector<int32_t> pressed{1};
  struct PopUp {
    const char* name;
    GameWindowClass* window;
    RECT frame;
    std::vector<screen_test::ControlRow> table;
  };
  const PopUp popUps[] = {
      {"save",
       &TheSavePopupScreen,
       {337, 319, 688, 449},
       {
           {.index = 0, .rects = {{401, 412, 419, 431}}, .pictures = pressed},
           {.index = 1, .rects = {{572, 412, 590, 431}}, .enabled = false, .pictures = pressed},
           {.index = 2, .rects = {{369, 370, 652, 387}}},
       }},
      {"escape",
       &TheEscapePopUpScreen,
       {412, 284, 612, 384},
       {
           {.index = 0, .rects = {{458, 337, 476, 356}}, .pictures = pressed},
           {.index = 1, .rects = {{542, 337, 560, 356}}, .pictures = pressed},
       }},
  };
  // The pop-up is a global that keeps its name between tests. It must be emptied before the push,
  // because the save table expects the confirm button disabled.
  TheSavePopupScreen.saveName = String("");
  for (const PopUp& p : popUps) {
    SCOPED_TRACE(p.name);
    stack_.Push(p.window);
    ASSERT_EQ(Top(), p.window);
    EXPECT_EQ(screen_test::RectText(p.window->GetBitmap(0)->positionRect), screen_test::RectText(p.frame));
    screen_test::ExpectControlTable(*p.window, p.table);
    // Taken off directly, with no button pressed, so that the next window is again pushed straight
    // over the log window.
    stack_.Remove(p.window);
  }
}

TEST_F(PopUpTest, TheBoxTakesTheInputAndClosesTheFrameAfterTheClick) {
  MessageBoxScreen::Show(String("Text"), MessageBoxScreen::kStyleOk, &OkCalled, nullptr);
  rig_.MoveMouse(kBoxButtonX, kBoxButtonY);
  Frame();
  rig_.SetButton(0, true);
  Frame();
  rig_.SetButton(0, false);
  // Input is dispatched without the update that a whole frame would add, which lets the test look
  // at the box between the two steps.
  stack_.DispatchInput(screens_test::kStep);
  // The release of the button records choice 1 at once, but the box stays on the stack until its
  // update. Code run by the click therefore still finds the box open.
  EXPECT_EQ(TheMessageBoxScreen.choice, 1);
  EXPECT_TRUE(MessageBoxScreen::IsOpen());
  stack_.Update(screens_test::kStep);
  EXPECT_FALSE(MessageBoxScreen::IsOpen());
  // A second click in the same place reaches the window below, not a box.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ok"}));
}

TEST_F(PopUpTest, ASecondRequestWhileOpenIsIgnored) {
  MessageBoxScreen::Show(String("first"), MessageBoxScreen::kStyleOk, &OkShowsAnother, nullptr);
  // If this request replaced the first, the text would read "ignored" and the click below would
  // log "cancel" instead of "ok".
  MessageBoxScreen::Show(String("ignored"), MessageBoxScreen::kStyleCancel, &CancelCalled, &CancelCalled);
  EXPECT_EQ(TheMessageBoxScreen.messageText, String("first"));
  // The OK function's own request comes while this box is still open.
  Click(kBoxButtonX, kBoxButtonY);
  // One "ok" shows that the first box's function ran, and the closed box after it shows that the
  // request made inside that function was dropped, not queued.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ok"}));
  EXPECT_FALSE(MessageBoxScreen::IsOpen());
  // A double click in one opening calls the function once.
  MessageBoxScreen::Show(String("again"), MessageBoxScreen::kStyleOk, &OkCalled, nullptr);
  rig_.MoveMouse(kBoxButtonX, kBoxButtonY);
  Frame();
  // Press, release, press, release, all through input dispatch with no update between, so the box
  // has no chance to close and the second click lands on it while it is still open.
  rig_.SetButton(0, true);
  stack_.DispatchInput(screens_test::kStep);
  rig_.SetButton(0, false);
  stack_.DispatchInput(screens_test::kStep);
  rig_.SetButton(0, true);
  stack_.DispatchInput(screens_test::kStep);
  rig_.SetButton(0, false);
  stack_.DispatchInput(screens_test::kStep);
  // The first "ok" comes from the earlier opening and the second from this one. A double click
  // that counted twice would have logged three.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ok", "ok"}));
}

TEST_F(PopUpTest, ANoticeTakenDownOutsideTheWalksMakesRoomForTheNextBox) {
  MessageBoxScreen::Show(String("Waiting"), MessageBoxScreen::kStyleNone, nullptr, nullptr);
  Frames(40);
  EXPECT_TRUE(MessageBoxScreen::IsOpen()) << "a notice never closes by itself";
  // A network handler between frames: the notice down, a new box up.
  MessageBoxScreen::CloseIfOpen();
  // No frame runs between the close and this request. The close has to take effect at once, since
  // a box that was still open would make the new request be ignored.
  MessageBoxScreen::Show(String("The client has left the game."), MessageBoxScreen::kStyleOk, &OkCalled, nullptr);
  ASSERT_TRUE(MessageBoxScreen::IsOpen());
  EXPECT_EQ(TheMessageBoxScreen.messageText, String("The client has left the game."));
  Click(kBoxButtonX, kBoxButtonY);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"ok"}));
}

// ---- The save pop-up ----

void Confirmed() { g_calls.push_back(TheSavePopupScreen.saveName.GetNarrow()); }

TEST_F(PopUpTest, TheSaveNameTakesNineteenLettersDigitsAndSpaces) {
  TheSavePopupScreen.saveName = String("");
  // The function is set before the push, and it has to be set for each opening because a
  // confirmation clears it.
  TheSavePopupScreen.onConfirm = &Confirmed;
  stack_.Push(&TheSavePopupScreen);
  auto* field = static_cast<TQ_UI::TextEdit*>(TheSavePopupScreen.GetGadget(SavePopupScreen::kNameField));
  TQ_UI::Gadget* confirm = TheSavePopupScreen.GetGadget(SavePopupScreen::kConfirmButton);
  EXPECT_FALSE(confirm->enabled) << "an empty name cannot be confirmed";
  Type(u"Alpha-1_/x");
  // The hyphen, the underscore and the slash are dropped one by one and the letters around them
  // stay, which leaves 7 characters.
  EXPECT_EQ(field->GetText(), String("Alpha1x"));
  Frame();
  EXPECT_TRUE(confirm->enabled);
  Type(u" 23456789ABCDEFGHIJ");
  // The 7 characters already there leave room for 12 of the 19 typed: the space, the eight digits
  // and "ABC". The rest, "DEFGHIJ", is refused without disturbing what was accepted.
  EXPECT_EQ(field->GetText().GetLength(), 19u);
  EXPECT_EQ(field->GetText(), String("Alpha1x 23456789ABC"));
  // Deleting the whole name disables the confirm button on the next frame.
  Type(std::u16string(19, u'\b'));
  EXPECT_TRUE(field->GetText().IsEmpty());
  Frame();
  EXPECT_FALSE(confirm->enabled);
  Type(u"Q");
  Frame();
  EXPECT_TRUE(confirm->enabled);
  Type(u"uick");
  // The middle of the confirm button, whose rectangle is 572..590 by 412..431.
  Click(581, 421);
  // The callback logs the stored name rather than the field's text, so "Quick" here proves that
  // the name was stored before the function was called.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Quick"}));
  EXPECT_EQ(TheSavePopupScreen.saveName, String("Quick"));
  EXPECT_EQ(Top(), &below_);
  // The function is cleared once used, so a later opening does not call it again by accident.
  EXPECT_EQ(TheSavePopupScreen.onConfirm, nullptr);
}

TEST_F(PopUpTest, CancellingTheSavePopUpKeepsTheName) {
  TheSavePopupScreen.saveName = String("Old");
  TheSavePopupScreen.onConfirm = &Confirmed;
  stack_.Push(&TheSavePopupScreen);
  Frame();
  // A name left from earlier fills the field on opening, so the button is enabled without typing.
  EXPECT_TRUE(TheSavePopupScreen.GetGadget(SavePopupScreen::kConfirmButton)->enabled);
  Type(u"er");
  Click(410, 421);
  EXPECT_EQ(TheSavePopupScreen.choice, 0);
  EXPECT_TRUE(g_calls.empty());
  // Typing changes the field alone; the stored name is written on confirmation. Cancelling
  // therefore leaves "Old" although "er" was typed.
  EXPECT_EQ(TheSavePopupScreen.saveName, String("Old"));
  EXPECT_EQ(Top(), &below_);
}

TEST_F(PopUpTest, TheEscapePopUpClosesOnEitherButtonOrEscape) {
  stack_.Push(&TheEscapePopUpScreen);
  // Key code 1 is Escape, sent without a character. It gives the same choice, 0, as the first
  // button.
  Type(u"", {1});
  EXPECT_EQ(TheEscapePopUpScreen.choice, 0);
  Frame();
  EXPECT_EQ(Top(), &below_);
  stack_.Push(&TheEscapePopUpScreen);
  // The same global window is pushed a second time, so opening has to reset the choice to -1.
  // Otherwise the 0 from the Escape key would still be there.
  EXPECT_EQ(TheEscapePopUpScreen.choice, -1);
  Click(551, 346);
  EXPECT_EQ(TheEscapePopUpScreen.choice, 1);
  EXPECT_EQ(Top(), &below_);
}

// ---- The briefing pop-up ----

// The briefing pop-up's controls at their rectangles.
TEST_F(PopUpTest, TheBriefingControlsStandAtTheirRectangles) {
  stack_.Push(&TheBriefingTextScreen);
  // Controls 5 to 7 repeat 2 to 4, a text field with its up and down buttons, 228 pixels lower:
  // the field's top goes from 189 to 417.
  screen_test::ExpectControlTable(TheBriefingTextScreen, {
                                                             {0, {{584, 601, 602, 620}}},
                                                             {1, {{699, 601, 717, 620}}},
                                                             {2, {{262, 189, 784, 348}}},
                                                             {3, {{223, 154, 244, 189}}},
                                                             {4, {{223, 189, 244, 224}}},
                                                             {5, {{262, 417, 784, 576}}},
                                                             {6, {{223, 382, 244, 417}}},
                                                             {7, {{223, 417, 244, 452}}},
                                                         });
  EXPECT_TRUE(TheBriefingTextScreen.GetGadget(2)->focused);
}

TEST_F(PopUpTest, BriefingEditsAreKeptOrDropped) {
  TheBriefingTextScreen.briefingTexts[0] = String("Hold the bridge");
  TheBriefingTextScreen.briefingTexts[1] = String("Take the bridge");
  stack_.Push(&TheBriefingTextScreen);
  EXPECT_EQ(CurrentScreenId, BriefingTextScreen::kScreenId);
  // Side 0's field has the focus: typing goes there.
  Type(u" at dawn");
  // A click in side 1's field moves the focus.
  Click(500, 500);
  // Six backspaces remove "bridge" and leave "Take the ", to which "hill" is added. This needs the
  // caret at the end of the text after the click.
  Type(u"\b\b\b\b\b\bhill");
  Click(708, 610);  // keep
  EXPECT_EQ(Top(), &below_);
  // Keeping stores both fields, not just the one that had the focus last.
  EXPECT_EQ(TheBriefingTextScreen.briefingTexts[0], String("Hold the bridge at dawn"));
  EXPECT_EQ(TheBriefingTextScreen.briefingTexts[1], String("Take the hill"));

  stack_.Push(&TheBriefingTextScreen);
  Type(u"!!!");
  Click(593, 610);  // drop
  EXPECT_EQ(Top(), &below_);
  EXPECT_EQ(TheBriefingTextScreen.briefingTexts[0], String("Hold the bridge at dawn"));
}

TEST_F(PopUpTest, BriefingFieldsTakeAtMost512CharactersAndScrollByLines) {
  TheBriefingTextScreen.briefingTexts[0] = String("");
  stack_.Push(&TheBriefingTextScreen);
  std::u16string many;
  // Six letters and a space, over and over, so the text has places to wrap into lines.
  for (int i = 0; i < 600; ++i) many += (i % 7 == 6) ? u' ' : u'w';
  // A frame takes at most 256 typed characters.
  for (size_t at = 0; at < many.size(); at += 200) Type(many.substr(at, 200));
  auto* field = static_cast<TQ_UI::TextEdit*>(TheBriefingTextScreen.GetGadget(BriefingTextScreen::kSide0Text));
  // Of the 600 characters typed the field keeps 512 and refuses the rest.
  EXPECT_EQ(field->GetText().GetLength(), 512u);
  ASSERT_GT(field->GetLineCount(), field->GetVisibleLineCount());
  // The highest first line that still fills the view: with 12 lines of which 8 are visible it
  // would be 4.
  const int32_t last = field->GetLineCount() - field->GetVisibleLineCount();
  field->SetFirstLine(0);
  for (int i = 0; i < last + 3; ++i) Click(233, 206);  // down
  EXPECT_EQ(field->GetFirstLine(), last);
  for (int i = 0; i < last + 3; ++i) Click(233, 171);  // up
  EXPECT_EQ(field->GetFirstLine(), 0);
  // Closes the pop-up through its drop button, so the long text is not stored in the global
  // screen.
  Click(593, 610);
}

}  // namespace
