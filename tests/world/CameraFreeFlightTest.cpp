// Free flight from synthetic input: every key with its modifiers, the screen
// edges against the right-button drag, the wheel with and without the middle
// button, and the frames in which the camera takes no input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "core/Geometry.h"

namespace {

using camera_testing::CameraTest;
using camera_testing::kStart;
using platform::input::InjectMouseButton;

// Below the one second an update counts at most, so every step here scales with the full time.
constexpr float kSeconds = 0.5f;
// Half a second at the normal, fast and slow speeds.
constexpr float kStep = 31.5f;
// Speeds are 63 a second normally, 126 with Shift and 10.5 with Ctrl, each times 0.5 s. The turn
// factors that go with them are 1, 2 and 1/4.
constexpr float kFastStep = 63.0f;
constexpr float kSlowStep = 5.25f;

using FreeFlight = CameraTest;

// Yaw 0 looks along -z, so forward is negative z and right is positive x. Each case begins again
// from kStart with a zero orientation, so the expected values are plain offsets.
TEST_F(FreeFlight, EachKeyAndItsModifiers) {
  struct Case {
    std::string name;
    std::vector<uint8_t> keys;
    RwV3d move;
    float yaw, pitch;
  };
  const float turn = 0.5f;  // radians in half a second at turn factor 1
  // Opposite keys do not cancel: back, up and left win. Yaw uses the cube of the turn factor and
  // pitch the square, so Shift E gives 0.5 x 8 = 4 rad and Ctrl G gives 0.5 / 16. Shift G would
  // reach 0.5 x 4 = 2 rad and is held at pi/2.
  const std::vector<Case> cases = {
      {"W", {DIK_W}, {0, 0, -kStep}, 0, 0},
      {"Up", {DIK_UP}, {0, 0, -kStep}, 0, 0},
      {"S", {DIK_S}, {0, 0, kStep}, 0, 0},
      {"Down", {DIK_DOWN}, {0, 0, kStep}, 0, 0},
      {"A", {DIK_A}, {-kStep, 0, 0}, 0, 0},
      {"Left", {DIK_LEFT}, {-kStep, 0, 0}, 0, 0},
      {"D", {DIK_D}, {kStep, 0, 0}, 0, 0},
      {"Right", {DIK_RIGHT}, {kStep, 0, 0}, 0, 0},
      {"R", {DIK_R}, {0, kStep, 0}, 0, 0},
      {"Page Up", {DIK_PRIOR}, {0, kStep, 0}, 0, 0},
      {"F", {DIK_F}, {0, -kStep, 0}, 0, 0},
      {"Page Down", {DIK_NEXT}, {0, -kStep, 0}, 0, 0},
      {"left Shift W", {DIK_LSHIFT, DIK_W}, {0, 0, -kFastStep}, 0, 0},
      {"right Shift W", {DIK_RSHIFT, DIK_W}, {0, 0, -kFastStep}, 0, 0},
      {"left Ctrl W", {DIK_LCONTROL, DIK_W}, {0, 0, -kSlowStep}, 0, 0},
      {"right Ctrl W", {DIK_RCONTROL, DIK_W}, {0, 0, -kSlowStep}, 0, 0},
      {"Shift wins over Ctrl", {DIK_LSHIFT, DIK_RCONTROL, DIK_W}, {0, 0, -kFastStep}, 0, 0},
      {"W and S: back", {DIK_W, DIK_S}, {0, 0, kStep}, 0, 0},
      {"R and F: up", {DIK_R, DIK_F}, {0, kStep, 0}, 0, 0},
      {"A and D: left", {DIK_A, DIK_D}, {-kStep, 0, 0}, 0, 0},
      {"Q", {DIK_Q}, {0, 0, 0}, kTwoPi - turn, 0},
      {"E", {DIK_E}, {0, 0, 0}, turn, 0},
      {"Shift E: turn factor cubed", {DIK_LSHIFT, DIK_E}, {0, 0, 0}, 8 * turn, 0},
      {"Ctrl E", {DIK_LCONTROL, DIK_E}, {0, 0, 0}, turn / 64, 0},
      {"T: up", {DIK_T}, {0, 0, 0}, 0, kTwoPi - turn},
      {"G: down", {DIK_G}, {0, 0, 0}, 0, turn},
      {"Ctrl G: turn factor squared", {DIK_RCONTROL, DIK_G}, {0, 0, 0}, 0, turn / 16},
      {"Shift G: stops straight down", {DIK_RSHIFT, DIK_G}, {0, 0, 0}, 0, kPi / 2},
  };
  for (const Case& c : cases) {
    camera_->SetPosition(kStart.x, kStart.y, kStart.z);
    camera_->SetOrientation(0, 0, 0);
    FrameWithKeys({}, kSeconds);
    std::vector<uint8_t> keys = c.keys;
    // Done by hand because FrameWithKeys takes an initializer list and the case holds a vector.
    // The keys must go down before Frame, which reads the devices for the update.
    for (uint8_t key : keys) platform::input::InjectKey(key, true);
    Frame(kSeconds);
    camera_->Update(kSeconds);
    for (uint8_t key : keys) platform::input::InjectKey(key, false);
    // Reads the released keys, so that none is still held when the next case begins.
    Frame(kSeconds);
    const RwV3d want{kStart.x + c.move.x, kStart.y + c.move.y, kStart.z + c.move.z};
    EXPECT_TRUE(camera_testing::Near(Position(), want)) << c.name << ": " << camera_testing::Describe(Position());
    EXPECT_NEAR(Orientation().x, c.yaw, 1e-5f) << c.name;
    EXPECT_NEAR(Orientation().y, c.pitch, 1e-5f) << c.name;
  }
}

TEST_F(FreeFlight, TurningAndPitchingForOneSecond) {
  FrameWithKeys({DIK_LSHIFT, DIK_E}, 1.0f);
  // Shift turns at 8 rad a second, and the yaw is wrapped by one full turn: 8 - 6.2832 = 1.7168.
  EXPECT_NEAR(Orientation().x, 8.0f - kTwoPi, 1e-5f);
  camera_->SetOrientation(0, 0, 0);
  FrameWithKeys({DIK_LCONTROL, DIK_E}, 1.0f);
  EXPECT_NEAR(Orientation().x, 1.0f / 64, 1e-6f);
  // The yaw left from the Ctrl turn does not matter here, as G changes the pitch alone.
  FrameWithKeys({DIK_G}, 1.0f);
  EXPECT_NEAR(Orientation().y, 1.0f, 1e-6f);
  FrameWithKeys({DIK_G}, 1.0f);
  EXPECT_FLOAT_EQ(Orientation().y, kPi / 2);  // never past straight down
  FrameWithKeys({DIK_G}, 1.0f);
  EXPECT_FLOAT_EQ(Orientation().y, kPi / 2);
  // Upward pitches lie just below a full turn. One second of T would take 5.0 to 4.0, past
  // straight up at 3 pi / 2, so it stops at 4.712389.
  camera_->SetOrientation(0, 5.0f, 0);
  FrameWithKeys({DIK_T}, 1.0f);
  EXPECT_FLOAT_EQ(Orientation().y, 4.712389f);  // nor past straight up
}

TEST_F(FreeFlight, MovesAlongTheViewsHeading) {
  // The pitch of 0.7 must have no effect: W still covers the full 31.5 along +x and the height
  // stays the same.
  camera_->SetOrientation(kPi / 2, 0.7f, 0);
  FrameWithKeys({DIK_W}, kSeconds);
  EXPECT_V3D_NEAR(Position(), (RwV3d{kStart.x + kStep, kStart.y, kStart.z}));
  // Right of +x is +z. This adds to the move before it, so x keeps its earlier step.
  FrameWithKeys({DIK_D}, kSeconds);
  EXPECT_V3D_NEAR(Position(), (RwV3d{kStart.x + kStep, kStart.y, kStart.z + kStep}));
}

TEST_F(FreeFlight, ScreenEdgesScrollWhileTheRightButtonIsUp) {
  struct Case {
    int32_t x, y;
    RwV3d move;
  };
  // Each scrolling band is two pixels wide: 0 and 1, 1023 and 1024 across, 767 and 768 down. One
  // pixel further in or beyond the edge does nothing. In a corner both axes move a full step, with
  // no scaling for the diagonal.
  const Case cases[] = {
      {1024, 384, {kStep, 0, 0}},     {1023, 384, {kStep, 0, 0}}, {1022, 384, {0, 0, 0}}, {1025, 384, {0, 0, 0}},
      {0, 384, {-kStep, 0, 0}},       {1, 384, {-kStep, 0, 0}},   {2, 384, {0, 0, 0}},    {-1, 384, {0, 0, 0}},
      {512, 0, {0, 0, -kStep}},       {512, 1, {0, 0, -kStep}},   {512, 2, {0, 0, 0}},    {512, 767, {0, 0, kStep}},
      {512, 768, {0, 0, kStep}},      {512, 766, {0, 0, 0}},      {512, 769, {0, 0, 0}},  {0, 0, {-kStep, 0, -kStep}},
      {1024, 768, {kStep, 0, kStep}},
  };
  for (const Case& c : cases) {
    camera_->SetPosition(kStart.x, kStart.y, kStart.z);
    MoveCursor(c.x, c.y);
    Frame(kSeconds);
    camera_->Update(kSeconds);
    const RwV3d want{kStart.x + c.move.x, kStart.y + c.move.y, kStart.z + c.move.z};
    EXPECT_TRUE(camera_testing::Near(Position(), want))
        << c.x << ", " << c.y << ": " << camera_testing::Describe(Position());
    EXPECT_FLOAT_EQ(Orientation().x, 0) << c.x << ", " << c.y;
  }
}

TEST_F(FreeFlight, WhileDraggingTheSideEdgesTurnInsteadOfScrolling) {
  struct Case {
    int32_t x;
    float yaw;
  };
  // The edges turn at 0.78 rad a second, which gives 0.39 rad here. 1022 and 1024 are both pulled
  // back to 1020, the first column that turns, so 1019 gives nothing.
  const float edgeTurn = 0.78f * kSeconds;
  // While dragging the cursor is kept 4 pixels inside the window's right edge.
  const Case cases[] = {{1022, edgeTurn},       {1024, edgeTurn},       {1020, edgeTurn}, {1019, 0.0f},
                        {1, kTwoPi - edgeTurn}, {0, kTwoPi - edgeTurn}, {600, 0.0f}};
  for (const Case& c : cases) {
    camera_->SetPosition(kStart.x, kStart.y, kStart.z);
    camera_->SetOrientation(0, 0, 0);
    // Starts 400 pixels away on the other side, 1022 from 622 and 1 from 401. Such a jump is too
    // long to count as a drag, so any turn seen comes from the edge.
    MoveCursor(c.x > 512 ? c.x - 400 : c.x + 400, 384);
    InjectMouseButton(1, true);
    Frame(kSeconds);
    MoveCursor(c.x, 384);  // a jump of 300 pixels or more is no drag
    Frame(kSeconds);
    camera_->Update(kSeconds);
    // The release has to be read as well, or the next case would begin in the middle of this drag.
    InjectMouseButton(1, false);
    Frame(kSeconds);
    EXPECT_V3D_NEAR(Position(), kStart);
    EXPECT_NEAR(Orientation().x, c.yaw, 1e-5f) << c.x;
  }
}

TEST_F(FreeFlight, DraggingTurnsAndPitchesByTheCursorsMovement) {
  struct Case {
    int32_t dx, dy;
    std::vector<uint8_t> keys;
    float yaw, pitch;
  };
  // 70 pixels are a drag of 10, 14 pixels of 2.
  const Case cases[] = {
      {70, 0, {}, 1.25f, 0},                  // right: yaw 10 x 0.5 x 0.25
      {-70, 0, {}, kTwoPi - 1.25f, 0},        //
      {0, 14, {}, 0, 0.5f},                   // down: pitch 2 x 0.5 x 0.5
      {0, -14, {}, 0, kTwoPi - 0.5f},         //
      {28, 0, {DIK_LSHIFT}, 4.0f, 0},         // turn factor cubed: 4 x 0.5 x 0.25 x 8
      {0, 14, {DIK_LCONTROL}, 0, 0.5f / 16},  // pitch: turn factor squared
      {0, 0, {DIK_E, DIK_T}, 0, 0},           // keys do not turn while dragging
  };
  for (const Case& c : cases) {
    camera_->SetOrientation(0, 0, 0);
    // The middle of the screen, far enough from the edges that even the 70 pixel drag stays out of
    // the turning bands.
    MoveCursor(512, 384);
    InjectMouseButton(1, true);
    // The press is read with the cursor at rest, so the second frame measures the movement from
    // this point.
    Frame(kSeconds);
    for (uint8_t key : c.keys) platform::input::InjectKey(key, true);
    MoveCursor(512 + c.dx, 384 + c.dy);
    Frame(kSeconds);
    camera_->Update(kSeconds);
    for (uint8_t key : c.keys) platform::input::InjectKey(key, false);
    InjectMouseButton(1, false);
    Frame(kSeconds);
    EXPECT_NEAR(Orientation().x, c.yaw, 1e-5f) << c.dx << ", " << c.dy;
    EXPECT_NEAR(Orientation().y, c.pitch, 1e-5f) << c.dx << ", " << c.dy;
    // Dragging replaces scrolling and flying: the view turns and the camera stays in place.
    EXPECT_V3D_NEAR(Position(), kStart);
  }
}

TEST_F(FreeFlight, WheelNotchesLowerAndRaiseOrWithTheMiddleButtonMoveForward) {
  struct Case {
    int16_t delta, middleDelta;
    bool middleHeld;
    std::vector<uint8_t> keys;
    RwV3d move;
  };
  // One notch of 120 is 3 steps up or down, so 3 x 0.1 x 63 = 18.9. With the middle button held
  // the same notch is 2 steps forward, 12.6, and the plain delta no longer changes the height.
  const float dt = 0.1f;
  const Case cases[] = {
      {120, 0, false, {}, {0, -3 * dt * 63, 0}},                 // one notch away: down
      {-240, 0, false, {}, {0, 6 * dt * 63, 0}},                 // two toward: up
      {120, 0, false, {DIK_LCONTROL}, {0, -3 * dt * 10.5f, 0}},  // slow
      {120, 120, true, {}, {0, 0, -2 * dt * 63}},                // middle held: forward
      {-120, -120, true, {}, {0, 0, 2 * dt * 63}},               //
      {47, 47, true, {}, {0, 0, 0}},                             // less than a step
      {0, 0, false, {}, {0, 0, 0}},                              //
  };
  for (const Case& c : cases) {
    camera_->SetPosition(kStart.x, kStart.y, kStart.z);
    for (uint8_t key : c.keys) platform::input::InjectKey(key, true);
    Frame(dt);
    // Written into the state after the devices are read and just before the update, so the camera
    // sees exactly these values.
    MouseWheelState.wheelDelta = c.delta;
    MouseWheelState.middleWheelDelta = c.middleDelta;
    MouseWheelState.middleHeld = c.middleHeld;
    camera_->Update(dt);
    for (uint8_t key : c.keys) platform::input::InjectKey(key, false);
    Frame(dt);
    const RwV3d want{kStart.x + c.move.x, kStart.y + c.move.y, kStart.z + c.move.z};
    EXPECT_TRUE(camera_testing::Near(Position(), want)) << c.delta << ": " << camera_testing::Describe(Position());
    // The deltas are used up.
    EXPECT_EQ(MouseWheelState.wheelDelta, 0);
    // This holds for the 47 case too: a delta smaller than a step is dropped, not carried over to
    // the next frame.
    EXPECT_EQ(MouseWheelState.middleWheelDelta, 0);
  }
}

TEST_F(FreeFlight, NoInputWhileTheChatLineIsOpen) {
  BattleScreenHooks screens;
  // The battle screen still counts as loaded, so the open chat line alone is what stops the input.
  screens.battleOrMapScreenLoaded = [] { return true; };
  screens.chatLineOpen = [] { return true; };
  SetBattleScreenHooks(screens);
  MouseWheelState.wheelDelta = 120;
  FrameWithKeys({DIK_W, DIK_E}, kSeconds);
  EXPECT_V3D_NEAR(Position(), kStart);
  EXPECT_FLOAT_EQ(Orientation().x, 0);
  // The wheel is not merely ignored but left unread, so the delta is still there afterwards.
  EXPECT_EQ(MouseWheelState.wheelDelta, 120);
}

TEST_F(FreeFlight, AFrameCountsForOneSecondAtMostAndABadOneForNothing) {
  FrameWithKeys({DIK_S}, 5.0f);
  // Five seconds of S move the camera by one second's worth, 63.
  EXPECT_FLOAT_EQ(Position().z, kStart.z + 63.0f);
  // Infinity counts for nothing as well, rather than being cut to the one second limit. The
  // position carries over from the step above, hence the same expected z.
  for (float seconds : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    FrameWithKeys({DIK_S, DIK_E}, seconds);
    EXPECT_FLOAT_EQ(Position().z, kStart.z + 63.0f) << seconds;
    EXPECT_FLOAT_EQ(Orientation().x, 0) << seconds;
  }
}

}  // namespace
