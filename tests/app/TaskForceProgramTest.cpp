// The task-force screen in the game started in this process on the OpenGL
// back end (offscreen), reached as the player reaches it: the main menu's
// scenario button, the first demo battle's Next, on to the task-force
// screen with the battle's Allied force chosen and its reserve squad on
// offer for the battle's purchase points. A click buys the squad, Next loads
// the battlefield, and the battle screen follows with the bought squad in
// the battle's deployment. The screen is left as a PNG under the build
// directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battleui/InGameScreen.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "net/Session.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "screens/GameScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/StrategicScreen.h"
#include "screens/TaskForceScreen.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoBattleFiles.h"

namespace {

using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

// The demo battle's Allied force and reserve, and the points to buy with.
constexpr int32_t kForceGroups = 5;
constexpr int32_t kPurchasePoints = demodata::kDemoAlliedPurchasePoints;
constexpr int32_t kRifleSquadCost = 12;

class TaskForceProgram : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
  }

  // Steps until `window` is on top and has faded in (at most `limit`).
  bool StepUntilShown(GameWindowClass* window, int limit) {
    for (int i = 0; i < limit && (TheScreenStack->TopWindow() != window || window->IsFading()); ++i) LoopStep();
    return TheScreenStack->TopWindow() == window && !window->IsFading();
  }
  // From the scenario selection's Next to the task-force screen: the
  // strategic map, when it waits for the player, goes on with its Next.
  bool ReachTaskForce() {
    for (int i = 0; i < 120; ++i) {
      GameWindowClass* top = TheScreenStack->TopWindow();
      if (top == &TheTaskForceScreen) return true;
      if (top == &TheStrategicScreen && i % 40 == 39) {
        ClickAt(710, 686, 6);
        continue;
      }
      LoopStep();
    }
    return TheScreenStack->TopWindow() == &TheTaskForceScreen;
  }
  // The battle's groups of the side.
  static int32_t GroupsOfSide(int32_t side) {
    const scenario* battle = GetCurrentScenario();
    int32_t n = 0;
    for (int32_t g = 0; battle && g < battle->num_groups && IsUnitIndex(g); ++g) {
      if (group_table[g] && group_table[g]->side == side) ++n;
    }
    return n;
  }
};

TEST_F(TaskForceProgram, ASquadBoughtOnTheTaskForceScreenGoesIntoTheBattle) {
  if (GameInit() != 1) GTEST_SKIP() << "the game could not start on the GL back end here";
  SetClockMs(1000);
  RunLoopPass();
  Play("1 key 57 down\n6 key 57 up\n", 8);
  ASSERT_TRUE(StepUntilShown(&TheMainMenuScreen, 60));
  ClickAt(245, 685, 6);
  ASSERT_TRUE(StepUntilShown(&TheGameScreen, 60));
  ASSERT_EQ(TheGameScreen.SelectedRow, 0);
  ClickAt(710, 686, 6);
  ASSERT_TRUE(ReachTaskForce());
  ASSERT_TRUE(StepUntilShown(&TheTaskForceScreen, 40));

  // The Allied player's force is chosen, the reserve squad on offer.
  TaskForceScreen& screen = TheTaskForceScreen;
  ASSERT_EQ(screen.shownPlayer, 0);
  EXPECT_EQ(screen.chosen[0].TotalGroups(), kForceGroups);
  ASSERT_EQ(screen.offered[0].TotalGroups(), 1);
  EXPECT_EQ(screen.points[0], kPurchasePoints);
  const int32_t squad = screen.offered[0].GetEntry(0)->type;
  EXPECT_EQ(BKAI::GroupList::ValueOfType(squad), kRifleSquadCost);
  const int32_t squadsBefore = screen.chosen[0].GetCount(squad);

  // A click on the offered row buys it; a right-click on it shows it.
  ClickAt(450, TaskForceScreen::kListTop + 8, 6);
  EXPECT_EQ(screen.points[0], kPurchasePoints - kRifleSquadCost);
  EXPECT_EQ(screen.chosen[0].GetCount(squad), squadsBefore + 1);
  EXPECT_TRUE(screen.offered[0].IsEmpty());
  ClickAt(800, TaskForceScreen::kListTop + 8, 6, 1);
  {
    const PixelHarness& frame = Picture("task-force-screen");
    // The background's khaki beside the lists, the flag of the panel's
    // first type (US: blue over white over red), the chosen list's paper.
    EXPECT_PIXEL_NEAR(frame, 300, 650, (Rgba{190, 178, 138, 255}), 12);
    EXPECT_PIXEL_NEAR(frame, 212, 459, (Rgba{44, 78, 160, 255}), 16);
    EXPECT_PIXEL_NEAR(frame, 920, 600, (Rgba{222, 214, 186, 255}), 12);
  }
  // The panel's second name and number show in their low fields.
  for (int32_t control : {TaskForceScreen::kSecondName, TaskForceScreen::kNumber}) {
    auto* field = static_cast<TQ_UI::TextEdit*>(screen.GetGadget(control));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->GetText().IsEmpty()) << "control " << control;
    EXPECT_EQ(field->GetVisibleLineCount(), 1) << "control " << control;
    EXPECT_GT(PixelsOfText(*field), 0) << "control " << control;
  }

  // Next: the choice goes to the players manager, the battlefield loads and
  // the battle screen follows with the bought squad on the Allied side.
  ClickAt(710, 686, 6);
  for (int i = 0; i < 60 && TheScreenStack->TopWindow() != &TheInGameScreen; ++i) LoopStep();
  ASSERT_EQ(TheScreenStack->TopWindow(), &TheInGameScreen);
  EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(0).TotalGroups(), kForceGroups + 1);
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), kPurchasePoints - kRifleSquadCost);
  ASSERT_NE(GetCurrentScenario(), nullptr);
  EXPECT_EQ(GroupsOfSide(0), kForceGroups + 1);
  // The deployment begins on the session's next frames.
  for (int i = 0; i < 40 && Net_Session->phase != TQ_Net::kPhaseDeployment; ++i) LoopStep();
  EXPECT_EQ(Net_Session->phase, TQ_Net::kPhaseDeployment);
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
