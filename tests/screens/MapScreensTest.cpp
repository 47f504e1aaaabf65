// The scenario map and the strategic map on small campaigns of their own:
// where the result markers and the current-battle frame go at every place,
// which marker an outcome shows, what the strategic map hands the
// players (first battle, a later battle restored from the saved game, a new
// operation, the way back from the task force) and the ways out of both
// screens, alone and in a network game.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "ScreenFlowSupport.h"
#include "battle/BattleClasses.h"
#include "battle/GroupTable.h"
#include "battle/scenario.h"
#include "battleui/BattlePopUps.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/GameSystemClasses.h"
#include "gamesystem/SavedGame.h"
#include "gamesystem/World.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"
#include "opponent/OpponentClasses.h"
#include "opponent/PlayerManagerHooks.h"
#include "screens/GameScreen.h"
#include "screens/MapScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/StrategicScreen.h"
#include "screens/TaskForceScreen.h"
#include "support/TempDir.h"
#include "tools/demodata/DemoBattleFiles.h"
#include "tools/demodata/DemoOperations.h"

namespace {

using screens_test::ScreenFlowTest;

TEST(StrategicMapRules, AnOutcomeChoosesItsMarker) {
  struct Case {
    int32_t level;
    const char* picture;
  };
  const Case cases[] = {{0, "Gizmos\\Allied_Marker.bmp"},
                        {1, "Gizmos\\Allied_Marker.bmp"},
                        {2, "Gizmos\\Draw_Marker.bmp"},
                        {3, "Gizmos\\Axis_Marker.bmp"},
                        {4, "Gizmos\\Axis_Marker.bmp"},
                        {-1, nullptr},
                        {5, nullptr}};
  for (const Case& c : cases) {
    const char* picture = StrategicScreen::ResultMarkerPicture(c.level);
    if (!c.picture) {
      EXPECT_EQ(picture, nullptr) << c.level;
    } else {
      EXPECT_STREQ(picture, c.picture) << c.level;
    }
  }
}

TEST(StrategicMapRules, EveryPlaceHasItsCornersAndNoOtherIndexHasAny) {
  struct Case {
    int32_t place;
    const char* name;
    int32_t resultLeft, resultTop, currentLeft, currentTop;
  };
  // Every place of the map picture, in place order: where its result marker
  // and its current-battle frame go. St Come du Mont, Buron and Courseulles
  // have frames off the usual offset from their markers.
  const Case cases[] = {
      {0, "l' Abbaye Blanche", 359, 605, 343, 612},
      {1, "Amfreville", 251, 308, 235, 315},
      {2, "Aquaville", 276, 266, 260, 273},
      {3, "Aurvers", 251, 274, 235, 281},
      {4, "Cabourg", 377, 320, 361, 327},
      {5, "Carentan", 286, 351, 270, 358},
      {6, "Chevelier", 168, 214, 152, 221},
      {7, "Colleville", 402, 330, 386, 337},
      {8, "Fox Green", 390, 326, 374, 333},
      {9, "Hill 108", 366, 383, 349, 390},
      {10, "Hill 115", 351, 407, 335, 414},
      {11, "Hill 285", 367, 586, 351, 593},
      {12, "Hill 314", 372, 622, 357, 629},
      {13, "le Luzerne", 331, 368, 315, 376},
      {14, "le Madeleine", 339, 388, 323, 395},
      {15, "Mortain", 380, 602, 364, 610},
      {16, "Montebourg", 276, 291, 260, 298},
      {17, "Tare Green", 301, 304, 285, 311},
      {18, "St Mere Eglise", 276, 311, 260, 318},
      {19, "St Marie du Mont", 286, 327, 271, 334},
      {20, "St Come du Mont", 279, 339, 255, 346},
      {21, "St Clair", 324, 404, 308, 411},
      {22, "Villers Fossard", 362, 368, 346, 375},
      {23, "Vire River", 310, 418, 295, 425},
      {24, "Baron", 542, 450, 526, 457},
      {25, "Cruelly", 467, 361, 451, 368},
      {26, "Pegasus Bridge", 529, 379, 513, 386},
      {27, "Horsa Bridge", 549, 385, 533, 392},
      {28, "Merville", 518, 362, 503, 369},
      {29, "King Beach", 472, 335, 456, 342},
      {30, "Tourville", 470, 422, 453, 429},
      {31, "Odon River", 474, 438, 459, 445},
      {32, "Tilly sur Seulles", 448, 405, 432, 412},
      {33, "Lingevres", 479, 464, 464, 471},
      {34, "Villers Bocage", 435, 449, 419, 456},
      {35, "Authie", 496, 382, 480, 389},
      {36, "Buron", 496, 387, 480, 374},
      {37, "Bretteville", 482, 401, 466, 408},
      {38, "Courseulles", 489, 340, 488, 344},
      {39, "Putot", 481, 353, 465, 360},
      {40, "Merderet", 233, 322, 217, 329},
  };
  ASSERT_EQ(std::size(cases), static_cast<size_t>(BK_GameSystem::kPlaceCount));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.place) + " " + c.name);
    int32_t left = 0;
    int32_t top = 0;
    ASSERT_TRUE(StrategicScreen::ResultMarkerCorner(c.place, &left, &top));
    EXPECT_EQ(left, c.resultLeft);
    EXPECT_EQ(top, c.resultTop);
    ASSERT_TRUE(StrategicScreen::CurrentMarkerCorner(c.place, &left, &top));
    EXPECT_EQ(left, c.currentLeft);
    EXPECT_EQ(top, c.currentTop);
  }
  int32_t left = 0;
  int32_t top = 0;
  for (int32_t place : {-1, 41, 1000}) {
    EXPECT_FALSE(StrategicScreen::ResultMarkerCorner(place, &left, &top)) << place;
    EXPECT_FALSE(StrategicScreen::CurrentMarkerCorner(place, &left, &top)) << place;
  }
}

// Group types 100 and 110 (Allied), 200 and 210 (Axis).
constexpr int32_t kTypeIds[] = {100, 110, 200, 210};

// A campaign of two operations on a temporary install: operation A is One
// (at Carentan) and, after any outcome but a major defeat, Two (at Hill
// 108); operation B is Three, on a world that is no place of the map. The
// players manager hands out what the current battle gives, as the program
// wires it.
class MapScreensTest : public ScreenFlowTest {
 protected:
  MapScreensTest() : cwd_(dir_.path()) {
    saved_ = Group_data_base;
    table_ = std::make_unique<GroupTable>();
    table_->count = 4;
    for (int32_t i = 0; i < 4; ++i) table_->rows[i].words[kGroupId] = kTypeIds[i];
    Group_data_base = table_.get();
    RegisterBattleClasses();
    RegisterGameSystemClasses();
    RegisterOpponentClasses();
    WriteBattle("One", "Carentan.wld", {{100, 1}}, {{200, 1}}, 150, 90);
    WriteBattle("Two", "Hill 108.wld", {{110, 2}}, {{210, 1}}, 40, 30);
    WriteBattle("Three", "demo2.wld", {{100, 1}}, {{200, 2}}, 70, 20);
    dir_.Write("game/operations/A.opn",
               demodata::OperationFileText(
                   {"game\\operations\\A.opn",
                    {{"game\\battles\\One.btl", {1, 1, 1, 1, -1}}, {"game\\battles\\Two.btl", {-1, -1, -1, -1, -1}}}}));
    dir_.Write(
        "game/operations/B.opn",
        demodata::OperationFileText({"game\\operations\\B.opn", {{"game\\battles\\Three.btl", {-1, -1, -1, -1, -1}}}}));
    dir_.Write("game/campaigns/C.cmp",
               demodata::CampaignFileText({"game\\operations\\A.opn", "game\\operations\\B.opn"}));
    dir_.Write("game/save/campaigns/.keep", "");
    options_.GameKind = 2;
    options_.SaveName = String("default");
    InstallCampaign(BK_GameSystem::Campaign::CreateFromCampaignFile(String("game\\campaigns\\C.cmp"), 2));
    hooksBefore_ = GetPlayerManagerHooks();
    PlayerManagerHooks hooks = hooksBefore_;
    hooks.battleForces = [](int32_t side, BKAI::GroupList* groups, BKAI::GroupList* reserve, int32_t* points) {
      const BK_GameSystem::Campaign* campaign = CurrentCampaign();
      if (!campaign || campaign->IsFinished()) return false;
      *groups = campaign->GetGroupList(side);
      *reserve = campaign->GetReserveList(side);
      *points = campaign->GetPurchasePoints(side);
      return true;
    };
    SetPlayerManagerHooks(hooks);
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetupVersusComputer();
    Net_Session = &session_;
    CurrentScreenId = GameScreen::kScreenId;
  }
  ~MapScreensTest() override {
    stack_.PopAll();
    TheInGameBriefingScreen.Unload();
    current_scenario.Release();
    Net_Session = nullptr;
    ThePlayerManager->SetupVersusComputer();
    ThePlayerManager->RemovePlayers();
    SetPlayerManagerHooks(hooksBefore_);
    InstallCampaign(nullptr);
    Group_data_base = saved_;
  }

  void WriteBattle(const char* name, const char* world, std::vector<demodata::DemoForceEntry> allied,
                   std::vector<demodata::DemoForceEntry> axis, int32_t alliedPoints, int32_t axisPoints) {
    demodata::DemoBattleFileData b;
    b.name = name;
    b.worldFile = std::string("models\\world\\") + world;
    b.groups[0] = std::move(allied);
    b.groups[1] = std::move(axis);
    b.reserves[0] = {{110, 1}};
    b.purchasePoints[0] = alliedPoints;
    b.purchasePoints[1] = axisPoints;
    b.briefings[0] = std::string("Allied orders for ") + name + ".";
    b.briefings[1] = std::string("Axis orders for ") + name + ".";
    for (int32_t x = 1; x <= 5; ++x) {
      for (int32_t z = 1; z <= 4; ++z) {
        b.control[0].emplace_back(x, z);
        b.control[1].emplace_back(x + 29, z + 30);
      }
    }
    dir_.Write(std::string("game/battles/") + name + ".btl", demodata::BattleFileText(b));
  }

  // The debriefing's part after a battle: the outcome reported, then the
  // players saved while the campaign goes on.
  void FinishBattle(int32_t level) {
    ASSERT_TRUE(CurrentCampaign()->ReportResult(level));
    current_scenario.AssignPointer(new scenario);
    ASSERT_TRUE(BK_GameSystem::SaveGame());
    current_scenario.Release();
  }

  void ShowStrategicMap() {
    stack_.Push(&TheStrategicScreen);
    Wait(0.5f);
  }
  int32_t Forces(int32_t player) const { return ThePlayerManager->ForceListOfPlayer(player).TotalGroups(); }
  int32_t Points(int32_t player) const { return ThePlayerManager->PlayerValue(player); }
  int32_t ResultMarkerCount() const {
    return static_cast<int32_t>(TheStrategicScreen.gadgets.size()) - StrategicScreen::kFirstResultMarker;
  }
  // The picture and the top left corner of result marker `i`.
  std::string MarkerPicture(int32_t i) const {
    const TQ_Util::Bitmap* image = TheStrategicScreen.GetGadget(StrategicScreen::kFirstResultMarker + i)->GetImage(0);
    return image ? std::string(image->fileName.GetNarrow()) : std::string();
  }
  POINT MarkerCorner(int32_t i) const {
    const RECT& r = TheStrategicScreen.GetGadget(StrategicScreen::kFirstResultMarker + i)->rect;
    return POINT{r.left, r.top};
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  GroupTable* saved_ = nullptr;
  std::unique_ptr<GroupTable> table_;
  PlayerManagerHooks hooksBefore_;
  TQ_Net::Session session_;
};

// The strategic map's controls at their rectangles with the pictures they
// fill: Back and Next light on hover and darken when pressed, the briefing
// button shows its picture only pressed; the frame stands round the first
// battle's place (Carentan) and the place's name above the map.
TEST_F(MapScreensTest, TheStrategicMapControlsStandAtTheirRectangles) {
  ShowStrategicMap();
  const std::vector<int32_t> pressedAndHover{1, 2};
  screen_test::ExpectControlTable(
      TheStrategicScreen,
      {
          {.index = 0, .rects = {{269, 665, 351, 708}}, .pictures = pressedAndHover},
          {.index = 1, .rects = {{669, 665, 751, 708}}, .pictures = pressedAndHover},
          {.index = 2, .rects = {{270, 358, 313, 401}}, .enabled = false, .pictures = std::vector<int32_t>{0}},
          {.index = 3, .rects = {{418, 201, 609, 220}}, .enabled = false},
          {.index = 4, .rects = {{569, 230, 613, 251}}, .pictures = std::vector<int32_t>{1}},
      });
}

TEST_F(MapScreensTest, TheFirstBattleOfAFreshCampaignIsHandedOutWithoutASavedGame) {
  ASSERT_TRUE(CurrentCampaign() && CurrentCampaign()->IsFresh());
  // Points a player brought along stay: nothing is read or cleared.
  ThePlayerManager->SetPlayerValue(0, 25);
  ShowStrategicMap();
  EXPECT_EQ(CurrentScreenId, StrategicScreen::kScreenId);
  EXPECT_EQ(Forces(0), 1);
  EXPECT_EQ(Forces(1), 1);
  EXPECT_EQ(ThePlayerManager->ReserveListOfPlayer(0).TotalGroups(), 1);
  EXPECT_EQ(Points(0), 175);
  EXPECT_EQ(Points(1), 90);
  // No outcome yet; the frame stands round Carentan, named above the map.
  EXPECT_EQ(ResultMarkerCount(), 0);
  const TQ_UI::Gadget* current = TheStrategicScreen.GetGadget(StrategicScreen::kCurrentMarker);
  EXPECT_FALSE(current->hidden);
  EXPECT_EQ(current->rect.left, 270);
  EXPECT_EQ(current->rect.top, 358);
  EXPECT_EQ(current->rect.right - current->rect.left, 43);
  EXPECT_EQ(TextOf(TheStrategicScreen, StrategicScreen::kPlaceName), String("Carentan"));
}

TEST_F(MapScreensTest, ALaterBattleStartsFromTheSavedPlayersAndANewOperationStartsAfresh) {
  ShowStrategicMap();
  stack_.PopAll();
  // After the first battle: the saved Allied force is one other group with
  // 60 points; what the players hold in memory afterwards does not count.
  BKAI::GroupList bought;
  bought.AddGroup(1);
  ThePlayerManager->MergeForceList(0, bought);
  ThePlayerManager->SetPlayerValue(0, 60);
  FinishBattle(0);
  ThePlayerManager->SetPlayerValue(0, 999);
  ThePlayerManager->ClearForceLists();
  CurrentScreenId = 14;
  ShowStrategicMap();
  EXPECT_EQ(Forces(0), 1 + 2) << "the saved force and battle Two's two groups";
  EXPECT_EQ(Points(0), 60 + 40);
  EXPECT_EQ(Points(1), 90 + 30);
  ASSERT_EQ(ResultMarkerCount(), 1);
  EXPECT_EQ(MarkerPicture(0), "Gizmos\\Allied_Marker.bmp");
  EXPECT_EQ(MarkerCorner(0).x, 286);
  EXPECT_EQ(MarkerCorner(0).y, 351);
  EXPECT_EQ(TheStrategicScreen.GetGadget(StrategicScreen::kCurrentMarker)->rect.left, 349);
  EXPECT_EQ(TextOf(TheStrategicScreen, StrategicScreen::kPlaceName), String("Hill 108"));
  stack_.PopAll();

  // A draw at Hill 108 ends operation A: operation B begins with nothing
  // but its own battle's forces and points.
  FinishBattle(2);
  ASSERT_TRUE(CurrentCampaign()->IsCurrentOperationFresh());
  CurrentScreenId = 14;
  ShowStrategicMap();
  EXPECT_EQ(Forces(0), 1);
  EXPECT_EQ(Forces(1), 2);
  EXPECT_EQ(Points(0), 70);
  EXPECT_EQ(Points(1), 20);
  // Markers in place order; the next battle is at no place: no frame, and
  // the world's own name.
  ASSERT_EQ(ResultMarkerCount(), 2);
  EXPECT_EQ(MarkerPicture(0), "Gizmos\\Allied_Marker.bmp");
  EXPECT_EQ(MarkerPicture(1), "Gizmos\\Draw_Marker.bmp");
  EXPECT_EQ(MarkerCorner(1).x, 366);
  EXPECT_EQ(MarkerCorner(1).y, 383);
  EXPECT_TRUE(TheStrategicScreen.GetGadget(StrategicScreen::kCurrentMarker)->hidden);
  EXPECT_EQ(TextOf(TheStrategicScreen, StrategicScreen::kPlaceName), String("demo2"));
}

TEST_F(MapScreensTest, ComingBackFromTheTaskForceHandsOutNothingAgain) {
  ShowStrategicMap();
  stack_.PopAll();
  ASSERT_EQ(Points(0), 150);
  CurrentScreenId = StrategicScreen::kTaskForceScreenId;
  ShowStrategicMap();
  EXPECT_EQ(Forces(0), 1);
  EXPECT_EQ(Points(0), 150);
  EXPECT_EQ(CurrentScreenId, StrategicScreen::kScreenId);
}

TEST_F(MapScreensTest, NextLeadsToTheTaskForceOnceAndTheBriefingOpensOverTheMap) {
  ShowStrategicMap();
  ClickControlOf(TheStrategicScreen, StrategicScreen::kBriefingButton);
  Frame();
  EXPECT_EQ(Top(), &TheInGameBriefingScreen);
  stack_.Remove(&TheInGameBriefingScreen);
  ClickControlOf(TheStrategicScreen, StrategicScreen::kNextButton);
  EXPECT_EQ(TheStrategicScreen.choice, StrategicScreen::kNextChoice);
  // A second click while the screen fades out changes nothing.
  ClickControlOf(TheStrategicScreen, StrategicScreen::kBackButton);
  EXPECT_EQ(TheStrategicScreen.choice, StrategicScreen::kNextChoice);
  EXPECT_EQ(NextScreen(&TheStrategicScreen), &TheTaskForceScreen);
}

TEST_F(MapScreensTest, BackGoesToTheScenarioSelectionOrTellsThePeer) {
  struct Case {
    bool network;
    bool client;
    bool connected;
    const char* event;
    GameWindowClass* next;
  };
  const Case cases[] = {
      {false, false, false, nullptr, &TheGameScreen},
      {true, false, true, "EventScenarioChange", &TheGameScreen},
      {true, true, true, "EventPlayerQuit", &TheMultiplayerScreen},
      {true, true, false, "EventScenarioChange", &TheGameScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.network) + std::to_string(c.client) + std::to_string(c.connected));
    if (!c.network) {
      ThePlayerManager->SetupVersusComputer();
    } else if (c.client) {
      ThePlayerManager->SetupClient();
    } else {
      ThePlayerManager->SetupHost();
    }
    session_.connected = c.connected;
    const int32_t slot = c.client ? 1 : 0;
    stack_.PopAll();
    CurrentScreenId = StrategicScreen::kTaskForceScreenId;
    ThePlayerManager->SetPlayerValue(slot, 80);
    ThePlayerManager->SetPlayerValue(1 - slot, 80);
    const int32_t queued = session_.Queue(0).Count();
    ShowStrategicMap();
    ClickControlOf(TheStrategicScreen, StrategicScreen::kBackButton);
    EXPECT_EQ(Points(slot), c.network ? 0 : 80);
    EXPECT_EQ(Points(1 - slot), 80);
    if (!c.event) {
      EXPECT_EQ(session_.Queue(0).Count(), queued);
    } else {
      ASSERT_EQ(session_.Queue(0).Count(), queued + 1);
      const TQ_Net::Event* event = session_.Queue(0).At(queued);
      EXPECT_EQ(event->GetClassInfo()->GetClassName(), String(c.event));
      EXPECT_EQ(event->turn, -1);
      EXPECT_EQ(event->sender_slot, slot);
    }
    // The switch waits for the fade-out.
    Frames(5);
    EXPECT_EQ(Top(), &TheStrategicScreen);
    // (The set-up screen ends what is left of the link and may show its
    // box over itself.)
    NextScreen(&TheStrategicScreen);
    EXPECT_TRUE(c.next->onStack);
    EXPECT_FALSE(TheStrategicScreen.onStack);
  }
}

TEST_F(MapScreensTest, ThePeerLeavingTheStrategicMapOpensTheMultiplayerScreen) {
  ShowStrategicMap();
  TheStrategicScreen.OnOtherPlayerLeft();
  Frame();
  // (The set-up screen may show its box over itself.)
  EXPECT_TRUE(TheMultiplayerScreen.onStack);
  EXPECT_FALSE(TheStrategicScreen.onStack);
}

// ---- The scenario map ----

// The scenario map's bar: Back, the briefing and its two scroll buttons at
// their rectangles.
TEST_F(MapScreensTest, TheScenarioMapControlsStandAtTheirRectangles) {
  current_scenario.AssignPointer(new scenario);
  stack_.Push(&TheMapScreen);
  screen_test::ExpectControlTable(TheMapScreen, {
                                                    {0, {{12, 581, 94, 624}}},
                                                    {1, {{224, 604, 834, 743}}, {}, false},
                                                    {2, {{170, 659, 195, 695}}},
                                                    {3, {{170, 697, 195, 733}}},
                                                });
}

TEST_F(MapScreensTest, TheScenarioMapShowsTheLocalBriefingAndScrollsWithinIt) {
  current_scenario.AssignPointer(new scenario);
  stack_.Push(&TheMapScreen);
  EXPECT_EQ(CurrentScreenId, MapScreen::kScreenId);
  auto* text = static_cast<TQ_UI::TextEdit*>(TheMapScreen.GetGadget(MapScreen::kBriefingText));
  EXPECT_EQ(text->GetText(), String("Allied orders for One."));
  EXPECT_FALSE(text->enabled);
  // Orders longer than the field shows (wide letters, so that the field's
  // 1,024 characters fill more lines than it has).
  std::string orders;
  for (int32_t i = 0; i < 100; ++i) orders += "WWWWWWWW ";
  text->SetText(String(orders.c_str()), false);
  text->SetFirstLine(0);
  ASSERT_GT(text->GetLineCount(), text->GetVisibleLineCount());
  // A click during the fade-in is lost.
  ClickControlOf(TheMapScreen, MapScreen::kScrollDown);
  EXPECT_EQ(text->GetFirstLine(), 0);
  Wait(0.5f);
  ClickControlOf(TheMapScreen, MapScreen::kScrollUp);
  EXPECT_EQ(text->GetFirstLine(), 0) << "up stops at the first line";
  const int32_t last = text->GetLineCount() - text->GetVisibleLineCount();
  for (int32_t i = 0; i < last + 3; ++i) ClickControlOf(TheMapScreen, MapScreen::kScrollDown);
  EXPECT_EQ(text->GetFirstLine(), last) << "down stops once the last line shows";
  ClickControlOf(TheMapScreen, MapScreen::kScrollUp);
  EXPECT_EQ(text->GetFirstLine(), last - 1);

  // Back: every later click is lost; half a second on, the viewed battle is
  // over and the scenario selection shows.
  ClickControlOf(TheMapScreen, MapScreen::kBackButton);
  EXPECT_EQ(TheMapScreen.choice, 0);
  ClickControlOf(TheMapScreen, MapScreen::kScrollDown);
  EXPECT_EQ(text->GetFirstLine(), last - 1);
  EXPECT_NE(GetCurrentScenario(), nullptr);
  EXPECT_EQ(NextScreen(&TheMapScreen), &TheGameScreen);
  EXPECT_EQ(GetCurrentScenario(), nullptr);
}

TEST_F(MapScreensTest, TheScenarioMapOfTheAxisSideShowsItsBriefingAndThePeerLeavingEndsTheView) {
  ThePlayerManager->SetPlayerSide(0, 1);
  ThePlayerManager->SetPlayerSide(1, 0);
  current_scenario.AssignPointer(new scenario);
  stack_.Push(&TheMapScreen);
  EXPECT_EQ(TextOf(TheMapScreen, MapScreen::kBriefingText), String("Axis orders for One."));
  Wait(0.5f);
  TheMapScreen.OnOtherPlayerLeft();
  Frames(5);
  EXPECT_EQ(Top(), &TheMapScreen) << "the switch follows half a second on";
  NextScreen(&TheMapScreen);
  EXPECT_TRUE(TheMultiplayerScreen.onStack);
  EXPECT_EQ(GetCurrentScenario(), nullptr) << "the viewed battle does not outlive its world";
}

}  // namespace
