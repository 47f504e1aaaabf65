// The window base class: mouse dispatch to the controls and the focus, typed
// text to the focus control, the fade state, the control list and closing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "interface/Button.h"
#include "interface/GameWindowClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/MouseCursorClass.h"
#include "interface/TextEdit.h"

namespace {

using screen_test::LogWindow;

// The members' order matters: window_ is declared last, so it is destroyed first, while the log,
// the input rig, the stack and the cursor it may still use are alive.
class GameWindowTest : public ::testing::Test {
 protected:
  GameWindowTest() : window_("w", GameWindowClass::StyleShowsCursor, &log_) {
    TheScreenStack = &stack_;
    TheMouseCursor = &cursor_;
  }
  ~GameWindowTest() override {
    // Popping comes before the globals are cleared, so that windows left on the stack are taken
    // off while TheScreenStack and TheMouseCursor still point to live objects.
    stack_.PopAll();
    TheMouseCursor = nullptr;
    TheScreenStack = nullptr;
  }
  // The button is not deleted here: the window's list holds a counted reference to it, so the
  // returned pointer stays good while the list or the focus keeps the button.
  TQ_UI::Button* AddButton(RECT r) {
    auto* b = new TQ_UI::Button();
    b->SetRect(r);
    window_.AppendGadget(b);
    return b;
  }
  // One frame of input: the mouse at (x, y) with the left button as given.
  void Frame(int32_t x, int32_t y, bool left) {
    // The rig keeps the state between calls, so a click takes two calls at the same place, one
    // with left true and one with left false.
    rig_.MoveMouse(x, y);
    rig_.SetButton(0, left);
    window_.HandleInput(0.016f);
  }

  std::vector<std::string> log_;
  screen_test::InputRig rig_;
  InterfaceControllerClass stack_;
  MouseCursorClass cursor_;
  LogWindow window_;
};

TEST_F(GameWindowTest, PressAndReleaseOverAButtonClicksAndFocusesIt) {
  TQ_UI::Button* b = AddButton(RECT{10, 10, 50, 30});
  Frame(20, 20, false);
  EXPECT_TRUE(b->hover);
  Frame(20, 20, true);
  EXPECT_TRUE(b->pressed);
  EXPECT_FALSE(b->clicked);
  Frame(20, 20, false);
  EXPECT_TRUE(b->clicked);
  EXPECT_EQ(window_.focus.Get(), b);
  EXPECT_TRUE(b->focused);
  // Click results live for one frame.
  Frame(20, 20, false);
  EXPECT_FALSE(b->clicked);
}

// The point (75, 75) lies in both rectangles, 0 to 100 and 50 to 150, so the dispatch must go on
// after the first control that is hit.
TEST_F(GameWindowTest, OverlappingControlsBothClickAndTheLaterTakesTheFocus) {
  TQ_UI::Button* a = AddButton(RECT{0, 0, 100, 100});
  TQ_UI::Button* b = AddButton(RECT{50, 50, 150, 150});
  Frame(75, 75, true);
  Frame(75, 75, false);
  EXPECT_TRUE(a->clicked);
  EXPECT_TRUE(b->clicked);
  EXPECT_EQ(window_.focus.Get(), b);
  EXPECT_FALSE(a->focused);
}

// The lock holds back only the focus change, not the click itself. Unload drops the lock, so a
// window that is loaded again does not start with it.
TEST_F(GameWindowTest, LockedFocusIsNotMovedByClicks) {
  TQ_UI::Button* a = AddButton(RECT{0, 0, 10, 10});
  TQ_UI::Button* b = AddButton(RECT{20, 0, 30, 10});
  window_.SetFocus(a);
  window_.LockFocus();
  Frame(25, 5, true);
  Frame(25, 5, false);
  EXPECT_TRUE(b->clicked);
  EXPECT_EQ(window_.focus.Get(), a);
  window_.Unload();
  EXPECT_FALSE(window_.focusLocked);
}

TEST_F(GameWindowTest, SetFocusBlursTheOldFocus) {
  TQ_UI::Button* a = AddButton(RECT{0, 0, 10, 10});
  TQ_UI::Button* b = AddButton(RECT{20, 0, 30, 10});
  window_.SetFocus(a);
  EXPECT_TRUE(a->focused);
  window_.SetFocus(b);
  EXPECT_FALSE(a->focused);
  EXPECT_TRUE(b->focused);
  window_.SetFocus(nullptr);
  EXPECT_FALSE(b->focused);
  EXPECT_FALSE(window_.focus);
}

TEST_F(GameWindowTest, MouseMoveIsSentOnlyOnChangeOrRefresh) {
  TQ_UI::Button* b = AddButton(RECT{0, 0, 10, 10});
  Frame(5, 5, false);
  EXPECT_TRUE(b->hover);
  // Clearing the flag by hand makes a second mouse move visible: hover can only become true again
  // if the window sends one.
  b->hover = 0;
  Frame(5, 5, false);  // same position, no refresh
  EXPECT_FALSE(b->hover);
  window_.hoverRefresh = 1;
  Frame(5, 5, false);
  EXPECT_TRUE(b->hover);
  EXPECT_EQ(window_.lastMouseX, 5);
}

TEST_F(GameWindowTest, RightButtonChangesReachTheControls) {
  TQ_UI::Button* b = AddButton(RECT{0, 0, 10, 10});
  // Frame sets just the left button, so the right one is driven through the rig directly.
  rig_.MoveMouse(5, 5);
  rig_.SetButton(1, true);
  window_.HandleInput(0.0f);
  EXPECT_TRUE(b->rightPressed);
  rig_.SetButton(1, false);
  window_.HandleInput(0.0f);
  EXPECT_TRUE(b->rightClicked);
  EXPECT_EQ(window_.focus.Get(), nullptr);  // a right click does not move the focus
}

TEST_F(GameWindowTest, EmptyEntriesOfTheControlListAreSkipped) {
  auto* b = new TQ_UI::Button();
  // Setting index 3 in an empty list grows it to four entries, with 0 to 2 left null. Reading past
  // the end or at -1 gives null, and appending null adds no entry.
  window_.SetGadget(3, b);
  ASSERT_EQ(window_.gadgets.size(), 4u);
  EXPECT_EQ(window_.GetGadget(0), nullptr);
  EXPECT_EQ(window_.GetGadget(3), b);
  EXPECT_EQ(window_.GetGadget(4), nullptr);
  EXPECT_EQ(window_.GetGadget(-1), nullptr);
  window_.AppendGadget(nullptr);
  EXPECT_EQ(window_.gadgets.size(), 4u);
  // Input, update and drawing each walk the list with its null entries; the test passes here by
  // getting through them.
  Frame(0, 0, true);
  window_.Update(0.1f);
  // The qualified name runs the base class's Render even if LogWindow overrides it.
  window_.GameWindowClass::Render();
  window_.SetGadget(3, nullptr);
  EXPECT_EQ(window_.GetGadget(3), nullptr);
}

TEST_F(GameWindowTest, TypedTextGoesToTheFocusOnlyWithAKeyEvent) {
  auto* field = new TQ_UI::TextEdit();
  field->SetMaxLength(10);
  window_.AppendGadget(field);
  window_.HandleText(0.0f);  // no focus: nothing
  window_.SetFocus(field);
  rig_.KeyFrame({}, u"ab");
  window_.HandleText(0.0f);
  EXPECT_EQ(field->GetText(), String("ab"));
  KeyEventFlag = 0;  // the stack clears it after dispatching
  window_.HandleText(0.0f);
  EXPECT_EQ(field->GetText(), String("ab"));
}

// The first update after a push leaves the whole 0.4 seconds to run, so a long loading frame does
// not eat up the fade. The black overlay therefore stays at 1 until the second update.
TEST_F(GameWindowTest, FirstUpdateAfterAPushSkipsTheFade) {
  window_.fadeInOnLoad = true;
  stack_.Push(&window_);
  EXPECT_TRUE(cursor_.hidden);  // the fade hides the cursor
  EXPECT_FLOAT_EQ(window_.overlayAlpha, 1.0f);
  stack_.Update(0.1f);
  EXPECT_FLOAT_EQ(window_.overlayAlpha, 1.0f);
  EXPECT_FLOAT_EQ(window_.fadeLeft, 0.4f);
  stack_.Update(0.1f);
  // 0.3 of the 0.4 seconds are left, and 0.3 / 0.4 = 0.75.
  EXPECT_NEAR(window_.overlayAlpha, 0.75f, 1e-5f);
  stack_.Update(0.3f);
  EXPECT_FLOAT_EQ(window_.overlayAlpha, 0.0f);
  EXPECT_FALSE(window_.fading);
  EXPECT_FALSE(window_.IsFading());
  EXPECT_FALSE(cursor_.hidden);
}

TEST_F(GameWindowTest, CompletedFadeOutHoldsBlack) {
  // With firstFrame cleared, the first Update already counts towards the fade instead of being
  // skipped.
  window_.firstFrame = 0;
  window_.StartFade(true, 0.4f);
  EXPECT_FLOAT_EQ(window_.overlayAlpha, 0.0f);
  EXPECT_TRUE(window_.IsFading());
  window_.Update(0.2f);
  EXPECT_NEAR(window_.overlayAlpha, 0.5f, 1e-5f);
  // This step is far longer than the 0.2 seconds left; the alpha must stop at 1 and not run past
  // it.
  window_.Update(1.0f);
  EXPECT_FLOAT_EQ(window_.overlayAlpha, 1.0f);
  EXPECT_FALSE(window_.fading);
  // The two differ on purpose: fading says that the time is still running, while IsFading also
  // holds true for a screen kept black after a fade-out.
  EXPECT_TRUE(window_.IsFading());
  EXPECT_TRUE(cursor_.hidden);  // only a fade-in shows the cursor again
}

// Dividing the time left by a length of zero would give 0 / 0, so both directions must go straight
// to their end value: 0 for a fade-in, 1 for a fade-out.
TEST_F(GameWindowTest, FadeOfNoLengthEndsWithoutNaN) {
  window_.firstFrame = 0;
  for (bool out : {false, true}) {
    window_.StartFade(out, 0.0f);
    window_.Update(0.016f);
    EXPECT_FALSE(std::isnan(window_.overlayAlpha));
    EXPECT_FLOAT_EQ(window_.overlayAlpha, out ? 1.0f : 0.0f);
    EXPECT_FALSE(window_.fading);
  }
}

TEST_F(GameWindowTest, LoadSetsTheCursorFlagFromTheStyle) {
  // The cursor starts out visible, so the first Load has to change the flag for the check to hold.
  cursor_.hidden = 0;
  LogWindow plain("p", GameWindowClass::StyleModal, &log_);
  plain.Load();
  EXPECT_TRUE(cursor_.hidden);
  window_.Load();
  EXPECT_FALSE(cursor_.hidden);
  plain.Unload();
  window_.Unload();
}

TEST_F(GameWindowTest, UnloadReleasesControlsPicturesAndFocus) {
  ObjectRef watch(new TQ_UI::Button());
  window_.AppendGadget(static_cast<TQ_UI::Gadget*>(watch.Get()));
  window_.SetFocus(static_cast<TQ_UI::Gadget*>(watch.Get()));
  // The three references are watch, the control list and the focus. Unload must drop the last two,
  // and watch keeps the button alive so that its count can still be read.
  EXPECT_EQ(watch->GetReferenceCount(), 3);
  // Load was not called, so the flag is set by hand to give Unload something to clear.
  window_.loaded = 1;
  window_.Unload();
  EXPECT_EQ(watch->GetReferenceCount(), 1);
  EXPECT_TRUE(window_.gadgets.empty());
  EXPECT_FALSE(window_.loaded);
}

TEST_F(GameWindowTest, RequestCloseOutsideTheWalkWaitsForTheNextUpdate) {
  stack_.Push(&window_);
  window_.RequestClose();
  EXPECT_TRUE(window_.onStack);
  stack_.Update(0.0f);
  EXPECT_FALSE(window_.onStack);
  EXPECT_EQ(stack_.Count(), 0);
  // Pushing again clears the request.
  stack_.Push(&window_);
  EXPECT_FALSE(window_.closeRequested);
  stack_.Update(0.0f);
  EXPECT_TRUE(window_.onStack);
}

TEST_F(GameWindowTest, RequestCloseInsideTheWalkActsAtOnce) {
  LogWindow other("o", 0, &log_);
  stack_.Push(&window_);
  stack_.Push(&other);
  // The callback runs during the stack's update of the upper window, and the check inside it shows
  // that the lower one is gone before the walk ends.
  other.onUpdate = [&] {
    window_.RequestClose();
    EXPECT_FALSE(window_.onStack);
  };
  stack_.Update(0.0f);
  EXPECT_EQ(stack_.Count(), 1);
  EXPECT_EQ(stack_.TopWindow(), &other);
  // other is a local and dies before the fixture, so it must leave the stack here; otherwise the
  // fixture's destructor would pop a window that no longer exists.
  stack_.PopAll();
}

class GameWindowPictures : public ::testing::Test {
 protected:
  texture_test::RecordingScope scope_;
  screen_test::PictureDir dir_;
};

TEST_F(GameWindowPictures, SetBitmapLoadsReplacesAndReleases) {
  GameWindowClass window(false);
  window.SetBitmap(0, dir_.Picture("bg.bmp").c_str(), 0);
  TQ_Util::Bitmap* first = window.GetBitmap(0);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->loaded);
  // Filling a slot that is in use must leave it holding a bitmap; the null name further down is
  // what empties it.
  window.SetBitmap(0, "bg.bmp", 0);
  EXPECT_NE(window.GetBitmap(0), nullptr);
  window.SetBitmap(16, "bg.bmp", 0);  // no such slot
  window.SetBitmap(0, nullptr, 0);
  EXPECT_EQ(window.GetBitmap(0), nullptr);
}

TEST_F(GameWindowPictures, RenderDrawsBackgroundControlsAndFadeOverlay) {
  GameWindowClass window(false);
  window.SetBitmap(0, dir_.Picture("bg.bmp").c_str(), 0);
  window.Render();
  // The number of draws for the background is measured and not assumed, and the later checks are
  // multiples of it.
  const size_t background = scope_.recorder().Draws().size();
  EXPECT_GT(background, 0u);
  // No overlay yet: a fade draws nothing more.
  window.StartFade(true, 0.4f);
  window.Render();
  EXPECT_EQ(scope_.recorder().Draws().size(), 2 * background);
  dir_.Picture("common/blackfade.bmp");
  InterfaceControllerClass stack;
  stack.CreateFadeBitmap();
  ASSERT_TRUE(TheFadeBitmap);
  auto* overlay = static_cast<TQ_Util::Bitmap*>(TheFadeBitmap.Get());
  EXPECT_EQ(overlay->positionRect.right, 1024);
  EXPECT_EQ(overlay->positionRect.bottom, 768);
  // The alpha is set directly, so no update has to run. The third Render then draws the background
  // again plus the overlay, which takes the total above three times the background.
  window.overlayAlpha = 0.5f;
  window.Render();
  EXPECT_GT(scope_.recorder().Draws().size(), 3 * background);
  EXPECT_FLOAT_EQ(overlay->alpha, 0.5f);
  stack.ReleaseFadeBitmap();
  EXPECT_FALSE(TheFadeBitmap);
}

}  // namespace
