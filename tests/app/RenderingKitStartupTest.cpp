/*
 * Checks how the rendering kit is started: which video mode is picked, what the engine, plugins,
 * camera and world look like afterwards, and what happens when no mode fits. PickVideoMode is
 * tested alone on a table of mode lists. The fixture tests instead put their list in the null
 * backend before StartKit() or StartRenderingKit(), since the mode is chosen during the start, and
 * then read the engine and the App_ globals. The last tests cover the camera's view window, a
 * camera that was never created, and taking the camera out of its world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/RenderingKitStartup.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
#include "platform/kit/Image.h"
#include "platform/kit/LODAtomic.h"
#include "world/AtomicTextPlugin.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

constexpr RwUInt32 kExclusive = rwVIDEOMODEEXCLUSIVE;

// One row of the table; expected is the index into modes that should be picked, or -1 when none is
// usable.
struct ModeCase {
  const char* label;
  std::vector<RwVideoMode> modes;
  RwInt32 expected;
};

// Needs no AppTest, as PickVideoMode works on a plain array and a count without a started engine.
class PickVideoModeCases : public ::testing::TestWithParam<ModeCase> {};

TEST_P(PickVideoModeCases, PicksTheModeStartUpWants) {
  const ModeCase& c = GetParam();
  EXPECT_EQ(PickVideoMode(c.modes.data(), static_cast<RwInt32>(c.modes.size())), c.expected);
}

// In the first row index 0 has the size but is not exclusive and index 1 is exclusive but 800x600,
// so 2 is picked; index 3 matches too but comes later, and its greater depth does not win. In the
// second row no exclusive mode is 1024x768, so the windowed mode at 1 is taken whatever its size.
// The labels become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, PickVideoModeCases,
    ::testing::Values(
        ModeCase{
            "FirstExclusive1024x768",
            {{1024, 768, 32, 0}, {800, 600, 32, kExclusive}, {1024, 768, 16, kExclusive}, {1024, 768, 32, kExclusive}},
            2},
        ModeCase{"WindowedWhenNoExclusive1024x768", {{800, 600, 32, kExclusive}, {1280, 720, 32, 0}}, 1},
        ModeCase{"ExclusiveOfAnotherSizeIsNotTaken", {{1280, 1024, 32, kExclusive}, {640, 480, 32, kExclusive}}, -1},
        ModeCase{"EmptyList", {}, -1}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.label); });

class RenderingKitStartup : public AppTest {};

TEST_F(RenderingKitStartup, ExclusiveModeSetsFullScreenSize) {
  backend_->modes = {{1024, 768, 32, 0}, {1024, 768, 32, kExclusive}};
  StartKit();
  EXPECT_EQ(RwEngineGetCurrentVideoMode(), 1);
  EXPECT_EQ(App_FullScreen, 1);
  EXPECT_EQ(App_ScreenWidth, 1024);
  EXPECT_EQ(App_ScreenHeight, 768);
}

TEST_F(RenderingKitStartup, WithoutExclusiveModeRunsInA1024x768Window) {
  backend_->modes = {{1920, 1080, 32, 0}, {800, 600, 32, kExclusive}};
  StartKit();
  // Mode 0 is 1920x1080, yet the screen size below is 1024x768: a windowed mode does not pass its
  // own size on.
  EXPECT_EQ(RwEngineGetCurrentVideoMode(), 0);
  EXPECT_EQ(App_FullScreen, 0);
  EXPECT_EQ(App_ScreenWidth, 1024);
  EXPECT_EQ(App_ScreenHeight, 768);
}

TEST_F(RenderingKitStartup, NoUsableModeFailsAndLeavesTheEngineTerminated) {
  backend_->modes = {{800, 600, 32, kExclusive}};
  // Called directly because the start is expected to fail; it returns 0 with the engine already
  // terminated and no camera made.
  EXPECT_EQ(StartRenderingKit(nullptr), 0);
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kTerminated);
  EXPECT_FALSE(TheCamera.IsCreated());
}

TEST_F(RenderingKitStartup, BuildsPluginsCameraAndStartupWorld) {
  StartKit();
  EXPECT_EQ(kit::GetEngineState(), kit::EngineState::kStarted);
  const std::vector<std::string> expected = {"random",    "world",           "splines",
                                             "collision", "frame animation", "hierarchical animation",
                                             "skinning",  "LOD atomics",     "user data"};
  std::vector<std::string> attached;
  for (RwInt32 i = 0; i < kit::GetNumAttachedPlugins(); ++i) attached.emplace_back(kit::GetAttachedPlugin(i));
  // Compares the order as well as the names, so a plugin attached earlier or later fails here too.
  EXPECT_EQ(attached, expected);
  // After them the program's own extension: atomics carry a text.
  RpAtomic* atomic = RpAtomicCreate();
  EXPECT_TRUE(AtomicTextPlugin::SetText(atomic, "text"));
  EXPECT_STREQ(AtomicTextPlugin::GetText(atomic), "text");
  RpAtomicDestroy(atomic);
  EXPECT_EQ(RwResourcesGetArenaSize(), kKitResourceArenaSize);

  ASSERT_TRUE(TheCamera.IsCreated());
  RwCamera* camera = TheCamera.GetRwCamera();
  EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera), 1200.0f);
  EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera), 0.5f);
  // Linear fog begins at this distance and is full at the far clip plane, so it thickens from 420
  // to 1200.
  EXPECT_FLOAT_EQ(RwCameraGetFogDistance(camera), 420.0f);
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(camera)), 1024);
  EXPECT_EQ(RwRasterGetHeight(RwCameraGetZRaster(camera)), 768);

  ASSERT_NE(GameKitWorld, nullptr);
  const RwBBox* box = RpWorldGetBBox(GameKitWorld);
  EXPECT_FLOAT_EQ(box->inf.x, 0);
  EXPECT_FLOAT_EQ(box->sup.x, 3000);
  EXPECT_FLOAT_EQ(box->sup.y, 3000);
  EXPECT_FLOAT_EQ(box->sup.z, 3000);
  EXPECT_EQ(RwCameraGetWorld(camera), GameKitWorld);
  EXPECT_EQ(RpLODAtomicGetCamera(), camera);
  EXPECT_EQ(TheCamera.GetWorld(), GameKitWorld);
  EXPECT_EQ(RpWorldGetFlags(GameKitWorld) & rpWORLDPRELIT, 0u);

  // A name without extension is tried with every registered reader's.
  EXPECT_EQ(RwImageRead("no-such-picture"), nullptr);
  // The two messages tell a missing picture from a missing reader: the first must appear and the
  // second must not.
  EXPECT_TRUE(Saw("RwImageRead: image not found"));
  EXPECT_FALSE(Saw("RwImageRead: no reader"));
}

TEST_F(RenderingKitStartup, CameraViewWindowFollowsTheMode) {
  backend_->modes = {{1024, 768, 32, kExclusive}};
  StartKit();
  TheCamera.SetViewWindow(RwRect{0, 0, 1024, 768}, 0.7f, 1.3333334f);
  const RwV2d* window = RwCameraGetViewWindow(TheCamera.GetRwCamera());
  // The rectangle is wider than high, so x takes the whole 0.7 and y gets 0.7 * 768 / 1024 =
  // 0.525.
  EXPECT_FLOAT_EQ(window->x, 0.7f);
  EXPECT_FLOAT_EQ(window->y, 0.525f);
}

TEST_F(RenderingKitStartup, CameraViewWindowInAWindowFollowsTheRectangle) {
  backend_->modes = {{1024, 768, 32, 0}};
  StartKit();
  TheCamera.SetViewWindow(RwRect{0, 0, 600, 800}, 0.7f, 1.3333334f);
  const RwV2d* window = RwCameraGetViewWindow(TheCamera.GetRwCamera());
  // Here the rectangle is higher than wide, so y keeps 0.7 and x shrinks to 0.7 * 600 / 800 =
  // 0.525. The camera's raster takes the rectangle's width as well.
  EXPECT_FLOAT_EQ(window->x, 0.525f);
  EXPECT_FLOAT_EQ(window->y, 0.7f);
  EXPECT_EQ(RwRasterGetWidth(RwCameraGetRaster(TheCamera.GetRwCamera())), 600);
}

TEST_F(RenderingKitStartup, CameraOperationsBeforeCreateReachNoKit) {
  // A camera of the test's own, with the kit not started: each operation must return false without
  // a call reaching the backend.
  CameraClass camera;
  EXPECT_FALSE(camera.IsCreated());
  EXPECT_FALSE(camera.Clear(RwRGBA{0, 0, 0, 255}));
  EXPECT_FALSE(camera.BeginUpdate());
  EXPECT_FALSE(camera.EndUpdate());
  EXPECT_FALSE(camera.ShowRaster(nullptr, 0));
  EXPECT_FALSE(camera.DrawConsole());
  EXPECT_FALSE(camera.SetFarClip(10));
  EXPECT_FALSE(camera.Destroy());
  EXPECT_TRUE(backend_->calls.empty());
}

TEST_F(RenderingKitStartup, RemovingTheCameraForgetsItForLevelsOfDetail) {
  StartKit();
  // A null world is refused with 0 and the camera stays where it was, which is why the next call
  // can still remove it and return 1.
  EXPECT_EQ(RemoveCameraFromWorld(nullptr, TheCamera.GetRwCamera()), 0);
  EXPECT_EQ(RemoveCameraFromWorld(GameKitWorld, TheCamera.GetRwCamera()), 1);
  EXPECT_EQ(RwCameraGetWorld(TheCamera.GetRwCamera()), nullptr);
  EXPECT_EQ(RpLODAtomicGetCamera(), nullptr);
}

}  // namespace
