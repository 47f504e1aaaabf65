// The screen stack: push with stay-on-top windows, pop and remove with
// loading and unloading, the update, input and drawing walks, the busy flag
// and start and stop, and the part of the screen its windows' opaque
// backgrounds leave open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "interface/InterfaceControllerClass.h"

namespace {

using screen_test::LogWindow;
using Log = std::vector<std::string>;

// The tests below pin down what the bits change. kPopUp is kPanel plus 0x01 and ends the input
// walk but not the update walk; kMenu is kPanel plus 0x08 and ends both; kChat is kPanel plus 0x20
// and stays above the windows without that bit.
constexpr uint32_t kMenu = 0x18;
constexpr uint32_t kPopUp = 0x11;
constexpr uint32_t kPanel = 0x10;
constexpr uint32_t kChat = 0x30;
constexpr uint32_t kVideo = 0x08;

class ScreenStackTest : public ::testing::Test {
 protected:
  // TheScreenStack is global, so the destructor sets it back to null; otherwise it would point at
  // a destroyed stack once the test is over.
  ScreenStackTest() { TheScreenStack = &stack_; }
  ~ScreenStackTest() override {
    stack_.PopAll();
    TheScreenStack = nullptr;
  }
  // The windows from the top down, by name.
  std::vector<std::string> Order() const {
    std::vector<std::string> names;
    // Follows the global list from ScreenStackTop through the below links. The cast holds only
    // because the tests push nothing but LogWindow objects.
    for (ScreenStackNode* n = ScreenStackTop; n; n = n->below)
      names.push_back(static_cast<LogWindow*>(n->window)->name);
    return names;
  }
  // The entries of the log that end in `.what`, in order.
  std::vector<std::string> Calls(const std::string& what) const {
    // Splits each entry at its first dot, so "popup.update" gives "popup" when what is "update".
    // Entries for other calls are dropped and the order is kept.
    std::vector<std::string> out;
    for (const std::string& e : log_) {
      const size_t dot = e.find('.');
      if (e.substr(dot + 1) == what) out.push_back(e.substr(0, dot));
    }
    return out;
  }

  Log log_;
  screen_test::InputRig rig_;
  // Declared last and so destroyed first, while log_ and rig_ still exist.
  InterfaceControllerClass stack_;
};

using V = std::vector<std::string>;

TEST_F(ScreenStackTest, PushLoadsResetsAndMarksTheWindow) {
  LogWindow a("a", kMenu, &log_);
  // Both flags start with the opposite of what Push must leave, so the checks further down fail if
  // Push doesn't reset them.
  a.closeRequested = 1;
  a.firstFrame = 0;
  stack_.Push(&a);
  EXPECT_EQ(log_, (V{"a.load", "a.push"}));
  EXPECT_TRUE(a.onStack);
  EXPECT_TRUE(a.loaded);
  EXPECT_FALSE(a.closeRequested);
  EXPECT_TRUE(a.firstFrame);
  EXPECT_TRUE(a.hoverRefresh);
  // Pushing null is ignored: the count stays at 1.
  stack_.Push(nullptr);
  EXPECT_EQ(stack_.Count(), 1);
}

// A plain window goes in just below the run of stay-on-top windows, and a stay-on-top window goes
// above everything. With chat over game, popup lands between them; chat2 then becomes the top, and
// panel goes under chat but over popup.
TEST_F(ScreenStackTest, StayOnTopWindowsStayAbovePlainOnes) {
  LogWindow game("game", kPanel, &log_), chat("chat", kChat, &log_), popup("popup", kPopUp, &log_),
      chat2("chat2", kChat, &log_), panel("panel", kPanel, &log_);
  stack_.Push(&game);
  stack_.Push(&chat);
  stack_.Push(&popup);
  EXPECT_EQ(Order(), (V{"chat", "popup", "game"}));
  stack_.Push(&chat2);
  EXPECT_EQ(Order(), (V{"chat2", "chat", "popup", "game"}));
  stack_.Push(&panel);
  EXPECT_EQ(Order(), (V{"chat2", "chat", "panel", "popup", "game"}));
}

// The edge case of the insertion: there is no plain window to insert above, so the new one becomes
// the bottom and the top stays as it was.
TEST_F(ScreenStackTest, StayOnTopWindowAloneGetsPlainWindowsBelow) {
  LogWindow chat("chat", kChat, &log_), a("a", kMenu, &log_);
  stack_.Push(&chat);
  stack_.Push(&a);
  EXPECT_EQ(Order(), (V{"chat", "a"}));
  EXPECT_EQ(stack_.TopWindow(), &chat);
}

TEST_F(ScreenStackTest, PopRemoveAndPopAll) {
  LogWindow a("a", kMenu, &log_), b("b", kPopUp, &log_), c("c", kPopUp, &log_), stranger("x", 0, &log_);
  stack_.Push(&a);
  stack_.Push(&b);
  stack_.Push(&c);
  log_.clear();
  stack_.Pop();
  EXPECT_EQ(log_, (V{"c.remove", "c.unload"}));
  EXPECT_FALSE(c.onStack);
  EXPECT_FALSE(c.loaded);
  // A window that was never pushed and a null pointer both give false, and the windows on the
  // stack stay where they are.
  EXPECT_FALSE(stack_.Remove(&stranger));
  EXPECT_FALSE(stack_.Remove(nullptr));
  EXPECT_TRUE(stack_.Remove(&a));  // from the middle
  EXPECT_EQ(Order(), (V{"b"}));
  stack_.Push(&a);
  log_.clear();
  // Since a was pushed again over b, it is the top here, and its removal logs the same two calls
  // as Pop did for c.
  EXPECT_TRUE(stack_.Remove(stack_.TopWindow()));  // Remove of the top is Pop
  EXPECT_EQ(log_, (V{"a.remove", "a.unload"}));
  stack_.PopAll();
  EXPECT_EQ(stack_.Count(), 0);
  EXPECT_EQ(ScreenStackTop, nullptr);
  stack_.Pop();  // empty: nothing
  stack_.PopAll();
}

TEST_F(ScreenStackTest, RemovalRunsOnRemoveThenUnloadWhileTheWindowIsStillShown) {
  LogWindow a("a", kMenu, &log_), b("b", kPopUp, &log_);
  stack_.Push(&a);
  stack_.Push(&b);
  std::vector<int32_t> countsDuring;
  std::vector<GameWindowClass*> topsDuring;
  // Records what the stack reports from inside each callback. Both must still see two windows with
  // b on top, which means b is unlinked only after its unload has returned.
  auto note = [&] {
    countsDuring.push_back(stack_.Count());
    topsDuring.push_back(stack_.TopWindow());
  };
  b.onRemove = note;
  b.onUnload = note;
  log_.clear();
  stack_.Pop();
  EXPECT_EQ(log_, (V{"b.remove", "b.unload"}));
  EXPECT_EQ(countsDuring, (std::vector<int32_t>{2, 2}));
  EXPECT_EQ(topsDuring, (std::vector<GameWindowClass*>{&b, &b}));
  EXPECT_EQ(Order(), (V{"a"}));

  // A window that removes itself again while it goes is removed once.
  a.onUnload = [&] {
    // Called while a is already being removed but is still on the stack. Remove has to answer true
    // without starting a second removal, and PopAll has to return instead of waiting for the stack
    // to become empty.
    EXPECT_TRUE(stack_.Remove(&a));
    stack_.PopAll();
  };
  log_.clear();
  stack_.Pop();
  EXPECT_EQ(log_, (V{"a.remove", "a.unload"}));
  EXPECT_EQ(stack_.Count(), 0);
}

TEST_F(ScreenStackTest, KeepLoadedWindowIsNeitherUnloadedNorReloaded) {
  // The last argument makes the window keep what it loaded. Pop then clears onStack but leaves
  // loaded set, and the next Push logs only the push, with no load before it.
  LogWindow panel("panel", kPanel, &log_, true);
  stack_.Push(&panel);
  stack_.Pop();
  EXPECT_TRUE(panel.loaded);
  EXPECT_FALSE(panel.onStack);
  log_.clear();
  stack_.Push(&panel);
  EXPECT_EQ(log_, (V{"panel.push"}));
}

// Pushing a window that is already on the stack doesn't raise it to the top either: a stays below
// b.
TEST_F(ScreenStackTest, SecondPushOfAShownWindowIsIgnored) {
  LogWindow a("a", kMenu, &log_), b("b", kPopUp, &log_);
  stack_.Push(&a);
  stack_.Push(&b);
  stack_.Push(&a);
  EXPECT_EQ(Order(), (V{"b", "a"}));
}

// The update walk goes past popup, reaches modal and ends there, so bottom gets no update. Drawing
// has no such stop: it runs from the bottom up through all three windows, so that upper ones paint
// over lower ones.
TEST_F(ScreenStackTest, UpdateWalksFromTheTopAndStopsAfterAModalWindow) {
  LogWindow bottom("bottom", kPanel, &log_), modal("modal", kMenu, &log_), popup("popup", kPopUp, &log_);
  stack_.Push(&bottom);
  stack_.Push(&modal);
  stack_.Push(&popup);
  log_.clear();
  stack_.Update(0.1f);
  EXPECT_EQ(Calls("update"), (V{"popup", "modal"}));
  log_.clear();
  stack_.Render();
  EXPECT_EQ(Calls("render"), (V{"bottom", "modal", "popup"}));
}

TEST_F(ScreenStackTest, BusyOnlyDuringTheUpdateWalkStartAndStop) {
  LogWindow a("a", kMenu, &log_);
  bool busyInside = false;
  // The flag can only be seen set from inside the walk, so the window's own update reads it.
  a.onUpdate = [&] { busyInside = stack_.IsBusy(); };
  stack_.Push(&a);
  EXPECT_FALSE(stack_.IsBusy());
  stack_.Update(0.0f);
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(stack_.IsBusy());
}

// The walk must know the window below before it calls update, because top is no longer on the
// stack when that call returns. Both are panels, so no modal stop hides a walk that was cut short.
TEST_F(ScreenStackTest, WindowRemovingItselfLetsTheWalkGoOn) {
  LogWindow bottom("bottom", kPanel, &log_), top("top", kPanel, &log_);
  stack_.Push(&bottom);
  stack_.Push(&top);
  top.onUpdate = [&] { stack_.Remove(&top); };
  log_.clear();
  stack_.Update(0.0f);
  EXPECT_EQ(Calls("update"), (V{"top", "bottom"}));
  EXPECT_EQ(Order(), (V{"bottom"}));
}

TEST_F(ScreenStackTest, WindowClearingTheStackAndPushingTheNextEndsTheWalk) {
  LogWindow bottom("bottom", kMenu, &log_), next("next", kMenu, &log_);
  stack_.Push(&bottom);
  // The stack is emptied and refilled inside the update of its only window. The new window must
  // not be updated in the same walk.
  bottom.onUpdate = [&] {
    stack_.PopAll();
    stack_.Push(&next);
  };
  log_.clear();
  stack_.Update(0.0f);
  EXPECT_EQ(Calls("update"), (V{"bottom"}));
  EXPECT_EQ(Order(), (V{"next"}));
}

TEST_F(ScreenStackTest, WindowRemovingTheOneBelowDoesNotWalkIntoIt) {
  LogWindow a("a", kPanel, &log_), b("b", kPanel, &log_), c("c", kPanel, &log_);
  stack_.Push(&a);
  stack_.Push(&b);
  stack_.Push(&c);
  // The order is c, b, a, and b is the window remembered while c updates. Once b is removed the
  // walk stops, so a misses this update although it stays on the stack.
  c.onUpdate = [&] { stack_.Remove(&b); };
  log_.clear();
  stack_.Update(0.0f);
  // The window remembered below is gone: the walk ends there.
  EXPECT_EQ(Calls("update"), (V{"c"}));
  EXPECT_EQ(Order(), (V{"c", "a"}));
}

TEST_F(ScreenStackTest, InputGoesToTheTopAndPanelsPassItDown) {
  LogWindow game("game", kPanel, &log_), panel("panel", kPanel, &log_);
  stack_.Push(&game);
  stack_.Push(&panel);
  log_.clear();
  EXPECT_FALSE(stack_.DispatchInput(0.0f));
  // Input takes two walks: the input calls go down the whole stack first, then the text calls.
  // Here no window handles anything, so the result is false. Once panel handles the input, the
  // result is true and game isn't asked.
  EXPECT_EQ(log_, (V{"panel.input", "game.input", "panel.text", "game.text"}));
  panel.handles = true;
  log_.clear();
  EXPECT_TRUE(stack_.DispatchInput(0.0f));
  EXPECT_EQ(Calls("input"), (V{"panel"}));
}

TEST_F(ScreenStackTest, PopUpsAndModalWindowsStopTheInputWalk) {
  for (uint32_t style : {kPopUp, kMenu, kVideo, 0x01u}) {
    LogWindow game("game", kPanel, &log_), top("top", style, &log_);
    stack_.Push(&game);
    stack_.Push(&top);
    log_.clear();
    // Ending the walk isn't the same as handling the input: the result is still false.
    EXPECT_FALSE(stack_.DispatchInput(0.0f));
    EXPECT_EQ(Calls("input"), (V{"top"})) << style;
    EXPECT_EQ(Calls("text"), (V{"top"})) << style;
    // The windows live for one pass of the loop, so they must be off the stack before they are
    // destroyed.
    stack_.PopAll();
  }
}

// Although popup is pushed last, it goes below chat. The input walk passes through chat, ends at
// popup and never reaches game.
TEST_F(ScreenStackTest, StayOnTopChatPassesInputToThePopUpBelowIt) {
  LogWindow game("game", kPanel, &log_), popup("popup", kPopUp, &log_), chat("chat", kChat, &log_);
  stack_.Push(&game);
  stack_.Push(&chat);
  stack_.Push(&popup);
  log_.clear();
  stack_.DispatchInput(0.0f);
  EXPECT_EQ(Calls("input"), (V{"chat", "popup"}));
}

TEST_F(ScreenStackTest, DispatchClearsTheKeyEventFlag) {
  LogWindow a("a", kMenu, &log_);
  stack_.Push(&a);
  rig_.KeyFrame({30}, u"a");
  // Makes sure the key frame really set the flag; without this the check after the dispatch could
  // pass for nothing.
  ASSERT_TRUE(KeyEventFlag);
  stack_.DispatchInput(0.0f);
  EXPECT_FALSE(KeyEventFlag);
  // Also with nothing on the stack.
  stack_.PopAll();
  rig_.KeyFrame({}, u"b");
  EXPECT_FALSE(stack_.DispatchInput(0.0f));
  EXPECT_FALSE(KeyEventFlag);
}

// Only a screen's own Load writes CurrentScreenId: showing and removing
// pop-ups and panels above it, and emptying the stack, leave it alone.
TEST_F(ScreenStackTest, TheStackNeverWritesTheCurrentScreenId) {
  CurrentScreenId = 13;  // as the battle screen's Load left it
  LogWindow battle("battle", kPanel, &log_), popup("popup", kPopUp, &log_), panel("panel", kPanel, &log_, true),
      chat("chat", kChat, &log_);
  stack_.Push(&battle);
  stack_.Push(&popup);
  stack_.Push(&panel);
  stack_.Push(&chat);
  EXPECT_EQ(CurrentScreenId, 13);
  // The stack is chat, panel, popup, battle at this point. This Pop takes chat and the next one
  // takes panel, which leaves battle alone before panel is shown again.
  stack_.Pop();
  EXPECT_TRUE(stack_.Remove(&popup));
  stack_.Pop();
  stack_.Push(&panel);  // kept loaded: shown again without a Load
  stack_.Update(0.1f);
  stack_.DispatchInput(0.1f);
  stack_.Render();
  EXPECT_EQ(CurrentScreenId, 13);
  stack_.PopAll();
  EXPECT_EQ(CurrentScreenId, 13);
  // The id is a global that outlives the fixture, so it is put back for the tests that follow.
  CurrentScreenId = 0;
}

TEST_F(ScreenStackTest, StartPushesTheIntroAndStopEmptiesTheStack) {
  texture_test::RecordingScope scope;
  screen_test::PictureDir dir;
  dir.Picture("common/blackfade.bmp");
  LogWindow intro("intro", kVideo, &log_);
  // Start takes the first window from this global. It is cleared again right after the call
  // because intro is local to the test.
  TheIntroVideoScreen = &intro;
  stack_.Start();
  TheIntroVideoScreen = nullptr;
  EXPECT_EQ(Order(), (V{"intro"}));
  EXPECT_FALSE(stack_.IsBusy());
  ASSERT_TRUE(TheFadeBitmap);
  EXPECT_TRUE(static_cast<TQ_Util::Bitmap*>(TheFadeBitmap.Get())->loaded);
  // Stop undoes Start: it unloads intro along with emptying the stack, and lets go of the fade
  // picture.
  stack_.Stop();
  EXPECT_EQ(stack_.Count(), 0);
  EXPECT_FALSE(intro.loaded);
  EXPECT_FALSE(TheFadeBitmap);
  EXPECT_FALSE(stack_.IsBusy());
}

TEST_F(ScreenStackTest, StartWithoutAnIntroScreenPushesNothing) {
  TheIntroVideoScreen = nullptr;
  stack_.Start();
  EXPECT_EQ(stack_.Count(), 0);
  stack_.Stop();
}

// Windows shown with a background picture at a place of the screen.
class OpenAreaTest : public ScreenStackTest {
 protected:
  void Show(const std::string& name, RECT place, int32_t pictureFlags = 0) {
    // The stack is given a raw pointer, so each window is allocated on its own: its address stays
    // the same when the vector grows.
    windows_.push_back(std::make_unique<LogWindow>(name, kPanel, nullptr));
    LogWindow* window = windows_.back().get();
    stack_.Push(window);
    // The picture is stretched over its place.
    const std::string file = dir_.Picture(name + ".bmp", 64, 64);
    window->SetBitmap(0, file.c_str(), pictureFlags);
    // A failed ASSERT only returns from this helper; the calling test goes on.
    ASSERT_TRUE(window->GetBitmap(0)->loaded);
    window->GetBitmap(0)->SetPositionRect(place);
  }
  static std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }

  texture_test::RecordingScope scope_;
  screen_test::PictureDir dir_;
  std::vector<std::unique_ptr<LogWindow>> windows_;
};

TEST_F(OpenAreaTest, OpaqueBackgroundsAcrossTheOpenPartCutItFromItsEdges) {
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 1024,768");
  // The panel spans the full width at the bottom edge, so the open part's bottom moves from 768 up
  // to 620.
  Show("panel", RECT{0, 620, 1024, 768});
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 1024,620");
  // A corner leaves the open part a rectangle only with it: no cut.
  Show("map", RECT{830, 0, 1024, 190});
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 1024,620");
  // A column that spans the open part only once the bar above is cut too,
  // and a bar reaching past the screen's edge.
  Show("column", RECT{0, 40, 200, 620});
  Show("bar", RECT{-10, -5, 1100, 40});
  // The bar covers the full width from the top, which moves the top to 40. The column, from 40 to
  // 620, now spans the whole height and moves the left edge to 200. The map still covers only a
  // corner.
  EXPECT_EQ(Text(stack_.OpenArea()), "200,40 - 1024,620");
  Show("rest", RECT{150, 30, 1024, 700});
  // When nothing is left open, the result is the zero rectangle and not an empty one somewhere on
  // the screen.
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 0,0");
}

TEST_F(OpenAreaTest, SeeThroughBackgroundsAndAStackNotDrawnLeaveTheScreenOpen) {
  Show("keyed", RECT{0, 620, 1024, 768}, TQ_Util::TextureFlagColourKey);
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 1024,768");
  Show("half", RECT{0, 0, 1024, 100});
  windows_.back()->GetBitmap(0)->SetAlpha(0.5f);
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 1024,768");
  // The same place as the colour-keyed picture, so only the missing flag explains why this one
  // cuts the open part.
  Show("panel", RECT{0, 620, 1024, 768});
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 1024,620");
  stack_.enabled = false;
  EXPECT_EQ(Text(stack_.OpenArea()), "0,0 - 1024,768");
}

TEST(ScreenStackLifetime, DestructorPopsWhatIsLeft) {
  Log log;
  // Declared outside the inner block so that the window outlives the stack and its onStack flag
  // can be read after the destructor has run.
  LogWindow a("a", kMenu, &log);
  {
    InterfaceControllerClass stack;
    stack.Push(&a);
  }
  EXPECT_FALSE(a.onStack);
  EXPECT_EQ(ScreenStackTop, nullptr);
}

}  // namespace
