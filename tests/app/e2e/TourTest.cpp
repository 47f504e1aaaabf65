// A tour of the screens, played as a player goes (tour.txt): the main
// menu's training school, the task force its first school leads to and back,
// the main menu, the first demo battle, where the in-battle briefing, the
// overlay and jump maps, the panel, the message window, the orders menu and
// the surrender question are each opened and closed again, an order given,
// the battle given up through the surrender question, the debriefing and the
// main menu's exit through the closing screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/e2e/ControlVisibility.h"
#include "app/e2e/EndToEnd.h"
#include "gamesystem/AIOptionsC.h"
#include "platform/win32/Files.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

TEST(EndToEnd, TourOfTheScreens) {
  const e2e::Install install;
  e2e::RunOptions options;
  options.steps = 6000;
  const testing_support::ProgramRun run = e2e::RunTavo(install, e2e::ScriptPath("tour.txt"), "tour", options);
  const std::string& output = run.output;
  // It ended by the main menu's exit, not by the step limit.
  ASSERT_EQ(run.exitCode, 0) << output;
  EXPECT_FALSE(Has(output, "Step limit")) << output;
  EXPECT_TRUE(Has(output, "GameShutdown() - the game has shut down.")) << output;

  // Every screen that came to the top, in the order the player came to
  // them; in the battle, its pop-ups under the chat line.
  const std::vector<std::string> expected = {"MainMenuScreen",       "BasicTrainingScreen", "TaskForceScreen",
                                             "GameScreen",           "StrategicScreen",     "InGameBriefingScreen",
                                             "Battlefield",          "OverlayMapScreen",    "OrdersMenu",
                                             "SurrenderPopUpScreen", "DebriefingScreen",    "DemoCloseScreen"};
  const std::vector<std::string> shots = e2e::ScreenShotsOf("tour");
  std::vector<std::string> screens;
  for (const std::string& shot : shots) screens.push_back(e2e::ScreenOfShot(shot));
  EXPECT_EQ(screens, expected);
  // Each picture shows something: no colour covers (nearly) all of it. The
  // demo's closing picture is the plainest, a logo on black.
  for (const std::string& shot : shots) {
    const double share = e2e::CommonestColourShare(e2e::Picture::Read(shot));
    EXPECT_GT(share, 0.0) << shot << " cannot be read";
    EXPECT_LT(share, 0.99) << shot << " is blank";
  }
  // The last frame is the closing picture faded out.
  EXPECT_TRUE(fs::exists(e2e::PictureDir() + "/e2e-tour.png"));

  // The training school's battle was taken up before the player went back.
  EXPECT_FALSE(Has(output, "BasicTrainingScreen - the school's training battle does not load")) << output;

  // The in-battle briefing paused the deployment and its close went on; the
  // battle's ambience loop played again after the pause.
  EXPECT_EQ(e2e::Count(output, "Session: paused at battle time 0 ms"), 1) << output;
  EXPECT_EQ(e2e::Count(output, "Session: going on at battle time 0 ms"), 1) << output;
  EXPECT_EQ(e2e::Count(output, "play_music(amb_gunshotsnobirds(lower).wav)"), 2) << output;
  EXPECT_FALSE(Has(output, "play_music() failed")) << output;

  // The jump map hidden by J at the battle's end stays hidden in the
  // options the game kept (J, U and I toggling their windows on the battle
  // screen is the battle interface's own test).
  {
    const testing_support::ScopedCurrentDir inInstall(install.path());
    platform::ClearPathCache();
    TQ_AI::AIOptionsC kept;
    kept.JumpMapShown = true;
    LoadOptions(&kept);
    EXPECT_FALSE(kept.JumpMapShown);
    platform::ClearPathCache();
  }

  // The battle began and was given up by the player's side.
  EXPECT_TRUE(Has(output, "Session: phase 4 begins")) << output;
  EXPECT_TRUE(Has(output, "DebriefingScreen - the battle is over: side 0 major defeat, side 1 major victory"))
      << output;
}

}  // namespace
