// The front-end screens in the game started in this process on the OpenGL
// back end (offscreen), reached as the player reaches them: the intro's
// splash picture, skipped with Space, the main menu, and from it the
// options, the scenario selection, the training school and the closing
// logo; the pop-ups are shown over the main menu, and the outcome video as
// the debriefing shows it. Each frame is left as a
// PNG under the build directory for a person to look at, and a few pixels
// are checked against the demo pictures.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/OwnInstall.h"
#include "battle/scenario.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "screens/BasicTrainingScreen.h"
#include "screens/BriefingTextScreen.h"
#include "screens/DebriefingScreen.h"
#include "screens/DemoCloseScreen.h"
#include "screens/GameScreen.h"
#include "screens/IntroVideoScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/SavePopupScreen.h"
#include "screens/StrategicScreen.h"
#include "screens/VictoryVideoScreen.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

class FrontEndPixels : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }


};

TEST_F(FrontEndPixels, EveryFrontEndScreenShows) {
  if (GameInit() != 1) {
    GTEST_SKIP() << "the game could not start on the GL back end here ("
                 << (boxes_.empty() ? std::string("no message") : boxes_.front().text) << ")";
  }
  SetClockMs(1000);
  RunLoopPass();
  ASSERT_EQ(TheScreenStack->TopWindow(), &TheIntroVideoScreenInstance);
  // The demo's intro video, then its splash picture.
  for (int i = 0; i < 400 && TheIntroVideoScreenInstance.itemKind != IntroVideoScreen::kPicture; ++i) LoopStep();
  ASSERT_EQ(TheIntroVideoScreenInstance.itemKind, IntroVideoScreen::kPicture);
  LoopSteps(20);
  {
    const PixelHarness& frame = Picture("front-intro-splash");
    EXPECT_PIXEL_NEAR(frame, 20, 20, (Rgba{0, 0, 0, 255}), 8);
  }
  // Space skips the rest of the intro.
  Play("1 key 57 down\n6 key 57 up\n", 8);
  ASSERT_TRUE(StepUntilTop(&TheMainMenuScreen, 40));
  LoopSteps(15);
  // The mouse over the options button shows its picture.
  Play("1 cursor 643 685\n", 3);
  {
    const PixelHarness& frame = Picture("front-main-menu");
    EXPECT_PIXEL_NEAR(frame, 643, 685, (Rgba{214, 180, 40, 255}), 12);
    EXPECT_PIXEL_NEAR(frame, 245, 685, (Rgba{190, 178, 138, 255}), 12);
  }

  ClickAt(643, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheOptionsScreen, 40));
  LoopSteps(20);
  Picture("front-options");
  ClickAt(310, 686, 6);
  ASSERT_TRUE(StepUntilTop(&TheMainMenuScreen, 40));
  LoopSteps(20);

  ClickAt(245, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheGameScreen, 40));
  LoopSteps(20);
  {
    const PixelHarness& frame = Picture("front-scenario-selection");
    // The jump map of the first battle's world: a field on its high ground.
    EXPECT_PIXEL_NEAR(frame, 830, 480, (Rgba{189, 178, 99, 255}), 16);
  }
  ClickAt(310, 686, 6);
  ASSERT_TRUE(StepUntilTop(&TheMainMenuScreen, 40));
  LoopSteps(20);

  ClickAt(111, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheBasicTrainingScreen, 40));
  LoopSteps(20);
  Play("1 cursor 170 505\n", 3);
  Picture("front-training");
  ClickAt(70, 700, 6);
  ASSERT_TRUE(StepUntilTop(&TheMainMenuScreen, 40));
  LoopSteps(20);

  MessageBoxScreen::Show(String("The selected scenario file is corrupt and cannot be used."),
                         MessageBoxScreen::kStyleOk, nullptr, nullptr);
  LoopSteps(3);
  Picture("front-message-box");
  ClickAt(512, 437, 6);
  EXPECT_FALSE(MessageBoxScreen::IsOpen());

  TheSavePopupScreen.saveName = String("Quick Save");
  TheScreenStack->Push(&TheSavePopupScreen);
  LoopSteps(3);
  Picture("front-save-pop-up");
  ClickAt(410, 421, 6);
  EXPECT_NE(TheScreenStack->TopWindow(), &TheSavePopupScreen);

  TheScreenStack->Push(&TheEscapePopUpScreen);
  LoopSteps(3);
  Picture("front-escape-pop-up");
  Play("1 key 1 down\n2 key 1 up\n", 4);
  EXPECT_NE(TheScreenStack->TopWindow(), &TheEscapePopUpScreen);

  TheBriefingTextScreen.briefingTexts[0] = String("Hold the crossroads until the armour arrives.");
  TheBriefingTextScreen.briefingTexts[1] = String("Take the crossroads before the enemy armour arrives.");
  TheScreenStack->Push(&TheBriefingTextScreen);
  LoopSteps(3);
  Picture("front-briefing-text");
  ClickAt(593, 610, 6);
  EXPECT_NE(TheScreenStack->TopWindow(), &TheBriefingTextScreen);

  // The outcome video of an Allied major victory, as the debriefing shows
  // it: the axis side broke.
  current_scenario.AssignPointer(new scenario);
  GetCurrentScenario()->defeated_side = 1;
  CurrentScreenId = VictoryVideoScreen::kDebriefingScreenId;
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheVictoryVideoScreen);
  ASSERT_TRUE(TheVictoryVideoScreen.video) << "no video for the outcome";
  LoopSteps(12);
  {
    const PixelHarness& frame = Picture("front-outcome-video");
    // The video's 160 x 120 frame in the middle of the screen: its red top
    // half and blue bottom half.
    EXPECT_PIXEL_NEAR(frame, 560, 340, (Rgba{200, 40, 40, 255}), 40);
    EXPECT_PIXEL_NEAR(frame, 560, 430, (Rgba{40, 40, 200, 255}), 40);
  }
  current_scenario.AssignPointer(nullptr);
  // After the video and its black the debriefing comes back; its main menu
  // button leads on.
  Play("1 key 57 down\n3 key 57 up\n", 4);
  EXPECT_FALSE(TheVictoryVideoScreen.playing);
  ASSERT_TRUE(StepUntilTop(&TheDebriefingScreen, 160));
  LoopSteps(15);
  ClickAt(749, 685, 25);
  ASSERT_TRUE(StepUntilTop(&TheMainMenuScreen, 60));

  LoopSteps(20);
  ClickAt(777, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheDemoCloseScreen, 40));
  LoopSteps(20);
  Picture("front-closing");

  EXPECT_TRUE(GameShutdown());
}

// The game on an install directory of its own (seeing the demo install's
// folders), so that the options file it writes stays out of the demo install.
class FrontEndFlow : public FrontEndPixels {
 protected:
  void SetUp() override {
    FrontEndPixels::SetUp();
    install_ = std::make_unique<app_testing::OwnInstall>();
  }
  void TearDown() override {
    // The campaign and the sides chosen here are not the next test's.
    InstallCampaign(nullptr);
    if (ThePlayerManager && ThePlayerManager->PlayerCount() >= 2) {
      ThePlayerManager->SetPlayerSide(0, 0);
      ThePlayerManager->SetPlayerSide(1, 1);
    }
    install_.reset();
    FrontEndPixels::TearDown();
  }

  std::unique_ptr<app_testing::OwnInstall> install_;
};

TEST_F(FrontEndFlow, AnOptionChangedIsSavedAndReadBackOnTheNextStart) {
  if (!StartAtTheMainMenu()) GTEST_SKIP() << "the game could not start on the GL back end here";
  ASSERT_NE(AI_Options, nullptr);
  EXPECT_TRUE(AI_Options->MusicOn);
  // Options (the yellow button), the music switch off, back.
  ClickAt(643, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheOptionsScreen, 40));
  LoopSteps(20);
  ClickAt(917, 286, 6);
  EXPECT_FALSE(TheOptionsScreen.musicOn);
  ClickAt(310, 686, 6);
  ASSERT_TRUE(StepUntilTop(&TheMainMenuScreen, 40));
  EXPECT_FALSE(AI_Options->MusicOn);
  EXPECT_TRUE(GameShutdown());
  // The next start reads the switch back from options.sav.
  ASSERT_EQ(GameInit(), 1);
  ASSERT_NE(AI_Options, nullptr);
  EXPECT_FALSE(AI_Options->MusicOn);
  EXPECT_TRUE(GameShutdown());
}

TEST_F(FrontEndFlow, TheScenarioSelectionsSettingsGoOnWithTheChosenBattle) {
  if (!StartAtTheMainMenu()) GTEST_SKIP() << "the game could not start on the GL back end here";
  ClickAt(245, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheGameScreen, 40));
  LoopSteps(20);
  // The second battle, Axis, the 45-minute quarter of the dial, fast.
  ClickAt(400, 278, 6);
  ClickAt(205, 295, 6);
  ClickAt(420, 560, 6);
  ClickAt(950, 380, 6);
  EXPECT_EQ(TheGameScreen.SelectedRow, 1);
  ASSERT_NE(CurrentCampaign(), nullptr);
  EXPECT_EQ(CurrentCampaign()->GetFileName().FileName(), String("Demo Scenario Two.btl"));
  // Next: the chosen battle and its set-up go on to the strategic map.
  ClickAt(710, 686, 6);
  ASSERT_TRUE(StepUntilTop(&TheStrategicScreen, 40));
  ASSERT_NE(AI_Options, nullptr);
  EXPECT_EQ(AI_Options->PlayerSide, 1);
  EXPECT_EQ(AI_Options->TimeLimit, 2);
  EXPECT_EQ(AI_Options->GameSpeed, 2);
  ASSERT_TRUE(CurrentCampaign() && CurrentCampaign()->IsValid());
  EXPECT_EQ(CurrentCampaign()->GetFileName().FileName(), String("Demo Scenario Two.btl"));
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
