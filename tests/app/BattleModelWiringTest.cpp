// The battle model as the program drives it: the frame's spotting pass, the
// groups' alerts and the think scheduler run on the live battle, the order
// events are registered with the program's classes, and the console's
// "save_scen" writes the custom-battle state file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/AppTestSupport.h"
#include "app/ClassRegistration.h"
#include "app/FrameUpdate.h"
#include "app/GameStartup.h"
#include "app/Wiring.h"
#include "battle/DemoBattleSupport.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "core/AiEnabled.h"
#include "core/AppBattleState.h"
#include "core/ClassRegistry.h"
#include "interface/ConsoleCommands.h"
#include "platform/win32/Files.h"
#include "support/LiveBattle.h"
#include "support/TempDir.h"

namespace {

using battle_testing::kUsRifleSquad;

class BattleModelWiring : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseDemoInstallDirectory();
  }
  // One frame of the program with a battle active on a loaded world.
  static void RunBattleFrame() {
    App_BattleActive = true;
    App_WorldLoaded = true;
    EXPECT_EQ(UpdateFrame(35), 1);
    App_BattleActive = false;
    App_WorldLoaded = false;
  }
  // A US rifle squad of side 0 on the live battle, which runs.
  static full_group& RunningSquad(scenario& battle) {
    full_group& group = *group_table[battle.add_group()];
    group.reset_for_scenario();
    group.side = 0;
    group.owner_player = 0;
    EXPECT_TRUE(group.set_up_from_type(kUsRifleSquad, nullptr));
    battle.build_side_lists(0);
    battle.running = battle.started = true;
    return group;
  }
  // The program ends its battle before it shuts down: the soldiers let go of
  // their models while the kit still holds them.
  static bool ShutDown() {
    battle_testing::FreeLiveBattle();
    return GameShutdown();
  }
  void TearDown() override {
    battle_testing::FreeLiveBattle();
    AI_Enabled = 1;
    AppTest::TearDown();
  }
};

TEST_F(BattleModelWiring, TheFrameSpotsRaisesAlertsAndThinksOnTheLiveBattle) {
  ASSERT_EQ(GameInit(), 1);
  scenario& battle = battle_testing::NewLiveBattle();
  full_group& group = RunningSquad(battle);
  // Side 1 has no soldier, so no enemy can be spotted and side 1 has no
  // fighting infantry.
  ASSERT_NE(battle.soldier_list, nullptr);
  for (soldier* member = battle.soldier_list; member; member = member->next_in_battle) member->spotted = true;
  group.state = kGroupInAction;
  group.first_member->shown_state = 3;
  group.shown_alert = 0;
  AI_Enabled = 1;

  RunBattleFrame();

  // The spotting pass cleared every flag before the soldiers looked.
  for (soldier* member = battle.soldier_list; member; member = member->next_in_battle) {
    EXPECT_FALSE(member->spotted) << member->index;
  }
  // The alerts followed: a member of the group is shown.
  EXPECT_EQ(group.shown_alert, 3);
  // The scheduler ran last and its defeat check found side 1 without fighters.
  EXPECT_TRUE(battle.defeat_decided);
  EXPECT_EQ(battle.defeated_side, 1);
  EXPECT_TRUE(ShutDown());
}

TEST_F(BattleModelWiring, TheFrameStepsEverySoldier) {
  ASSERT_EQ(GameInit(), 1);
  scenario& battle = battle_testing::NewLiveBattle();
  RunningSquad(battle);
  // Each soldier's queued cower starts in the frame's soldier step; one shown
  // fallen is left alone.
  for (soldier* member = battle.soldier_list; member; member = member->next_in_battle)
    member->queue_action(3, -1, 0, 0);
  soldier& fallen = *battle.soldier_list->next_in_battle;
  fallen.shown_condition = kConditionIncapacitated;

  RunBattleFrame();

  for (soldier* member = battle.soldier_list; member; member = member->next_in_battle) {
    EXPECT_EQ(member->current_action, member == &fallen ? 1 : 3) << member->index;
  }
  EXPECT_TRUE(ShutDown());
}

TEST_F(BattleModelWiring, WithoutARunningBattleTheFrameLeavesTheBattleAlone) {
  ASSERT_EQ(GameInit(), 1);
  scenario& battle = battle_testing::NewLiveBattle();
  App_BattleActive = true;
  App_WorldLoaded = true;
  EXPECT_EQ(UpdateFrame(35), 1);  // not running: the scheduler does nothing
  EXPECT_FALSE(battle.defeat_decided);
  App_BattleActive = false;
  battle.running = true;
  EXPECT_EQ(UpdateFrame(35), 1);  // no battle active: no battle part at all
  EXPECT_FALSE(battle.defeat_decided);
  App_WorldLoaded = false;
  EXPECT_TRUE(ShutDown());
}

TEST_F(BattleModelWiring, TheOrderEventsAreAmongTheProgramsClasses) {
  RegisterAllClasses();
  for (const char* name : {"OrderMove", "OrderAttackGroup", "OrderAttackLocation", "OrderDefend", "OrderSupport"}) {
    EXPECT_NE(ClassRegistry::Find(String(name)), nullptr) << name;
  }
}

TEST_F(BattleModelWiring, TheConsoleSavesTheCustomBattleStateFile) {
  ConnectHooks();
  testing_support::TempDir dir;
  dir.Write("game/save/custombattles/.keep", "");
  testing_support::ScopedCurrentDir current(dir.path());
  platform::ClearPathCache();
  scenario& battle = battle_testing::NewLiveBattle();
  battle.num_groups = 3;
  battle.num_soldiers = 17;

  ExecuteConsoleCommand("save_scen wiring");

  std::ifstream file(dir.path() + "/game/save/custombattles/wiring.scn", std::ios::binary);
  ASSERT_TRUE(file.is_open());
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("NUMGROUPS = 3 \n"), std::string::npos);
  EXPECT_NE(text.str().find("NUMUNITS = 17 \n"), std::string::npos);
  EXPECT_NE(text.str().find("FILECHECK = 31415 \n"), std::string::npos);
  platform::ClearPathCache();
}

}  // namespace
