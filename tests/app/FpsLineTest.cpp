#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/AppGlobals.h"
#include "app/AppTestSupport.h"
#include "app/FpsLine.h"
#include "battleui/OrderEntryController.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
#include "interface/ConsoleCommands.h"
#include "platform/kit/Charset.h"
#include "world/CameraControllerClass.h"
#include "world/GameKitWorld.h"

namespace {

TEST(FpsLine, CentredOnTheRasterAndClampedWhenWider) {
  EXPECT_EQ(FpsLineX(1024, 10, 8), 472);
  EXPECT_EQ(FpsLineX(1024, 128, 8), 0);
  EXPECT_EQ(FpsLineX(1024, 200, 8), 0);  // wider than the raster
  EXPECT_EQ(FpsLineX(1025, 0, 8), 512);
  EXPECT_EQ(FpsLineX(0, 1, 0x7FFFFFFF), 0);
}

TEST(FpsLine, FormatsTheValuesInOrder) {
  char line[kFpsLineSize];
  const int32_t n = FormatFpsLine(line, 28.5f, 3.25f, 12, 3, "Grass");
  EXPECT_EQ(std::string(line), "FPS: 28.500000 3.250000  12 3 Grass  ");
  EXPECT_EQ(n, static_cast<int32_t>(std::string(line).size()));
}

TEST(FpsLine, AnOverlongLineIsCut) {
  char line[kFpsLineSize];
  const std::string name(1000, 'x');
  const int32_t n = FormatFpsLine(line, 1, 1, 1, 1, name.c_str());
  EXPECT_EQ(n, static_cast<int32_t>(kFpsLineSize - 1));
  EXPECT_EQ(std::string(line).size(), kFpsLineSize - 1);
}

// The line on the null back end: the kit started, a charset, the battle
// camera, an order entry and a battle world running for five seconds.
class FpsLineDrawing : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    StartKit();
    const RwRGBA characters{0, 0, 0, 255};
    const RwRGBA background{255, 255, 255, 255};
    charset_ = RtCharsetCreate(&characters, &background);
    ASSERT_NE(charset_, nullptr);
    App_FpsCharset = nullptr;
    TheOrderEntryController = &orderEntry_;
    App_BattleTimeMs = 5000;
    ConsoleFpsShown = 1;
    ResetFpsLine();
  }

  void TearDown() override {
    App_FpsCharset = nullptr;
    if (charset_) RtCharsetDestroy(charset_);
    TheOrderEntryController = nullptr;
    App_BattleTimeMs = 0;
    AppTest::TearDown();
  }

  // Two calls, as two frames: the first notes the battle seconds, the second
  // may draw. The second call's result, and whether any glyph reached the
  // back end.
  std::pair<int, bool> TwoFrames(RwCamera* camera) {
    backend_->Clear();
    ResetFpsLine();
    DrawFpsLine(camera);
    const int drawn = DrawFpsLine(camera);
    bool glyphs = false;
    for (const kit::NullBackendCall& call : backend_->calls) glyphs |= call.kind == kit::NullBackendCall::Kind::kIm2D;
    return {drawn, glyphs};
  }

  RtCharset* charset_ = nullptr;
  OrderEntryController orderEntry_;
};

TEST_F(FpsLineDrawing, NothingIsDrawnWithoutCharsetOrSwitch) {
  RwCamera* camera = TheCamera.GetRwCamera();
  ASSERT_NE(camera, nullptr);
  // No charset: nothing.
  EXPECT_EQ(TwoFrames(camera), std::make_pair(0, false));
  App_FpsCharset = charset_;
  // The switch off: nothing.
  ConsoleFpsShown = 0;
  EXPECT_EQ(TwoFrames(camera), std::make_pair(0, false));
  // No camera, or no order entry: nothing.
  ConsoleFpsShown = 1;
  EXPECT_EQ(TwoFrames(nullptr), std::make_pair(0, false));
  TheOrderEntryController = nullptr;
  EXPECT_EQ(TwoFrames(camera), std::make_pair(0, false));
  // Everything there: the second frame draws the line's glyphs.
  TheOrderEntryController = &orderEntry_;
  EXPECT_EQ(TwoFrames(camera), std::make_pair(1, true));
}

}  // namespace
