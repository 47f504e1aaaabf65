// The scenario selection: its step rules, and the screen on the demo
// install's battles - the list, the selection and the campaign made from
// it, every setting written into the options object (and the session), the
// ways out and the refusal of a battle that does not load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenFlowSupport.h"
#include "battle/GameDatabase.h"
#include "battle/GroupTable.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"
#include "screens/ChosenCampaign.h"
#include "screens/GameScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/StrategicScreen.h"
#include "support/TempDir.h"

namespace {

using screens_test::ScreenFlowTest;

// The first three tests call static functions of GameScreen with plain numbers and need no set-up.
// The others build on a fixture that makes a temporary view of the demo install, fills the game
// tables and points the global session at its own. A test adjusts the options, shows the screen,
// then clicks or types and compares the controls with the options object, the session and the
// globals. The screen, the chosen campaign, the tables and PlayerSide outlive a single test, so
// the fixture's constructor and destructor put them back in order.
TEST(GameScreenRules, SupportDelaysStepThroughTheirValues) {
  struct Case {
    int32_t from, up, down;
  };
  // The steps are 10, 30, 60, 120 and 360, and both ends hold: 10 steps down to 10 and 360 up to
  // 360. The last row is a value off the steps: 45 goes up to the largest value and down to the
  // smallest, not to its neighbours 60 and 30.
  const Case cases[] = {{10, 30, 10}, {30, 60, 10}, {60, 120, 30}, {120, 360, 60}, {360, 360, 120}, {45, 360, 10}};
  for (const Case& c : cases) {
    EXPECT_EQ(GameScreen::DelayStepUp(c.from), c.up) << c.from;
    EXPECT_EQ(GameScreen::DelayStepDown(c.from), c.down) << c.from;
  }
  // The pause steps are 15, 30, 45 and 60 with the same rule for a stray value: 20 goes up to 60
  // and down to 15.
  const Case pauses[] = {{15, 30, 15}, {30, 45, 15}, {45, 60, 30}, {60, 60, 45}, {20, 60, 15}};
  for (const Case& c : pauses) {
    EXPECT_EQ(GameScreen::AutoPauseStepUp(c.from), c.up) << c.from;
    EXPECT_EQ(GameScreen::AutoPauseStepDown(c.from), c.down) << c.from;
  }
}

TEST(GameScreenRules, TypedDelaysBecomeMillisecondsWithinTheBounds) {
  struct Case {
    const char* typed;
    uint32_t ms;
  };
  // A number below 5 becomes 1000 ms whatever it is, so "3" does not give 3000. From 5 on the
  // seconds are multiplied by 1000, and text without a number counts as the lowest delay. "999" is
  // kept whole, though the step buttons end at 360.
  const Case cases[] = {{"3", 1000},   {"4", 1000}, {"5", 5000},    {"25", 25000},
                        {"abc", 1000}, {"", 1000},  {"999", 999000}};
  for (const Case& c : cases) EXPECT_EQ(GameScreen::TypedDelayMs(String(c.typed)), c.ms) << c.typed;
}

TEST(GameScreenRules, TheRealismMeterCountsTheSwitchesThatAreOff) {
  // The level is 4 less one for each switch that is on, so two switches on give 4 - 2 = 2.
  EXPECT_EQ(GameScreen::RealismLevel(false, false, false, false), 4);
  EXPECT_EQ(GameScreen::RealismLevel(true, true, true, true), 0);
  EXPECT_EQ(GameScreen::RealismLevel(true, false, true, false), 2);
}

TEST(GameScreenRules, TheDialsQuartersIncludeTheirLeftAndTopEdges) {
  struct Case {
    int32_t x, y, quarter;
  };
  // The quarters run clockwise from the lower left: 0 lower left, 1 upper left, 2 upper right, 3
  // lower right. The dial covers x 318 to 460 and y 535 to 649, and is split at x 380 and y 588,
  // which belong to the right and the lower quarters. So (379, 587) is quarter 1 and (380, 588) is
  // quarter 3, while x 461 or y 650 is already outside and gives -1.
  const Case cases[] = {{318, 588, 0}, {379, 649, 0}, {318, 535, 1},  {379, 587, 1},  {380, 535, 2}, {460, 587, 2},
                        {380, 588, 3}, {460, 649, 3}, {461, 600, -1}, {317, 600, -1}, {400, 650, -1}};
  for (const Case& c : cases) EXPECT_EQ(GameScreen::DialQuarterAt(c.x, c.y), c.quarter) << c.x << "," << c.y;
}

class GameScreenTest : public ScreenFlowTest {
 protected:
  // DemoView runs while the members are still being built, so it is static and takes the directory
  // as an argument.
  GameScreenTest() : demo_(DemoView(dir_)) {
    // The battle files name their groups by the game database's types.
    CreateEmptyGameTables();
    LoadGameDatabase();
    // The global points at a member of this fixture, so the destructor has to clear it before the
    // session goes.
    Net_Session = &session_;
    // The chosen campaign is global too; a test must not start with one that an earlier test left.
    ReleaseChosenCampaign();
  }
  // The body runs before the members are destroyed, so the screens are popped while the session,
  // the tables and the directory still exist. PlayerSide is reset because choosing the Axis side
  // sets it to 1.
  ~GameScreenTest() override {
    stack_.PopAll();
    ReleaseChosenCampaign();
    Net_Session = nullptr;
    PlayerSide = 0;
    FreeGameTables();
  }
  // Pushes the screen and lets half a second pass before a test clicks. The options a test wants
  // the screen to open with must be set before this call.
  void Show() {
    stack_.Push(&TheGameScreen);
    Wait(0.5f);
  }
  // The index is the control's place in the screen's gadget list, the same number that the
  // rectangle table below uses.
  TQ_UI::Gadget* Control(int32_t i) { return TheGameScreen.GetGadget(i); }
  String Text(int32_t i) { return TextOf(TheGameScreen, i); }
  void ClickControl(int32_t i) { ClickControlOf(TheGameScreen, i); }
  void ClickItem(int32_t radio, int32_t item) { ClickItemOf(TheGameScreen, radio, item); }

  // A directory that sees the demo install's folders, so that the options
  // file the screen writes stays out of the demo install; its custom
  // battles folder is its own and starts empty.
  static std::string DemoView(const testing_support::TempDir& dir) {
    namespace fs = std::filesystem;
    // A link that cannot be made does not throw here; it shows later as battles or pictures that
    // the tests do not find.
    std::error_code ignored;
    for (const char* folder : {"models", "menus", "Data", "textures", "textureslr"}) {
      fs::create_directory_symlink(fs::path(TAVO_DEMO_DIR) / folder, dir.path() + "/" + folder, ignored);
    }
    // Made before the loop below, since this also creates the real "game" folder that the loop
    // puts its links into.
    fs::create_directories(dir.path() + "/game/save/custombattles");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TAVO_DEMO_DIR) / "game")) {
      // The demo's save folder is left out, so "game/save" stays a real folder of the view and
      // battles written there do not reach the demo install.
      if (entry.path().filename() == "save") continue;
      fs::create_directory_symlink(entry.path(), dir.path() + "/game/" + entry.path().filename().string(), ignored);
    }
    return dir.path();
  }
  // A battle file in the view's custom battles folder.
  void WriteCustomBattle(const std::string& name, const std::string& text) {
    // The name is given without its extension, which is also how the screen lists it: "Crossing"
    // is the file Crossing.btl.
    dir_.Write("game/save/custombattles/" + name + ".btl", text);
  }

  // The order of these members matters: demo_ is built from dir_, so dir_ has to come first, and
  // it is then destroyed after demo_.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir demo_;
  TQ_Net::Session session_;
};

TEST_F(GameScreenTest, TheListHoldsTheThreeBattlesAndTheSelectionMakesTheCampaign) {
  // 3 is the training kind, which this screen does not keep; showing it must set the kind to 0.
  options_.GameKind = 3;
  Show();
  EXPECT_EQ(CurrentScreenId, GameScreen::kScreenId);
  EXPECT_EQ(options_.GameKind, 0) << "training becomes a single battle";
  ASSERT_EQ(TheGameScreen.EntryCount, 3);
  EXPECT_EQ(TheGameScreen.Entries[0], String("Demo Scenario One"));
  EXPECT_EQ(TheGameScreen.Entries[2], String("Demo Scenario Three"));
  EXPECT_EQ(VisibleRows, 12);
  EXPECT_EQ(TheGameScreen.SelectedRow, 0);
  ASSERT_TRUE(ChosenCampaignIsValid());
  EXPECT_EQ(ChosenCampaignFileName().FileName(), String("Demo Scenario One.btl"));
  EXPECT_EQ(options_.SaveName, String("default"));
  const TQ_Util::Bitmap* preview = Control(GameScreen::kJumpMap)->GetImage(0);
  ASSERT_NE(preview, nullptr);
  // The picture's name comes from the battle's world, not from the battle: world "Vire River"
  // gives "Vire River_jump.bmp" further down.
  EXPECT_EQ(preview->fileName, String("JumpMaps\\Villers Fossard_jump.bmp"));
  EXPECT_FALSE(Control(GameScreen::kJumpMap)->hidden);

  // The arrow keys move the selection within the list.
  Type(u"", {208});
  EXPECT_EQ(TheGameScreen.SelectedRow, 1);
  Type(u"", {208});
  Type(u"", {208});
  // Key 208 moves down and 200 moves up. Three presses from row 0 end at row 2, because the last
  // press finds no further entry and does not wrap round to the top.
  EXPECT_EQ(TheGameScreen.SelectedRow, 2);
  EXPECT_EQ(ChosenCampaignWorldFile().FileName().WithoutExtension(), String("Vire River"));
  EXPECT_EQ(Control(GameScreen::kJumpMap)->GetImage(0)->fileName, String("JumpMaps\\Vire River_jump.bmp"));
  Type(u"", {200});
  EXPECT_EQ(TheGameScreen.SelectedRow, 1);
  // Moving the selection alone replaces the chosen campaign; no click on Next is needed.
  EXPECT_EQ(ChosenCampaignFileName().FileName(), String("Demo Scenario Two.btl"));
  // A click in the list below the last entry selects the last one.
  Click(400, 480);
  EXPECT_EQ(TheGameScreen.SelectedRow, 2);
  Click(400, 255);
  EXPECT_EQ(TheGameScreen.SelectedRow, 0);
  // Paging a list shorter than the view moves nothing.
  ClickControl(GameScreen::kPageDown);
  ClickControl(GameScreen::kPageUp);
  // With 3 entries and 12 visible rows there is nothing to scroll to, so the first row stays 0 in
  // both directions.
  EXPECT_EQ(TheGameScreen.FirstRow, 0);
}

// Every control at its rectangle. In single play the Allied side
// button is the chosen one (disabled) and the Axis one can be clicked. (The
// mission strip and the saved-battles switch beside it are where the kind of
// game and the editor's battles are chosen, so they are not only shown.)
TEST_F(GameScreenTest, TheControlsStandAtTheirRectangles) {
  // Side 0 is the Allied one. This is why control 0 is expected disabled and control 1 enabled in
  // the table.
  options_.PlayerSide = 0;
  Show();
  // The three items of a score radio, each 39 wide and 20 high, 23 apart: items(68) gives tops
  // 352, 375 and 398, all from x 68 to 107.
  auto items = [](int32_t left) {
    std::vector<RECT> out;
    for (int32_t i = 0; i < 3; ++i) out.push_back(RECT{left, 352 + 23 * i, left + 39, 372 + 23 * i});
    return out;
  };
  // A row holds the control's index and its rectangles, one for each item of a radio; the fourth
  // value, where given, is whether the control is enabled.
  screen_test::ExpectControlTable(TheGameScreen,
                                  {
                                      {0, {{72, 258, 144, 333}}, {}, false},
                                      {1, {{167, 258, 242, 333}}, {}, true},
                                      {2, items(68)},
                                      {3, items(198)},
                                      {4, {{67, 492, 106, 512}}},
                                      {5, {{67, 515, 106, 535}}},
                                      {6, {{67, 538, 106, 558}}},
                                      {7, {{67, 561, 106, 581}}},
                                      {8, {{59, 425, 248, 488}}},
                                      {9, {{132, 613, 157, 636}}},
                                      {10, {{182, 612, 206, 637}}},
                                      {11, {{94, 611, 118, 637}}},
                                      {12, {{615, 543, 666, 566}}},
                                      {13, {{673, 542, 697, 567}}},
                                      {14, {{585, 541, 609, 567}}},
                                      {15, {{615, 582, 666, 605}}},
                                      {16, {{673, 581, 697, 606}}},
                                      {17, {{585, 580, 609, 606}}},
                                      {18, {{615, 621, 666, 644}}},
                                      {19, {{673, 620, 697, 645}}},
                                      {20, {{585, 619, 609, 645}}},
                                      {21, {{269, 665, 351, 708}}},
                                      {22, {{669, 665, 751, 708}}},
                                      {23, {{733, 370, 772, 390}, {833, 370, 872, 390}, {931, 370, 970, 390}}},
                                      {24, {{319, 250, 688, 506}}},
                                      {25, {{282, 313, 307, 349}}},
                                      {26, {{282, 351, 307, 387}}},
                                      {27, {{914, 226, 967, 242}}},
                                      {28, {{920, 257, 958, 272}}},
                                      {29, {{972, 257, 996, 282}}},
                                      {30, {{884, 256, 908, 282}}},
                                      {31, {{914, 296, 967, 312}}},
                                      {32, {{318, 535, 461, 650}}},
                                      {33, {{791, 449, 971, 629}}},
                                      {34, {{713, 403, 743, 563}}},
                                      {35, {{307, 191, 630, 244}}},
                                      {36, {{630, 191, 701, 244}}},
                                  });
}

// The auto-pause interval steps 60, 45, 30, 15 and back; its down button
// is off at 15, its up button at 60, and both while the pause is off.
TEST_F(GameScreenTest, TheAutoPauseButtonsStandEnabledByTheInterval) {
  options_.AutoPause = true;
  options_.AutoPauseSeconds = 60;
  Show();
  // Marks the row that checks the screen as it was first shown, without a click.
  constexpr int32_t kShown = -1;
  const struct {
    const char* what;
    int32_t click;
    int32_t seconds;
    bool up, down;
  } steps[] = {
      {"shown at 60", kShown, 60, false, true},
      {"down to 45", GameScreen::kAutoPauseDown, 45, true, true},
      {"down to 30", GameScreen::kAutoPauseDown, 30, true, true},
      {"down to 15", GameScreen::kAutoPauseDown, 15, true, false},
      {"pause off", GameScreen::kAutoPause, 15, false, false},
      {"pause on at 15", GameScreen::kAutoPause, 15, true, false},
      {"up to 30", GameScreen::kAutoPauseUp, 30, true, true},
      {"up to 45", GameScreen::kAutoPauseUp, 45, true, true},
      {"up to 60", GameScreen::kAutoPauseUp, 60, false, true},
      {"down to 45 again", GameScreen::kAutoPauseDown, 45, true, true},
  };
  // The rows build on each other: each click starts from the interval the row before left.
  // Switching the pause off keeps the 15 seconds, so switching it on again finds only the up
  // button enabled.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.click != kShown) ClickControl(step.click);
    EXPECT_EQ(options_.AutoPauseSeconds, step.seconds);
    EXPECT_EQ(Text(GameScreen::kAutoPauseText).ToInt(), step.seconds);
    // Only the interval's text (28), its up button (29) and its down button (30) are compared
    // here.
    screen_test::ExpectControlTable(TheGameScreen, {
                                                       {28, {{920, 257, 958, 272}}},
                                                       {29, {{972, 257, 996, 282}}, {}, step.up},
                                                       {30, {{884, 256, 908, 282}}, {}, step.down},
                                                   });
  }
}

TEST_F(GameScreenTest, EverySettingGoesIntoTheOptionsAtOnce) {
  // This is the global, not the option of the same name. The screen has to overwrite it with the
  // option's side when it is shown and again when a side is clicked.
  PlayerSide = 1;  // as an earlier game over the link may leave it
  Show();
  EXPECT_EQ(PlayerSide, 0) << "the battle's fog of war would be drawn for the other side";
  EXPECT_EQ(session_.turnLength, 67);
  // Both pictures count as switched on; the disabled one appears because the chosen side cannot be
  // clicked again.
  EXPECT_TRUE(Control(GameScreen::kAlliedSide)->imageIndex == TQ_UI::Switch::kOnDisabled ||
              Control(GameScreen::kAlliedSide)->imageIndex == TQ_UI::Switch::kOn);
  ClickControl(GameScreen::kAxisSide);
  EXPECT_EQ(options_.PlayerSide, 1);
  EXPECT_EQ(PlayerSide, 1) << "the battle's fog of war would be drawn for the other side";
  EXPECT_FALSE(Control(GameScreen::kAxisSide)->enabled);
  EXPECT_TRUE(Control(GameScreen::kAlliedSide)->enabled);
  // The item's index is the stored level, and each side has its own slot: 0 for the Allies, 1 for
  // the Axis.
  ClickItem(GameScreen::kAlliedScore, 2);
  ClickItem(GameScreen::kAxisScore, 0);
  EXPECT_EQ(options_.SideScoreLevel[0], 2);
  EXPECT_EQ(options_.SideScoreLevel[1], 0);
  // Realism: all four off shows the full meter; each switch on takes a step.
  EXPECT_EQ(Control(GameScreen::kRealismMeter)->imageIndex, 4);
  ClickControl(GameScreen::kMoraleOff);
  ClickControl(GameScreen::kShowAllUnits);
  EXPECT_TRUE(options_.MoraleOff);
  EXPECT_TRUE(options_.ShowAllUnits);
  // Two switches are on, so the meter shows 4 - 2 = 2; taking one back below raises it to 3.
  EXPECT_EQ(Control(GameScreen::kRealismMeter)->imageIndex, 2);
  ClickControl(GameScreen::kMoraleOff);
  EXPECT_FALSE(options_.MoraleOff);
  EXPECT_EQ(Control(GameScreen::kRealismMeter)->imageIndex, 3);
  // Accuracy 2 → 3.
  ClickControl(GameScreen::kAccuracyUp);
  EXPECT_EQ(options_.AccuracyLevel, 3);
  EXPECT_EQ(Text(GameScreen::kAccuracyText), String("3"));
  // Artillery 30 s → 60 → 120 → 360, then its up button is disabled.
  for (int i = 0; i < 3; ++i) ClickControl(GameScreen::kArtilleryText + 1);
  // The options hold milliseconds while the text shows seconds, hence 360000 beside "360".
  EXPECT_EQ(options_.ArtillerySupportDelay, 360000u);
  EXPECT_EQ(Text(GameScreen::kArtilleryText), String("360"));
  EXPECT_FALSE(Control(GameScreen::kArtilleryText + 1)->enabled);
  // The two controls after a delay's text are its up button (+1) and its down button (+2). Two
  // steps down reach 10 seconds from 60 at most: 60, 30, 10.
  ClickControl(GameScreen::kNavalText + 2);
  ClickControl(GameScreen::kNavalText + 2);
  EXPECT_EQ(options_.NavalSupportDelay, 10000u);
  EXPECT_FALSE(Control(GameScreen::kNavalText + 2)->enabled);
  // Speed fast: the session's turns are 35 ms at once.
  ClickItem(GameScreen::kSpeed, 2);
  EXPECT_EQ(options_.GameSpeed, 2);
  EXPECT_EQ(session_.turnLength, 35);
  // Automatic pause: the interval buttons wait for the switch.
  EXPECT_FALSE(Control(GameScreen::kAutoPauseDown)->enabled);
  ClickControl(GameScreen::kAutoPause);
  EXPECT_TRUE(options_.AutoPause);
  EXPECT_TRUE(Control(GameScreen::kAutoPauseDown)->enabled);
  // The interval stands at its upper end of 60 here, which is why up is disabled and one step down
  // gives 45.
  EXPECT_FALSE(Control(GameScreen::kAutoPauseUp)->enabled);
  ClickControl(GameScreen::kAutoPauseDown);
  EXPECT_EQ(options_.AutoPauseSeconds, 45);
  ClickControl(GameScreen::kPauseControl);
  EXPECT_FALSE(options_.PauseControl);
  // The dial: the 45-minute quarter; the quarter already shown changes nothing.
  Click(420, 560);
  EXPECT_EQ(options_.TimeLimit, 2);
  EXPECT_EQ(Control(GameScreen::kTimeDial)->imageIndex, 2);
  Click(420, 560);
  EXPECT_EQ(options_.TimeLimit, 2);
  // Each quarter ends the battle at its time; the open one never.
  const struct {
    // The end times are 15, 30 and 45 minutes in milliseconds, and -1 stands for no end. The dial
    // shows quarter 2 when the loop begins, and each row clicks a quarter other than the one
    // shown, because a click on the shown one changes nothing.
    int32_t x, y, limit, endMs;
  } quarters[] = {{340, 600, 0, 900000}, {340, 560, 1, 1800000}, {420, 560, 2, 2700000}, {420, 600, 3, -1}};
  for (const auto& q : quarters) {
    Click(q.x, q.y);
    EXPECT_EQ(options_.TimeLimit, q.limit);
    EXPECT_EQ(session_.battleEndTime, q.endMs) << "quarter " << q.limit;
  }
}

TEST_F(GameScreenTest, TheHostsNextSendsTheSetUpBeforeItCallsTheClientOn) {
  ThePlayerManager->CreatePlayers();
  ThePlayerManager->SetupHost();
  // The set-up is looked for in the lobby phase's queue below, so the session is put in that phase
  // before the screen is shown.
  session_.phase = TQ_Net::kPhaseLobby;
  Show();
  ClickControl(GameScreen::kNextButton);
  ASSERT_TRUE(TheGameScreen.NextChosen);
  std::vector<const ClassInfo*> sent;
  TQ_Net::EventQueue& queue = session_.Queue(TQ_Net::kPhaseLobby);
  for (int32_t i = 0; i < queue.Count(); ++i) {
    const ClassInfo* cls = queue.At(i)->GetClassInfo();
    // Other events may be in the queue as well; only these two classes are picked out, in the
    // order they were queued.
    if (cls == TQ_Net::ScenarioData::StaticClassInfo() || cls == TQ_Net::EventJoinToNextScreen::StaticClassInfo()) {
      sent.push_back(cls);
    }
  }
  // Comparing the whole list checks the order and also that each of the two was queued exactly
  // once.
  EXPECT_EQ(sent, (std::vector<const ClassInfo*>{TQ_Net::ScenarioData::StaticClassInfo(),
                                                 TQ_Net::EventJoinToNextScreen::StaticClassInfo()}));
  // The player manager is global and the fixture's destructor does not touch it, so the test takes
  // its host role and its players back itself.
  ThePlayerManager->SetupVersusComputer();
  ThePlayerManager->RemovePlayers();
}

TEST_F(GameScreenTest, TypedDelaysAreStoredAsTheyAreTyped) {
  Show();
  // The click gives the field the keyboard; the characters typed next go to it.
  ClickControl(GameScreen::kAirText);
  Type(std::u16string(3, u'\b') + u"3");
  // The text stays as typed while the stored delay is raised to the lowest one, so the field shows
  // 3 and the options hold 1000 ms.
  EXPECT_EQ(Text(GameScreen::kAirText), String("3"));
  EXPECT_EQ(options_.AirSupportDelay, 1000u);
  Type(u"\b25");
  // One backspace removes the 3, then 25 is typed and gives 25 * 1000 ms.
  EXPECT_EQ(options_.AirSupportDelay, 25000u);
  Type(u"\b\bab");
  // Once both digits are deleted, the letters are not taken; the field shows 0 and the delay falls
  // back to 1000 ms.
  EXPECT_EQ(Text(GameScreen::kAirText), String("0"));
  EXPECT_EQ(options_.AirSupportDelay, 1000u);
}

TEST_F(GameScreenTest, NextTakesTheChosenBattleOnAndBackReleasesIt) {
  Show();
  // A setting to look for in the options file after the screen has been left.
  ClickItem(GameScreen::kSpeed, 0);
  ClickControl(GameScreen::kNextButton);
  EXPECT_TRUE(TheGameScreen.NextChosen);
  EXPECT_EQ(NextScreen(&TheGameScreen), &TheStrategicScreen);
  // Going on must keep the campaign alive past this screen, whereas Back further down releases it.
  EXPECT_TRUE(ChosenCampaignIsValid());
  // Leaving saved the options.
  TQ_AI::AIOptionsC read;
  // Read into a fresh object, so the value can only come from the file and not from the options in
  // memory.
  LoadOptions(&read);
  EXPECT_EQ(read.GameSpeed, 0);

  // The screen is taken off the stack before it is shown a second time, now to leave by the other
  // way.
  stack_.PopAll();
  Show();
  ClickControl(GameScreen::kBackButton);
  EXPECT_FALSE(HasChosenCampaign());
  EXPECT_EQ(NextScreen(&TheGameScreen), &TheMainMenuScreen);
}

TEST_F(GameScreenTest, ABattleThatDoesNotLoadIsRefusedWithTheMessageBox) {
  // A custom battle whose file names no world.
  WriteCustomBattle("Broken", "[GROUPS_0]\nNUM_GROUPS = 0\n");
  // Set before the screen is shown, so that it lists the custom battles folder, where the broken
  // file is the only one.
  options_.SavedGame = true;
  Show();
  ASSERT_EQ(TheGameScreen.EntryCount, 1);
  // The file is still listed, since it exists, but its failed load leaves no chosen campaign and
  // no preview picture.
  EXPECT_FALSE(HasChosenCampaign());
  EXPECT_TRUE(Control(GameScreen::kJumpMap)->hidden);
  ClickControl(GameScreen::kNextButton);
  // Next stays clickable and answers with the box; the screen must not begin to leave without a
  // campaign.
  EXPECT_FALSE(TheGameScreen.Leaving);
  ASSERT_TRUE(MessageBoxScreen::IsOpen());
  EXPECT_EQ(TheMessageBoxScreen.messageText, String("The selected scenario file is corrupt and cannot be used."));
  // This click closes the box, and the selection screen beneath is on top again.
  Click(512, 437);
  EXPECT_FALSE(MessageBoxScreen::IsOpen());
  EXPECT_EQ(Top(), &TheGameScreen);
}

TEST_F(GameScreenTest, TheMissionStripListsOperationsAndCampaigns) {
  Show();
  EXPECT_EQ(TheGameScreen.EntryCount, 3);
  // Each click moves the kind on by one and wraps round: 0 single battles, 1 operations, 2
  // campaigns, then 0 again. The list is filled anew and its first entry chosen each time.
  ClickControl(GameScreen::kMissionType);
  EXPECT_EQ(options_.GameKind, 1);
  EXPECT_EQ(Control(GameScreen::kMissionType)->imageIndex, 1);
  ASSERT_EQ(TheGameScreen.EntryCount, 3);
  EXPECT_EQ(TheGameScreen.Entries[0], String("Demo Operation A"));
  EXPECT_EQ(TheGameScreen.Entries[1], String("Demo Operation B"));
  EXPECT_EQ(TheGameScreen.Entries[2], String("Demo Skirmish Operation"));
  EXPECT_TRUE(ChosenCampaignIsValid());
  // The folder and the extension follow the kind: operations are .opn files in game\operations,
  // single battles .btl files in game\battles.
  EXPECT_EQ(ChosenCampaignFileName(), String("game\\operations\\Demo Operation A.opn"));
  ClickControl(GameScreen::kMissionType);
  EXPECT_EQ(options_.GameKind, 2);
  ASSERT_EQ(TheGameScreen.EntryCount, 2);
  EXPECT_EQ(TheGameScreen.Entries[0], String("Demo Campaign"));
  EXPECT_EQ(TheGameScreen.Entries[1], String("Demo Skirmish Campaign"));
  EXPECT_TRUE(ChosenCampaignIsValid());
  ClickControl(GameScreen::kMissionType);
  EXPECT_EQ(options_.GameKind, 0);
  EXPECT_EQ(TheGameScreen.EntryCount, 3);
  EXPECT_EQ(ChosenCampaignFileName().FileName(), String("Demo Scenario One.btl"));
}

TEST_F(GameScreenTest, TheSavedBattlesSwitchListsTheBattlesTheEditorSaved) {
  // The text of a demo battle serves as the content of both custom battles, so that they load.
  const std::string demo = (std::filesystem::path(TAVO_DEMO_DIR) / "game/battles/Demo Scenario One.btl").string();
  std::ifstream in(demo);
  std::stringstream battle;
  battle << in.rdbuf();
  // Written before Crossing, yet expected after it in the list, so the order cannot come from the
  // order of writing.
  WriteCustomBattle("Ridge", battle.str());
  WriteCustomBattle("Crossing", battle.str());
  Show();
  ASSERT_EQ(TheGameScreen.EntryCount, 3);
  // This pointer holds only until the screen is shown again, because that makes new controls; the
  // checks after the second Show fetch the switch afresh.
  TQ_UI::Gadget* saved = Control(GameScreen::kSavedGameFlag);
  EXPECT_TRUE(saved->enabled);
  EXPECT_EQ(saved->imageIndex, TQ_UI::Switch::kOff);

  ClickControl(GameScreen::kSavedGameFlag);
  EXPECT_TRUE(options_.SavedGame);
  EXPECT_EQ(saved->imageIndex, TQ_UI::Switch::kOn);
  ASSERT_EQ(TheGameScreen.EntryCount, 2);
  EXPECT_EQ(TheGameScreen.Entries[0], String("Crossing"));
  EXPECT_EQ(TheGameScreen.Entries[1], String("Ridge"));
  ASSERT_TRUE(ChosenCampaignIsValid());
  EXPECT_EQ(ChosenCampaignFileName(), String("game\\save\\custombattles\\Crossing.btl"));

  // Shown again, the screen keeps to the editor's battles and the one chosen.
  Click(GameScreen::kListRect.left + 20, GameScreen::kListRect.top + 30);
  // 30 pixels below the list's top lies the second row, Ridge. Choosing a row other than the first
  // lets the next showing prove that the selection is kept and not reset to 0.
  ASSERT_EQ(TheGameScreen.SelectedRow, 1);
  stack_.PopAll();
  Show();
  EXPECT_EQ(TheGameScreen.EntryCount, 2);
  EXPECT_EQ(TheGameScreen.SelectedRow, 1);
  EXPECT_EQ(ChosenCampaignFileName(), String("game\\save\\custombattles\\Ridge.btl"));

  // Off again: the shipped battles (the screen made its controls afresh).
  EXPECT_EQ(Control(GameScreen::kSavedGameFlag)->imageIndex, TQ_UI::Switch::kOn);
  ClickControl(GameScreen::kSavedGameFlag);
  EXPECT_FALSE(options_.SavedGame);
  EXPECT_EQ(Control(GameScreen::kSavedGameFlag)->imageIndex, TQ_UI::Switch::kOff);
  EXPECT_EQ(TheGameScreen.EntryCount, 3);
  EXPECT_EQ(ChosenCampaignFileName(), String("game\\battles\\Demo Scenario One.btl"));
}

TEST_F(GameScreenTest, OperationsAndCampaignsAreNeverTakenFromTheEditorsFolder) {
  Show();
  ClickControl(GameScreen::kSavedGameFlag);
  ASSERT_TRUE(options_.SavedGame);
  // The view's custom battles folder starts empty and this test writes nothing to it, so there is
  // no entry to choose and Next is disabled.
  EXPECT_EQ(TheGameScreen.EntryCount, 0);
  EXPECT_FALSE(Control(GameScreen::kNextButton)->enabled);
  ClickControl(GameScreen::kMissionType);
  EXPECT_EQ(options_.GameKind, 1);
  // Moving on to operations switches the saved battles off in the options too, not only on the
  // button; otherwise the empty custom folder would still be the source.
  EXPECT_FALSE(options_.SavedGame);
  EXPECT_EQ(Control(GameScreen::kSavedGameFlag)->imageIndex, TQ_UI::Switch::kOffDisabled);
  EXPECT_FALSE(Control(GameScreen::kSavedGameFlag)->enabled);
  // The settings stay open: an operation is not taken for a saved one.
  EXPECT_TRUE(Control(GameScreen::kAlliedScore)->enabled);
  EXPECT_EQ(TheGameScreen.EntryCount, 3);
  // The switch is disabled now, so this click must leave the option as it is.
  ClickControl(GameScreen::kSavedGameFlag);
  EXPECT_FALSE(options_.SavedGame);
}

}  // namespace
