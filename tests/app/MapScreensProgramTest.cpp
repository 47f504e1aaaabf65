// The scenario map and the strategic map in the game started in this process
// on the OpenGL back end (offscreen), driven by input scripts as a player
// drives them. The scenario map shows the first demo battle's ground under
// its briefing bar and Back returns to the scenario selection with the
// viewed battle over. The strategic map of a campaign on places of the map
// shows, after its first battle was won, the Allied marker on that place,
// the frame round the next battle's place and its name, hands the players
// the next battle's forces on top of those the saved game kept, and Next
// goes on to the task force. The frames are left as PNGs under the build
// directory for a person to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppTestSupport.h"
#include "app/ClassRegistration.h"
#include "app/GameStartup.h"
#include "app/MessageLoop.h"
#include "battle/BattleStart.h"
#include "battle/scenario.h"
#include "core/AppBattleState.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/SavedGame.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/TextEdit.h"
#include "net/NetHooks.h"
#include "opponent/CPlayerManager.h"
#include "platform/input/SyntheticInput.h"
#include "screens/GameScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MapScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/StrategicScreen.h"
#include "screens/TaskForceScreen.h"
#include "support/InstallCopy.h"
#include "support/PixelHarness.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoOperations.h"

namespace {

namespace fs = std::filesystem;
using pixel_testing::PixelHarness;
using pixel_testing::Rgba;

// The game on an install directory of its own that sees the demo install's
// files, with a campaign of two demo battles fought at Carentan and at Hill
// 108 (their worlds the demo worlds under those names) and a save folder of
// its own.
class MapScreensProgram : public ScriptedProgramTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    UseGlOnTheDemoInstall();
    // As the program's main does before start-up: the saved game's records
    // read through the class registry.
    RegisterAllClasses();
    const fs::path demo(TAVO_DEMO_DIR);
    const fs::path root(install_.path());
    for (const auto& entry : fs::directory_iterator(demo)) {
      const std::string name = entry.path().filename().string();
      if (name == "options.sav") {
        fs::copy_file(entry.path(), root / name);
      } else if (name != "game" && name != "models" && name != "dp_log.txt") {
        fs::create_directory_symlink(entry.path(), root / name);
      }
    }
    MirrorFolder(demo / "game", root / "game", "save");
    MirrorFolder(demo / "models", root / "models", "world");
    MirrorFolder(demo / "models" / "world", root / "models" / "world", "");
    fs::create_symlink(demo / "models" / "world" / "Villers Fossard.wld", root / "models" / "world" / "Carentan.wld");
    fs::create_symlink(demo / "models" / "world" / "Villers Fossard.cov", root / "models" / "world" / "Carentan.cov");
    fs::create_symlink(demo / "models" / "world" / "Vire River.wld", root / "models" / "world" / "Hill 108.wld");
    fs::create_symlink(demo / "models" / "world" / "Vire River.cov", root / "models" / "world" / "Hill 108.cov");
    const std::vector<demodata::DemoBattleFileData> demoBattles = demodata::DemoBattleFiles();
    const char* places[2] = {"Carentan", "Hill 108"};
    for (int32_t i = 0; i < 2; ++i) {
      demodata::DemoBattleFileData battle = demoBattles[0];
      battle.worldFile = std::string("models\\world\\") + places[i] + ".wld";
      battle.purchasePoints[0] = 100 + 10 * i;
      install_.Write(std::string("game/normandy/") + places[i] + ".btl", demodata::BattleFileText(battle));
    }
    install_.Write("game/normandy/Coast.opn",
                   demodata::OperationFileText({"game\\normandy\\Coast.opn",
                                                {{"game\\normandy\\Carentan.btl", {1, 1, 1, 1, 1}},
                                                 {"game\\normandy\\Hill 108.btl", {-1, -1, -1, -1, -1}}}}));
    install_.Write("game/normandy/Normandy.cmp", demodata::CampaignFileText({"game\\normandy\\Coast.opn"}));
    install_.Write("game/save/campaigns/.keep", "");
    installPath_ = std::make_unique<testing_support::ScopedInstallPath>(install_.path());
  }
  void TearDown() override {
    InstallCampaign(nullptr);
    installPath_.reset();
    AppTest::TearDown();
  }

  // `to` as a folder of links to every entry of `from` but `except`.
  static void MirrorFolder(const fs::path& from, const fs::path& to, const std::string& except) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(from)) {
      if (entry.path().filename() == except) continue;
      if (entry.is_directory()) {
        fs::create_directory_symlink(entry.path(), to / entry.path().filename());
      } else {
        fs::create_symlink(entry.path(), to / entry.path().filename());
      }
    }
  }

  testing_support::TempDir install_;
  std::unique_ptr<testing_support::ScopedInstallPath> installPath_;
};

TEST_F(MapScreensProgram, TheScenarioMapShowsTheBattlefieldUnderTheBriefingBar) {
  if (!StartAtTheMainMenu()) GTEST_SKIP() << "the game could not start on the GL back end here";
  ClickAt(245, 685, 6);
  ASSERT_TRUE(StepUntilTop(&TheGameScreen, 40));
  LoopSteps(20);
  ASSERT_NE(CurrentCampaign(), nullptr);
  // What the scenario selection's map view does: the chosen battle's ground
  // without units, then the scenario map in place of the selection.
  ASSERT_TRUE(LoadBattleWorldForMap());
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheMapScreen);
  LoopSteps(30);
  EXPECT_EQ(CurrentScreenId, MapScreen::kScreenId);
  {
    const PixelHarness& frame = Picture("map-screen");
    // The bar's olive, the briefing field's paper and the Back button.
    EXPECT_PIXEL_NEAR(frame, 600, 760, (Rgba{86, 92, 60, 255}), 10);
    EXPECT_PIXEL_NEAR(frame, 828, 738, (Rgba{226, 218, 190, 255}), 10);
    EXPECT_PIXEL_NEAR(frame, 16, 585, (Rgba{176, 40, 32, 255}), 12);
  }
  // Back: half a second on, the selection again, the viewed battle over.
  ClickAt(53, 602, 6);
  ASSERT_TRUE(StepUntilTop(&TheGameScreen, 40));
  EXPECT_FALSE(App_WorldLoaded);
  EXPECT_EQ(GetCurrentScenario(), nullptr);

  EXPECT_TRUE(GameShutdown());
}

TEST_F(MapScreensProgram, AWonFirstBattleShowsOnTheStrategicMapWhichLeadsOnToTheNext) {
  if (!StartAtTheMainMenu()) GTEST_SKIP() << "the game could not start on the GL back end here";
  ASSERT_NE(AI_Options, nullptr);
  AI_Options->GameKind = 2;
  AI_Options->SaveName = String("default");
  InstallCampaign(BK_GameSystem::Campaign::CreateFromCampaignFile(String("game\\normandy\\Normandy.cmp"), 2));
  ASSERT_NE(CurrentCampaign(), nullptr);
  ThePlayerManager->CreatePlayers();
  ThePlayerManager->SetupVersusComputer();
  // The first battle's strategic map hands out its forces.
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheStrategicScreen);
  LoopSteps(20);
  const int32_t firstForce = ThePlayerManager->ForceListOfPlayer(0).TotalGroups();
  ASSERT_GT(firstForce, 0);
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), 100);
  // The battle at Carentan won by the Allies: the debriefing reports it and
  // saves the players (who spent 30 points) as it goes on.
  ThePlayerManager->SetPlayerValue(0, 70);
  ASSERT_TRUE(CurrentCampaign()->ReportResult(0));
  current_scenario.AssignPointer(new scenario);
  ASSERT_TRUE(BK_GameSystem::SaveGame());
  current_scenario.Release();
  ThePlayerManager->SetPlayerValue(0, 0);
  TheScreenStack->PopAll();
  CurrentScreenId = 14;
  TheScreenStack->Push(&TheStrategicScreen);
  LoopSteps(20);
  EXPECT_EQ(ThePlayerManager->ForceListOfPlayer(0).TotalGroups(), 2 * firstForce);
  EXPECT_EQ(ThePlayerManager->PlayerValue(0), 70 + 110);
  EXPECT_EQ(static_cast<const TQ_UI::TextEdit*>(TheStrategicScreen.GetGadget(StrategicScreen::kPlaceName))->GetText(),
            String("Hill 108"));
  {
    const PixelHarness& frame = Picture("strategic-map");
    // The Allied marker on Carentan, the frame round Hill 108, the sea.
    EXPECT_PIXEL_NEAR(frame, 286 + 14, 351 + 15, (Rgba{50, 90, 210, 255}), 12);
    EXPECT_PIXEL_NEAR(frame, 349 + 3, 390 + 21, (Rgba{250, 214, 40, 255}), 12);
    EXPECT_PIXEL_NEAR(frame, 700, 200, (Rgba{58, 96, 150, 255}), 12);
  }
  // Next: on to the task force for the battle at Hill 108.
  ClickAt(710, 686, 3);
  EXPECT_TRUE(StepUntilTop(&TheTaskForceScreen, 40));
  EXPECT_EQ(CurrentCampaign()->GetCurrentPlaceIndex(), 9);

  // The other player leaving a network game reaches the map through the
  // session's notice: the multiplayer screen opens.
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheStrategicScreen);
  LoopSteps(10);
  GetNetScreenHooks().otherPlayerLeft();
  EXPECT_TRUE(TheStrategicScreen.peerLeft);
  EXPECT_TRUE(StepUntilTop(&TheMultiplayerScreen, 10));
  EXPECT_TRUE(GameShutdown());
}

}  // namespace
