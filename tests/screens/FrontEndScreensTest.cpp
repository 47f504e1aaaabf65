// The intro, the main menu, the closing logo, the training menu and the
// options screen, shown on the screen stack and driven by the mouse and the
// keyboard frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScreenFlowSupport.h"
#include "core/AppWindow.h"
#include "core/DataFileChecksums.h"
#include "interface/CurrentScreenId.h"
#include "interface/DirectInputClass.h"
#include "interface/Video.h"
#include "screens/BasicTrainingScreen.h"
#include "screens/ChosenCampaign.h"
#include "screens/DebriefingScreen.h"
#include "screens/DemoCloseScreen.h"
#include "screens/EditorScreen.h"
#include "screens/GameScreen.h"
#include "screens/IntroVideoScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/OptionsScreen.h"
#include "screens/TaskForceScreen.h"
#include "screens/VictoryVideoScreen.h"
#include "support/CapturedLog.h"

namespace {

using screens_test::kStep;
using screens_test::ScreenFlowTest;

// Drives the front-end screens frame by frame and checks which screen ends up on top of the stack
// and what each one recorded. A test shows a screen, waits out its fade-in, feeds it clicks or a
// held key, then advances time until the delayed switch to the next screen happens. The tests
// share the inherited stack, input rig and options, along with process-wide state such as the
// video folder and the quit flag, which the fixture sets up and puts back. The options tests build
// on this with shorthands for controls and read the stored settings only after leaving the screen.
class FrontEndTest : public ScreenFlowTest {
 protected:
  FrontEndTest() {
    // The folder is global to the process, so the old value has to be read before the next line
    // replaces it with a folder these tests never create.
    previousVideoFolder_ = TQ_Util::Video::GetFolder();
    TQ_Util::Video::SetFolder(String("NoVideos\\"));
    App_QuitFlag = 0;
  }
  ~FrontEndTest() override {
    // Both values outlive the test. The closing-logo test leaves the quit flag at 1, which would
    // otherwise carry over into whatever runs next in the same process.
    TQ_Util::Video::SetFolder(previousVideoFolder_);
    App_QuitFlag = 0;
  }
  // Writes straight into the shared key state, where the high bit 0x80 means pressed. The key
  // stays down over any number of frames until the same key is passed again with false, so each
  // test releases what it holds.
  static void HoldKey(int32_t key, bool down) { TheDirectInput->keyState[key] = down ? 0x80 : 0; }
  // Shows `screen` alone and runs frames past its fade-in.
  void Show(GameWindowClass* screen) {
    // Emptying the stack first lets a loop call this once per case without the previous case's
    // screens lying underneath.
    stack_.PopAll();
    stack_.Push(screen);
    // Input during the fade-in is ignored, so a click sent sooner would be lost.
    Wait(0.5f);
  }

  screen_test::PictureDir pictures_;
  String previousVideoFolder_;
};

// ---- Intro ----

TEST_F(FrontEndTest, TheIntroShowsEachSplashPictureThenTheMainMenu) {
  // Created relative to the current directory, before the pictures are placed in it.
  std::filesystem::create_directory("Logos");
  pictures_.Picture("Logos/Splash0.bmp");
  pictures_.Picture("Logos/Splash1.bmp");
  // No video at all, and no third picture: the items that are not there
  // are passed over quietly, their absence is no fault.
  testing_support::CapturedLog log;
  // The push itself looks for the first item, before any frame runs. The log capture therefore has
  // to exist already, or a complaint about a missing video at this point would be missed.
  stack_.Push(&TheIntroVideoScreenInstance);
  EXPECT_EQ(TheIntroVideoScreenInstance.itemKind, IntroVideoScreen::kPicture);
  // The index runs one ahead of the file number: it reads 1 while Splash0 is up and 2 while
  // Splash1 is up.
  EXPECT_EQ(TheIntroVideoScreenInstance.itemIndex, 1);
  // Each picture stays four seconds.
  Wait(3.9f);
  EXPECT_EQ(TheIntroVideoScreenInstance.itemIndex, 1);
  // 3.9 s plus 0.2 s makes 4.1 s, just past the first picture's four seconds.
  Wait(0.2f);
  EXPECT_EQ(TheIntroVideoScreenInstance.itemIndex, 2);
  // Now 8.1 s in all, past the end of the second picture at about 8 s. With no third picture to
  // find, the sequence is done.
  Wait(4.0f);
  EXPECT_TRUE(TheIntroVideoScreenInstance.sequenceDone);
  for (const char* item : {"Video0.avi", "Video1.avi", "Video2.avi", "Splash2.bmp"}) {
    EXPECT_FALSE(log.Saw(item)) << log.text();
  }
  // Being done does not switch screens at once: the intro stays on top for a short delay, which
  // the next wait covers.
  EXPECT_EQ(Top(), &TheIntroVideoScreenInstance);
  Wait(0.2f);
  EXPECT_EQ(Top(), &TheMainMenuScreen);
}

TEST_F(FrontEndTest, HoldingAKeyRunsThroughTheIntroInAFewFrames) {
  std::filesystem::create_directory("Logos");
  for (const char* name : {"Logos/Splash0.bmp", "Logos/Splash1.bmp", "Logos/Splash2.bmp"}) pictures_.Picture(name);
  stack_.Push(&TheIntroVideoScreenInstance);
  // Space held down: a picture starts its short fade-out, the next frame
  // with the key still held moves on.
  HoldKey(57, true);
  int32_t frames = 0;
  // The cap of 40 frames ends the loop if the intro never hands over, so the test fails rather
  // than hangs.
  while (Top() == &TheIntroVideoScreenInstance && frames < 40) {
    Frame();
    ++frames;
  }
  HoldKey(57, false);
  EXPECT_EQ(Top(), &TheMainMenuScreen);
  // Two frames for each of the three pictures, plus up to eight for the switch to the menu, gives
  // at most 14.
  EXPECT_LE(frames, 3 * 2 + 8);
}

TEST_F(FrontEndTest, AnIntroWithoutFilesHandsOverAfterTheSwitchDelay) {
  stack_.Push(&TheIntroVideoScreenInstance);
  EXPECT_TRUE(TheIntroVideoScreenInstance.sequenceDone);
  // With nothing to show, the sequence is done by the push alone and only the switch delay is
  // left. Three frames are too few for it; the five after them, eight in all, are enough.
  Frames(3);
  EXPECT_EQ(Top(), &TheIntroVideoScreenInstance);
  Frames(5);
  EXPECT_EQ(Top(), &TheMainMenuScreen);
}

// ---- Main menu ----

// The middle of main-menu button `i`.
POINT MenuButton(int32_t i) {
  // Left edges indexed by the button number, so `i` must be 0 to 5. Button 0 gives x = 201 + 44 =
  // 245, on the row y = 685 that all six share.
  const int32_t lefts[] = {201, 332, 465, 599, 733, 67};
  return POINT{lefts[i] + 44, 685};
}

TEST_F(FrontEndTest, EachMainMenuButtonLeadsToItsScreen) {
  struct Case {
    int32_t button;
    GameWindowClass* screen;
  };
  const Case cases[] = {
      {MainMenuScreen::kScenarioButton, &TheGameScreen},  {MainMenuScreen::kMultiplayerButton, &TheMultiplayerScreen},
      {MainMenuScreen::kEditorButton, &TheEditorScreen},  {MainMenuScreen::kOptionsButton, &TheOptionsScreen},
      {MainMenuScreen::kExitButton, &TheDemoCloseScreen}, {MainMenuScreen::kTrainingButton, &TheBasicTrainingScreen},
  };
  // The multiplayer set-up checks the data files, which this test does not
  // have: they count as checked.
  const bool checked = DataFileChecksums::Computed;
  DataFileChecksums::Computed = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Show(&TheMainMenuScreen);
    const POINT at = MenuButton(c.button);
    Click(at.x, at.y);
    // The click records the choice at once; the change of screen follows later.
    EXPECT_EQ(TheMainMenuScreen.choice, c.button);
    // The switch comes 0.45 s after the click (two frames of it have passed).
    Wait(0.45f - 3 * kStep);
    EXPECT_EQ(Top(), &TheMainMenuScreen);
    // The click's two frames and the wait add up to one step short of 0.45 s, so the menu was
    // still on top. Two more frames carry the time one step past it.
    Frames(2);
    EXPECT_EQ(Top(), c.screen);
  }
  DataFileChecksums::Computed = checked;
}

TEST_F(FrontEndTest, AClickDuringTheMenusFadeInIsIgnored) {
  // Pushed directly because Show would wait until the fade-in is over.
  stack_.Push(&TheMainMenuScreen);
  const POINT at = MenuButton(MainMenuScreen::kOptionsButton);
  Click(at.x, at.y);
  // -1 stands for no choice yet.
  EXPECT_EQ(TheMainMenuScreen.choice, -1);
  Wait(0.4f);
  Click(at.x, at.y);
  EXPECT_EQ(TheMainMenuScreen.choice, MainMenuScreen::kOptionsButton);
  // Only the first click counts.
  const POINT exit = MenuButton(MainMenuScreen::kExitButton);
  // This click lands within the delay before the switch, when a choice is already recorded.
  Click(exit.x, exit.y);
  EXPECT_EQ(TheMainMenuScreen.choice, MainMenuScreen::kOptionsButton);
}

// ---- Closing logo ----

TEST_F(FrontEndTest, TheClosingLogoIgnoresInputForFifteenSecondsThenEnds) {
  Show(&TheDemoCloseScreen);
  rig_.SetButton(1, true);
  // With the half second spent in Show, the logo has been up for about 14.5 s, still short of the
  // mark although the button is down.
  Wait(14.0f);
  EXPECT_FALSE(TheDemoCloseScreen.closing);
  // The button held all along counts at the 15-second mark.
  while (!TheDemoCloseScreen.closing && TheDemoCloseScreen.shownTime < 16.0f) Frame();
  EXPECT_TRUE(TheDemoCloseScreen.closing);
  EXPECT_GE(TheDemoCloseScreen.shownTime, 15.0f);
  // The input walk saw 15 s; its frame's update has added one step since.
  EXPECT_LT(TheDemoCloseScreen.shownTime, 15.0f + 2 * kStep);
  rig_.SetButton(1, false);
  // Closing only starts the ending. The quit flag is still 0 here and is raised within the next
  // 0.2 s.
  EXPECT_EQ(App_QuitFlag, 0);
  Wait(0.2f);
  EXPECT_EQ(App_QuitFlag, 1);
}

TEST_F(FrontEndTest, AKeyEndsTheClosingLogoToo) {
  Show(&TheDemoCloseScreen);
  // About 15.5 s with Show's half second. Passing the mark does not close the logo by itself; it
  // still takes a key or a button.
  Wait(15.0f);
  EXPECT_FALSE(TheDemoCloseScreen.closing);
  HoldKey(28, true);
  Frame();
  HoldKey(28, false);
  EXPECT_TRUE(TheDemoCloseScreen.closing);
}

// ---- Outcome video ----

TEST_F(FrontEndTest, TheOutcomeVideoIsChosenBySideAndResult) {
  // The first argument is the side, 0 for the AMM files and 1 for the GE files; the second is the
  // result. Results 3 and 4 both name a victory video. A side of 2, or a result of -1 or 5, is out
  // of range and gives an empty name.
  EXPECT_EQ(VictoryVideoScreen::OutcomeVideoFile(0, 0), String("AMMDefeat.avi"));
  EXPECT_EQ(VictoryVideoScreen::OutcomeVideoFile(0, 4), String("AMMVictory.avi"));
  EXPECT_EQ(VictoryVideoScreen::OutcomeVideoFile(1, 2), String("GEDraw.avi"));
  EXPECT_EQ(VictoryVideoScreen::OutcomeVideoFile(1, 3), String("GEVictory.avi"));
  EXPECT_TRUE(VictoryVideoScreen::OutcomeVideoFile(1, 5).IsEmpty());
  EXPECT_TRUE(VictoryVideoScreen::OutcomeVideoFile(2, 1).IsEmpty());
  EXPECT_TRUE(VictoryVideoScreen::OutcomeVideoFile(0, -1).IsEmpty());
}

TEST_F(FrontEndTest, WithoutAnOutcomeVideoTheDebriefingReturnsAtOnce) {
  // 0 stands for arriving from elsewhere. The debriefing's own id gets past that check, and then
  // the file is missing from the fixture's video folder.
  for (const int32_t previous : {0, VictoryVideoScreen::kDebriefingScreenId}) {
    SCOPED_TRACE(previous);
    // Not pushed from the debriefing, or the video file is missing.
    CurrentScreenId = previous;
    stack_.PopAll();
    stack_.Push(&TheVictoryVideoScreen);
    // No video is open right after the push, and a single frame is enough to hand over to the
    // debriefing.
    EXPECT_FALSE(TheVictoryVideoScreen.video);
    Frame();
    EXPECT_EQ(Top(), &TheDebriefingScreen);
  }
}

// ---- Training menu ----

TEST_F(FrontEndTest, ASchoolBecomesTheTrainingBattle) {
  Show(&TheBasicTrainingScreen);
  TQ_UI::Gadget* picture = TheBasicTrainingScreen.GetGadget(BasicTrainingScreen::kPicture);
  EXPECT_EQ(picture->imageIndex, 0);
  // The picture follows the school under the mouse and keeps the last one.
  rig_.MoveMouse(170, 320);
  Frame();
  EXPECT_EQ(picture->imageIndex, 2);
  // No school lies at this point, so the picture must stay at 2 rather than fall back to 0.
  rig_.MoveMouse(400, 100);
  Frame();
  EXPECT_EQ(picture->imageIndex, 2);
  // Set to a non-zero value so that the 0 checked below can only come from choosing a school.
  options_.TimeLimit = 2;
  Click(170, 600);
  EXPECT_EQ(TheBasicTrainingScreen.choice, 4);
  EXPECT_EQ(BasicTrainingScreen::SchoolBattleFile(4), String("game\\Basic\\Armor School.btl"));
  // There is no install here, so the school's battle is not found: the menu
  // stays and says so (the program's tests go on to the task force).
  EXPECT_EQ(NextScreen(&TheBasicTrainingScreen), &TheMessageBoxScreen);
  EXPECT_EQ(TheMessageBoxScreen.messageText, String("The selected scenario file is corrupt and cannot be used."));
  // The failed start clears the choice, so the menu is ready for another one.
  EXPECT_EQ(TheBasicTrainingScreen.choice, -1);
  EXPECT_FALSE(HasChosenCampaign());
  // The battle settings are written even though the battle was not found. The scenario name is the
  // file name without its folder and extension.
  EXPECT_EQ(options_.ScenarioName, String("Armor School"));
  EXPECT_EQ(options_.GameKind, BasicTrainingScreen::kTrainingGameKind);
  EXPECT_EQ(options_.TimeLimit, 0);
  // This click closes the message box, which uncovers the training menu still below it on the
  // stack.
  Click(512, 437);
  EXPECT_FALSE(MessageBoxScreen::IsOpen());
  EXPECT_EQ(Top(), &TheBasicTrainingScreen);
}

TEST_F(FrontEndTest, TheCableLeadsBackToTheMainMenu) {
  Show(&TheBasicTrainingScreen);
  Click(70, 700);
  EXPECT_EQ(TheBasicTrainingScreen.choice, BasicTrainingScreen::kBackButton);
  EXPECT_EQ(NextScreen(&TheBasicTrainingScreen), &TheMainMenuScreen);
}

// ---- Options ----

class OptionsTest : public FrontEndTest {
 protected:
  TQ_UI::Gadget* Control(int32_t i) { return TheOptionsScreen.GetGadget(i); }
  String Text(int32_t i) { return TextOf(TheOptionsScreen, i); }
  void ClickControl(int32_t i) { ClickControlOf(TheOptionsScreen, i); }
  void ClickItem(int32_t radio, int32_t item) { ClickItemOf(TheOptionsScreen, radio, item); }
  // Presses the back button and waits out the switch to the next screen. Edited settings are
  // checked in `options_` only after this call.
  void Leave() {
    ClickControl(OptionsScreen::kBackButton);
    Wait(0.45f);
  }
};

// Every control at its rectangle; the texture and voice radios start
// disabled with their fixed items whatever the settings.
TEST_F(OptionsTest, TheControlsStandAtTheirRectangles) {
  options_.HighDetailTextures = true;
  options_.GermanVoicesInGerman = true;
  options_.FrenchVoicesInFrench = false;
  Show(&TheOptionsScreen);
  // Each row gives the control number, its rectangles as left, top, right, bottom, then an unused
  // list, whether it is enabled and the chosen item. Several rectangles mean a radio with one per
  // item: row 11 has two, is disabled and shows item 1. Rows that stop early use the defaults.
  screen_test::ExpectControlTable(TheOptionsScreen,
                                  {
                                      {0, {{125, 619, 179, 649}}},
                                      {1, {{97, 617, 121, 643}}},
                                      {2, {{185, 618, 209, 643}}},
                                      {3, {{65, 288, 118, 304}, {181, 288, 234, 304}}, {}, false, 1},
                                      {4, {{181, 350, 234, 366}}},
                                      {5, {{181, 412, 234, 428}}},
                                      {6, {{181, 472, 234, 488}}},
                                      {7, {{181, 532, 234, 548}}},
                                      {8, {{891, 278, 944, 294}}},
                                      {9, {{891, 322, 944, 338}}},
                                      {10, {{892, 401, 945, 417}, {892, 447, 945, 463}, {891, 493, 944, 509}}},
                                      {11, {{815, 577, 853, 593}, {913, 577, 951, 593}}, {}, false, 1},
                                      {12, {{815, 629, 853, 645}, {913, 629, 951, 645}}, {}, false, 0},
                                      {13, {{567, 300, 621, 323}}},
                                      {14, {{540, 300, 564, 326}}},
                                      {15, {{628, 301, 652, 326}}},
                                      {16, {{567, 249, 621, 272}}},
                                      {17, {{539, 248, 563, 274}}},
                                      {18, {{627, 249, 651, 274}}},
                                      {19, {{269, 665, 351, 708}}},
                                  });
}

TEST_F(OptionsTest, SteppedSettingsMoveAlongTheirSteps) {
  // Relies on the fixture's starting settings: view distance 100, camera minimum 2 and camera
  // maximum 100. Different defaults would break the counts of clicks below.
  Show(&TheOptionsScreen);
  EXPECT_FALSE(Control(OptionsScreen::kViewDistanceDown)->enabled);
  EXPECT_EQ(Text(OptionsScreen::kViewDistanceText), String("100"));
  ClickControl(OptionsScreen::kViewDistanceUp);
  EXPECT_TRUE(Control(OptionsScreen::kViewDistanceDown)->enabled);
  EXPECT_EQ(Text(OptionsScreen::kViewDistanceText), String("150"));
  // These clicks run up to the last step, 300, where the plus goes off.
  for (int i = 0; i < 4; ++i) ClickControl(OptionsScreen::kViewDistanceUp);
  EXPECT_EQ(Text(OptionsScreen::kViewDistanceText), String("300"));
  EXPECT_FALSE(Control(OptionsScreen::kViewDistanceUp)->enabled);
  // Camera minimum 2 → 8 enables its minus; 20 → 25 disables its plus.
  EXPECT_FALSE(Control(OptionsScreen::kCameraMinDown)->enabled);
  ClickControl(OptionsScreen::kCameraMinUp);
  EXPECT_EQ(Text(OptionsScreen::kCameraMinText), String("8"));
  EXPECT_TRUE(Control(OptionsScreen::kCameraMinDown)->enabled);
  for (int i = 0; i < 3; ++i) ClickControl(OptionsScreen::kCameraMinUp);
  EXPECT_EQ(Text(OptionsScreen::kCameraMinText), String("25"));
  EXPECT_FALSE(Control(OptionsScreen::kCameraMinUp)->enabled);
  ClickControl(OptionsScreen::kCameraMaxDown);
  EXPECT_EQ(Text(OptionsScreen::kCameraMaxText), String("90"));
  Leave();
  EXPECT_EQ(Top(), &TheMainMenuScreen);
  // The values shown on the controls arrive in the settings through leaving.
  EXPECT_FLOAT_EQ(options_.ViewDistance, 300.0f);
  EXPECT_EQ(options_.CameraMinHeight, 25);
  EXPECT_EQ(options_.CameraMaxHeight, 90);
}

// The camera maximum steps 100, 90, 80, 70, 60 and back; its minus is off
// at 60 and its plus at 100.
TEST_F(OptionsTest, TheCameraMaximumStepsByTensBetween60And100) {
  options_.CameraMaxHeight = 100;
  Show(&TheOptionsScreen);
  // Marks the row that checks the screen as first shown; no control has this number.
  constexpr int32_t kShown = -1;
  // Each row holds a click and the state expected after it: the height, then whether the minus and
  // the plus are enabled. The rows build on one another, so their order matters.
  const struct {
    int32_t click;
    int32_t height;
    bool down, up;
  } steps[] = {
      {kShown, 100, true, false},
      {OptionsScreen::kCameraMaxDown, 90, true, true},
      {OptionsScreen::kCameraMaxDown, 80, true, true},
      {OptionsScreen::kCameraMaxDown, 70, true, true},
      {OptionsScreen::kCameraMaxDown, 60, false, true},
      {OptionsScreen::kCameraMaxUp, 70, true, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.height);
    if (step.click != kShown) ClickControl(step.click);
    EXPECT_EQ(Text(OptionsScreen::kCameraMaxText).ToInt(), step.height);
    // Only the text and its two buttons are compared. At 60, for example, the minus must be off
    // and the plus on.
    screen_test::ExpectControlTable(TheOptionsScreen, {
                                                          {16, {{567, 249, 621, 272}}},
                                                          {17, {{539, 248, 563, 274}}, {}, step.down},
                                                          {18, {{627, 249, 651, 274}}, {}, step.up},
                                                      });
  }
  Leave();
  EXPECT_EQ(options_.CameraMaxHeight, 70);
}

TEST_F(OptionsTest, AValueOffTheStepsIsShownInertAndStoredClamped) {
  // The fraction is cut off, not rounded: 175.9 shows as 175. That is none of the steps, so both
  // buttons stay enabled but a click on either leaves the value alone.
  options_.ViewDistance = 175.9f;
  options_.CameraMaxHeight = 140;
  Show(&TheOptionsScreen);
  EXPECT_EQ(Text(OptionsScreen::kViewDistanceText), String("175"));
  EXPECT_TRUE(Control(OptionsScreen::kViewDistanceDown)->enabled);
  EXPECT_TRUE(Control(OptionsScreen::kViewDistanceUp)->enabled);
  ClickControl(OptionsScreen::kViewDistanceUp);
  ClickControl(OptionsScreen::kViewDistanceDown);
  EXPECT_EQ(Text(OptionsScreen::kViewDistanceText), String("175"));
  Leave();
  // The shown whole number is stored, so the fraction is lost by merely visiting the screen.
  EXPECT_FLOAT_EQ(options_.ViewDistance, 175.0f);
  // 140 lies above the highest step and comes back as 100, though no camera control was clicked.
  EXPECT_EQ(options_.CameraMaxHeight, 100);
}

TEST_F(OptionsTest, TheAmbienceRadioShowsTheStoredChoice) {
  struct Case {
    int32_t stored;
    int32_t item;  // gunfire, birds, none
  };
  // The stored numbers and the item order differ: 1 is item 0, 0 is item 1 and -1 is item 2. An
  // unknown value such as 7 also shows as item 2.
  for (const Case c : {Case{1, 0}, Case{0, 1}, Case{-1, 2}, Case{7, 2}}) {
    SCOPED_TRACE(c.stored);
    // Set before the screen is shown, as that is when the radio takes up the stored value.
    options_.Ambience = c.stored;
    Show(&TheOptionsScreen);
    EXPECT_EQ(Control(OptionsScreen::kAmbience)->imageIndex, c.item);
    Leave();
  }
  // Choosing the first item (gunfire) stores 1.
  options_.Ambience = -1;
  Show(&TheOptionsScreen);
  ClickItem(OptionsScreen::kAmbience, 0);
  Leave();
  EXPECT_EQ(options_.Ambience, 1);
  Show(&TheOptionsScreen);
  ClickItem(OptionsScreen::kAmbience, 1);
  Leave();
  EXPECT_EQ(options_.Ambience, 0);
}

TEST_F(OptionsTest, SwitchesAreStoredOnLeavingAndTheFixedRadiosStayAsTheyWere) {
  options_.GermanVoicesInGerman = true;
  options_.HighDetailTextures = true;
  Show(&TheOptionsScreen);
  // These switches start on, so one click each turns them off.
  for (int32_t i : {OptionsScreen::kTrees, OptionsScreen::kWeather, OptionsScreen::kEngineSounds}) ClickControl(i);
  // The voice and texture radios cannot be changed here.
  ClickItem(OptionsScreen::kGermanVoices, 0);
  ClickItem(OptionsScreen::kTextureDetail, 1);
  EXPECT_FALSE(Control(OptionsScreen::kGermanVoices)->enabled);
  Leave();
  EXPECT_FALSE(options_.ShowTrees);
  EXPECT_FALSE(options_.ShowWeather);
  EXPECT_FALSE(options_.EngineSounds);
  // The control case: this switch was not clicked and must keep its value.
  EXPECT_TRUE(options_.ShowUnitMarks);
  EXPECT_TRUE(options_.GermanVoicesInGerman);
  EXPECT_TRUE(options_.HighDetailTextures);
  // Leaving saved the options file in the current directory.
  TQ_AI::AIOptionsC read;
  // Read into a fresh object, so the checks below test the saved file and not the settings in
  // memory.
  LoadOptions(&read);
  EXPECT_FALSE(read.ShowTrees);
  EXPECT_FALSE(read.EngineSounds);
}

}  // namespace
