/*
 * Runs the training school menu as a modal screen: Load builds the controls and resets the choice,
 * HandleInput records a click in it and starts a fade, and Update counts switchDelay down before
 * it changes screens. While a choice is pending, further input is ignored, so the pick cannot
 * change during the fade. A school leads on to the task-force screen only after TakeSchoolBattle
 * has succeeded; otherwise the choice returns to -1 and the menu fades in again.
 */
#include "screens/BasicTrainingScreen.h"

#include "battle/BattleStart.h"
#include "battle/scenario.h"
#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/Audio.h"
#include "interface/InterfaceControllerClass.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"
#include "screens/ChosenCampaign.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/ScreenControls.h"
#include "screens/SessionSettings.h"
#include "screens/TaskForceScreen.h"

// Indexed by the chosen button, and also used as the battle's file name: school 0 looks for "NCO
// School.btl", so changing a spelling here changes the file that is loaded.
const String TrainingSchoolNames[5] = {
    String("NCO School"),      String("Communications School"), String("Viewing the Battlefield"),
    String("Infantry School"), String("Armor School"),
};

BasicTrainingScreen TheBasicTrainingScreen;

namespace {

constexpr int32_t kSchoolTops[BasicTrainingScreen::kSchoolCount] = {217, 308, 400, 493, 586};
constexpr uint32_t kTrainingCorruptText = 18;

}  // namespace

BasicTrainingScreen::BasicTrainingScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

void BasicTrainingScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  if (GetCurrentScenario()) EndBattle();
  switchDelay = 1.0f;
  choice = -1;
  SetBitmap(0, "BasicTraining\\Basic_Screen.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  for (int32_t i = 0; i < kSchoolCount; ++i) {
    const RECT rect{148, kSchoolTops[i], 199, kSchoolTops[i] + 31};
    SetGadget(i, front_end::MakeButton(rect, {1}, "Gizmos\\Red_Button_1.bmp", front_end::kColourKey));
  }
  // Image 0 is shown until a school is hovered; the schools follow in button order, so school 2
  // shows image 3. A new school must go in the same place here, in the names and in the button
  // positions.
  SetGadget(kPicture,
            front_end::MakePicture({510, 112, 914, 534},
                                   {"BasicTraining\\Basic_Train_Pic.bmp", "BasicTraining\\NCO_Pic.bmp",
                                    "BasicTraining\\Comm_Pic.bmp", "BasicTraining\\View_Battle_Pic.bmp",
                                    "BasicTraining\\Inf_School_Pic.bmp", "BasicTraining\\Armor_School_Pic.bmp"},
                                   0));
  TQ_UI::Button* back = front_end::MakeButton({32, 662, 109, 741}, {}, nullptr, 0, front_end::kHoverSound);
  back->SetImage(2, String("Gizmos\\A_cable_1.bmp"), front_end::kColourKey);
  back->SetImage(1, String("Gizmos\\A_Cable_1.bmp"), front_end::kColourKey);
  SetGadget(kBackButton, back);
  if (ThePlayerManager) {
    ThePlayerManager->CreatePlayers();
    ThePlayerManager->SetupVersusComputer();
  }
  SetSessionBattleEndTime(kNoBattleEndTime);
  StartFade(false, 0.4f);
  loaded = 1;
}

bool BasicTrainingScreen::HandleInput(float seconds) {
  if (IsFading() || choice != -1) return false;
  GameWindowClass::HandleInput(seconds);
  for (int32_t i = 0; i <= kBackButton; ++i) {
    const TQ_UI::Gadget* control = GetGadget(i);
    if (!control) continue;
    if (i < kSchoolCount && control->hover) {
      // The picture keeps the last school shown when the mouse leaves.
      if (TQ_UI::Gadget* picture = GetGadget(kPicture)) picture->SetImageIndex(i + 1);
    }
    // The loop also passes the picture at index 5, which must not become a choice: Update would
    // use it as an index past the five school names.
    if ((i < kSchoolCount || i == kBackButton) && control->clicked) choice = i;
  }
  if (choice != -1) {
    // Slightly longer than the 0.4 given to the fade, so the screen changes only once the fade is
    // over. At 0.1 seconds a frame, the fifth update brings the delay below zero.
    switchDelay = 0.45f;
    StartFade(true, 0.4f);
  }
  return false;
}

void BasicTrainingScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  if (choice == -1) return;
  switchDelay -= seconds;
  if (switchDelay > 0.0f || !TheScreenStack) return;
  if (choice == kBackButton) {
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMainMenuScreen);
    return;
  }
  if (AI_Options) {
    AI_Options->ScenarioName = TrainingSchoolNames[choice];
    if (ThePlayerManager) AI_Options->PlayerSide = ThePlayerManager->LocalSide();
    AI_Options->GameKind = kTrainingGameKind;
    AI_Options->TimeLimit = 0;
  }
  SetSessionBattleEndTime(kTrainingBattleMs);
  // The battle is loaded while this menu is still on the stack, so a failure can be reported over
  // it and the player can choose again.
  if (!TakeSchoolBattle(choice)) {
    // The school's battle cannot be played: the player stays in the menu.
    MessageBoxScreen::Show(LoadResourceString(kTrainingCorruptText), MessageBoxScreen::kStyleOk, nullptr, nullptr);
    choice = -1;
    StartFade(false, 0.4f);
    return;
  }
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheTaskForceScreen);
}

String BasicTrainingScreen::SchoolBattleFile(int32_t school) {
  if (school < 0 || school >= kSchoolCount) return String();
  // A temporary options object supplies the folder for the training kind, so asking for a file
  // name leaves the game's own options untouched.
  TQ_AI::AIOptionsC training;
  training.GameKind = kTrainingGameKind;
  return training.GetScenarioFolder() + TrainingSchoolNames[school] + String(".btl");
}

bool BasicTrainingScreen::TakeSchoolBattle(int32_t school) {
  // The school's battle is the game; its groups and purchase points are the
  // players', as the strategic map hands out a battle's forces in every
  // other game, so that the task force has them.
  if (!ChooseCampaignFromBattleFile(SchoolBattleFile(school)) || !ChosenCampaignIsValid()) {
    OutputDebugStringA("BasicTrainingScreen - the school's training battle does not load\n");
    ReleaseChosenCampaign();
    return false;
  }
  if (ThePlayerManager) {
    // The lists are cleared before the new forces go in, so that forces of an earlier battle are
    // not mixed with the school's.
    ThePlayerManager->ClearForceLists();
    ThePlayerManager->AddOperationForces();
    ThePlayerManager->AddPurchasePoints();
  }
  return true;
}

void BasicTrainingScreen::Render() {
  GameWindowClass::Render();
  RenderFade();
}
