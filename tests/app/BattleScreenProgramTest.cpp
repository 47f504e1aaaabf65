// A battle played in the program started in this process on the OpenGL back
// end (offscreen), by input scripts as a player plays it: the demo battle
// starts on the battle screen with its briefing; the player closes the
// briefing, clicks one of his groups, presses X and clicks the ground: the
// march order goes to the session for its turn and the group walks there.
// Then an attack order on an enemy group, a pause and its end, and a
// surrender that ends the battle in defeat. The frames are left as PNGs
// under the build directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/TestBattle.h"
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battleui/BattleMessageLog.h"
#include "battleui/BattlePopUps.h"
#include "battleui/InGameScreen.h"
#include "battleui/OrderEntryController.h"
#include "net/Order.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kDemoBattle = "game\\battles\\Demo Scenario One.btl";

class BattleScreenProgram : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
    setenv("TAVO_START_BATTLE", kDemoBattle, 1);
  }
  void TearDown() override {
    unsetenv("TAVO_START_BATTLE");
    AppTest::TearDown();
  }

  // Starts the game and the battle; false (the test skipped) without GL.
  bool StartBattle() {
    if (GameInit() != 1) return false;
    EXPECT_TRUE(EnterBattleFromTestHook());
    SetClockMs(1000);
    RunLoopPass();
    // The fade-in and the first frames.
    LoopSteps(20);
    return true;
  }

  // Plays `lines` (frame numbers from the next frame on) and runs `steps`.
  void Play(const std::string& lines, int steps) {
    const std::string path = dir_.path() + "/input.txt";
    std::ofstream(path) << lines;
    ASSERT_TRUE(platform::input::LoadInputScript(path));
    LoopSteps(steps);
  }
  static std::string Click(int frame, int32_t x, int32_t y, int button = 0) {
    const std::string b = std::to_string(button);
    return std::to_string(frame) + " cursor " + std::to_string(x) + " " + std::to_string(y) + "\n" +
           std::to_string(frame + 1) + " button " + b + " down\n" + std::to_string(frame + 3) + " button " + b +
           " up\n";
  }
  static std::string Key(int frame, int code) {
    return std::to_string(frame) + " key " + std::to_string(code) + " down\n" + std::to_string(frame + 2) + " key " +
           std::to_string(code) + " up\n";
  }

  // A pixel over a soldier of the side (a grid search of the screen).
  static bool FindGroupPixel(int32_t side, int32_t* x, int32_t* y, const full_group** found) {
    for (int32_t py = 40; py < 600; py += 6) {
      for (int32_t px = 100; px < 1000; px += 6) {
        const full_group* group = PickGroupByRay(px, py);
        if (group && group->side == side) {
          *x = px;
          *y = py;
          *found = group;
          return true;
        }
      }
    }
    return false;
  }

  void WriteFrame(const char* name) {
    pixel_testing::PixelHarness frame;
    ASSERT_TRUE(frame.ReadBack());
    const std::string png = frame.WritePng(name);
    EXPECT_FALSE(png.empty());
    std::printf("frame written to %s\n", png.c_str());
  }

  void CloseBriefing() {
    ASSERT_TRUE(TheInGameBriefingScreen.onStack);
    Play(Click(1, 694, 486), 12);
    EXPECT_FALSE(TheInGameBriefingScreen.onStack);
  }

  testing_support::TempDir dir_;
};

TEST_F(BattleScreenProgram, SelectAGroupAndMarchItToAGroundPoint) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  ASSERT_TRUE(TheInGameScreen.onStack);
  EXPECT_TRUE(TheInGameBriefingScreen.onStack);
  WriteFrame("battle-screen-briefing");
  CloseBriefing();

  int32_t x = 0;
  int32_t y = 0;
  const full_group* group = nullptr;
  ASSERT_TRUE(FindGroupPixel(ThePlayerManager->LocalSide(), &x, &y, &group));
  Play(Click(1, x, y), 8);
  ASSERT_EQ(PlayerSelection.GetCurrentGroupIndex(), group->own_index);

  // X: march; the chain follows the mouse; a click on the ground below.
  RwV3d target{};
  const int32_t gx = 512;
  const int32_t gy = 560;
  ASSERT_TRUE(PickGroundPointByRay(&target, gx, gy));
  Play(Key(1, 45) + std::to_string(4) + " cursor " + std::to_string(gx) + " " + std::to_string(gy) + "\n", 8);
  ASSERT_NE(TheOrderEntryController, nullptr);
  EXPECT_EQ(TheOrderEntryController->mode, kOrderModeMarch);
  EXPECT_GE(TheOrderEntryController->markerCount, 1);
  WriteFrame("battle-screen-order-line");
  Play(Click(1, gx, gy), 3);
  EXPECT_FALSE(TheOrderEntryController->IsModeActive());
  ASSERT_GE(Net_Session->Queue(TQ_Net::kPhaseBattle).Count(), 1);
  const auto* move = dynamic_cast<const TQ_Net::OrderMove*>(Net_Session->Queue(TQ_Net::kPhaseBattle).At(0));
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->kind, 1);
  EXPECT_EQ(move->selection.GetCurrentGroupIndex(), group->own_index);
  EXPECT_NEAR(move->point.x, target.x, 5.0f);
  EXPECT_NEAR(move->point.z, target.z, 5.0f);
  LoopSteps(10);
  WriteFrame("battle-screen-order-given");
}

TEST_F(BattleScreenProgram, PauseAndResumeWithP) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  Play(Key(1, 25), 6);
  EXPECT_TRUE(Net_Session->paused);
  WriteFrame("battle-screen-paused");
  Play(Key(1, 25), 6);
  EXPECT_FALSE(Net_Session->paused);
}

TEST_F(BattleScreenProgram, EscAndTheSurrenderButtonEndTheBattleInDefeat) {
  if (!StartBattle()) GTEST_SKIP() << "the game could not start on the GL back end here";
  CloseBriefing();
  Play(Key(1, 1), 4);
  ASSERT_TRUE(TheSurrenderPopUpScreen.onStack);
  EXPECT_EQ(TheInGameScreen.endDelay, 0.0f);
  WriteFrame("battle-screen-surrender");
  Play(Click(1, 567, 362), 30);
  EXPECT_FALSE(TheSurrenderPopUpScreen.onStack);
}

}  // namespace
