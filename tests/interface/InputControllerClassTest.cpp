/*
 * Runs whole input frames through the input controller and checks who gets the input: the console,
 * the windows from the top down, or the battlefield. Key, mouse and typed input is injected first,
 * then Frame lets the controller route it. The fixture answers the controller's hooks from its own
 * fields, so a test sets up ground hits, unit hits, pauses or order modes by assigning them. What
 * the controller does in return is read from the logs of window notes, pick queries and rectangle
 * calls. Button and drag state lasts from one frame to the next, so the order of the frames
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "InputTestSupport.h"
#include "interface/Console.h"
#include "interface/ConsoleCommands.h"
#include "interface/GameWindowClass.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "platform/input/DikCodes.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Raster.h"

namespace {

using input_testing::InputObjects;
using input_testing::ResetInputHooks;
using platform::input::InjectKey;
using platform::input::InjectMouseButton;

// A window on the screen stack that notes what it saw of the frame's input
// and takes it when told to.
class TestWindow : public GameWindowClass {
 public:
  TestWindow(std::string name, std::vector<std::string>* seen)
      : GameWindowClass(true), name_(std::move(name)), seen_(seen) {}
  // The note is built from the shared input state at the moment of the call, in a fixed order:
  // name, enter, typed text, soldier. Tests compare the whole string, so a changed word or order
  // breaks them.
  bool HandleInput(float) override {
    KeyboardState* keys = TheInput->GetKeyboardState();
    std::string note = name_;
    if (keys->WasPressed(DIK_RETURN)) note += " enter";
    if (!keys->GetTypedText().IsEmpty()) note += std::string(" typed ") + keys->GetTypedText().GetNarrow();
    if (TheInputController && TheInputController->GetSoldierUnderMouse()) note += " over a soldier";
    seen_->push_back(note);
    // True ends the routing: windows further down and the battlefield get nothing in this frame.
    return takesInput;
  }
  bool HandleText(float) override { return false; }
  bool takesInput = false;

 private:
  std::string name_;
  std::vector<std::string>* seen_;
};

// Stand-ins for the soldiers of a battle: only their addresses matter here.
char ownSoldierRecord;
char enemySoldierRecord;
soldier* const kOwnSoldier = reinterpret_cast<soldier*>(&ownSoldierRecord);
soldier* const kEnemySoldier = reinterpret_cast<soldier*>(&enemySoldierRecord);
// A hit carries the address of one of these as its body, and the soldier lookup compares
// addresses. The values 1 and 2 are not read.
const int kOwnBody = 1;
const int kEnemyBody = 2;

// The hooks installed in SetUp read these fields at each call, so a test can change a field
// between two frames and the next frame sees it.
class Routing : public InputObjects {
 protected:
  void SetUp() override {
    InputObjects::SetUp();
    // A camera at the origin looking down -z with a 1024 x 768 frame buffer.
    camera_ = RwCameraCreate();
    frame_ = RwFrameCreate();
    RwCameraSetFrame(camera_, frame_);
    RwMatrix* m = RwFrameGetMatrix(frame_);
    // The right vector is up x at: (0, 1, 0) x (0, 0, -1) = (-1, 0, 0). Turning the camera means
    // changing the vectors together to keep that handedness.
    m->right = {-1, 0, 0};
    m->up = {0, 1, 0};
    m->at = {0, 0, -1};
    m->pos = {0, 0, 0};
    // The matrix was written through its pointer, so the frame has to be told that it changed
    // before the camera uses it.
    RwFrameUpdateObjects(frame_);
    raster_ = RwRasterCreate(1024, 768, 0, rwRASTERTYPECAMERA);
    RwCameraSetRaster(camera_, raster_);

    TheScreenStack = new InterfaceControllerClass;
    // The order of the pushes puts top_ above bottom_, and so top_ is asked first.
    TheScreenStack->Push(&bottom_);
    TheScreenStack->Push(&top_);
    // The tests use three screens: 13 takes ground drags and unit clicks, 10 takes ground drags
    // but no unit clicks, and 8 takes neither.
    CurrentScreenId = 13;
    // Must be set before any hook is called, since the lambdas capture nothing and find the
    // fixture through it.
    self_ = this;
    BattleScreenHooks screens;
    screens.overlayMapShown = [] { return self_->overlay_; };
    SetBattleScreenHooks(screens);
    PauseHooks pause;
    pause.sessionPaused = [] { return self_->paused_; };
    pause.pauseControl = [] { return self_->pauseControl_; };
    SetPauseHooks(pause);
    WorldPickHooks pick;
    pick.battleCamera = [] { return self_->camera_; };
    // Stands in for the collision query: it notes the segment and the mask, then answers mask 1
    // with the ground hits and other masks with the unit hits. The hits are handed over unsorted,
    // so choosing the nearest or farthest is left to the controller.
    pick.findAgainstLineAll = [](const RwV3d& start, const RwV3d& end, int32_t mask, std::vector<PickHit>& hits) {
      self_->segments_.push_back({start, end});
      self_->masks_.push_back(mask);
      hits = mask == 1 ? self_->ground_ : self_->units_;
      return !hits.empty();
    };
    SetWorldPickHooks(pick);
    SelectionRectangleHooks rectangle;
    rectangle.hidden = [] { return self_->rectangleHidden_; };
    rectangle.setFirstCorner = [](const RwV3d& p) { self_->calls_.push_back("first " + Text(p)); };
    // show and hide also flip the flag that the hidden hook returns, so the controller sees the
    // rectangle's state change as it would with a real one.
    rectangle.show = [] {
      self_->rectangleHidden_ = false;
      self_->calls_.push_back("show");
    };
    rectangle.setSecondCorner = [](const RwV3d& p) { self_->calls_.push_back("second " + Text(p)); };
    rectangle.update = [] { self_->calls_.push_back("update"); };
    rectangle.hide = [] {
      self_->rectangleHidden_ = true;
      self_->calls_.push_back("hide");
    };
    SetSelectionRectangleHooks(rectangle);
    UnitSelectionHooks selection;
    selection.orderEntryControllerExists = [] { return self_->orderEntry_; };
    selection.orderModeActive = [] { return self_->orderMode_; };
    selection.selectGroupsInBox = [](const RwV3d& a, const RwV3d& b) {
      self_->calls_.push_back("select " + Text(a) + " " + Text(b));
    };
    // A body that belongs to neither soldier gives null, the case of something hit that nobody
    // wears.
    selection.soldierOfCollisionBody = [](const void* body) -> soldier* {
      if (body == &kOwnBody) return kOwnSoldier;
      if (body == &kEnemyBody) return kEnemySoldier;
      return nullptr;
    };
    selection.isLocalSide = [](const soldier* s) { return s == kOwnSoldier; };
    selection.hudSelectSoldier = [](const soldier*) { self_->calls_.push_back("hud select"); };
    SetUnitSelectionHooks(selection);
  }
  void TearDown() override {
    // The stack goes first, while the windows it points to are still alive as members. The hooks
    // are reset before the camera is destroyed, because one of them hands that camera out, and the
    // raster is taken off the camera before it is freed.
    delete TheScreenStack;
    TheScreenStack = nullptr;
    ResetInputHooks();
    RwCameraSetRaster(camera_, nullptr);
    RwRasterDestroy(raster_);
    RwCameraDestroy(camera_);
    RwFrameDestroy(frame_);
    InputObjects::TearDown();
  }

  // Gives the ground position only: y is left out and fractions are cut off, so {10, 0, 20} reads
  // "10,20".
  static std::string Text(const RwV3d& p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.z));
  }

  // The hook sets are plain function pointers: they reach the test through this.
  static inline Routing* self_ = nullptr;
  RwCamera* camera_ = nullptr;
  RwFrame* frame_ = nullptr;
  RwRaster* raster_ = nullptr;
  std::vector<std::string> seen_;
  TestWindow top_{"top", &seen_};
  TestWindow bottom_{"bottom", &seen_};
  std::vector<std::string> calls_;
  std::vector<RwLine> segments_;
  std::vector<int32_t> masks_;  // of each query, in order
  std::vector<PickHit> ground_;
  std::vector<PickHit> units_;
  bool overlay_ = false;
  bool paused_ = false;
  bool pauseControl_ = false;
  // Starts hidden, so the first frame of a drag has to show the rectangle.
  bool rectangleHidden_ = true;
  bool orderEntry_ = true;
  bool orderMode_ = false;
};

TEST_F(Routing, UpdatesAfterTheDevicesAndBeforeTheRecordsAreReset) {
  EXPECT_EQ(TheInputController->Priority(), -5000);
  EXPECT_STREQ(TheInputController->Name(), "InputController");
  Keys().AddTypedChar(u'q');  // a WM_CHAR between frames
  InjectKey(DIK_RETURN, true);
  Frame();
  ASSERT_EQ(seen_.size(), 2u);
  // The notes hold the key and the character, so the devices were read before the windows ran. The
  // empty records after the frame show that the reset came later.
  EXPECT_EQ(seen_[0], "top enter typed q");
  EXPECT_EQ(seen_[1], "bottom enter typed q");
  EXPECT_FALSE(Keys().WasPressed(DIK_RETURN));
  EXPECT_TRUE(Keys().GetTypedText().IsEmpty());
}

TEST_F(Routing, F2GivesTheTypedTextToTheConsoleUntilPressedAgain) {
  ASSERT_EQ(CreateConsole(), 1);
  InjectKey(DIK_F2, true);
  Frame();
  EXPECT_TRUE(ConsoleHasKeyboard());
  EXPECT_EQ(ConsoleVisible, 1);
  // F2 has to go up first, or the second injection further down would not count as a new press.
  InjectKey(DIK_F2, false);
  seen_.clear();
  for (const char16_t c : u"fps on\r") {
    // The loop over a string literal also visits its closing zero, which must not be typed.
    if (c) Keys().AddTypedChar(c);
  }
  Frame();
  EXPECT_EQ(ConsoleFpsShown, 1);  // the line ran
  EXPECT_EQ(TheConsole->GetRowText(14), "fps on");
  EXPECT_EQ(seen_, (std::vector<std::string>{"top", "bottom"}));  // the screens saw no typing

  InjectKey(DIK_F2, true);
  Frame();
  EXPECT_FALSE(ConsoleHasKeyboard());
  EXPECT_EQ(ConsoleVisible, 0);
  seen_.clear();
  Keys().AddTypedChar(u'x');
  Frame();
  EXPECT_EQ(seen_[0], "top typed x");
  // The frame rate flag is a global that outlives the console, so it is switched off again for the
  // tests that follow.
  ExecuteConsoleCommand("fps off");
  DestroyConsole();
}

// The left button is down and ground is ready to be hit, so only the window's answer can keep the
// pick queries and the drag from happening. In the second half the lower window takes the input,
// and both have been asked by then.
TEST_F(Routing, TheTopWindowThatTakesTheInputEndsTheRouting) {
  top_.takesInput = true;
  InjectMouseButton(0, true);
  ground_ = {{nullptr, 1, {5, 0, 5}}};
  Frame();
  EXPECT_EQ(seen_, std::vector<std::string>{"top"});
  EXPECT_TRUE(segments_.empty());  // no picking
  EXPECT_FALSE(TheInputController->IsDragging());

  seen_.clear();
  top_.takesInput = false;
  bottom_.takesInput = true;
  Frame();
  EXPECT_EQ(seen_, (std::vector<std::string>{"top", "bottom"}));
  EXPECT_TRUE(segments_.empty());
}

TEST_F(Routing, NoPickingUnderTheOverlayMapWhilePausedOrOnOtherScreens) {
  // The button stays down through all the steps, so a missing query is due to the overlay, the
  // pause or the screen and not to a lack of input.
  InjectMouseButton(0, true);
  overlay_ = true;
  Frame();
  EXPECT_TRUE(segments_.empty());
  overlay_ = false;
  paused_ = true;
  Frame();
  EXPECT_TRUE(segments_.empty());
  pauseControl_ = true;  // orders and picking during a pause are allowed
  Frame();
  EXPECT_FALSE(segments_.empty());
  // The earlier queries are dropped, so that the empty check for screen 8 speaks for that frame
  // alone.
  segments_.clear();
  paused_ = false;
  CurrentScreenId = 8;
  Frame();
  EXPECT_TRUE(segments_.empty());
  CurrentScreenId = 10;
  Frame();
  EXPECT_FALSE(segments_.empty());
}

TEST_F(Routing, ThePickSegmentIsTheCursorRayAThousandUnitsLong) {
  // The middle of the 1024 x 768 raster, where the ray runs along the camera's own direction, -z.
  MoveCursor(512, 384);
  InjectMouseButton(0, true);
  Frame();
  ASSERT_FALSE(segments_.empty());
  const RwLine& s = segments_[0];
  const RwV3d d{s.end.x - s.start.x, s.end.y - s.start.y, s.end.z - s.start.z};
  EXPECT_NEAR(RwV3dLength(&d), 1000.0f, 1e-2f);
  EXPECT_NEAR(d.z, -1000.0f, 1.0f);  // straight ahead through the centre pixel
}

TEST_F(Routing, WithoutTheLeftButtonOnlyTheUnitsUnderTheMouseAreLookedFor) {
  ground_ = {{nullptr, 1, {5, 0, 5}}};
  Frame();
  // One query with the unit mask and none with the ground mask 1, although ground is there to be
  // hit.
  EXPECT_EQ(masks_, std::vector<int32_t>{8});
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(TheInputController->IsDragging());
}

TEST_F(Routing, ADragSelectsTheGroupsInItsBox) {
  // Seen from the origin, the hits are about 56.6 and 22.4 units away. The nearer one is listed
  // second, so taking the first entry would fail.
  ground_ = {{nullptr, 1, {40, 0, 40}}, {nullptr, 1, {10, 0, 20}}};  // the nearer one counts
  InjectMouseButton(0, true);
  Frame();
  EXPECT_TRUE(TheInputController->IsDragging());
  // The first corner is placed before the rectangle is shown, and the second corner starts at the
  // same point, so the box begins without any size.
  EXPECT_EQ(calls_, (std::vector<std::string>{"first 10,20", "show", "second 10,20", "update"}));

  calls_.clear();
  ground_ = {{nullptr, 1, {30, 0, 35}}};
  Frame();  // held: the box follows the cursor
  EXPECT_EQ(calls_, (std::vector<std::string>{"second 30,35", "update"}));

  calls_.clear();
  ground_ = {{nullptr, 1, {32, 0, 36}}};
  InjectMouseButton(0, false);
  Frame();  // the box takes the last point, then ends
  // The order counts: the second corner moves to the release point before the box is hidden, and
  // the selection then uses 10,20 from the press and 32,36 from the release.
  EXPECT_EQ(calls_, (std::vector<std::string>{"second 32,36", "update", "hide", "select 10,20 32,36"}));
  EXPECT_FALSE(TheInputController->IsDragging());
}

TEST_F(Routing, TheBoxStaysWhileAnOrderModeIsSetOrWithoutOrderEntry) {
  ground_ = {{nullptr, 1, {10, 0, 20}}};
  InjectMouseButton(0, true);
  Frame();
  calls_.clear();
  orderMode_ = true;
  ground_ = {{nullptr, 1, {50, 0, 50}}};
  // The ground point has moved to 50,50, yet no corner is set: the drag is frozen and not ended,
  // as the last check shows.
  Frame();
  EXPECT_TRUE(calls_.empty());
  orderMode_ = false;
  orderEntry_ = false;  // the scenario map screen has no order entry
  Frame();
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(TheInputController->IsDragging());
}

// A click within one frame reads as the button held for that frame and
// released on the next: the drag starts on the first; on the second the box
// follows the ground once more and the drag ends, selecting.
TEST_F(Routing, AClickInOneFrameStartsTheDragAndTheNextFrameEndsIt) {
  ground_ = {{nullptr, 1, {7, 0, 8}}};
  InjectMouseButton(0, true);
  InjectMouseButton(0, false);
  Frame();
  EXPECT_EQ(calls_, (std::vector<std::string>{"first 7,8", "show", "second 7,8", "update"}));
  EXPECT_TRUE(TheInputController->IsDragging());
  calls_.clear();
  Frame();
  // A click without movement still selects, with a box whose two corners are the same point.
  EXPECT_EQ(calls_, (std::vector<std::string>{"second 7,8", "update", "hide", "select 7,8 7,8"}));
  EXPECT_FALSE(TheInputController->IsDragging());
}

TEST_F(Routing, FinishBoxSelectEndsTheDragWithoutSelecting) {
  ground_ = {{nullptr, 1, {10, 0, 20}}};
  InjectMouseButton(0, true);
  Frame();
  calls_.clear();
  TheInputController->FinishBoxSelect();
  EXPECT_EQ(calls_, std::vector<std::string>{"hide"});
  EXPECT_FALSE(TheInputController->IsDragging());
  // With no drag running the call does nothing, so a caller need not check first; the count stays
  // at one hide.
  TheInputController->FinishBoxSelect();
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(Routing, ADragEndsEvenWithoutACamera) {
  ground_ = {{nullptr, 1, {10, 0, 20}}};
  InjectMouseButton(0, true);
  Frame();
  ASSERT_TRUE(TheInputController->IsDragging());
  // Drops all the hooks, the camera among them, so the release arrives in a frame that can cast no
  // ray. The drag must end all the same, or it would still be running when picking comes back.
  ResetInputHooks();
  InjectMouseButton(0, false);
  Frame();
  EXPECT_FALSE(TheInputController->IsDragging());
}

TEST_F(Routing, ClickingAnOwnUnitPicksItAndAnEnemyOnlyResetsTheClickTimer) {
  units_ = {{&kOwnBody, 8, {0, 0, -50}}, {&kEnemyBody, 8, {0, 0, -30}}};  // the far one is taken
  Frame(0.5f);
  // The time since the last unit click grows by the length of each frame, here from 0 to 0.5.
  EXPECT_FLOAT_EQ(TheInputController->GetTimeSinceUnitClick(), 0.5f);
  InjectMouseButton(0, true);
  Frame(0.25f);
  EXPECT_EQ(TheInputController->GetPickedUnit(), kOwnSoldier);
  // The click sets the time to zero after the frame's 0.25 has been added, so the result is 0 and
  // not 0.25 or 0.75.
  EXPECT_FLOAT_EQ(TheInputController->GetTimeSinceUnitClick(), 0.0f);
  EXPECT_NE(std::find(calls_.begin(), calls_.end(), "hud select"), calls_.end());

  // A frame with the button up is needed, since only a fresh press counts as a click on a unit.
  InjectMouseButton(0, false);
  Frame(0.25f);
  units_ = {{&kEnemyBody, 8, {0, 0, -30}}};
  InjectMouseButton(0, true);
  Frame(0.25f);
  // The enemy restarts the timer but does not replace the unit picked before.
  EXPECT_EQ(TheInputController->GetPickedUnit(), kOwnSoldier);
  EXPECT_FLOAT_EQ(TheInputController->GetTimeSinceUnitClick(), 0.0f);

  // Held without a new press: nothing is clicked.
  Frame(0.25f);
  EXPECT_FLOAT_EQ(TheInputController->GetTimeSinceUnitClick(), 0.25f);
}

TEST_F(Routing, HitsThatAreNoUnitsAndTheMapScreenPickNothing) {
  // The second field decides here: 8 marks a unit, while 1 does not, even though the body is one
  // that a soldier owns.
  units_ = {{&kOwnBody, 1, {0, 0, -50}}};  // a placed model, not a unit
  InjectMouseButton(0, true);
  Frame(0.5f);
  EXPECT_EQ(TheInputController->GetPickedUnit(), nullptr);
  // The timer runs on to 0.5, so the click was not taken as one on a unit.
  EXPECT_FLOAT_EQ(TheInputController->GetTimeSinceUnitClick(), 0.5f);

  InjectMouseButton(0, false);
  Frame();
  CurrentScreenId = 10;
  // This hit would be picked on screen 13, so the null below is due to the screen.
  units_ = {{&kOwnBody, 8, {0, 0, -50}}};
  ground_ = {{nullptr, 1, {1, 0, 2}}};
  InjectMouseButton(0, true);
  Frame();
  EXPECT_EQ(TheInputController->GetPickedUnit(), nullptr);
  EXPECT_TRUE(TheInputController->IsDragging());  // a ground drag works there
}

// ---- The soldier under the mouse ----

TEST_F(Routing, TheSoldierUnderTheMouseIsTheUnitAClickWouldTakeWithoutClicking) {
  units_ = {{&kOwnBody, 8, {0, 0, -50}}, {&kEnemyBody, 8, {0, 0, -30}}};  // the far one, as a click
  Frame(0.5f);
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), kOwnSoldier);
  EXPECT_EQ(TheInputController->GetPickedUnit(), nullptr);  // nothing clicked
  EXPECT_FLOAT_EQ(TheInputController->GetTimeSinceUnitClick(), 0.5f);
  EXPECT_TRUE(calls_.empty());

  // Unlike a click, the lookup under the mouse makes no difference between the sides.
  units_ = {{&kEnemyBody, 8, {0, 0, -30}}};  // an enemy is under it too
  Frame();
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), kEnemySoldier);

  // Held down and dragging, the soldier under the mouse still follows.
  ground_ = {{nullptr, 1, {10, 0, 20}}};
  InjectMouseButton(0, true);
  Frame();
  EXPECT_TRUE(TheInputController->IsDragging());
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), kEnemySoldier);
}

TEST_F(Routing, NobodyIsUnderTheMouseOverTheGroundOrAModelThatIsNoSoldier) {
  const int stranger = 3;  // a body no soldier wears
  struct Case {
    const char* what;
    std::vector<PickHit> units;
  };
  const Case cases[] = {
      {"bare ground", {}},
      {"a placed model", {{&kOwnBody, 1, {0, 0, -50}}}},
      {"a body nobody wears", {{&stranger, 8, {0, 0, -50}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts with a soldier under the mouse, so the null that follows proves that the
    // old result is cleared and was not just never set.
    units_ = {{&kOwnBody, 8, {0, 0, -50}}};
    Frame();
    ASSERT_EQ(TheInputController->GetSoldierUnderMouse(), kOwnSoldier);
    units_ = c.units;
    Frame();
    EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), nullptr);
  }
}

TEST_F(Routing, NobodyIsUnderTheMouseWhileTheBattlefieldDoesNotGetIt) {
  units_ = {{&kOwnBody, 8, {0, 0, -50}}};
  // Each way the routing stops before the battlefield, then back to it.
  bool* const stops[] = {&top_.takesInput, &overlay_, &paused_, nullptr};
  for (bool* stop : stops) {
    SCOPED_TRACE(stop ? "a window, the overlay map or a pause" : "another screen");
    // A normal frame comes first in each round. It finds the soldier again, which also shows that
    // the stop of the round before left nothing behind.
    Frame();
    ASSERT_EQ(TheInputController->GetSoldierUnderMouse(), kOwnSoldier);
    if (stop) *stop = true;
    CurrentScreenId = stop ? 13 : 8;
    Frame();
    EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), nullptr);
    if (stop) *stop = false;
    CurrentScreenId = 13;
  }
  // Paused with control kept, and on the scenario map, he is found.
  paused_ = true;
  pauseControl_ = true;
  Frame();
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), kOwnSoldier);
  paused_ = false;
  CurrentScreenId = 10;
  Frame();
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), kOwnSoldier);
  // Without a camera there is no ray.
  SetWorldPickHooks({});
  Frame();
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), nullptr);
}

// The windows walk before the battlefield is picked: they see the soldier
// the last frame found.
TEST_F(Routing, TheWindowsSeeTheSoldierTheLastFrameFound) {
  units_ = {{&kOwnBody, 8, {0, 0, -50}}};
  Frame();
  EXPECT_EQ(seen_, (std::vector<std::string>{"top", "bottom"}));
  seen_.clear();
  // The soldier is gone from the world before the second frame, yet the windows still note him
  // because they run ahead of the new query. After the frame the result is null.
  units_.clear();
  Frame();
  EXPECT_EQ(seen_, (std::vector<std::string>{"top over a soldier", "bottom over a soldier"}));
  EXPECT_EQ(TheInputController->GetSoldierUnderMouse(), nullptr);
}

}  // namespace
