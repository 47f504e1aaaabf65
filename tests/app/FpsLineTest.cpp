#include <gtest/gtest.h>

#include <string>

#include "app/AppGlobals.h"
#include "app/FpsLine.h"
#include "core/AppBattleState.h"
#include "core/AppStep.h"
#include "core/AppWindow.h"
#include "core/MouseWheelState.h"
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

TEST(FpsLine, NothingIsDrawnWithoutCharsetOrSwitch) {
  ResetFpsLine();
  App_BattleTimeMs = 5000;
  EXPECT_EQ(DrawFpsLine(nullptr), 0);
  App_BattleTimeMs = 0;
}

}  // namespace
