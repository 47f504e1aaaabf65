// The ways from the front-end screens into a battle's files, in the game
// started in this process (no display) and driven by synthetic input as a
// player drives it: each school of the training menu makes its training
// battle the game, with its forces handed to the players, and that battle
// starts; the scenario selection's map-view tab loads the chosen battle's
// ground without its units for the scenario map.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/AppTestSupport.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "app/OwnInstall.h"
#include "battle/BattleStart.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/AppBattleState.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "interface/InterfaceControllerClass.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "screens/BasicTrainingScreen.h"
#include "screens/GameScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MapScreen.h"
#include "screens/TaskForceScreen.h"
#include "support/TempDir.h"

namespace {

class FrontEndBattles : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    install_ = std::make_unique<app_testing::OwnInstall>();
  }
  void TearDown() override {
    InstallCampaign(nullptr);
    install_.reset();
    AppTest::TearDown();
  }

  std::unique_ptr<app_testing::OwnInstall> install_;
};

// In the started battle no two groups of a side go by the same type and
// second name, and no two soldiers of a group by the same name.
void ExpectNamesTellGroupsAndSoldiersApart() {
  std::set<std::string> groupNames[2];
  for (full_group* group : group_table) {
    if (!group) continue;
    const std::string name =
        std::string(group->get_type_name().GetNarrow()) + " / " + group->get_second_name().GetNarrow();
    EXPECT_TRUE(groupNames[group->side & 1].insert(name).second) << name;
    std::set<std::string> soldiers;
    for (const soldier* s = group->first_member; s; s = s->next_in_group) {
      EXPECT_TRUE(soldiers.insert(s->get_name().GetNarrow()).second) << name << ": " << s->get_name().GetNarrow();
    }
    EXPECT_GT(soldiers.size(), 1u) << name;
  }
}

TEST_F(FrontEndBattles, EachTrainingSchoolStartsItsBattle) {
  ASSERT_TRUE(StartAtTheMainMenu());
  // The schools' buttons, top to bottom, and the groups of each side.
  struct School {
    int32_t y;
    const char* file;
    int32_t groups[2];
  };
  const School schools[] = {
      {232, "NCO School.btl", {2, 1}},
      {323, "Communications School.btl", {2, 2}},
      {415, "Viewing the Battlefield.btl", {1, 1}},
      {508, "Infantry School.btl", {3, 3}},
      {601, "Armor School.btl", {2, 2}},
  };
  for (const School& school : schools) {
    SCOPED_TRACE(school.file);
    ClickAt(111, 685);
    ASSERT_TRUE(StepUntilTop(&TheBasicTrainingScreen));
    LoopSteps(20);
    ClickAt(173, school.y);
    ASSERT_TRUE(StepUntilTop(&TheTaskForceScreen));
    // The school's battle is the game, a training battle of 15 minutes.
    ASSERT_NE(CurrentCampaign(), nullptr);
    EXPECT_TRUE(CurrentCampaign()->IsValid());
    EXPECT_EQ(CurrentCampaign()->GetFileName(), String("game\\Basic\\") + String(school.file));
    EXPECT_EQ(AI_Options->GameKind, BasicTrainingScreen::kTrainingGameKind);
    // Each player holds the groups of its side and the reserve to buy from.
    for (int32_t player = 0; player < 2; ++player) {
      const int32_t side = ThePlayerManager->SideOfPlayer(player);
      ASSERT_TRUE(side == 0 || side == 1);
      EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(player).TotalGroups(), school.groups[side]) << player;
      EXPECT_EQ(ThePlayerManager->ReserveListOfPlayer(player).TotalGroups(), 1) << player;
    }
    // The task force starts the battle it is given.
    ASSERT_TRUE(StartBattle());
    ASSERT_NE(GetCurrentScenario(), nullptr);
    EXPECT_TRUE(GetCurrentScenario()->training);
    EXPECT_TRUE(App_WorldLoaded);
    EXPECT_EQ(GetCurrentScenario()->num_groups, school.groups[0] + school.groups[1]);
    ExpectNamesTellGroupsAndSoldiersApart();
    EndBattle();
    // The task force's Back leads to the training school; on from the main
    // menu to the next school.
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMainMenuScreen);
    LoopSteps(15);
  }
  EXPECT_TRUE(GameShutdown());
}

TEST_F(FrontEndBattles, TheMapViewTabLoadsTheChosenBattlesGround) {
  ASSERT_TRUE(StartAtTheMainMenu());
  ClickAt(245, 685);
  ASSERT_TRUE(StepUntilTop(&TheGameScreen));
  LoopSteps(20);
  // The third battle, on the second world; the map-view tab.
  ClickAt(400, 300);
  ASSERT_EQ(TheGameScreen.SelectedRow, 2);
  ClickAt(728, 480);
  EXPECT_TRUE(TheGameScreen.MapViewChosen);
  ASSERT_TRUE(StepUntilTop(&TheMapScreen));
  // The ground only: a world and a scenario, no battle running, no units.
  EXPECT_TRUE(App_WorldLoaded);
  EXPECT_FALSE(App_BattleActive);
  ASSERT_NE(GetCurrentScenario(), nullptr);
  EXPECT_EQ(GetCurrentScenario()->num_groups, 0);
  ASSERT_NE(CurrentCampaign(), nullptr);
  EXPECT_EQ(CurrentCampaign()->GetFileName().FileName(), String("Demo Scenario Three.btl"));
  // The scenario map's Back: at the selection the view is taken down.
  LoopSteps(20);
  ClickAt(53, 602);
  ASSERT_TRUE(StepUntilTop(&TheGameScreen, 40));
  EXPECT_FALSE(App_WorldLoaded);
  EXPECT_EQ(GetCurrentScenario(), nullptr);
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
