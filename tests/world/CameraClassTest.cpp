// The camera object on the kit's null back end: what Create builds and
// Destroy releases, the operations that reach the kit only once it is
// created, and the view window in a window and in full-screen modes.
#include <gtest/gtest.h>

#include "platform/kit/Camera.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Raster.h"
#include "platform/kit/World.h"
#include "tests/platform/kit/KitEngineSupport.h"
#include "world/CameraClass.h"

namespace {

using Kind = kit::NullBackendCall::Kind;

// Runs each test against a null engine that draws nothing and records the calls reaching it, so a
// test can compare backend_->calls with what it asked of camera_. The camera starts out not
// created; tests that need kit objects call Create themselves.
class CameraObject : public ::testing::Test {
 protected:
  // A failed start is fatal here, so the test body is skipped and never uses a null backend_.
  void SetUp() override { ASSERT_NE(backend_ = kit_testing::StartNullEngine(), nullptr); }
  void TearDown() override {
    // The camera's kit objects must go while the engine still runs, so this precedes ShutEngine. A
    // camera that was never created only returns false.
    camera_.Destroy();
    // The hooks are set through a free function and not on camera_, so without this reset a test's
    // hook would outlast it.
    SetCameraStatisticsHooks({});
    kit_testing::ShutEngine();
  }
  // Makes the current mode (0) full screen or not.
  void SetExclusive(bool exclusive) {
    backend_->modes[0].flags = exclusive ? static_cast<RwUInt32>(rwVIDEOMODEEXCLUSIVE) : 0u;
  }
  // A raster with no parent of its own returns itself from RwRasterGetParent, hence the parent !=
  // raster check. The size compared is the parent's, because SetViewWindow can shrink the
  // sub-raster below it. A null raster gives false.
  static bool IsSubRasterOfFullSize(RwRaster* raster, int32_t width, int32_t height) {
    RwRaster* parent = raster ? RwRasterGetParent(raster) : nullptr;
    return parent && parent != raster && RwRasterGetWidth(parent) == width && RwRasterGetHeight(parent) == height;
  }

  kit::NullBackend* backend_ = nullptr;
  CameraClass camera_;
};

TEST_F(CameraObject, CreateBuildsCameraFrameAndSubRastersOfFullSize) {
  ASSERT_TRUE(camera_.Create(320, 240, true));
  EXPECT_TRUE(camera_.IsCreated());
  RwCamera* kitCamera = camera_.GetRwCamera();
  ASSERT_NE(kitCamera, nullptr);
  EXPECT_NE(RwCameraGetFrame(kitCamera), nullptr);
  EXPECT_TRUE(IsSubRasterOfFullSize(RwCameraGetRaster(kitCamera), 320, 240));
  EXPECT_TRUE(IsSubRasterOfFullSize(RwCameraGetZRaster(kitCamera), 320, 240));
  EXPECT_EQ(RwRasterGetType(RwCameraGetRaster(kitCamera)), rwRASTERTYPECAMERA);
  EXPECT_EQ(RwRasterGetType(RwCameraGetZRaster(kitCamera)), rwRASTERTYPEZBUFFER);
  // The test sets no fog distance, so 420 comes from Create itself.
  EXPECT_FLOAT_EQ(RwCameraGetFogDistance(kitCamera), 420.0f);
}

TEST_F(CameraObject, CreateOnACreatedCameraBuildsItAgain) {
  ASSERT_TRUE(camera_.Create(320, 240, true));
  // No Destroy in between: the second Create has to replace the rasters itself. Asking for no Z
  // buffer this time shows that the first one is not carried over.
  ASSERT_TRUE(camera_.Create(200, 100, false));
  RwCamera* kitCamera = camera_.GetRwCamera();
  EXPECT_TRUE(IsSubRasterOfFullSize(RwCameraGetRaster(kitCamera), 200, 100));
  EXPECT_EQ(RwCameraGetZRaster(kitCamera), nullptr);
}

TEST_F(CameraObject, WithoutAZBufferOnlyTheFrameBufferIsRefitted) {
  SetExclusive(false);
  ASSERT_TRUE(camera_.Create(800, 600, false));
  // The sub-raster takes the rectangle's width and height, 400 x 300, out of the 800 x 600
  // created. The missing Z raster must be passed over.
  camera_.SetViewWindow(RwRect{10, 20, 400, 300}, 0.7f, 4.0f / 3.0f);
  RwRaster* frameBuffer = RwCameraGetRaster(camera_.GetRwCamera());
  EXPECT_EQ(RwRasterGetWidth(frameBuffer), 400);
  EXPECT_EQ(RwRasterGetHeight(frameBuffer), 300);
  EXPECT_EQ(RwCameraGetZRaster(camera_.GetRwCamera()), nullptr);
}

TEST_F(CameraObject, ViewWindowFollowsTheRectangleInAWindowAndTheAspectFullScreen) {
  struct Case {
    bool exclusive;
    int32_t width, height;
    float wantX, wantY;
  };
  // In a window the longer side gets the full 0.7 and the shorter its share: 600 x 800 gives x =
  // 0.7 * 600 / 800 = 0.525. Full screen keeps x at 0.7 and divides by the aspect, y = 0.7 / (4 /
  // 3) = 0.525, so the two 600 x 800 rows tell the modes apart.
  const Case cases[] = {
      {false, 800, 600, 0.7f, 0.525f},
      {false, 600, 800, 0.525f, 0.7f},
      {true, 1024, 768, 0.7f, 0.525f},
      {true, 600, 800, 0.7f, 0.525f},  // full screen: size and aspect alone
  };
  for (const Case& c : cases) {
    SetExclusive(c.exclusive);
    // 1024 x 800 holds each rectangle of the table, since a sub-raster must fit inside its parent.
    ASSERT_TRUE(camera_.Create(1024, 800, true));
    camera_.SetViewWindow(RwRect{0, 0, c.width, c.height}, 0.7f, 4.0f / 3.0f);
    const RwV2d* window = RwCameraGetViewWindow(camera_.GetRwCamera());
    EXPECT_FLOAT_EQ(window->x, c.wantX) << c.width << " x " << c.height;
    EXPECT_FLOAT_EQ(window->y, c.wantY) << c.width << " x " << c.height;
    EXPECT_EQ(RwRasterGetWidth(RwCameraGetZRaster(camera_.GetRwCamera())), c.width);
  }
}

TEST_F(CameraObject, BeforeCreateNothingReachesTheKitAndTheVectorsStayReadable) {
  // Drops whatever starting the engine recorded, so the empty list checked below speaks for the
  // camera alone.
  backend_->Clear();
  camera_.SetPositionVector(RwV3d{1, 2, 3});
  EXPECT_FALSE(camera_.IsCreated());
  EXPECT_EQ(camera_.GetRwCamera(), nullptr);
  EXPECT_FALSE(camera_.Clear(RwRGBA{1, 2, 3, 255}));
  EXPECT_FALSE(camera_.BeginUpdate());
  EXPECT_FALSE(camera_.EndUpdate());
  EXPECT_FALSE(camera_.ShowRaster(nullptr, 0));
  EXPECT_FALSE(camera_.DrawConsole());
  EXPECT_FALSE(camera_.DrawStatistics());
  EXPECT_FALSE(camera_.SetFarClip(100));
  camera_.SetNearClip(1);
  camera_.SetViewWindow(RwRect{0, 0, 10, 10}, 0.7f, 1.0f);
  EXPECT_TRUE(backend_->calls.empty());
  // The position is held in the camera object, so it can be set and read with no kit frame behind
  // it.
  EXPECT_FLOAT_EQ(camera_.GetPosition()->y, 2.0f);
}

TEST_F(CameraObject, DestroyZeroesTheVectorsAndReleasesTheKitObjects) {
  camera_.SetPositionVector(RwV3d{1, 2, 3});
  camera_.SetOrientationVector(RwV3d{0.5f, 0.25f, 0.125f});
  camera_.SetViewAngles(RwV3d{4, 5, 6});
  // False means there were no kit objects to release; the vectors are zeroed all the same.
  EXPECT_FALSE(camera_.Destroy());  // never created
  EXPECT_FLOAT_EQ(camera_.GetPosition()->x, 0);
  EXPECT_FLOAT_EQ(camera_.GetOrientation()->y, 0);
  EXPECT_FLOAT_EQ(camera_.GetViewAngles()->z, 0);

  ASSERT_TRUE(camera_.Create(64, 64, true));
  camera_.SetOrientationVector(RwV3d{0.5f, 0.25f, 0.125f});
  EXPECT_TRUE(camera_.Destroy());
  EXPECT_FALSE(camera_.IsCreated());
  EXPECT_EQ(camera_.GetRwCamera(), nullptr);
  EXPECT_FLOAT_EQ(camera_.GetOrientation()->x, 0);
}

TEST_F(CameraObject, FrameOperationsReachTheKitCameraWithTheirArguments) {
  ASSERT_TRUE(camera_.Create(64, 64, true));
  // Static so that the hook's lambda can write to it without a capture. It is reset on the next
  // line because it keeps its value if the test runs again in one process.
  static RwCamera* statisticsCamera;
  statisticsCamera = nullptr;
  CameraStatisticsHooks statistics;
  statistics.drawFrameRateLine = [](RwCamera* camera) {
    statisticsCamera = camera;
    return 1;
  };
  SetCameraStatisticsHooks(statistics);
  backend_->Clear();
  // Any distinct non-null value will do as a handle: it is only compared with the one the back end
  // recorded.
  HWND window = reinterpret_cast<HWND>(&backend_);
  EXPECT_TRUE(camera_.Clear(RwRGBA{10, 20, 30, 255}));
  EXPECT_TRUE(camera_.BeginUpdate());
  EXPECT_TRUE(camera_.DrawConsole());
  EXPECT_TRUE(camera_.DrawStatistics());
  EXPECT_TRUE(camera_.EndUpdate());
  EXPECT_TRUE(camera_.ShowRaster(window, 0));
  EXPECT_EQ(statisticsCamera, camera_.GetRwCamera());
  // The two draw calls together leave one push and pop of the raster context, between the begin
  // and end of the update.
  const std::vector<Kind> expected = {Kind::kCameraClear,      Kind::kCameraBeginUpdate, Kind::kRasterPushContext,
                                      Kind::kRasterPopContext, Kind::kCameraEndUpdate,   Kind::kCameraShowRaster};
  // Fatal on a mismatch, because the checks below index calls up to 5.
  ASSERT_EQ(backend_->Kinds(), expected);
  const auto& calls = backend_->calls;
  EXPECT_EQ(calls[0].colour.green, 20);
  // This camera was created with a Z buffer, and one Clear wipes both image and depth.
  EXPECT_EQ(calls[0].value, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  EXPECT_EQ(calls[2].raster, RwCameraGetRaster(camera_.GetRwCamera()));
  EXPECT_EQ(calls[5].window, window);

  // Makes the back end refuse, to show that Clear passes on the kit's failure even on a created
  // camera.
  backend_->failClear = true;
  EXPECT_FALSE(camera_.Clear(RwRGBA{0, 0, 0, 255}));
  EXPECT_TRUE(camera_.SetFarClip(1200));
  camera_.SetNearClip(0.5f);
  EXPECT_FLOAT_EQ(RwCameraGetFarClipPlane(camera_.GetRwCamera()), 1200);
  EXPECT_FLOAT_EQ(RwCameraGetNearClipPlane(camera_.GetRwCamera()), 0.5f);
}

TEST_F(CameraObject, SetWorldClearsThePrelitFlagAndKeepsTheWorld) {
  RwBBox box{{100, 100, 100}, {0, 0, 0}};
  RpWorld* world = RpWorldCreate(&box);
  ASSERT_NE(world, nullptr);
  // Two flags are set so that the test can tell clearing the prelit one from clearing them all.
  RpWorldSetFlags(world, rpWORLDPRELIT | rpWORLDLIGHT);
  camera_.SetWorld(world);
  EXPECT_EQ(camera_.GetWorld(), world);
  EXPECT_EQ(RpWorldGetFlags(world), static_cast<RwUInt32>(rpWORLDLIGHT));
  // Lets go of the world before it is destroyed, so the camera holds no dangling pointer when
  // TearDown destroys it.
  camera_.SetWorld(nullptr);
  RpWorldDestroy(world);
}

}  // namespace
