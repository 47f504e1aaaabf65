// The escape pop-up: the game has it, but no screen of the game opens it, so
// no run played by a script can come to it. This test starts the game in
// this process, opens the pop-up over the main menu as a screen of the game
// would and lets the program's screen-shot hook picture it like every other
// screen (build/pixel-tests/screens/escape-pop-up/), so that it joins the
// contact sheet and the per-control check; Escape closes it again.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/RunRecords.h"
#include "app/e2e/EndToEnd.h"
#include "interface/InterfaceControllerClass.h"
#include "screens/SavePopupScreen.h"

namespace {

namespace fs = std::filesystem;

class EscapePopUp : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }
  void TearDown() override {
    App_ScreenShotDir.clear();
    ResetScreenShots();
    AppTest::TearDown();
  }
};

TEST_F(EscapePopUp, IsPicturedLikeEveryScreen) {
  if (!StartAtTheMainMenu()) GTEST_SKIP() << "the game could not start on the GL back end here";
  const std::string shots = e2e::PictureDir() + "/screens/escape-pop-up";
  fs::remove_all(shots);
  ResetScreenShots();
  App_ScreenShotDir = shots;
  TheScreenStack->Push(&TheEscapePopUpScreen);
  for (int i = 0; i < 60 && e2e::ScreenShotsOf("escape-pop-up").empty(); ++i) LoopStep();
  EXPECT_EQ(e2e::ScreensOf("escape-pop-up"), std::vector<std::string>{"EscapePopUpScreen"});
  EXPECT_TRUE(fs::exists(shots + "/controls/01-EscapePopUpScreen.txt"));
  App_ScreenShotDir.clear();
  Play("1 key 1 down\n2 key 1 up\n", 4);
  EXPECT_NE(TheScreenStack->TopWindow(), &TheEscapePopUpScreen);
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
