/*
 * Calls Render() in the tests and checks what the frame leaves in the null backend's list of
 * calls. The fixture starts the kit and then empties that list, so a test reads just the calls of
 * its own frame. A test first sets a fail flag on the backend, or takes away the world or the
 * camera, and then compares the kinds of calls, their arguments and Render()'s result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/FrameUpdate.h"
#include "app/RenderingKitStartup.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
#include "platform/kit/RenderState.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

using Kind = kit::NullBackendCall::Kind;

class RenderSequence : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartKit();
    // Must follow StartKit(), so that nothing recorded while starting shifts the indices the tests
    // use; calls[0] is then the frame's first call.
    backend_->Clear();
  }
};

TEST_F(RenderSequence, ClearsBeginsDrawsEndsAndPresentsInOrder) {
  EXPECT_TRUE(Render());
  const std::vector<Kind> expected = {Kind::kCameraClear,       Kind::kCameraBeginUpdate, Kind::kRenderState,
                                      Kind::kRenderState,       Kind::kRenderState,       Kind::kRenderState,
                                      Kind::kRenderState,       Kind::kWorldBegin,        Kind::kWorldEnd,
                                      Kind::kRasterPushContext, Kind::kRasterPopContext,  Kind::kCameraEndUpdate,
                                      Kind::kCameraShowRaster};
  // Asserted, not merely expected: the checks below index up to calls[12] and hold only when all
  // 13 calls are there in this order.
  ASSERT_EQ(backend_->Kinds(), expected);

  const auto& calls = backend_->calls;
  // Cleared to the fog colour (black without scene settings), opaque,
  // image and z buffer.
  EXPECT_EQ(calls[0].camera, TheCamera.GetRwCamera());
  EXPECT_EQ(calls[0].colour.red, 0);
  EXPECT_EQ(calls[0].colour.alpha, 255);
  EXPECT_EQ(calls[0].value, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  // Fog on, fog table, fog colour, linear fog; then the z test before the world.
  EXPECT_EQ(calls[2].state, rwRENDERSTATEFOGENABLE);
  EXPECT_EQ(calls[2].stateValue, 1u);
  EXPECT_EQ(calls[3].state, rwRENDERSTATEFOGTABLE);
  EXPECT_EQ(calls[4].state, rwRENDERSTATEFOGCOLOR);
  // Packed with alpha in the top byte, so this is opaque black, the same colour as the clear
  // above.
  EXPECT_EQ(calls[4].stateValue, 0xFF000000u);
  EXPECT_EQ(calls[5].state, rwRENDERSTATEFOGTYPE);
  EXPECT_EQ(calls[5].stateValue, static_cast<uintptr_t>(rwFOGTYPELINEAR));
  EXPECT_EQ(calls[6].state, rwRENDERSTATEZTESTENABLE);
  EXPECT_EQ(calls[6].stateValue, 1u);
  EXPECT_EQ(calls[7].world, GameKitWorld);
  // The console draws into the frame buffer.
  EXPECT_EQ(calls[9].raster, RwCameraGetRaster(TheCamera.GetRwCamera()));
  EXPECT_EQ(calls[12].window, App_hWnd);
  EXPECT_EQ(calls[12].value, 0);
}

TEST_F(RenderSequence, FailedClearIsReportedAndTheFrameStillDrawn) {
  backend_->failClear = true;
  EXPECT_TRUE(Render());
  EXPECT_TRUE(Saw("Render() - RwCameraClear failed!\n"));
  EXPECT_EQ(backend_->Kinds().back(), Kind::kCameraShowRaster);
  EXPECT_EQ(backend_->Kinds()[1], Kind::kCameraBeginUpdate);
}

// An update that did not begin is not ended either, and the world and console are skipped; the
// result stays true because the present succeeded.
TEST_F(RenderSequence, RasterIsPresentedEvenWhenTheUpdateCannotBegin) {
  backend_->failBeginUpdate = true;
  EXPECT_TRUE(Render());
  EXPECT_EQ(backend_->Kinds(),
            (std::vector<Kind>{Kind::kCameraClear, Kind::kCameraBeginUpdate, Kind::kCameraShowRaster}));
}

TEST_F(RenderSequence, ResultIsThePresentsResult) {
  backend_->failShowRaster = true;
  EXPECT_FALSE(Render());
}

TEST_F(RenderSequence, WithoutAStartupWorldNothingIsDrawnOfIt) {
  // The camera leaves the world before the world is destroyed, and the global is set to null so
  // that Render() does not use the freed world.
  RemoveCameraFromWorld(GameKitWorld, TheCamera.GetRwCamera());
  RpWorldDestroy(GameKitWorld);
  GameKitWorld = nullptr;
  EXPECT_TRUE(Render());
  for (Kind kind : backend_->Kinds()) EXPECT_NE(kind, Kind::kWorldBegin);
}

TEST_F(RenderSequence, NoCameraNoDrawing) {
  TheCamera.Destroy();
  EXPECT_FALSE(Render());
  EXPECT_TRUE(backend_->calls.empty());
}

}  // namespace
