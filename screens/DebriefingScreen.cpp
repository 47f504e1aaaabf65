/*
 * Turns the players' results of a finished battle into the page shown after it, and takes the
 * player on from there. ShowAfterBattle marks the results as pending and pushes the screen; the
 * next Load evaluates them, reports a level to the campaign and builds the page, while later Loads
 * build it from the kept results. HandleInput records one choice and its delay, Update counts the
 * delay down, and CarryOutChoice changes the screen stack. In a network game the next battle also
 * waits for bothContinued, and the other player's departure can replace that wait.
 */
#include "screens/DebriefingScreen.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "battle/BattleStart.h"
#include "battle/scenario.h"
#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "gamesystem/SavedGame.h"
#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "net/NetHooks.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "net/Transport.h"
#include "opponent/CMapManager.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"
#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/RosterScreen.h"
#include "screens/SavePopupScreen.h"
#include "screens/ScreenControls.h"
#include "screens/StrategicScreen.h"
#include "screens/VictoryVideoScreen.h"

DebriefingScreen TheDebriefingScreen;

int32_t DebriefingScreen::BattleResults[2] = {-1, -1};
bool DebriefingScreen::resultsPending = false;

namespace {

constexpr float kFadeSeconds = 0.4f;
// This delay and the next are longer than the 0.4 second fade, which gives the fade time to finish
// before the screens change.
constexpr float kLeaveDelay = 0.45f;
constexpr float kPeerLeftDelay = 0.5f;
// The positional sound channels the battle used.
constexpr int32_t kFirstBattleChannel = 1;
constexpr int32_t kLastBattleChannel = 23;
// The level reported when neither side scored.
constexpr int32_t kDrawLevel = 2;
// Loss kinds of the battle's count: infantry, vehicles of size class 1 and
// of size class 2.
constexpr int32_t kInfantryLosses = 0;
constexpr int32_t kLightVehicleLosses = 1;
constexpr int32_t kHeavyVehicleLosses = 3;

// By result, major defeat first; Allied, then Axis.
constexpr const char* kOutcomePictures[2][5] = {
    {"Debriefing\\Allied_Major_Defeat.bmp", "Debriefing\\Allied_Minor_Defeat.bmp", "Debriefing\\Allied_Draw.bmp",
     "Debriefing\\Allied_Minor_Victory.bmp", "Debriefing\\Allied_Major_Victory.bmp"},
    {"Debriefing\\Axis_Major_Defeat.bmp", "Debriefing\\Axis_Minor_Defeat.bmp", "Debriefing\\Axis_Draw.bmp",
     "Debriefing\\Axis_Minor_Victory.bmp", "Debriefing\\Axis_Major_Victory.bmp"},
};

constexpr RECT kPictureRects[2] = {{55, 199, 454, 244}, {55, 424, 454, 469}};

// The battle's outcome for each side, in the diagnostics: what a maintainer
// looks for first when a battle, a campaign or a replay went otherwise than
// expected.
const char* const kResultNames[5] = {"major defeat", "minor defeat", "draw", "minor victory", "major victory"};

const char* ResultName(int32_t result) { return result >= 0 && result < 5 ? kResultNames[result] : "none"; }

void LogBattleResults(const int32_t (&results)[2]) {
  std::string line = "DebriefingScreen - the battle is over:";
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t result = results[side];
    line += std::string(side == 0 ? " side 0 " : ", side 1 ") + ResultName(result);
  }
  OutputDebugStringA((line + "\n").c_str());
}

// A number field: which side, what it counts, where.
struct NumberField {
  int32_t control;
  int32_t side;
  int32_t lossKind;  // -1: the side's victory-location points
  RECT rect;
};
// The rows run from top to bottom of the page, the order ReportResults writes them in. Each block
// stands under one side's picture and counts the other side's losses: below side 0's picture (y
// 254 to 349) are side 1's losses, followed by side 0's own points at y 365. The lower block is
// the same with the sides exchanged.
constexpr NumberField kNumberFields[] = {
    {DebriefingScreen::kSide1Infantry, 1, kInfantryLosses, {112, 254, 150, 276}},
    {DebriefingScreen::kSide1HeavyVehicles, 1, kHeavyVehicleLosses, {112, 291, 150, 313}},
    {DebriefingScreen::kSide1LightVehicles, 1, kLightVehicleLosses, {112, 328, 150, 349}},
    {DebriefingScreen::kSide0Points, 0, -1, {100, 365, 150, 387}},
    {DebriefingScreen::kSide0Infantry, 0, kInfantryLosses, {112, 478, 150, 500}},
    {DebriefingScreen::kSide0HeavyVehicles, 0, kHeavyVehicleLosses, {112, 515, 150, 537}},
    {DebriefingScreen::kSide0LightVehicles, 0, kLightVehicleLosses, {112, 552, 150, 573}},
    {DebriefingScreen::kSide1Points, 1, -1, {100, 589, 150, 611}},
};

constexpr const char* kBackground = "Debriefing\\Debrief_Screen_TAVO.bmp";
constexpr int32_t kTextScale100 = 70;

// No campaign, or its last battle has been fought: nothing to go on to and
// nothing to save.
bool CampaignFinished() {
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  return !campaign || campaign->IsFinished();
}

bool NetworkGame() { return ThePlayerManager && ThePlayerManager->IsNetworkGame(); }

int32_t LocalSlot() { return Net_Session ? Net_Session->LocalSlot() : 0; }

int32_t CountOf(const NumberField& field) {
  // A negative loss kind selects the points, held within 0 to 9999, so 12000 shows as 9999. Losses
  // have a lower bound of 0 but no upper one. Without a map manager or a scenario the number is 0.
  if (field.lossKind < 0) {
    const int32_t points = TheMapManager ? TheMapManager->VictoryPoints(field.side) : 0;
    return std::clamp(points, 0, DebriefingScreen::kMostPointsShown);
  }
  const scenario* battle = GetCurrentScenario();
  return battle ? std::max(battle->count_losses(field.side, field.lossKind), 0) : 0;
}

TQ_UI::TextEdit* MakeDisplayText(const RECT& rect, const String& text, int32_t alignment) {
  front_end::TextFieldLook look;
  look.font = TQ_Util::DefaultFontLarge;
  look.scale = kTextScale100 / 100.0f;
  look.alignment = alignment;
  // Disabled, because these fields show numbers and text and are not for typing in.
  look.enabled = false;
  TQ_UI::TextEdit* field = front_end::MakeTextField(rect, text, look);
  field->SetFirstLine(0);
  return field;
}

TQ_UI::Button* MakeChoiceButton(const RECT& rect, const char* picture, const char* hoverSound) {
  return front_end::MakeButton(rect, {1, 2}, picture, 0, hoverSound);
}

// Shows only part of the button's pictures: the debriefing's buttons share
// one strip.
void ClipButton(TQ_UI::Button* button, const RECT& source) {
  // The same two picture slots that MakeChoiceButton asks for; both need the clip, or one state of
  // the button would show the whole strip.
  for (int32_t slot : {1, 2}) {
    if (TQ_Util::Bitmap* picture = button->GetImage(slot)) picture->SetSourceRect(source);
  }
}

}  // namespace

DebriefingScreen::DebriefingScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

void DebriefingScreen::ShowAfterBattle() {
  // Set before the push, so the flag already stands when the push leads to Load.
  resultsPending = true;
  if (TheScreenStack) TheScreenStack->Push(&TheDebriefingScreen);
}

const char* DebriefingScreen::OutcomePicture(int32_t side, int32_t result) {
  // Also turns away -1, the value of a side without a result, which would otherwise index before
  // the table. For example side 1 with result 3 gives the Axis minor victory.
  if (side < 0 || side > 1 || result < 0 || result > 4) return nullptr;
  return kOutcomePictures[side][result];
}

void DebriefingScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  CurrentScreenId = kScreenId;
  font.AssignPointer(TQ_Util::GetDefaultFont(TQ_Util::DefaultFontLarge));
  switchDelay = 1.0f;
  choice = -1;
  // Once per battle: the roster and the outcome video come back here, and
  // a result reported twice would move the campaign on twice.
  if (resultsPending) {
    // Evaluate has to come before BuildPage, which reads BattleResults, outcomeText and the
    // campaign's state as Evaluate leaves them.
    resultsPending = false;
    Evaluate();
  }
  BuildPage();
  // The battle's sounds end with it; the menu music takes over.
  for (int32_t channel = kFirstBattleChannel; channel <= kLastBattleChannel; ++channel) stop_sound_3d(channel);
  stop_music();
  if (AI_Options && AI_Options->MusicOn) play_music(front_end::kMenuMusic);
  // The handshake starts afresh with each Load; a value left from the battle before would let the
  // next one start without the other player.
  bothContinued = false;
  waitBoxShown = false;
  continueStarted = false;
  if (Net_Session) Net_Session->pingEnabled = false;
  StartFade(false, kFadeSeconds);
  loaded = 1;
}

void DebriefingScreen::Evaluate() {
  if (Net_Session) Net_Session->RequestPhase(TQ_Net::kPhaseDebriefing);
  for (int32_t side = 0; side < 2; ++side) {
    // Without a player manager the player is -1, so the test on the next line also guards its use
    // of the manager.
    const int32_t player = ThePlayerManager ? ThePlayerManager->PlayerOfSide(side) : -1;
    BattleResults[side] = player >= 0 ? ThePlayerManager->BattleResult(player) : -1;
  }
  LogBattleResults(BattleResults);
  ReportResults();
  // Cleared before the early returns below, so that a battle without a text does not show the
  // previous battle's.
  outcomeText = String();
  const int32_t local = ThePlayerManager ? ThePlayerManager->LocalSide() : -1;
  if (local != 0 && local != 1) return;
  // The campaign works with one outcome level, derived here from the local side's result and the
  // side itself. A negative level means no usable result: the campaign is then told a draw, level
  // 2, and the page stays without an outcome text.
  const int32_t level = BK_GameSystem::OutcomeLevelOfResult(BattleResults[local], local);
  BK_GameSystem::Campaign* campaign = CurrentCampaign();
  if (!campaign) return;
  if (level < 0) {
    campaign->ReportResult(kDrawLevel);
    return;
  }
  // The text is fetched first because reporting moves the campaign on, after which the current
  // battle may be a different one.
  outcomeText = campaign->GetVictoryText(local, level);
  campaign->ReportResult(level);
}

void DebriefingScreen::ReportResults() const {
  std::string line = "DebriefingScreen - the battle's results:";
  const char* const sides[2] = {" Allies ", ", Axis "};
  for (int32_t side = 0; side < 2; ++side) {
    line += sides[side];
    line += ResultName(BattleResults[side]);
  }
  line += "; the page's numbers, top to bottom:";
  // Takes the numbers from the same table and the same CountOf as BuildPage, so a field added to
  // the table appears in the diagnostics as well.
  for (const NumberField& field : kNumberFields) line += " " + std::to_string(CountOf(field));
  OutputDebugStringA((line + "\n").c_str());
}

void DebriefingScreen::BuildPage() {
  SetBitmap(0, kBackground, 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  for (int32_t side = 0; side < 2; ++side) {
    // The side doubles as the control number: the two pictures are controls 0 and 1.
    SetGadget(side, front_end::MakePicture(kPictureRects[side], {OutcomePicture(side, BattleResults[side])}, 0));
  }
  for (const NumberField& field : kNumberFields) {
    SetGadget(field.control, MakeDisplayText(field.rect, String(CountOf(field)), 1));
  }
  SetGadget(kOutcomeText, MakeDisplayText(RECT{512, 223, 930, 616}, outcomeText, 0));
  SetGadget(kPlate, front_end::MakePicture(RECT{353, 710, 661, 768}, {"Gizmos\\Camp_Ops_Plate.bmp"}, 0));
  TQ_UI::Button* next =
      MakeChoiceButton(RECT{507, 710, 661, 768}, "Gizmos\\Next_Battle_DS.bmp", front_end::kHoverSound);
  // The strip is 308 pixels wide, as is the plate from x 353 to 661. This button covers the right
  // half, 507 to 661, and so shows strip columns 154 to 308; the save button shows columns 0 to
  // 154 on the left half. Moving a button means changing its clip too.
  ClipButton(next, RECT{154, 0, 308, 58});
  SetGadget(kNextBattle, next);
  TQ_UI::Button* save = MakeChoiceButton(RECT{353, 710, 507, 768}, "Gizmos\\Save_Game_DS.bmp", nullptr);
  ClipButton(save, RECT{0, 0, 154, 58});
  SetGadget(kSaveGame, save);
  SetGadget(kSoldierDetail, MakeChoiceButton(RECT{234, 666, 315, 704}, "Gizmos\\To_SD.bmp", front_end::kHoverSound));
  SetGadget(kMainMenu, MakeChoiceButton(RECT{709, 666, 790, 704}, "Gizmos\\To_MS.bmp", front_end::kHoverSound));
  SetGadget(kOutcomeVideo,
            MakeChoiceButton(RECT{957, 300, 979, 323}, "Gizmos\\View_Video_On.bmp", front_end::kHoverSound));
  if (CampaignFinished()) {
    // Nothing to go on to or save: the plate that shows the two buttons
    // goes, and the buttons with it (disabled, and not drawn over the
    // page as if they were there but could not be used).
    GetGadget(kPlate)->Hide();
    for (int32_t button : {kNextBattle, kSaveGame}) {
      GetGadget(button)->Disable();
      GetGadget(button)->Hide();
    }
  }
}

bool DebriefingScreen::HandleInput(float seconds) {
  // One choice at a time: until it is carried out or taken back, further input is ignored, and so
  // is input during a fade.
  if (IsFading() || choice != -1) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  // Relies on the five buttons having consecutive numbers, 12 to 16. The loop stops at the first
  // click, so two clicks in one frame cannot overwrite each other.
  for (int32_t i = kNextBattle; i <= kOutcomeVideo && choice == -1; ++i) {
    if (!front_end::Clicked(*this, i)) continue;
    if (i == kNextBattle) {
      // Pressing the button does not set bothContinued in a network game: the queued event leads
      // to OnBothPlayersContinue. The delay and the fade are left to RunContinueHandshake, since
      // the wait can last any time.
      if (!CampaignFinished() && Net_Session) {
        Net_Session->Enqueue(new TQ_Net::EventContinueOp(Net_Session->phase, Net_Session->dueTurn, LocalSlot()));
      }
      // Against the computer nobody else has to agree.
      if (!NetworkGame()) bothContinued = true;
      choice = i;
    } else if (i == kSaveGame) {
      choice = i;
      // No fade and no delay: the save pop-up opens on top of the page, which stays on the stack.
      switchDelay = 0.0f;
    } else {
      choice = i;
      switchDelay = kLeaveDelay;
      StartFade(true, kFadeSeconds);
    }
  }
  return result;
}

void DebriefingScreen::OnBothPlayersContinue() { bothContinued = true; }

void DebriefingScreen::OnOtherPlayerLeft() {
  switchDelay = kPeerLeftDelay;
  StartFade(true, kFadeSeconds);
  // CarryOutChoice looks at this flag in its default case, so it takes effect while choice is -1.
  // That is why a waiting next battle is reset to -1 below.
  peerLeft = true;
  // A next battle still waiting for the other player would wait forever:
  // the departure takes its place (a choice already under way goes on).
  if (choice == kNextBattle && !continueStarted) {
    choice = -1;
    if (waitBoxShown) MessageBoxScreen::CloseIfOpen();
    waitBoxShown = false;
  }
}

// The next battle waits for both players; true while it still waits.
bool DebriefingScreen::RunContinueHandshake() {
  // Called each frame while the next battle is pending. In a network game the first call opens the
  // waiting box, later calls find it open and keep waiting, and once bothContinued is set the box
  // is closed and the fade begins. A game against the computer goes straight to the fade.
  if (NetworkGame()) {
    if (bothContinued) {
      if (waitBoxShown) MessageBoxScreen::CloseIfOpen();
      waitBoxShown = false;
    } else if (!MessageBoxScreen::IsOpen()) {
      // Cancelling the wait runs the same hook as the other player's departure.
      void (*onCancel)() = [] { GetNetScreenHooks().otherPlayerLeft(); };
      MessageBoxScreen::Show(LoadResourceString(kTextWaitingForOther), MessageBoxScreen::kStyleCancel, nullptr,
                             onCancel);
      waitBoxShown = true;
      return true;
    }
  }
  // An open message box also holds the change back, even when both players have agreed.
  if (!bothContinued || MessageBoxScreen::IsOpen()) return true;
  switchDelay = kLeaveDelay;
  StartFade(true, kFadeSeconds);
  // Keeps Update from entering the handshake again, which would restart the delay and the fade
  // every frame.
  continueStarted = true;
  return false;
}

void DebriefingScreen::Update(float seconds) {
  // Read before the base Update, which may change firstFrame. The first frame's time is not taken
  // off the delay.
  const bool firstAfterPush = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  // Returning here keeps the countdown still while waiting, so the full 0.45 seconds run from the
  // moment both agreed.
  if (choice == kNextBattle && !CampaignFinished() && !continueStarted && RunContinueHandshake()) return;
  if (!firstAfterPush) switchDelay -= seconds;
  if (switchDelay > 0.0f || !TheScreenStack) return;
  // With the delay used up and no choice made, this runs every frame and does nothing unless the
  // other player has left.
  CarryOutChoice();
}

void DebriefingScreen::CarryOutChoice() {
  switch (choice) {
    case kNextBattle:
      if (CampaignFinished()) {
        // Nothing to go on to: the choice lapses.
        choice = -1;
        return;
      }
      // The save comes before EndBattle, while the battle's state still stands.
      SaveGame();
      TheScreenStack->PopAll();
      if (GetCurrentScenario()) EndBattle();
      TheScreenStack->Push(&TheStrategicScreen);
      return;
    case kSaveGame:
      // Taken back at once, so the page accepts input again when the pop-up has closed.
      choice = -1;
      if (CampaignFinished() || !AI_Options) return;
      TheSavePopupScreen.saveName = AI_Options->SaveName;
      TheSavePopupScreen.onConfirm = &DebriefingScreen::SaveGameCallback;
      TheScreenStack->Push(&TheSavePopupScreen);
      return;
    case kSoldierDetail:
      // EndBattle is not called here or for the video: on the way back BuildPage counts the losses
      // again from the current scenario, and without one they would all show 0.
      TheScreenStack->PopAll();
      TheScreenStack->Push(&TheSoldierDetailScreen);
      return;
    case kMainMenu:
      LeaveToMainMenu();
      return;
    case kOutcomeVideo:
      TheScreenStack->PopAll();
      TheScreenStack->Push(&TheVictoryVideoScreen);
      return;
    default:
      if (!peerLeft) return;
      peerLeft = false;
      TheScreenStack->PopAll();
      TheScreenStack->Push(&TheMultiplayerScreen);
      return;
  }
}

void DebriefingScreen::LeaveToMainMenu() {
  if (!CampaignFinished()) SaveGame();
  // The slot and both names are read before CreatePlayers sets the players up anew, and the names
  // are put back at the end. With two slots, 1 - local is the other player.
  const int32_t local = LocalSlot();
  const String localName = ThePlayerManager ? ThePlayerManager->NameOfPlayer(local) : String();
  const String otherName = ThePlayerManager ? ThePlayerManager->NameOfPlayer(1 - local) : String();
  TheScreenStack->PopAll();
  if (GetCurrentScenario()) EndBattle();
  if (!NetworkGame()) {
    TheScreenStack->Push(&TheMainMenuScreen);
    return;
  }
  // Beyond this point ThePlayerManager is not null, since NetworkGame has just tested it.
  ThePlayerManager->InitDebugLog();
  ThePlayerManager->CreatePlayers();
  if (Net_Session) Net_Session->RequestPhase(TQ_Net::kPhaseLobby);
  // Slot 0 hosts; a player in slot 1 becomes the host as well when no session is active any more.
  const bool host = local == 0 || !dp_is_session_active();
  if (host) {
    ThePlayerManager->SetupHost();
  } else {
    ThePlayerManager->SetupClient();
  }
  // Both players meet again in their lobbies, the link kept.
  TheScreenStack->Push(host ? static_cast<GameWindowClass*>(&TheMPHostScreen)
                            : static_cast<GameWindowClass*>(&TheMPJoinScreen));
  if (Net_Session) Net_Session->Enqueue(new TQ_Net::EventPlayerReadyAgain(TQ_Net::kPhaseLobby, -1, local));
  ThePlayerManager->SetPlayerName(local, localName);
  ThePlayerManager->SetPlayerName(1 - local, otherName);
  InstallCampaign(nullptr);
}

bool DebriefingScreen::SaveGame() { return BK_GameSystem::SaveGame(); }

void DebriefingScreen::SaveGameCallback() {
  // Both names are copied before saving, so whatever SaveGameAs does to the options' name, the
  // pop-up gets the earlier one back.
  const String typed = TheSavePopupScreen.saveName;
  const String kept = AI_Options ? AI_Options->SaveName : String();
  BK_GameSystem::SaveGameAs(typed);
  // The pop-up opens with the automatic save's name next time.
  TheSavePopupScreen.saveName = kept;
}

void DebriefingScreen::Render() {
  GameWindowClass::Render();
  // Drawn last, so that the fade covers the page and its controls.
  RenderFade();
}

void DebriefingScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
  font.Release();
}
