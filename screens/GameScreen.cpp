/*
 * Lets the player pick a battle, operation or campaign and set the rules it is played under. The
 * options object holds the settings: click handlers write to it and RefreshControls copies it back
 * to the gadgets, while the chosen campaign follows the selected row through LoadSelectedScenario.
 * Load must set IsClient before it creates controls, and the controls must exist before a refresh.
 * Back, Next and Map View merely raise a flag and start a fade; Update counts the delay down and
 * LeaveNow then swaps screens. In a network game the client's settings are locked and the host's
 * Next sends them over.
 */
#include "screens/GameScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/BattleStart.h"
#include "battle/scenario.h"
#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/ScenarioFiles.h"
#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/DirectInputClass.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/KeyboardState.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"
#include "screens/ChosenCampaign.h"
#include "screens/MPHostScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MapScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"
#include "screens/SessionSettings.h"
#include "screens/StrategicScreen.h"

// Worked out in Load from the list's height and font; drawing, paging, clicks and the arrow keys
// all scroll by it, so it must be set before any of them runs.
int32_t VisibleRows = 0;
GameScreen TheGameScreen;

namespace {

constexpr const char* kPlus = "Gizmos\\Plus_Down.bmp";
constexpr const char* kMinus = "Gizmos\\Minus_Down.bmp";
constexpr const char* kGreenCheck = "Gizmos\\Green_Check_1.bmp";
constexpr const char* kOnButton = "Gizmos\\On_Button.bmp";
// The string-table texts of the three battles of the list.
constexpr uint32_t kScenarioNameIds[3] = {71, 72, 120};
constexpr uint32_t kCorruptScenarioText = 18;
// Scales the text and, through RowPitch, the distance between rows, so drawing and hit-testing
// change together.
constexpr float kBattleListScale = 0.6f;
constexpr float kLeaveSeconds = 0.5f;
// Values of GameKind. 0 is a single battle and is the case left over wherever these two are
// tested; the mission strip's pictures follow the same order.
constexpr int32_t kOperationKind = 1;
constexpr int32_t kCampaignKind = 2;

// Gives callers an object even when AI_Options is null. The fallback is static, so references to
// it stay valid and changes last between calls, but Unload does not save it.
TQ_AI::AIOptionsC& Options() {
  static TQ_AI::AIOptionsC fallback;
  return AI_Options ? *AI_Options : fallback;
}

bool InNetworkGame() { return ThePlayerManager && ThePlayerManager->IsNetworkGame(); }

// The local player's slot: 1 on a network client, else 0.
int32_t LocalPlayerSlot() { return ThePlayerManager && ThePlayerManager->IsNetworkClient() ? 1 : 0; }

// A client whose network link is up: the link is active and this machine
// has no server of its own.
bool LinkedClient() {
  return Net_Session && Net_Session->transport.isSessionActive() && !Net_Session->transport.isServer();
}

// Accepts a null control, so callers can pass GetGadget's result straight in.
void SetLocked(TQ_UI::Gadget* control, bool locked) {
  if (!control) return;
  if (locked) {
    control->Disable();
  } else {
    control->Enable();
  }
}

void SetEnabled(TQ_UI::Gadget* control, bool on) { SetLocked(control, !on); }

// The field starts disabled, a plain display. RefreshControls later enables the delay fields when
// the screen is not locked, which is what makes them open to typing.
TQ_UI::TextEdit* NumberText(const RECT& rect, int32_t value, float scale, int32_t maxLength) {
  front_end::TextFieldLook look;
  look.scale = scale;
  look.maxLength = maxLength;
  look.alignment = 1;
  look.enabled = false;
  return front_end::MakeTextField(rect, String(value), look);
}

// Points at the stored delay in milliseconds. Callers divide by 1000 for display, dropping any
// fraction: 1500 shows as 1. An index other than artillery or air falls through to naval.
uint32_t* DelayOfText(int32_t text) {
  TQ_AI::AIOptionsC& o = Options();
  switch (text) {
    case GameScreen::kArtilleryText:
      return &o.ArtillerySupportDelay;
    case GameScreen::kAirText:
      return &o.AirSupportDelay;
    default:
      return &o.NavalSupportDelay;
  }
}

// Writes go through the options' setters, whereas DelayOfText is used for reading; the two
// switches must map the same indices to the same delays.
void StoreDelay(int32_t text, uint32_t ms) {
  TQ_AI::AIOptionsC& o = Options();
  switch (text) {
    case GameScreen::kArtilleryText:
      o.SetArtillerySupportDelay(ms);
      break;
    case GameScreen::kAirText:
      o.SetAirSupportDelay(ms);
      break;
    default:
      o.SetNavalSupportDelay(ms);
      break;
  }
}

void ShowCorruptScenarioBox() {
  MessageBoxScreen::Show(LoadResourceString(kCorruptScenarioText), MessageBoxScreen::kStyleOk, nullptr, nullptr);
}

}  // namespace

GameScreen::GameScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

// ---- The step rules ----

int32_t GameScreen::DelayStepUp(int32_t s) {
  switch (s) {
    case 10:
      return 30;
    case 30:
      return 60;
    case 60:
      return 120;
    default:
      return 360;
  }
}

// The same ladder downwards. A value that is not on it, such as 45, drops to 10, the bottom step.
int32_t GameScreen::DelayStepDown(int32_t s) {
  switch (s) {
    case 360:
      return 120;
    case 120:
      return 60;
    case 60:
      return 30;
    default:
      return 10;
  }
}

// Steps 15, 30, 45, 60; 45 and anything unlisted give 60, so repeated steps stop at the top.
int32_t GameScreen::AutoPauseStepUp(int32_t s) {
  switch (s) {
    case 15:
      return 30;
    case 30:
      return 45;
    default:
      return 60;
  }
}

int32_t GameScreen::AutoPauseStepDown(int32_t s) {
  switch (s) {
    case 60:
      return 45;
    case 45:
      return 30;
    default:
      return 15;
  }
}

// Turns typed seconds into milliseconds within the options' limits. Entries below 5, including
// negative ones, count as 1 second before the clamp: 3 becomes 1000 ms and 45 becomes 45000 ms,
// each then held between the minimum and maximum. The product is formed in 64 bits so a large
// number cannot overflow before it is clamped.
uint32_t GameScreen::TypedDelayMs(const String& typed) {
  int64_t value = typed.ToInt();
  if (value < 5) value = 1;
  const int64_t ms =
      std::clamp<int64_t>(value * 1000, TQ_AI::AIOptionsC::kMinSupportDelay, TQ_AI::AIOptionsC::kMaxSupportDelay);
  return static_cast<uint32_t>(ms);
}

// Counts the easing options that are off, giving 0 to 4, which is also the index of the meter's
// picture. With only showAllUnits set the result is 3, the 75 picture; with none set it is 4, the
// 100 picture.
int32_t GameScreen::RealismLevel(bool fixedAttributes, bool moraleOff, bool showAllUnits, bool victoryHold) {
  return !fixedAttributes + !moraleOff + !showAllUnits + !victoryHold;
}

// Maps a screen point to the time limit drawn in that quarter of the dial, or -1 outside it. Right
// and bottom edges are excluded, so a point on a shared edge belongs to one quarter: (350, 600)
// gives 0, while (380, 588) gives 3.
int32_t GameScreen::DialQuarterAt(int32_t x, int32_t y) {
  struct Quarter {
    RECT rect;
    int32_t limit;
  };
  static constexpr Quarter kQuarters[4] = {
      {{318, 588, 380, 650}, 0}, {{318, 535, 380, 588}, 1}, {{380, 535, 461, 588}, 2}, {{380, 588, 461, 650}, 3}};
  for (const Quarter& q : kQuarters) {
    if (q.rect.left <= x && x < q.rect.right && q.rect.top <= y && y < q.rect.bottom) return q.limit;
  }
  return -1;
}

// ---- Load ----

void GameScreen::CreateControls() {
  // Initial pictures come from the options, but the side buttons, the realism meter and the locks
  // get their proper state from RefreshControls, which Load calls afterwards.
  const TQ_AI::AIOptionsC& o = Options();
  SetGadget(kAlliedSide, front_end::MakeSwitch({72, 258, 144, 333}, {1, 3}, "Gizmos\\SS_Allies.bmp", false));
  SetGadget(kAxisSide, front_end::MakeSwitch({167, 258, 242, 333}, {1, 3}, "Gizmos\\SS_Axis.bmp", false));
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t left = side == 0 ? 68 : 198;
    std::vector<RECT> items;
    // Three score boxes stacked 23 pixels apart and 20 high: the second spans 375 to 395.
    for (int32_t i = 0; i < 3; ++i) items.push_back(RECT{left, 352 + 23 * i, left + 39, 372 + 23 * i});
    SetGadget(kAlliedScore + side,
              front_end::MakeRadio(items, {1, 3}, "Gizmos\\Blue_Check_1.bmp", o.SideScoreLevel[side]));
  }
  const bool realism[4] = {o.FixedSoldierAttributes, o.MoraleOff, o.ShowAllUnits, o.VictoryLocationHold};
  for (int32_t i = 0; i < 4; ++i) {
    SetGadget(kFixedAttributes + i,
              front_end::MakeSwitch({67, 492 + 23 * i, 106, 512 + 23 * i}, {1, 3}, kGreenCheck, realism[i]));
  }
  SetGadget(kRealismMeter,
            front_end::MakePicture({59, 425, 248, 488},
                                   {"Gizmos\\Realism_0.bmp", "Gizmos\\Realism_25.bmp", "Gizmos\\Realism_50.bmp",
                                    "Gizmos\\Realism_75.bmp", "Gizmos\\Realism_100.bmp"},
                                   0));
  SetGadget(kAccuracyText, NumberText({132, 613, 157, 636}, o.AccuracyLevel, 0.6f, 1));
  SetGadget(kAccuracyUp, front_end::MakeButton({182, 612, 206, 637}, {1}, kPlus));
  SetGadget(kAccuracyDown, front_end::MakeButton({94, 611, 118, 637}, {1}, kMinus));
  const int32_t delayTops[3] = {543, 582, 621};
  for (int32_t d = 0; d < 3; ++d) {
    // Each delay takes three gadget indices in a row: the text, then its plus, then its minus.
    // RefreshControls, ClickDelay and HandleInput rely on this by using text + 1 and text + 2.
    const int32_t text = kArtilleryText + 3 * d;
    const int32_t top = delayTops[d];
    const int32_t seconds = static_cast<int32_t>(*DelayOfText(text) / 1000);
    // Three digits: a typed delay reaches 999 seconds at most.
    SetGadget(text, NumberText({615, top, 666, top + 23}, seconds, 0.5f, 3));
    SetGadget(text + 1, front_end::MakeButton({673, top - 1, 697, top + 24}, {1}, kPlus));
    SetGadget(text + 2, front_end::MakeButton({585, top - 2, 609, top + 24}, {1}, kMinus));
  }
  SetGadget(kBackButton,
            front_end::MakeButton({269, 665, 351, 708}, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, front_end::kHoverSound));
  SetGadget(kNextButton,
            front_end::MakeButton({669, 665, 751, 708}, {1, 2}, "Gizmos\\Next_Button.bmp", 0, front_end::kHoverSound));
  SetGadget(kSpeed, front_end::MakeRadio({{733, 370, 772, 390}, {833, 370, 872, 390}, {931, 370, 970, 390}}, {1, 3},
                                         kGreenCheck, o.GameSpeed));
  // The list gadget has no picture of its own; it just catches clicks over kListRect, and
  // DrawScenarioList paints the names there.
  TQ_UI::Gadget* list = front_end::MakePicture(kListRect, {nullptr}, 0);
  TQ_UI::Button* pageUp = front_end::MakeButton({282, 313, 307, 349}, {1}, "Gizmos\\Scroll_Arrow_Up.bmp");
  TQ_UI::Button* pageDown = front_end::MakeButton({282, 351, 307, 387}, {1}, "Gizmos\\Scroll_Arrow_Down.bmp");
  // A client sees the host's choice, so its list and page buttons are switched off here;
  // RefreshControls does not touch them again.
  if (IsClient) {
    list->Disable();
    pageUp->Disable();
    pageDown->Disable();
  } else {
    list->SetClickSound(String("quickstatic.wav"));
  }
  SetGadget(kList, list);
  SetGadget(kPageUp, pageUp);
  SetGadget(kPageDown, pageDown);
  SetGadget(kAutoPause, front_end::MakeSwitch({914, 226, 967, 242}, {1, 3}, kOnButton, o.AutoPause));
  SetGadget(kAutoPauseText, NumberText({920, 257, 958, 272}, o.AutoPauseSeconds, 0.6f, 1));
  SetGadget(kAutoPauseUp, front_end::MakeButton({972, 257, 996, 282}, {1}, kPlus));
  SetGadget(kAutoPauseDown, front_end::MakeButton({884, 256, 908, 282}, {1}, kMinus));
  SetGadget(kPauseControl, front_end::MakeSwitch({914, 296, 967, 312}, {1, 3}, kOnButton, o.PauseControl));
  TQ_UI::Gadget* dial = front_end::MakePicture(
      {318, 535, 461, 650},
      {"Gizmos\\Timer_15.bmp", "Gizmos\\Timer_30.bmp", "Gizmos\\Timer_45.bmp", "Gizmos\\Timer_Open.bmp"}, o.TimeLimit);
  dial->SetClickSound(String("ClickA.wav"));
  SetGadget(kTimeDial, dial);
  SetGadget(kJumpMap, front_end::MakePicture({791, 449, 971, 629}, {nullptr}, 0));
  SetGadget(kMapViewTab, front_end::MakeButton({713, 403, 743, 563}, {1, 2}, "Gizmos\\Map_View_Tab.bmp"));
  TQ_UI::Gadget* mission = front_end::MakePicture(
      {307, 191, 630, 244},
      {"Gizmos\\Mission_Battle.bmp", "Gizmos\\Mission_Operation.bmp", "Gizmos\\Mission_Campaign.bmp"}, o.GameKind);
  // A click on the strip chooses the kind of game: battle, operation or
  // campaign (a network client's is the host's).
  if (IsClient) mission->Disable();
  mission->SetClickSound(String(front_end::kClickSound));
  SetGadget(kMissionType, mission);
  // Beside it, the switch between the shipped battles and those the
  // scenario editor saved (single battles only; RefreshControls enables it).
  TQ_UI::Switch* saved = front_end::MakeSwitch({630, 191, 701, 244}, {1}, "Gizmos\\Save_1.bmp", o.SavedGame);
  saved->SetClickSound(String(front_end::kClickSound));
  // Stays off until RefreshControls has checked both the lock and the kind of game.
  saved->Disable();
  SetGadget(kSavedGameFlag, saved);
}

// Rebuilds Entries and EntryCount for the current kind and saved flag, so both options must be set
// before the call. It leaves SelectedRow and FirstRow alone; callers reset those themselves.
void GameScreen::FillScenarioList() {
  // Load searches the whole array by name, not just the first EntryCount slots, so names left from
  // a longer list have to go.
  for (String& entry : Entries) entry = String();
  const int32_t kind = Options().GameKind;
  if (kind == kOperationKind || kind == kCampaignKind) {
    // Operations and campaigns: the files their folder holds.
    EntryCount = 0;
    for (const BK_GameSystem::ScenarioFile& file : BK_GameSystem::ListScenarioFiles(kind)) {
      // Entries has kMaxEntries slots; further files in the folder are left out of the list.
      if (EntryCount == kMaxEntries) break;
      Entries[EntryCount++] = file.name;
    }
    return;
  }
  if (Options().SavedGame) {
    // The battles the scenario editor saved.
    EntryCount = 0;
    for (const BK_GameSystem::ScenarioFile& file : BK_GameSystem::ListCustomBattleFiles()) {
      if (EntryCount == kMaxEntries) break;
      Entries[EntryCount++] = file.name;
    }
    return;
  }
  static String names[3];
  static bool read = false;
  // The three names are read from the string table once and copied from then on, whereas the
  // folder lists above are read anew at each call.
  if (!read) {
    for (int32_t i = 0; i < 3; ++i) names[i] = LoadResourceString(kScenarioNameIds[i]);
    read = true;
  }
  for (int32_t i = 0; i < 3; ++i) Entries[i] = names[i];
  EntryCount = 3;
}

// Distance in pixels from one row to the next. A font size of 20 gives 20 * 0.6 * 1.75 = 21; the
// added 0.001 keeps float rounding from cutting that to 20. The minimum of 1 protects the
// divisions by this value in Load and ClickList.
int32_t GameScreen::RowPitch() const {
  const auto* font = static_cast<const TQ_Util::Font2*>(ListFont.Get());
  const int32_t h = font ? font->size() : 20;
  return std::max<int32_t>(1, static_cast<int32_t>(static_cast<float>(h) * kBattleListScale * 1.75f + 0.001f));
}

void GameScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  CurrentScreenId = kScreenId;
  // Returning from a battle can leave its scenario in place; it is ended before a new one is
  // chosen.
  if (GetCurrentScenario()) EndBattle();
  // Players are made afresh for a game on one machine; in a network game the existing ones are
  // kept, as they belong to the session.
  if (ThePlayerManager && !InNetworkGame()) ThePlayerManager->CreatePlayers();
  ListFont.AssignPointer(front_end::DefaultFont(TQ_Util::DefaultFontLargeBold));
  Leaving = NextChosen = BackChosen = MapViewChosen = false;
  LeaveDelay = 0.0f;
  // CreateControls, Locked and the client checks below read this, so it has to be set before the
  // controls are made.
  IsClient = ThePlayerManager && ThePlayerManager->IsNetworkClient();
  TQ_AI::AIOptionsC& o = Options();
  // The mission strip has pictures for 0 to 2 only, so a stored 3 is turned into a single battle.
  if (o.GameKind == 3) o.GameKind = 0;
  SetBitmap(0, "GameScreen\\Scenario_Selection_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  CreateControls();
  o.ExtraName = String();

  SelectedRow = FirstRow = EntryCount = 0;
  const auto* font = static_cast<const TQ_Util::Font2*>(ListFont.Get());
  const float h = static_cast<float>(font ? font->size() : 20);
  // The last row needs just the font's height, not a full pitch, hence subtracting h and adding 1.
  // For a list 200 high with font size 20 and pitch 21 that is 180 / 21 + 1 = 9.57, so 9 rows.
  VisibleRows = static_cast<int32_t>(
      (static_cast<float>(kListRect.bottom - kListRect.top) - h) / static_cast<float>(RowPitch()) + 1.0f);
  FillScenarioList();
  // Puts the selection back on the campaign already chosen, matched by file name without folder or
  // extension. If the list has no such name, row 0 stays selected.
  if (HasChosenCampaign()) {
    const String name = ChosenCampaignFileName().FileName().WithoutExtension();
    for (int32_t i = 0; i < kMaxEntries; ++i) {
      if (Entries[i] != name) continue;
      SelectedRow = i;
      // Scrolls so the selected row becomes the last visible one: with 9 visible rows and row 12
      // selected, FirstRow becomes 4.
      if (SelectedRow >= FirstRow + VisibleRows - 1) FirstRow = std::max(0, SelectedRow - VisibleRows + 1);
      break;
    }
  }
  UpdateNextButtons();
  // A client plays the campaign the host sent: its own list only shows it.
  if (!IsClient) LoadSelectedScenario();
  if (IsClient) {
    const std::string chosen = HasChosenCampaign() ? ChosenCampaignFileName().FileName().GetNarrow() : "none";
    const std::string shown = EntryCount > 0 ? Entries[SelectedRow].GetNarrow() : "none";
    OutputDebugStringA(("GameScreen: the host's battle \"" + chosen + "\", shown as \"" + shown + "\"\n").c_str());
  }
  RefreshControls();
  SetSessionBattleEndTime(BattleEndTimeOfLimit(o.TimeLimit));
  SetSessionTurnLength(TurnLengthOfSpeed(o.GameSpeed));
  StartFade(false, 0.4f);
  if (InNetworkGame()) ThePlayerManager->SetPlayerValue(LocalPlayerSlot(), 0);
  loaded = 1;
}

void GameScreen::Unload() {
  if (!loaded) return;
  GameWindowClass::Unload();
  ListFont.Release();
  // Settings are written out on leaving the screen, and only from the real options object.
  if (AI_Options) SaveOptions(AI_Options);
}

// ---- Selection and refresh ----

void GameScreen::UpdateNextButtons() {
  SetEnabled(GetGadget(kNextButton), EntryCount > 0);
  SetEnabled(GetGadget(kMapViewTab), EntryCount > 0);
}

// Makes the selected row the chosen campaign: folder, entry name and the extension for the current
// kind form the path. An empty list releases the earlier choice, so the map preview disappears at
// the next refresh. Callers follow it with RefreshControls.
void GameScreen::LoadSelectedScenario() {
  if (EntryCount <= 0) {
    ReleaseChosenCampaign();
    return;
  }
  SelectedRow = std::clamp(SelectedRow, 0, EntryCount - 1);
  TQ_AI::AIOptionsC& o = Options();
  o.SaveName = String("default");
  const char* extension = o.GameKind == kOperationKind  ? BK_GameSystem::kOperationExtension
                          : o.GameKind == kCampaignKind ? BK_GameSystem::kCampaignExtension
                                                        : BK_GameSystem::kBattleExtension;
  ChooseCampaign(o.GetScenarioFolder() + Entries[SelectedRow] + String(extension), o.GameKind);
}

// Cycles battle, operation, campaign and back: (2 + 1) % 3 = 0. The list restarts at its top,
// because the old row number means nothing in the new folder.
void GameScreen::ClickMissionType() {
  TQ_AI::AIOptionsC& o = Options();
  o.GameKind = (o.GameKind + 1) % 3;
  // Only single battles come from the editor's folder; an operation or a
  // campaign with the flag set would be taken for a saved one and locked.
  o.SavedGame = false;
  // RefreshControls does not set this switch's picture, so clearing the flag means turning the
  // picture off here too.
  GetGadget(kSavedGameFlag)->SetImageIndex(TQ_UI::Switch::kOff);
  GetGadget(kMissionType)->SetImageIndex(o.GameKind);
  SelectedRow = FirstRow = 0;
  FillScenarioList();
  UpdateNextButtons();
  LoadSelectedScenario();
  RefreshControls();
}

// wasOn is the picture from before the click, so the new flag is its opposite. It must be stored
// before the list is filled, since that picks the source from it.
void GameScreen::ClickSavedBattles(bool wasOn) {
  TQ_AI::AIOptionsC& o = Options();
  o.SavedGame = !wasOn;
  SelectedRow = FirstRow = 0;
  FillScenarioList();
  UpdateNextButtons();
  LoadSelectedScenario();
  RefreshControls();
}

// True when the settings may be looked at but not changed: for a network client, or for a chosen
// operation or campaign carrying the saved flag. Saved single battles stay open to changes.
bool GameScreen::Locked() const {
  const TQ_AI::AIOptionsC& o = Options();
  return IsClient || (o.SavedGame && (o.GameKind == 1 || o.GameKind == 2) && HasChosenCampaign());
}

void GameScreen::SetSides(int32_t side) {
  // The battle draws the fog of war for the process's player side: alone
  // nothing else sets it, and a side chosen here must not be fogged as the
  // other (or as the side of an earlier game over the link).
  PlayerSide = side;
  if (!ThePlayerManager || ThePlayerManager->PlayerCount() < 2) return;
  // The two players hold opposite sides, so setting one fixes the other: a client choosing side 0
  // gives slot 1 side 0 and slot 0 side 1.
  const int32_t local = LocalPlayerSlot();
  ThePlayerManager->SetPlayerSide(local, side);
  ThePlayerManager->SetPlayerSide(1 - local, 1 - side);
}

// The side buttons' gadget indices double as side numbers. The chosen button is disabled, so a
// second click cannot switch it off and leave no side picked.
void GameScreen::ShowSide(int32_t side) {
  for (int32_t button = kAlliedSide; button <= kAxisSide; ++button) {
    TQ_UI::Gadget* control = GetGadget(button);
    if (!control) continue;
    if (button == side) {
      control->SetImageIndex(TQ_UI::Switch::kOn);
      control->Disable();
    } else {
      control->SetImageIndex(TQ_UI::Switch::kOff);
      control->Enable();
    }
  }
}

// Brings every setting gadget in line with the options and the lock. Most gadgets are used without
// a null check, so CreateControls must have run. Handlers that change the selection call it last.
void GameScreen::RefreshControls() {
  const bool lock = Locked();
  TQ_AI::AIOptionsC& o = Options();
  SetSides(o.PlayerSide);
  ShowSide(o.PlayerSide);
  // Has to come after ShowSide, which enables the button of the side not chosen.
  if (lock) {
    GetGadget(kAlliedSide)->Disable();
    GetGadget(kAxisSide)->Disable();
  }
  GetGadget(kAlliedScore)->SetImageIndex(o.SideScoreLevel[0]);
  GetGadget(kAxisScore)->SetImageIndex(o.SideScoreLevel[1]);
  GetGadget(kSpeed)->SetImageIndex(o.GameSpeed);
  for (int32_t radio : {kAlliedScore, kAxisScore, kSpeed}) SetLocked(GetGadget(radio), lock);
  const bool realism[4] = {o.FixedSoldierAttributes, o.MoraleOff, o.ShowAllUnits, o.VictoryLocationHold};
  for (int32_t i = 0; i < 4; ++i) {
    TQ_UI::Gadget* control = GetGadget(kFixedAttributes + i);
    control->SetImageIndex(realism[i] ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff);
    SetLocked(control, lock);
  }
  GetGadget(kRealismMeter)->SetImageIndex(RealismLevel(realism[0], realism[1], realism[2], realism[3]));
  front_end::Control<TQ_UI::TextEdit>(*this, kAccuracyText)->SetText(String(o.AccuracyLevel), true);
  // Accuracy runs from 0 to 9: plus is open up to 8 and minus from 1, so each goes dead at its own
  // end.
  SetEnabled(GetGadget(kAccuracyUp), !lock && o.AccuracyLevel <= 8);
  SetEnabled(GetGadget(kAccuracyDown), !lock && o.AccuracyLevel >= 1);
  for (int32_t text : {kArtilleryText, kAirText, kNavalText}) {
    const int32_t seconds = static_cast<int32_t>(*DelayOfText(text) / 1000);
    front_end::Control<TQ_UI::TextEdit>(*this, text)->SetText(String(seconds), true);
    SetLocked(GetGadget(text), lock);
    // Both buttons stay open for a typed value between or beyond the steps; the arrows lead it
    // back to the ladder.
    SetEnabled(GetGadget(text + 1), !lock && seconds != 360);
    SetEnabled(GetGadget(text + 2), !lock && seconds != 10);
  }
  TQ_UI::Gadget* autoPause = GetGadget(kAutoPause);
  autoPause->SetImageIndex(o.AutoPause ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff);
  SetLocked(autoPause, lock);
  auto* interval = front_end::Control<TQ_UI::TextEdit>(*this, kAutoPauseText);
  interval->SetText(String(o.AutoPauseSeconds), true);
  SetLocked(interval, lock);
  SetEnabled(GetGadget(kAutoPauseUp), !lock && o.AutoPause && o.AutoPauseSeconds != 60);
  SetEnabled(GetGadget(kAutoPauseDown), !lock && o.AutoPause && o.AutoPauseSeconds != 15);
  TQ_UI::Gadget* pauseControl = GetGadget(kPauseControl);
  pauseControl->SetImageIndex(o.PauseControl ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff);
  SetLocked(pauseControl, lock);
  TQ_UI::Gadget* dial = GetGadget(kTimeDial);
  dial->SetImageIndex(o.TimeLimit);
  SetLocked(dial, lock);
  // The switch shows the flag by itself: it toggles its own picture on a click.
  SetEnabled(GetGadget(kSavedGameFlag), !lock && o.GameKind == 0);

  TQ_UI::Gadget* jumpMap = GetGadget(kJumpMap);
  if (HasChosenCampaign()) {
    const String world = ChosenCampaignWorldFile().FileName().WithoutExtension();
    // The preview is found by the world file's bare name: a world called Hill would use
    // JumpMaps\Hill_jump.bmp.
    jumpMap->SetImage(0, String("JumpMaps\\") + world + String("_jump.bmp"), 0);
    jumpMap->Show();
    jumpMap->Enable();
  } else {
    jumpMap->Hide();
    jumpMap->Disable();
  }
  SetSessionBattleEndTime(BattleEndTimeOfLimit(o.TimeLimit));
  SetSessionTurnLength(TurnLengthOfSpeed(o.GameSpeed));
}

// ---- Clicks ----

void GameScreen::ClickDelay(int32_t text, bool up) {
  const int32_t seconds = static_cast<int32_t>(*DelayOfText(text) / 1000);
  TQ_UI::Gadget* upButton = GetGadget(text + 1);
  TQ_UI::Gadget* downButton = GetGadget(text + 2);
  int32_t next = seconds;
  if (up) {
    if (seconds != 360) next = DelayStepUp(seconds);
    if (seconds == 10) downButton->Enable();
    if (next == 360) upButton->Disable();
  } else {
    if (seconds != 10) next = DelayStepDown(seconds);
    if (seconds == 360) upButton->Enable();
    if (next == 10) downButton->Disable();
  }
  StoreDelay(text, static_cast<uint32_t>(next) * 1000);
  front_end::Control<TQ_UI::TextEdit>(*this, text)->SetText(String(next), true);
}

// Works like ClickDelay on the 15 to 60 ladder: from 45, up gives 60 and closes plus; from 60,
// down gives 45 and reopens it.
void GameScreen::ClickAutoPause(bool up) {
  TQ_AI::AIOptionsC& o = Options();
  const int32_t seconds = o.AutoPauseSeconds;
  if (up) {
    if (seconds != 60) o.AutoPauseSeconds = AutoPauseStepUp(seconds);
    if (seconds == 15) GetGadget(kAutoPauseDown)->Enable();
    if (o.AutoPauseSeconds == 60) GetGadget(kAutoPauseUp)->Disable();
  } else {
    if (seconds != 15) o.AutoPauseSeconds = AutoPauseStepDown(seconds);
    if (seconds == 60) GetGadget(kAutoPauseUp)->Enable();
    if (o.AutoPauseSeconds == 15) GetGadget(kAutoPauseDown)->Disable();
  }
  front_end::Control<TQ_UI::TextEdit>(*this, kAutoPauseText)->SetText(String(o.AutoPauseSeconds), true);
}

void GameScreen::ClickList() {
  if (EntryCount <= 0 || !TheDirectInput) return;
  // Uses the same pitch as the drawing, so the row under the cursor is the one hit: with a pitch
  // of 21, a click 50 pixels below the top gives offset 2.
  const int32_t offset = static_cast<int32_t>(
      std::trunc(static_cast<float>(TheDirectInput->cursorY - kListRect.top) / static_cast<float>(RowPitch())));
  const int32_t row = std::clamp(FirstRow + offset, 0, EntryCount - 1);
  // A click below the last name is clamped to that name. Clicking the row already selected is
  // ignored, which spares loading it again.
  if (row < FirstRow || row >= FirstRow + VisibleRows || row == SelectedRow) return;
  SelectedRow = row;
  LoadSelectedScenario();
  RefreshControls();
}

void GameScreen::PageUp() {
  if (FirstRow <= 0) return;
  // Pages overlap by one row: with 9 visible, FirstRow 10 becomes 2, and the old top row is now at
  // the bottom.
  FirstRow = std::max(0, FirstRow - (VisibleRows - 1));
  // The selection must stay on screen, so if the page leaves it behind the new top row is selected
  // and loaded.
  if (SelectedRow > FirstRow + VisibleRows - 1) {
    SelectedRow = FirstRow;
    LoadSelectedScenario();
    RefreshControls();
  }
}

void GameScreen::PageDown() {
  if (FirstRow >= EntryCount - VisibleRows) return;
  // The second limit stops the last page at the end of the list: with 20 entries and 9 visible,
  // FirstRow goes 0, 8, 11.
  FirstRow = std::min(FirstRow + VisibleRows - 1, EntryCount - VisibleRows);
  if (SelectedRow < FirstRow) {
    SelectedRow = FirstRow;
    LoadSelectedScenario();
    RefreshControls();
  }
}

void GameScreen::ClickDial() {
  if (!TheDirectInput) return;
  const int32_t quarter = DialQuarterAt(TheDirectInput->cursorX, TheDirectInput->cursorY);
  TQ_AI::AIOptionsC& o = Options();
  // Points outside the dial and the quarter already set change nothing.
  if (quarter < 0 || quarter == o.TimeLimit) return;
  o.TimeLimit = quarter;
  GetGadget(kTimeDial)->SetImageIndex(quarter);
  SetSessionBattleEndTime(BattleEndTimeOfLimit(quarter));
}

// The delay of 0.5 outlasts the 0.4 given to the fade, so the picture has gone before LeaveNow
// swaps screens. Once Leaving is set, HandleInput ignores further clicks.
void GameScreen::StartLeaving() {
  Leaving = true;
  LeaveDelay = kLeaveSeconds;
  StartFade(true, 0.4f);
}

void GameScreen::ClickNext(bool mapView) {
  // A campaign that fails the check keeps the player here: no flag is raised, no fade starts and
  // nothing is sent.
  if (!ChosenCampaignIsValid()) {
    ShowCorruptScenarioBox();
    return;
  }
  (mapView ? MapViewChosen : NextChosen) = true;
  StartLeaving();
  // The host's Next sends the whole set-up, then takes the client along to
  // this screen; the client's own Next sends nothing.
  if (mapView || !InNetworkGame() || LinkedClient() || !Net_Session) return;
  // The set-up is queued ahead of the event that moves the client on, so the order of these two
  // lines matters.
  Net_Session->Enqueue(TQ_Net::ScenarioData::FromOptions());
  Net_Session->Enqueue(new TQ_Net::EventJoinToNextScreen(Net_Session->phase, Net_Session->dueTurn, -1));
}

void GameScreen::ClickBack() {
  BackChosen = true;
  StartLeaving();
  if (InNetworkGame() && Net_Session) {
    // A client leaves the game; the host takes the client back to its lobby.
    const int32_t local = LocalPlayerSlot();
    if (LinkedClient()) {
      Net_Session->Enqueue(new TQ_Net::EventPlayerQuit(0, -1, local));
    } else {
      Net_Session->Enqueue(new TQ_Net::EventScenarioBack(0, -1, local));
    }
  }
  ReleaseChosenCampaign();
}

// Lets the base class handle the input first, then walks through the gadgets and acts on each one
// clicked.
bool GameScreen::HandleInput(float seconds) {
  if (Leaving) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  TQ_AI::AIOptionsC& o = Options();
  for (int32_t i = 0; i < kControlCount; ++i) {
    // Leaving is tested for each gadget because Back, Next or Map View may set it during this very
    // loop; later clicks of the same frame are then dropped.
    if (Leaving || !front_end::Clicked(*this, i)) continue;
    TQ_UI::Gadget* control = GetGadget(i);
    // The image a switch showed before the click (it toggles itself later).
    const bool wasOn = control->imageIndex == TQ_UI::Switch::kOn;
    switch (i) {
      case kAlliedSide:
      case kAxisSide:
        if (ThePlayerManager && ThePlayerManager->LocalSide() == i) break;
        // The gadget index is stored directly as the side, which works because the two side
        // buttons are gadgets 0 and 1.
        o.PlayerSide = i;
        SetSides(i);
        ShowSide(i);
        break;
      case kAlliedScore:
      case kAxisScore:
        // A radio's image index is the item picked, so it is stored as it stands; a switch needs
        // wasOn instead.
        o.SideScoreLevel[i - kAlliedScore] = control->imageIndex;
        break;
      case kFixedAttributes:
      case kMoraleOff:
      case kShowAllUnits:
      case kVictoryHold: {
        // The order must match the gadgets from kFixedAttributes on, since the index difference
        // selects the flag.
        bool* flags[4] = {&o.FixedSoldierAttributes, &o.MoraleOff, &o.ShowAllUnits, &o.VictoryLocationHold};
        *flags[i - kFixedAttributes] = !wasOn;
        GetGadget(kRealismMeter)
            ->SetImageIndex(RealismLevel(o.FixedSoldierAttributes, o.MoraleOff, o.ShowAllUnits, o.VictoryLocationHold));
        break;
      }
      case kAccuracyUp:
      case kAccuracyDown:
        if (IsClient) break;
        if (i == kAccuracyUp && o.AccuracyLevel < 9) ++o.AccuracyLevel;
        if (i == kAccuracyDown && o.AccuracyLevel > 0) --o.AccuracyLevel;
        o.AccuracyLevel = std::clamp(o.AccuracyLevel, 0, 9);
        front_end::Control<TQ_UI::TextEdit>(*this, kAccuracyText)->SetText(String(o.AccuracyLevel), true);
        break;
      case kArtilleryText + 1:
      case kAirText + 1:
      case kNavalText + 1:
        if (!IsClient) ClickDelay(i - 1, true);
        break;
      case kArtilleryText + 2:
      case kAirText + 2:
      case kNavalText + 2:
        if (!IsClient) ClickDelay(i - 2, false);
        break;
      case kBackButton:
        ClickBack();
        break;
      case kNextButton:
        ClickNext(false);
        break;
      case kSpeed:
        if (IsClient) break;
        o.GameSpeed = control->imageIndex;
        SetSessionTurnLength(TurnLengthOfSpeed(o.GameSpeed));
        break;
      case kList:
        ClickList();
        break;
      case kPageUp:
        PageUp();
        break;
      case kPageDown:
        PageDown();
        break;
      case kAutoPause:
        if (IsClient) break;
        o.AutoPause = !wasOn;
        // Repeats by hand the rule from RefreshControls: the interval's arrows work only while
        // auto-pause is on and the interval is not at that end.
        SetEnabled(GetGadget(kAutoPauseUp), o.AutoPause && o.AutoPauseSeconds < 60);
        SetEnabled(GetGadget(kAutoPauseDown), o.AutoPause && o.AutoPauseSeconds > 15);
        break;
      case kAutoPauseUp:
      case kAutoPauseDown:
        if (!IsClient) ClickAutoPause(i == kAutoPauseUp);
        break;
      case kPauseControl:
        o.PauseControl = !wasOn;
        break;
      case kTimeDial:
        ClickDial();
        break;
      case kMapViewTab:
        ClickNext(true);
        break;
      case kMissionType:
        // RefreshControls does not disable the mission strip when the screen is locked, so the
        // lock is checked at the click.
        if (!Locked()) ClickMissionType();
        break;
      case kSavedGameFlag:
        if (!Locked() && o.GameKind == 0) ClickSavedBattles(wasOn);
        break;
      default:
        break;
    }
  }
  return result;
}

// Reads just the field that has the focus and is enabled, so delays nobody is typing are not
// rewritten from their rounded display. The text keeps the typed number even when the stored delay
// is clamped, so typing 45 can pass through 4 undisturbed; a refresh shows the stored value.
void GameScreen::ReadTypedDelays() {
  for (int32_t text : {kArtilleryText, kAirText, kNavalText}) {
    auto* field = front_end::Control<TQ_UI::TextEdit>(*this, text);
    if (!field || focus.Get() != field || !field->enabled) continue;
    const int32_t value = field->GetText().ToInt();
    // Replaces text that is not spelled as its own number, such as one with leading zeros.
    if (field->GetText() != String(value)) field->SetText(String(value), true);
    StoreDelay(text, TypedDelayMs(field->GetText()));
  }
}

// After the typed delays, the up and down keys move the selection by one row and scroll it into
// view. A move loads the new scenario and returns true; otherwise the base class's result is
// passed on.
bool GameScreen::HandleText(float seconds) {
  const bool result = GameWindowClass::HandleText(seconds);
  ReadTypedDelays();
  // A client keeps the battle the host chose.
  if (Leaving || IsClient || !TheInput) return result;
  const KeyboardState* keyboard = TheInput->GetKeyboardState();
  if (!keyboard) return result;
  bool moved = false;
  if (keyboard->WasPressed(front_end::kKeyUp) && SelectedRow > 0) {
    --SelectedRow;
    if (SelectedRow < FirstRow) FirstRow = SelectedRow;
    moved = true;
  } else if (keyboard->WasPressed(front_end::kKeyDown) && SelectedRow < EntryCount - 1) {
    ++SelectedRow;
    // Moving down with 9 visible rows, row 8 still leaves FirstRow at 0 and row 9 makes it 1.
    if (SelectedRow >= FirstRow + VisibleRows - 1) FirstRow = std::max(0, SelectedRow - VisibleRows + 1);
    moved = true;
  }
  if (!moved) return result;
  LoadSelectedScenario();
  RefreshControls();
  return true;
}

// ---- Drawing and leaving ----

void GameScreen::DrawScenarioList() {
  auto* font = static_cast<TQ_Util::Font2*>(ListFont.Get());
  if (!font) return;
  const int32_t rows = std::min(EntryCount, VisibleRows);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t row = FirstRow + i;
    if (row >= kMaxEntries) continue;
    font->colour = row == SelectedRow ? 0xFF680000u : 0xFF000000u;
    font->DrawText(Entries[row], kListRect.left, kListRect.top + i * RowPitch(), kBattleListScale, kBattleListScale, 8);
  }
}

void GameScreen::Render() {
  GameWindowClass::Render();
  DrawScenarioList();
  // Drawn last so the fade covers the list as well as the gadgets.
  RenderFade();
}

// Starts the same delayed exit as StartLeaving. If Back, Next or Map View was already chosen,
// LeaveNow tests those flags first and that choice decides the next screen.
void GameScreen::OnOtherPlayerLeft() {
  LeaveDelay = kLeaveSeconds;
  StartFade(true, 0.4f);
  OtherPlayerLeft = true;
  Leaving = true;
}

// Empties the stack, then pushes the screen that matches the flag raised earlier, testing Back,
// Next, Map View and the lost player in that order.
void GameScreen::LeaveNow() {
  TheScreenStack->PopAll();
  if (BackChosen) {
    // In a two-player game the host returns to its lobby, ready to move on
    // again; the client starts over on the set-up screen.
    GameWindowClass* back = &TheMainMenuScreen;
    if (InNetworkGame() && IsClient) {
      back = &TheMultiplayerScreen;
    } else if (InNetworkGame()) {
      TheMPHostScreen.SetClientReady();
      back = &TheMPHostScreen;
    }
    TheScreenStack->Push(back);
  } else if (NextChosen) {
    // The player manager's side is copied into the options, so the next screen finds the side
    // actually held there.
    if (ThePlayerManager && AI_Options) AI_Options->PlayerSide = ThePlayerManager->LocalSide();
    TheScreenStack->Push(&TheStrategicScreen);
  } else if (MapViewChosen) {
    // The battle's ground without its units; a world that does not load
    // leaves nothing to view: the selection again, with the refusal.
    if (!LoadBattleWorldForMap()) {
      OutputDebugStringA("GameScreen - the battle's world did not load for the map view\n");
      TheScreenStack->Push(this);
      ShowCorruptScenarioBox();
      return;
    }
    RunSettingsConsoleLines();
    TheScreenStack->Push(&TheMapScreen);
  } else if (OtherPlayerLeft) {
    OtherPlayerLeft = false;
    TheScreenStack->Push(&TheMultiplayerScreen);
  }
}

void GameScreen::Update(float seconds) {
  // Read before the base Update, which may change firstFrame.
  const bool firstAfterPush = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  if (!Leaving) return;
  // The first frame after a push does not count towards the delay, so a long one cannot use it up.
  if (!firstAfterPush) LeaveDelay -= seconds;
  // Kept as the last step, because LeaveNow empties the stack this screen is on.
  if (LeaveDelay <= 0.0f && TheScreenStack) LeaveNow();
}
