// The debriefing after a battle of a demo operation: the results become the
// sides' pictures and the campaign's outcome once, however often the page
// comes back; the losses and points are the battle's; the choices lead on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScreenFlowSupport.h"
#include "battle/GameDatabase.h"
#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battle/vehicle.h"
#include "gamesystem/Campaign.h"
#include "interface/CurrentScreenId.h"
#include "net/Session.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "screens/DebriefingScreen.h"
#include "screens/MPHostScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/RosterScreen.h"
#include "screens/SavePopupScreen.h"
#include "screens/StrategicScreen.h"
#include "support/CapturedLog.h"
#include "support/TempDir.h"

namespace {

using screens_test::ScreenFlowTest;

// Relative path, so it depends on the current directory that the fixture switches to, where
// game/operations is a link into the demo install.
constexpr const char* kOperation = "game\\operations\\Demo Operation A.opn";

// Builds a battle, a campaign and players in the game's global state before each test and takes
// them down again afterwards. A test sets the battle's result on the current scenario first, then
// calls ShowAfterBattle and reads the page.
class DebriefingTest : public ScreenFlowTest {
 protected:
  DebriefingTest() : demo_(DemoView(dir_)) {
    CreateEmptyGameTables();
    LoadGameDatabase();
    Net_Session = &session_;
    ThePlayerManager->CreatePlayers();
    InstallCampaign(BK_GameSystem::Campaign::CreateFromOperationFile(String(kOperation), 1));
    // An empty battle. AddMan uses num_soldiers as the next free slot, so the count has to start
    // at zero.
    auto* battle = new scenario;
    battle->num_groups = 0;
    battle->num_soldiers = 0;
    current_scenario.AssignPointer(battle);
  }
  ~DebriefingTest() override {
    // The screens go first, while the campaign, the scenario and the players they may read still
    // exist.
    stack_.PopAll();
    // Walks the whole table instead of the scenario's num_soldiers, because leaving the page can
    // already have taken the scenario down. Each Release gives back the reference AddMan took.
    for (int32_t i = 0; i < kUnitTableSize; ++i) {
      if (soldier_table[i]) soldier_table[i]->Release();
      soldier_table[i] = nullptr;
    }
    current_scenario.Release();
    InstallCampaign(nullptr);
    // The two-player tests switch this shared manager with SetupHost, so it is switched back
    // before the players are removed.
    ThePlayerManager->SetupVersusComputer();
    ThePlayerManager->RemovePlayers();
    TheMapManager->Shutdown();
    // A static flag outlives the fixture; left set, it would carry one test's results over to the
    // next.
    DebriefingScreen::resultsPending = false;
    Net_Session = nullptr;
    FreeGameTables();
  }
  // The demo install's battles and tables seen from a directory of its
  // own, where the saves go.
  static std::string DemoView(const testing_support::TempDir& dir) {
    const std::filesystem::path demo(TAVO_DEMO_DIR);
    // The error_code overloads report failure here instead of throwing, so a link that cannot be
    // made shows up later, as game data that is not found.
    std::error_code ignored;
    for (const char* folder : {"models", "menus", "Data"}) {
      std::filesystem::create_directory_symlink(demo / folder, dir.path() + "/" + folder, ignored);
    }
    // A real directory, so saves land in the temporary directory and not in the demo install. It
    // also creates game, which must exist before the next loop can put links inside it.
    std::filesystem::create_directories(dir.path() + "/game/save/operations", ignored);
    for (const char* folder : {"battles", "operations", "campaigns"}) {
      std::filesystem::create_directory_symlink(demo / "game" / folder, dir.path() + "/game/" + folder, ignored);
    }
    return dir.path();
  }
  void ShowAfterBattle() {
    DebriefingScreen::ShowAfterBattle();
    Wait(0.5f);
  }
  // A man of the side lost (dead) or standing.
  void AddMan(int32_t side, int32_t condition) {
    scenario& battle = *GetCurrentScenario();
    auto* man = new soldier;
    // The table holds its own reference, which the fixture's destructor releases. The man's index
    // is the slot he is stored in, taken before the count goes up.
    man->AddRef();
    man->index = battle.num_soldiers;
    man->side = side;
    man->condition = condition;
    soldier_table[battle.num_soldiers++] = man;
  }
  // Gives the file name of the control's first image, or an empty string if the control or its
  // image is absent, so a test can check for "no picture" without handling null.
  static String PictureOf(int32_t control) {
    const TQ_UI::Gadget* gadget = TheDebriefingScreen.GetGadget(control);
    const TQ_Util::Bitmap* picture = gadget ? gadget->GetImage(0) : nullptr;
    return picture ? picture->fileName : String();
  }
  // Dereferences without a check, so a campaign must be installed when this is called.
  static BK_GameSystem::Campaign& Campaign() { return *CurrentCampaign(); }

  // Must stay declared before demo_: members are built in declaration order, and demo_ is
  // initialised from this directory's path.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir demo_;
  TQ_Net::Session session_;
};

TEST_F(DebriefingTest, ASurrenderIsReportedOnceAndTheRosterComesBackToTheSamePage) {
  ASSERT_NE(CurrentCampaign(), nullptr);
  // Side 0 (the player) surrendered: a major defeat, outcome level 4.
  GetCurrentScenario()->defeated_side = 0;
  // The text and the place are read before the page is shown, since reporting the result can move
  // the campaign on to its next place.
  const String victoryText = Campaign().GetVictoryText(0, 4);
  const int32_t place = Campaign().GetCurrentPlaceIndex();
  testing_support::CapturedLog log;
  ShowAfterBattle();
  EXPECT_EQ(CurrentScreenId, DebriefingScreen::kScreenId);
  // The two sides' levels mirror each other around the draw at 2: side 0's major defeat is 0, side
  // 1's major victory is 4.
  EXPECT_EQ(DebriefingScreen::BattleResults[0], 0);
  EXPECT_EQ(DebriefingScreen::BattleResults[1], 4);
  EXPECT_TRUE(log.Saw("DebriefingScreen - the battle is over: side 0 major defeat, side 1 major victory\n"))
      << log.text();
  EXPECT_EQ(PictureOf(DebriefingScreen::kSide0Picture), String("Debriefing\\Allied_Major_Defeat.bmp"));
  EXPECT_EQ(PictureOf(DebriefingScreen::kSide1Picture), String("Debriefing\\Axis_Major_Victory.bmp"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kOutcomeText), victoryText);
  // The place records side 1's level, 4 here, and not side 0's 0.
  EXPECT_EQ(Campaign().GetPlaceResult(place), 4);
  // Taken after the first report. If coming back from the roster applied the results again, the
  // count would grow or the next battle would change.
  const size_t results = Campaign().GetResults().size();
  const String nextBattle = Campaign().GetCurrentBattleFileName();
  // The roster and back: the page is the same, the campaign has not moved.
  ClickControlOf(TheDebriefingScreen, DebriefingScreen::kSoldierDetail);
  Wait(0.6f);
  ASSERT_EQ(Top(), &TheSoldierDetailScreen);
  // The page was unloaded under the roster, so returning has to load it afresh, which is where a
  // second report could slip in.
  EXPECT_FALSE(TheDebriefingScreen.loaded);
  Wait(0.5f);
  ClickControlOf(TheSoldierDetailScreen, SoldierDetailScreen::kBack);
  Wait(0.6f);
  ASSERT_EQ(Top(), &TheDebriefingScreen);
  Wait(0.5f);
  EXPECT_EQ(Campaign().GetResults().size(), results);
  EXPECT_EQ(Campaign().GetCurrentBattleFileName(), nextBattle);
  EXPECT_EQ(PictureOf(DebriefingScreen::kSide0Picture), String("Debriefing\\Allied_Major_Defeat.bmp"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kOutcomeText), victoryText);
}

TEST_F(DebriefingTest, WithoutAResultADrawIsReportedWithoutPicturesOrText) {
  // Nobody defeated and nobody scored.
  const int32_t place = Campaign().GetCurrentPlaceIndex();
  testing_support::CapturedLog log;
  ShowAfterBattle();
  // -1 stands for no result on the page, while the campaign still records the place as a draw,
  // level 2.
  EXPECT_EQ(DebriefingScreen::BattleResults[0], -1);
  EXPECT_TRUE(log.Saw("the battle is over: side 0 none, side 1 none\n")) << log.text();
  EXPECT_EQ(Campaign().GetPlaceResult(place), 2);
  EXPECT_TRUE(PictureOf(DebriefingScreen::kSide0Picture).IsEmpty());
  EXPECT_TRUE(PictureOf(DebriefingScreen::kSide1Picture).IsEmpty());
  EXPECT_TRUE(TextOf(TheDebriefingScreen, DebriefingScreen::kOutcomeText).IsEmpty());
}

TEST_F(DebriefingTest, LossesAreEachSidesAndPointsStopAt9999) {
  // Condition 4 counts as lost; 1 and 2 do not. Side 1 therefore loses two of its three men, side
  // 0 one of its four.
  for (int32_t condition : {4, 4, 1}) AddMan(1, condition);
  for (int32_t condition : {4, 2, 1, 1}) AddMan(0, condition);
  ASSERT_TRUE(TheMapManager->Init());
  ASSERT_TRUE(TheMapManager->SetSize(4, 4));
  ASSERT_TRUE(TheMapManager->AddVictoryLocation(1, 1, 12345, 0));
  // Makes sure the total really exceeds the display limit; otherwise the 9999 below would prove
  // nothing.
  ASSERT_GT(TheMapManager->VictoryPoints(0), 9999);
  GetCurrentScenario()->defeated_side = 1;
  ShowAfterBattle();
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide1Infantry), String("2"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide0Infantry), String("1"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide0Points), String("9999"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide1Points), String(TheMapManager->VictoryPoints(1)));
}

TEST_F(DebriefingTest, HeavyAndLightVehicleLossesAreCountedApartForEachSide) {
  // Side, size class (2 heavy, 1 light), lost.
  const struct {
    int32_t side, sizeClass;
    bool lost;
  } vehicles[] = {{1, 2, true}, {1, 2, true}, {1, 1, true}, {1, 2, false}, {0, 2, true},
                  {0, 1, true}, {0, 1, true}, {0, 1, true}, {0, 1, false}};
  scenario& battle = *GetCurrentScenario();
  battle.num_vehicles = 0;
  for (const auto& v : vehicles) {
    auto* record = new vehicle;
    record->team_words[1] = v.side;
    record->size_class = v.sizeClass;
    record->destroyed = v.lost;
    vehicle_table[battle.num_vehicles++] = record;
  }
  ShowAfterBattle();
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide1HeavyVehicles), String("2"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide1LightVehicles), String("1"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide0HeavyVehicles), String("1"));
  EXPECT_EQ(TextOf(TheDebriefingScreen, DebriefingScreen::kSide0LightVehicles), String("3"));
  // The fixture's destructor clears soldiers but not vehicles, so they are deleted here. The
  // checks above are EXPECTs, which do not return early, so this runs even when one fails.
  for (int32_t i = 0; i < battle.num_vehicles; ++i) {
    delete vehicle_table[i];
    vehicle_table[i] = nullptr;
  }
  battle.num_vehicles = 0;
}

TEST_F(DebriefingTest, TheLastBattleHidesThePlateAndMainMenuDoesNotSave) {
  // The single battle: its campaign is over once reported.
  InstallCampaign(BK_GameSystem::Campaign::CreateFromBattleFile(String("game\\battles\\Demo Scenario One.btl"), 0));
  GetCurrentScenario()->defeated_side = 1;
  // Gives the save path a known name, so the check below can show that no such file was written.
  options_.SaveName = String("Finished");
  ShowAfterBattle();
  ASSERT_TRUE(Campaign().IsFinished());
  EXPECT_TRUE(TheDebriefingScreen.GetGadget(DebriefingScreen::kPlate)->hidden);
  for (int32_t button : {DebriefingScreen::kNextBattle, DebriefingScreen::kSaveGame}) {
    // Gone with the plate: not drawn as a control that cannot be used.
    EXPECT_FALSE(TheDebriefingScreen.GetGadget(button)->enabled);
    EXPECT_TRUE(TheDebriefingScreen.GetGadget(button)->hidden);
  }
  ClickControlOf(TheDebriefingScreen, DebriefingScreen::kMainMenu);
  EXPECT_EQ(NextScreen(&TheDebriefingScreen), &TheMainMenuScreen);
  EXPECT_FALSE(std::filesystem::exists(options_.GetSaveFilePath().GetNarrow()));
  EXPECT_EQ(GetCurrentScenario(), nullptr) << "the battle is taken down on leaving";
}

TEST_F(DebriefingTest, OutcomePicturesBySideAndResult) {
  EXPECT_STREQ(DebriefingScreen::OutcomePicture(0, 2), "Debriefing\\Allied_Draw.bmp");
  EXPECT_STREQ(DebriefingScreen::OutcomePicture(1, 3), "Debriefing\\Axis_Minor_Victory.bmp");
  // Levels run from 0 to 4 and sides from 0 to 1; anything outside gives null, including the -1 of
  // a battle without a result.
  EXPECT_EQ(DebriefingScreen::OutcomePicture(1, 5), nullptr);
  EXPECT_EQ(DebriefingScreen::OutcomePicture(2, 0), nullptr);
  EXPECT_EQ(DebriefingScreen::OutcomePicture(0, -1), nullptr);
}

TEST_F(DebriefingTest, ANamedSaveKeepsTheAutomaticSaveName) {
  GetCurrentScenario()->defeated_side = 1;
  options_.SaveName = String("default");
  options_.GameKind = 1;
  ShowAfterBattle();
  ASSERT_FALSE(Campaign().IsFinished());
  ClickControlOf(TheDebriefingScreen, DebriefingScreen::kSaveGame);
  Frames(2);
  ASSERT_EQ(Top(), &TheSavePopupScreen);
  EXPECT_EQ(TheSavePopupScreen.saveName, String("default"));
  // With the popup's callback confirmed, setting the name and calling SaveGameCallback directly
  // takes the place of typing and confirming.
  EXPECT_EQ(TheSavePopupScreen.onConfirm, &DebriefingScreen::SaveGameCallback);
  TheSavePopupScreen.saveName = String("Alpha");
  DebriefingScreen::SaveGameCallback();
  EXPECT_TRUE(std::filesystem::exists("game/save/operations/Alpha.sav"));
  EXPECT_FALSE(std::filesystem::exists("game/save/operations/default.sav"));
  // The typed name serves this one save: Alpha.sav is written, then both the options and the popup
  // hold "default".
  EXPECT_EQ(options_.SaveName, String("default"));
  EXPECT_EQ(TheSavePopupScreen.saveName, String("default"));
}

TEST_F(DebriefingTest, InATwoPlayerGameNextBattleWaitsForTheOtherPlayer) {
  GetCurrentScenario()->defeated_side = 1;
  // Has to come before the page's buttons are used, as the two-player mode decides what they do.
  ThePlayerManager->SetupHost();
  ShowAfterBattle();
  ClickControlOf(TheDebriefingScreen, DebriefingScreen::kNextBattle);
  // The click queues one event in the session's current phase and leaves the page on the stack
  // behind a box that can be cancelled.
  EXPECT_EQ(session_.Queue(session_.phase).Count(), 1) << "the continue event";
  Wait(1.0f);
  EXPECT_TRUE(MessageBoxScreen::IsOpen());
  EXPECT_EQ(TheMessageBoxScreen.boxStyle, MessageBoxScreen::kStyleCancel);
  EXPECT_TRUE(TheDebriefingScreen.onStack);
  // Both continue events ran: the box goes, the strategic map follows.
  TheDebriefingScreen.OnBothPlayersContinue();
  Frame();
  EXPECT_FALSE(MessageBoxScreen::IsOpen());
  Wait(0.5f);
  EXPECT_NE(Top(), &TheDebriefingScreen);
  // Either screen is accepted, and onStack is checked instead of Top, so a further screen above it
  // does not matter.
  EXPECT_TRUE(TheStrategicScreen.onStack || TheMainMenuScreen.onStack);
}

TEST_F(DebriefingTest, TheOtherPlayerLeavingWhileNextBattleWaitsLeadsToTheMultiplayerSetUp) {
  GetCurrentScenario()->defeated_side = 1;
  ThePlayerManager->SetupHost();
  ShowAfterBattle();
  ClickControlOf(TheDebriefingScreen, DebriefingScreen::kNextBattle);
  Wait(0.3f);
  ASSERT_TRUE(MessageBoxScreen::IsOpen());
  // What Cancel in the box (and a lost link) lead to.
  TheDebriefingScreen.OnOtherPlayerLeft();
  Frame();
  EXPECT_FALSE(MessageBoxScreen::IsOpen());
  // With the other player gone the way leads to the multiplayer screen, not to the host's lobby as
  // when the link is kept.
  EXPECT_EQ(NextScreen(&TheDebriefingScreen), &TheMultiplayerScreen);
}

// The main menu button of a two-player game: the host meets the other
// player again in its lobby, the link kept.
TEST_F(DebriefingTest, TheMainMenuButtonOfATwoPlayerGameLeadsTheHostBackToItsLobby) {
  GetCurrentScenario()->defeated_side = 1;
  ThePlayerManager->SetupHost();
  ShowAfterBattle();
  Wait(1.0f);
  ClickControlOf(TheDebriefingScreen, DebriefingScreen::kMainMenu);
  // The same button leads to TheMainMenuScreen in a game against the computer.
  EXPECT_EQ(NextScreen(&TheDebriefingScreen), &TheMPHostScreen);
}

}  // namespace
