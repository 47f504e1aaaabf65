// A front-end screen left alone rests: under its opaque background the sky
// and the world are not drawn, and while its picture stays the same the
// frames are neither drawn nor presented again (the game started in this
// process on the OpenGL back end, offscreen). The picture read back is
// still the screen's.
#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "interface/InterfaceControllerClass.h"
#include "platform/kit/Backends.h"
#include "screens/MainMenuScreen.h"
#include "screens/OptionsScreen.h"
#include "support/PixelHarness.h"

namespace {

using pixel_testing::Rgba;

class IdleScreens : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }

  static int64_t FramesUnchanged() { return kit::GlFramesUnchanged(); }

  // Frames of `steps` loop steps that were not drawn again.
  int64_t RestingFrames(int steps) {
    const int64_t before = FramesUnchanged();
    LoopSteps(steps);
    return FramesUnchanged() - before;
  }
};

TEST_F(IdleScreens, TheMainMenuAndTheOptionsRestAndStillShowTheirPictures) {
  if (!StartAtTheMainMenu()) GTEST_SKIP() << "the game could not start on the GL back end here";
  ASSERT_GE(kit::GlFramesUnchanged(), 0) << "the game draws without the OpenGL back end";
  // The menu covers the whole picture with its opaque background.
  EXPECT_TRUE(TheScreenStack->CoversScreen());
  // Once faded in, at most one frame in thirty-one is drawn.
  LoopSteps(20);
  EXPECT_GE(RestingFrames(62), 60);
  {
    const pixel_testing::PixelHarness& frame = Picture("idle-main-menu");
    EXPECT_PIXEL_NEAR(frame, 245, 685, (Rgba{190, 178, 138, 255}), 12);
  }
  // The mouse on a button changes the picture: it is drawn.
  Play("1 cursor 643 685\n", 3);
  {
    const pixel_testing::PixelHarness& frame = Picture("idle-main-menu-hover");
    EXPECT_PIXEL_NEAR(frame, 643, 685, (Rgba{214, 180, 40, 255}), 12);
  }
  ClickAt(643, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheOptionsScreen, 40));
  LoopSteps(30);
  EXPECT_TRUE(TheScreenStack->CoversScreen());
  EXPECT_GE(RestingFrames(62), 60);
}

}  // namespace
