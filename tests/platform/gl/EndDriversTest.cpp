// The program's last call ends the drivers SDL started: once the windows
// are gone, no thread of the GL rasteriser (nor of any other driver) is left
// running, and a window opened afterwards draws again.
#include <gtest/gtest.h>

#include <cstddef>

#include "platform/win32/Window.h"
#include "support/PixelHarness.h"
#include "support/main/TestMain.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

TEST(EndDrivers, NoThreadOfTheDriversIsLeftAndALaterWindowDrawsAgain) {
  {
    PixelHarness harness;
    OPEN_PIXEL_HARNESS_OR_SKIP(harness);
    ASSERT_TRUE(harness.BeginFrame(RwRGBA{0, 0, 255, 255}));
    harness.EndFrame();
    harness.Close();
  }
  // The software rasteriser's threads outlive the window. The test program's
  // own threads are all that is left after the drivers' end.
  const auto programThreads = static_cast<size_t>(testing_support::ProgramThreads());
  ASSERT_GT(platform::ThreadsRunning(), programThreads);
  platform::EndDrivers();
  EXPECT_EQ(platform::ThreadsRunning(), programThreads);

  PixelHarness again;
  OPEN_PIXEL_HARNESS_OR_SKIP(again);
  ASSERT_TRUE(again.BeginFrame(RwRGBA{200, 100, 0, 255}));
  again.EndFrame();
  ASSERT_TRUE(again.ReadBack());
  EXPECT_PIXEL_NEAR(again, 10, 10, (Rgba{200, 100, 0, 255}), 1);
  again.Close();
}

}  // namespace
