/*
 * Tests the camera's frustum check, setters and pixel rays, then raster creation, locking and
 * sub-rasters. The fixture gives a camera test its own camera and frame, so a test may turn, move
 * or reconfigure them freely. Frustum expectations go through Test(), which passes a sphere in
 * world coordinates to the camera. The raster tests stand outside the fixture and create and
 * destroy their own objects.
 */
#include <gtest/gtest.h>

#include "KitEngineSupport.h"
#include "platform/kit/Camera.h"
#include "platform/kit/Raster.h"
#include "platform/win32/Debug.h"

namespace {

// A camera at the origin looking down -z (the game's default orientation:
// right (-1, 0, 0), up (0, 1, 0), at (0, 0, -1)), view window 0.5 x 0.5,
// clip planes 1 and 100.
class KitCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swallows debug output during the test; TearDown puts an empty sink back so that this one
    // does not carry over.
    platform::SetDebugOutputSink([](const char*) {});
    camera_ = RwCameraCreate();
    frame_ = RwFrameCreate();
    RwCameraSetFrame(camera_, frame_);
    RwMatrix* m = RwFrameGetMatrix(frame_);
    m->right = {-1, 0, 0};
    m->up = {0, 1, 0};
    m->at = {0, 0, -1};
    m->pos = {0, 0, 0};
    // The axes were written straight through the matrix pointer, so the frame must be told that it
    // changed before the camera can follow it.
    RwFrameUpdateObjects(frame_);
    RwV2d window{0.5f, 0.5f};
    RwCameraSetViewWindow(camera_, &window);
    RwCameraSetNearClipPlane(camera_, 1);
    RwCameraSetFarClipPlane(camera_, 100);
  }
  void TearDown() override {
    // The camera is still attached to the frame, so it goes first; the other order would leave it
    // pointing at a destroyed frame.
    RwCameraDestroy(camera_);
    RwFrameDestroy(frame_);
    platform::SetDebugOutputSink({});
  }

  RwFrustumTestResult Test(float x, float y, float z, float r) {
    RwSphere s{{x, y, z}, r};
    return RwCameraFrustumTestSphere(camera_, &s);
  }

  RwCamera* camera_ = nullptr;
  RwFrame* frame_ = nullptr;
};

// The view widens by 0.5 to either side per unit of depth, so at depth 10 its edge is at x = 5.
// Distance to a side plane is taken at right angles to it: x = 3.5 lies 1.5 / sqrt(1.25), about
// 1.34, from the plane, more than the radius of 1, hence inside.
TEST_F(KitCamera, SphereTestAgainstTheSixPlanes) {
  struct Case {
    float x, y, z, r;
    RwFrustumTestResult expected;
  };
  const Case cases[] = {
      {0, 0, -50, 1, rwSPHEREINSIDE},                                          // straight ahead
      {0, 0, 50, 1, rwSPHEREOUTSIDE},                                          // behind
      {0, 0, -0.5f, 0.1f, rwSPHEREOUTSIDE},                                    // before the near plane
      {0, 0, -0.5f, 1, rwSPHEREBOUNDARY},                                      // across the near plane
      {0, 0, -150, 10, rwSPHEREOUTSIDE},                                       // beyond the far plane
      {0, 0, -99, 5, rwSPHEREBOUNDARY},                                        // across the far plane
      {0, 0, -99.5f, 0.1f, rwSPHEREINSIDE}, {20, 0, -10, 1, rwSPHEREOUTSIDE},  // half-width at 10 is 5
      {-20, 0, -10, 1, rwSPHEREOUTSIDE},    {0, 20, -10, 1, rwSPHEREOUTSIDE},
      {0, -20, -10, 1, rwSPHEREOUTSIDE},    {5, 0, -10, 1, rwSPHEREBOUNDARY},  // on the edge
      {3.5f, 0, -10, 1, rwSPHEREINSIDE},                                       // 1 unit in, the plane is slanted
      {0, 0, 0, 1000, rwSPHEREBOUNDARY},                                       // around everything
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Test(c.x, c.y, c.z, c.r), c.expected) << c.x << "," << c.y << "," << c.z << " r " << c.r;
  }
}

TEST_F(KitCamera, TheTestFollowsTheFrame) {
  EXPECT_EQ(Test(0, 0, 50, 1), rwSPHEREOUTSIDE);
  RwV3d up{0, 1, 0};
  // Half a turn about y makes the camera look down +z, which brings z = 50 into view; moving it to
  // z = 100 then puts that point 50 behind it. The changes must reach the frustum without a call
  // to RwFrameUpdateObjects here.
  RwFrameRotate(frame_, &up, 180.0f, rwCOMBINEPOSTCONCAT);
  EXPECT_EQ(Test(0, 0, 50, 1), rwSPHEREINSIDE);
  RwV3d move{0, 0, 100};
  RwFrameTranslate(frame_, &move, rwCOMBINEPOSTCONCAT);
  EXPECT_EQ(Test(0, 0, 50, 1), rwSPHEREOUTSIDE);
}

TEST_F(KitCamera, ParallelProjectionHasStraightSides) {
  RwCameraSetProjection(camera_, rwPARALLEL);
  EXPECT_EQ(Test(0.4f, 0, -80, 0.05f), rwSPHEREINSIDE);
  // In perspective the half-width at depth 2 would be 1 and this sphere inside; the parallel view
  // keeps 0.5, and 0.7 - 0.1 is still beyond that.
  EXPECT_EQ(Test(0.7f, 0, -2, 0.1f), rwSPHEREOUTSIDE);
}

TEST_F(KitCamera, SettersRefuseNonsense) {
  RwV2d bad{0, 1};
  EXPECT_EQ(RwCameraSetViewWindow(camera_, &bad), nullptr);
  EXPECT_EQ(RwCameraSetNearClipPlane(camera_, -1), nullptr);
  EXPECT_EQ(RwCameraGetNearClipPlane(camera_), 1);
  // Fog may lie beyond the far plane: 420 is neither capped at 100 nor does it move that plane.
  RwCameraSetFogDistance(camera_, 420.0f);
  EXPECT_EQ(RwCameraGetFogDistance(camera_), 420.0f);
  EXPECT_EQ(RwCameraGetFarClipPlane(camera_), 100);
}

TEST_F(KitCamera, PixelRayRunsFromNearToFarThroughThePixel) {
  RwRaster* fb = RwRasterCreate(200, 100, 0, rwRASTERTYPECAMERA);
  RwCameraSetRaster(camera_, fb);
  RwLine line;
  RwV2d centre{100, 50};
  ASSERT_NE(RwCameraCalcPixelRay(camera_, &line, &centre), nullptr);
  EXPECT_NEAR(line.start.z, -1, 1e-5f);
  EXPECT_NEAR(line.end.z, -100, 1e-4f);
  EXPECT_NEAR(line.end.x, 0, 1e-4f);
  // Looking down -z with up +y, the screen's left edge is towards world -x,
  // which is along this camera's "right" axis (-1, 0, 0).
  RwV2d left{0, 50};
  RwCameraCalcPixelRay(camera_, &line, &left);
  EXPECT_NEAR(line.end.x, -50, 1e-3f);  // half-width 0.5 at distance 100
  RwV2d top{100, 0};
  RwCameraCalcPixelRay(camera_, &line, &top);
  EXPECT_NEAR(line.end.y, 50, 1e-3f);
  // Without a raster there is no pixel size to scale by, so the call refuses. Detaching also has
  // to precede destroying fb, since the camera lives on until TearDown.
  RwCameraSetRaster(camera_, nullptr);
  EXPECT_EQ(RwCameraCalcPixelRay(camera_, &line, &top), nullptr);
  RwRasterDestroy(fb);
}

TEST(KitRaster, SubRastersShowTheirParentsPixels) {
  // The camera's construction: a 0 x 0 raster made a sub-raster of a full-size one.
  RwRaster* parent = RwRasterCreate(64, 32, 0, rwRASTERTYPECAMERA);
  RwRaster* child = RwRasterCreate(0, 0, 0, rwRASTERTYPECAMERA);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  // A raster that has no parent reports itself, not null.
  EXPECT_EQ(RwRasterGetParent(child), child);
  RwRect rect{8, 4, 16, 8};
  ASSERT_NE(RwRasterSubRaster(child, parent, &rect), nullptr);
  EXPECT_EQ(RwRasterGetParent(child), parent);
  EXPECT_EQ(RwRasterGetWidth(child), 16);
  EXPECT_EQ(RwRasterGetHeight(child), 8);
  RwUInt8* p = RwRasterLock(child, 0, rwRASTERLOCKWRITE);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(RwRasterLock(child, 0, rwRASTERLOCKWRITE), nullptr);  // already locked
  p[0] = 0xAB;
  RwRasterUnlock(child);
  RwUInt8* whole = RwRasterLock(parent, 0, rwRASTERLOCKREAD);
  // The child begins at column 8, row 4, so its first byte is four strides down and 8 pixels of 4
  // bytes along.
  EXPECT_EQ(whole[4 * RwRasterGetStride(parent) + 8 * 4], 0xAB);
  RwRasterUnlock(parent);
  // A rectangle beyond the parent is clipped to it.
  RwRect big{60, 30, 100, 100};
  RwRasterSubRaster(child, parent, &big);
  // 64 - 60 leaves 4 columns, 32 - 30 leaves 2 rows.
  EXPECT_EQ(RwRasterGetWidth(child), 4);
  EXPECT_EQ(RwRasterGetHeight(child), 2);
  // A parent destroyed first leaves the child empty, not dangling.
  RwRasterDestroy(parent);
  EXPECT_EQ(RwRasterGetParent(child), child);
  EXPECT_EQ(RwRasterLock(child, 0, rwRASTERLOCKREAD), nullptr);
  RwRasterDestroy(child);
}

TEST(KitRaster, FormatsAndRefusals) {
  platform::SetDebugOutputSink([](const char*) {});
  RwRaster* r = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT1555);
  EXPECT_EQ(RwRasterGetDepth(r), 16);
  EXPECT_EQ(RwRasterGetStride(r), 8);
  RwRasterDestroy(r);
  r = RwRasterCreate(4, 4, 0, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888 | rwRASTERFORMATPAL4);
  // The palette flag sets the depth: pixels are 4-bit indices, and 8888 describes the palette
  // entries. There are 16 of those, so 15 is the last index.
  EXPECT_EQ(RwRasterGetDepth(r), 4);
  RwRGBA* palette = RwRasterLockPalette(r, rwRASTERLOCKWRITE);
  ASSERT_NE(palette, nullptr);
  palette[15] = {1, 2, 3, 4};
  RwRasterUnlockPalette(r);
  RwRasterDestroy(r);
  EXPECT_EQ(RwRasterCreate(-1, 4, 0, rwRASTERTYPETEXTURE), nullptr);
  EXPECT_EQ(RwRasterCreate(100000, 4, 0, rwRASTERTYPETEXTURE), nullptr);
  // A depth of 24 contradicts the 16-bit 565 format.
  EXPECT_EQ(RwRasterCreate(4, 4, 24, rwRASTERTYPETEXTURE | rwRASTERFORMAT565), nullptr);
  platform::SetDebugOutputSink({});
}

}  // namespace
