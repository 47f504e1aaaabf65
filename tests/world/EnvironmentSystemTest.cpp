#include <gtest/gtest.h>

#include <string>

#include "platform/kit/Camera.h"
#include "platform/kit/Engine.h"
#include "platform/kit/Frame.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Debug.h"
#include "support/CapturedLog.h"
#include "tests/platform/kit/KitEngineSupport.h"
#include "world/EnvironmentSystem.h"

namespace {

class EnvironmentSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(kit_testing::StartNullEngine(), nullptr);
    camera_ = RwCameraCreate();
    frame_ = RwFrameCreate();
    RwCameraSetFrame(camera_, frame_);
    raster_ = RwRasterCreate(64, 64, 0, rwRASTERTYPECAMERA);
    RwCameraSetRaster(camera_, raster_);
  }
  void TearDown() override {
    ShutdownEnvironmentSystem();
    RwCameraSetRaster(camera_, nullptr);
    RwRasterDestroy(raster_);
    RwCameraDestroy(camera_);
    RwFrameDestroy(frame_);
    RwEngineStop();
    RwEngineClose();
    RwEngineTerm();
  }

  testing_support::CapturedLog capture_;
  RwCamera* camera_ = nullptr;
  RwFrame* frame_ = nullptr;
  RwRaster* raster_ = nullptr;
};

TEST_F(EnvironmentSystem, KeepsTheKitsDeviceOutsideTheCameraUpdateUntilShutdown) {
  RpWorld* world = reinterpret_cast<RpWorld*>(&capture_);  // only kept, never used here
  EnvironmentSetup setup{true, camera_, world};
  ASSERT_TRUE(InitEnvironmentSystem(&setup));
  EXPECT_EQ(EnvLib_Camera, camera_);
  EXPECT_EQ(EnvLib_World, world);
  EXPECT_NE(EnvLib_Device, nullptr);
  EXPECT_EQ(RwCameraGetCurrentCamera(), nullptr);  // the update was ended
  EXPECT_NE(capture_.text().find("InitEnvironmentSystem() - Starting up system!\n"), std::string::npos);
  EXPECT_NE(capture_.text().find("Environment System, built "), std::string::npos);

  SetViewerPosition(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(EnvLib_ViewerPosition[2], 3.0f);
  EXPECT_TRUE(ShutdownEnvironmentSystem());
  EXPECT_EQ(EnvLib_Device, nullptr);
}

TEST_F(EnvironmentSystem, FailsWithoutACameraTheKitCanUpdate) {
  EnvironmentSetup none{true, nullptr, nullptr};
  EXPECT_FALSE(InitEnvironmentSystem(&none));
  EXPECT_FALSE(InitEnvironmentSystem(nullptr));
  EXPECT_EQ(EnvLib_Device, nullptr);
}

}  // namespace
