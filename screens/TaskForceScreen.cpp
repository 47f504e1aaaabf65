/*
 * Runs the screen on which players spend points on groups for the coming battle, and then leads on
 * to that battle or back. Load fills the lists from the player manager and builds the controls,
 * HandleInput turns clicks into purchases, side changes, Back or Next, and Update carries out what
 * follows, one stage per call. Flags shared by these methods drive the sequence: nextPressed and
 * bothTaskForcesIn lead to loadNow, loadNow to the battlefield, dataLoaded to the fade out, and
 * the end of switchDelay to LeaveNow. In a local game ClickNext sets both conditions itself, while
 * in a network game the other machine's messages supply them.
 */
#include "screens/TaskForceScreen.h"

#include <algorithm>
#include <string>

#include "battle/BattleStart.h"
#include "battle/GroupTable.h"
#include "battle/scenario_file.h"
#include "battleui/InGameScreen.h"
#include "core/String.h"
#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "gamesystem/Campaign.h"
#include "interface/Audio.h"
#include "interface/ConsoleCommands.h"
#include "interface/CurrentScreenId.h"
#include "interface/DirectInputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "opponent/CPlayerManager.h"
#include "opponent/TaskForceData.h"
#include "platform/win32/Debug.h"
#include "screens/BasicTrainingScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"
#include "screens/StrategicScreen.h"

TaskForceScreen TheTaskForceScreen;

namespace {

constexpr uint32_t kWaitingText = 57;
constexpr uint32_t kLoadingText = 58;
constexpr float kTaskForceFadeSeconds = 0.4f;
// Longer than the fade, so the picture has gone dark before LeaveNow changes the screen.
constexpr float kTaskForceLeaveSeconds = 0.5f;
constexpr int32_t kTrainingGameKind = 3;
constexpr float kListScale = 0.38f;
constexpr float kPointsScale = 0.5f;
constexpr float kInfoScale = 0.3f;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr int32_t kLinear = TQ_Util::Font2DrawLinear;
constexpr int32_t kRightLinear = TQ_Util::Font2DrawRight | TQ_Util::Font2DrawLinear;

// The columns of the two lists: the name, the cost, the count and (offered
// only) the free groups.
struct ListColumns {
  int32_t name;
  // The cost, count and extra positions are right edges, because those texts are drawn
  // right-aligned; the name starts at its position.
  int32_t cost;
  int32_t count;
  int32_t extra;  // 0: no column
};
constexpr ListColumns kOfferedColumns{361, 546, 576, 606};
constexpr ListColumns kChosenColumns{686, 866, 901, 0};

// The flags by nationality: 0 US, 1 British, 2 Canadian, 3 French, 4 German.
constexpr int32_t kNations = 5;

void DrawListRows(TQ_Util::Font2& font, const BKAI::GroupList& list, int32_t firstRow, const ListColumns& columns) {
  // The end is the smaller of the list's length and one page past the first row, so a short last
  // page draws only the entries it has.
  const int32_t end = std::min(list.Count(), firstRow + TaskForceScreen::kListRows);
  for (int32_t i = std::max(firstRow, 0); i < end; ++i) {
    const BKAI::GroupList::Entry* entry = list.GetEntry(i);
    // Rows are placed relative to the first one shown: with firstRow 2, entry 2 is drawn at
    // kListTop and entry 3 one row height lower. EntryAtCursor works with the same top and row
    // height, so the two must change together.
    const int32_t y = TaskForceScreen::kListTop + TaskForceScreen::kRowHeight * (i - firstRow);
    font.DrawText(GetGroupTypeName(entry->type), columns.name, y, kListScale, kListScale, kLinear);
    font.DrawText(String(BKAI::GroupList::ValueOfType(entry->type)), columns.cost, y, kListScale, kListScale,
                  kRightLinear);
    font.DrawText(String(entry->count), columns.count, y, kListScale, kListScale, kRightLinear);
    // Free groups appear in brackets, such as "(2)", only in a list with that column and only when
    // there are some.
    if (columns.extra > 0 && entry->extra > 0) {
      font.DrawText(String("(") + String(entry->extra) + String(")"), columns.extra, y, kListScale, kListScale,
                    kRightLinear);
    }
  }
}

// The field starts empty and disabled. ShowGroupInfo fills it later.
TQ_UI::TextEdit* InfoField(const RECT& rect, int32_t alignment) {
  front_end::TextFieldLook look;
  look.font = TQ_Util::DefaultFontLargeBold;
  look.scale = kInfoScale;
  look.alignment = alignment;
  look.enabled = false;
  return front_end::MakeTextField(rect, String(), look);
}

}  // namespace

TaskForceScreen::TaskForceScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

void TaskForceScreen::Load() {
  // A second call while loaded must not reset the flags or reload the lists, which would throw
  // away the choices made so far.
  if (loaded) return;
  GameWindowClass::Load();
  CurrentScreenId = kScreenId;
  if (Net_Session && Net_Session->phase != TQ_Net::kPhaseLobby) Net_Session->RequestPhase(TQ_Net::kPhaseLobby);
  listFont.AssignPointer(front_end::DefaultFont(TQ_Util::DefaultFontLargeBold));
  pointsFont.AssignPointer(front_end::DefaultFont(TQ_Util::DefaultFontLargeBold));
  nextPressed = loadNow = dataLoaded = false;
  // Both choices of an exchange the screen was left in are not this one's.
  bothTaskForcesIn = peerChoiceRefused = false;
  // This delay runs out while the player is still choosing. That is harmless, because LeaveNow
  // does nothing until a choice is made or the other player has left.
  switchDelay = 1.0f;
  choice = kNoChoice;
  SetBitmap(0, "TaskForce\\Task_Force_Selection_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  // Set before the controls and the information panel are built, since both depend on the player
  // shown.
  shownPlayer = LocalSlot();
  BuildControls(ThePlayerManager ? ThePlayerManager->SideOfPlayer(shownPlayer) : 0);
  LoadLists(SkippedSlot());
  // A choice that came early is taken only now, after peerChoiceRefused was reset above, so that a
  // refusal is not lost. LoadLists has skipped this slot in a network game, so nothing overwrites
  // the choice.
  if (peerChoicePending) {
    peerChoicePending = false;
    TakePeerChoice(pendingOffered, pendingChosen, pendingPoints);
  }
  ShowFirstGroupInfo();
  UpdateNextButton();
  StartFade(false, kTaskForceFadeSeconds);
  // Set last: until then SetPlayerTaskForce puts an incoming choice aside instead of checking it.
  loaded = 1;
}

void TaskForceScreen::BuildControls(int32_t side) {
  using front_end::kHoverSound;
  using front_end::MakeButton;
  const char* sidePictures[2] = {"Gizmos\\SS_Allies.bmp", "Gizmos\\SS_Axis.bmp"};
  const RECT sideRects[2] = {{72, 258, 144, 333}, {167, 258, 242, 333}};
  const bool network = NetworkGame();
  for (int32_t s = 0; s < 2; ++s) {
    TQ_UI::Switch* sideSwitch = front_end::MakeSwitch(sideRects[s], {1, 3}, sidePictures[s], s == side);
    // The switch of the side shown is disabled, as there is nothing to change to. In a network
    // game both are, which keeps ShowSide from being reached by a click.
    if (s == side || network) sideSwitch->Disable();
    // Over the network only the player's own side can be shown.
    if (network) sideSwitch->SetClickSound(String());
    // The Axis switch must have the id right after the Allied one, here and in ShowSide, because
    // both count up from kAlliedSide.
    SetGadget(kAlliedSide + s, sideSwitch);
  }
  SetGadget(kRevert, MakeButton({127, 391, 185, 422}, {1}, "Gizmos\\Revert_Button.bmp"));
  SetGadget(kBack, MakeButton({269, 665, 351, 708}, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, kHoverSound));
  TQ_UI::Button* next = MakeButton({669, 665, 751, 708}, {1, 2}, "Gizmos\\Next_Button.bmp", 0, kHoverSound);
  next->SetImage(TQ_UI::Button::kImageDisabled, String("Gizmos\\Next_Disabled.bmp"), 0);
  SetGadget(kNext, next);
  // This picture has no image of its own. It marks the area where clicks count as list clicks,
  // while DrawLists draws the rows over it.
  SetGadget(kOfferedList, front_end::MakePicture({361, kListTop, 603, kListBottom}, {nullptr}, 0));
  SetGadget(kOfferedUp, MakeButton({324, 187, 345, 222}, {1}, "Gizmos\\Scroll_Arrow_Up_2.bmp"));
  SetGadget(kOfferedDown, MakeButton({324, 222, 345, 257}, {1}, "Gizmos\\Scroll_Arrow_Down_2.bmp"));
  SetGadget(kChosenList, front_end::MakePicture({686, kListTop, 928, kListBottom}, {nullptr}, 0));
  SetGadget(kChosenUp, MakeButton({649, 187, 670, 222}, {1}, "Gizmos\\Scroll_Arrow_Up_2.bmp"));
  SetGadget(kChosenDown, MakeButton({649, 222, 670, 257}, {1}, "Gizmos\\Scroll_Arrow_Down_2.bmp"));
  SetGadget(kInfoUp, MakeButton({25, 491, 50, 527}, {1}, "Gizmos\\Scroll_Arrow_Up.bmp"));
  SetGadget(kInfoDown, MakeButton({25, 529, 50, 565}, {1}, "Gizmos\\Scroll_Arrow_Down.bmp"));
  SetGadget(kSecondName, InfoField({111, 455, 230, 465}, 0));
  SetGadget(kNumber, InfoField({122, 466, 135, 476}, 1));
  SetGadget(kDescription, InfoField({75, 482, 232, 620}, 0));
  // The pictures must stay in the order of the nationality numbers, because ShowGroupInfo uses the
  // number directly as the image index.
  SetGadget(kFlag,
            front_end::MakePicture({196, 457, 228, 476},
                                   {"Gizmos\\US_Flag.bmp", "Gizmos\\British_Flag.bmp", "Gizmos\\Canadien_Flag.bmp",
                                    "Gizmos\\French_Flag.bmp", "Gizmos\\German_Flag.bmp"},
                                   0));
}

void TaskForceScreen::Unload() {
  if (!loaded) return;
  GameWindowClass::Unload();
  listFont.Release();
  pointsFont.Release();
  // The next visit starts both lists at the top, as they may then be shorter.
  offeredScroll = chosenScroll = 0;
}

// ---- The information panel and the sides ----

void TaskForceScreen::ShowGroupInfo(int32_t type) {
  auto* secondName = front_end::Control<TQ_UI::TextEdit>(*this, kSecondName);
  auto* number = front_end::Control<TQ_UI::TextEdit>(*this, kNumber);
  auto* description = front_end::Control<TQ_UI::TextEdit>(*this, kDescription);
  TQ_UI::Gadget* flag = GetGadget(kFlag);
  // The panel is updated as a whole or not at all, so a missing control cannot leave it showing
  // two different groups.
  if (!secondName || !number || !description || !flag) return;
  // ShowFirstGroupInfo passes -1 to clear the panel. A type outside the group table is handled the
  // same way and never indexes the rows.
  if (type < 0 || !IsGroupTableRow(type)) {
    secondName->SetText(String(), true);
    number->SetText(String(), true);
    description->SetText(String(), true);
    description->SetFirstLine(0);
    flag->Hide();
    return;
  }
  const group_facts& row = Group_data_base->rows[type];
  const int32_t nation = row.words[kGroupNationality];
  if (nation >= 0 && nation < kNations) flag->SetImageIndex(nation);
  flag->Show();
  secondName->SetText(GetGroupSecondName(type), true);
  number->SetText(String(row.words[kGroupId]), true);
  description->SetText(GetGroupDescription(type), true);
  // A new description starts at its first line, whatever the scroll position of the one before.
  description->SetFirstLine(0);
}

// The first chosen group is preferred, then the first offered one. With both lists empty the panel
// is cleared.
void TaskForceScreen::ShowFirstGroupInfo() {
  if (shownPlayer < 0 || shownPlayer >= kSlots) {
    ShowGroupInfo(-1);
  } else if (!chosen[shownPlayer].IsEmpty()) {
    ShowGroupInfo(chosen[shownPlayer].GetEntry(0)->type);
  } else if (!offered[shownPlayer].IsEmpty()) {
    ShowGroupInfo(offered[shownPlayer].GetEntry(0)->type);
  } else {
    ShowGroupInfo(-1);
  }
}

void TaskForceScreen::ShowSide(int32_t side) {
  if (!ThePlayerManager || ThePlayerManager->SideOfPlayer(shownPlayer) == side) return;
  const int32_t player = ThePlayerManager->PlayerOfSide(side);
  if (player < 0 || player >= kSlots) return;
  shownPlayer = player;
  for (int32_t s = 0; s < 2; ++s) {
    TQ_UI::Gadget* sideSwitch = GetGadget(kAlliedSide + s);
    if (!sideSwitch) continue;
    // The switch is enabled first and disabled again if it belongs to the side now shown, so
    // exactly the other side remains clickable.
    sideSwitch->Enable();
    sideSwitch->SetImageIndex(s == side ? TQ_UI::Switch::kOn : TQ_UI::Switch::kOff);
    if (s == side) sideSwitch->Disable();
  }
  // The positions belonged to the other player's lists and could lie beyond the end of these.
  offeredScroll = chosenScroll = 0;
  ShowFirstGroupInfo();
}

// ---- Input ----

bool TaskForceScreen::HandleInput(float seconds) {
  // Once Back is chosen or the battle is about to open, further clicks are ignored, so they cannot
  // alter the choice during the fade.
  if (IsFading() || choice != kNoChoice) return false;
  GameWindowClass::HandleInput(seconds);
  if (front_end::Clicked(*this, kAlliedSide)) ShowSide(0);
  if (front_end::Clicked(*this, kAxisSide)) ShowSide(1);
  if (front_end::Clicked(*this, kRevert)) {
    // Revert takes the lists and points from the player manager again. Purchases change only this
    // screen's copies until StoreLists, so this undoes all of them at once.
    LoadLists(SkippedSlot());
    UpdateNextButton();
  }
  if (front_end::Clicked(*this, kBack)) {
    choice = kChoiceBack;
    // The screen does not change here. Update counts this delay down while the fade runs, and
    // LeaveNow then acts on the choice.
    switchDelay = kTaskForceLeaveSeconds;
    StartFade(true, kTaskForceFadeSeconds);
  }
  if (front_end::Clicked(*this, kNext)) ClickNext();
  HandleListClicks();
  return false;
}

void TaskForceScreen::ClickNext() {
  nextPressed = true;
  // Without another machine there is nothing to wait for. Although dataLoaded is set at once,
  // Update tests it last, so the loading box and the battlefield still come first.
  if (!NetworkGame()) {
    bothTaskForcesIn = true;
    dataLoaded = true;
    return;
  }
  MessageBoxScreen::Show(LoadResourceString(kWaitingText), MessageBoxScreen::kStyleNone, nullptr, nullptr);
  const int32_t slot = LocalSlot();
  // The other machine gets both lists and the points, not only the chosen groups, because its
  // check compares all three with what this player held. The last argument is true when the client
  // is sending.
  if (Net_Session)
    Net_Session->Enqueue(new TQ_Net::TaskForceData(offered[slot], chosen[slot], points[slot], slot == 1));
}

void TaskForceScreen::HandleListClicks() {
  const int32_t mouseY = TheDirectInput ? TheDirectInput->cursorY : 0;
  const bool shown = shownPlayer >= 0 && shownPlayer < kSlots;
  // Without a valid slot the counts are 0, so the arrays are not indexed with a bad player.
  const int32_t offeredCount = shown ? offered[shownPlayer].Count() : 0;
  const int32_t chosenCount = shown ? chosen[shownPlayer].Count() : 0;
  if (TQ_UI::Gadget* list = GetGadget(kOfferedList)) {
    const int32_t entry = EntryAtCursor(mouseY, offeredScroll, offeredCount);
    if (list->clicked) {
      // BuyEntry checks the entry's range itself. The right click below reads the entry directly
      // and so has to test for a click beside the rows.
      BuyEntry(entry);
    } else if (list->rightClicked && entry >= 0) {
      ShowGroupInfo(offered[shownPlayer].GetEntry(entry)->type);
    }
  }
  if (front_end::Clicked(*this, kOfferedUp)) PageUp(false);
  if (front_end::Clicked(*this, kOfferedDown)) PageDown(false);
  if (TQ_UI::Gadget* list = GetGadget(kChosenList)) {
    const int32_t entry = EntryAtCursor(mouseY, chosenScroll, chosenCount);
    if (list->clicked) {
      GiveBackEntry(entry);
    } else if (list->rightClicked && entry >= 0) {
      ShowGroupInfo(chosen[shownPlayer].GetEntry(entry)->type);
    }
  }
  if (front_end::Clicked(*this, kChosenUp)) PageUp(true);
  if (front_end::Clicked(*this, kChosenDown)) PageDown(true);
  if (auto* description = front_end::Control<TQ_UI::TextEdit>(*this, kDescription)) {
    const int32_t first = description->GetFirstLine();
    if (front_end::Clicked(*this, kInfoUp) && first > 0) description->SetFirstLine(first - 1);
    // Scrolling stops when the last line is in view: with 10 lines and 6 visible, the first line
    // goes no further than 4.
    if (front_end::Clicked(*this, kInfoDown) &&
        first < description->GetLineCount() - description->GetVisibleLineCount()) {
      description->SetFirstLine(first + 1);
    }
  }
}

// ---- The sequence after Next ----

void TaskForceScreen::OnPeerTaskForceReceived() {
  // The flag tells how the last check in TakePeerChoice ended, so the lists must have been handed
  // over before this is called.
  if (!peerChoiceRefused) bothTaskForcesIn = true;
}

// Update acts on this only after any waiting load has been dealt with, so a faster machine cannot
// make this one skip its own loading.
void TaskForceScreen::OnPeerDataLoaded() { dataLoaded = true; }

// A choice from the departed player is dropped and the screen fades out as it does for Back. The
// choice member stays unset, which lets LeaveNow reach its peerLeft branch.
void TaskForceScreen::OnOtherPlayerLeft() {
  peerChoicePending = false;
  switchDelay = kTaskForceLeaveSeconds;
  StartFade(true, kTaskForceFadeSeconds);
  peerLeft = true;
}

// The lists go to the player manager before the battle starts. Pings are off from here until
// Update handles dataLoaded, or until the failure branch turns them on again.
void TaskForceScreen::LoadBattlefield() {
  StoreLists();
  if (Net_Session) Net_Session->pingEnabled = false;
  if (!StartBattle()) {
    // No battle is played on a battlefield that did not load: the loading
    // box goes and the choices stay on the screen.
    OutputDebugStringA("TaskForceScreen - the battlefield did not load; the battle does not begin\n");
    TheMessageBoxScreen.RequestClose();
    // In a local game ClickNext has already set this flag. Left set, it would make the next Update
    // open the battle although nothing was loaded.
    dataLoaded = false;
    if (Net_Session) Net_Session->pingEnabled = true;
    return;
  }
  if (Net_Session) {
    TQ_Net::Session& session = *Net_Session;
    session.Enqueue(new TQ_Net::EventDataLoaded(session.phase, session.dueTurn, LocalSlot()));
  }
  // The count is limited to the range from 0 to kConsoleLines before it is used to index the
  // lines, so a bad count in the scenario data cannot run past them.
  const int32_t lines = std::clamp(scenario_file::console_line_count, 0, scenario_file::kConsoleLines);
  for (int32_t i = 0; i < lines; ++i) ExecuteConsoleCommand(scenario_file::console_lines[i].GetNarrow());
}

// Which battle loads, with how many groups a side: what a maintainer looks
// for first when a battle began otherwise than the player chose.
void TaskForceScreen::LogChosenForces() {
  std::string line = "TaskForceScreen - the task forces are chosen; the battlefield loads: ";
  const BK_GameSystem::Campaign* campaign = CurrentCampaign();
  line += campaign ? campaign->GetCurrentBattleFileName().GetNarrow() : "no battle";
  // The manager is tested in the loop condition, so without one the line simply ends after the
  // battle's name.
  for (int32_t i = 0; ThePlayerManager && i < ThePlayerManager->PlayerCount(); ++i) {
    line += ", side " + std::to_string(ThePlayerManager->SideOfPlayer(i)) + " " +
            std::to_string(ThePlayerManager->ForceListOfPlayer(i).TotalGroups()) + " groups";
  }
  OutputDebugStringA((line + "\n").c_str());
}

void TaskForceScreen::Update(float seconds) {
  GameWindowClass::Update(seconds);
  update_music();
  // The branches exclude one another, so each call performs one stage. In a local game the first
  // call after Next shows the loading box, the second loads the battlefield and the third starts
  // the fade.
  if (nextPressed && bothTaskForcesIn) {
    LogChosenForces();
    MessageBoxScreen::CloseIfOpen();
    MessageBoxScreen::Show(LoadResourceString(kLoadingText), MessageBoxScreen::kStyleNone, nullptr, nullptr);
    nextPressed = false;
    bothTaskForcesIn = false;
    // Loading waits for the next call so that the box can be drawn first; StartBattle runs within
    // a single Update, and nothing is drawn until it returns.
    loadNow = true;
  } else if (loadNow) {
    LoadBattlefield();
    loadNow = false;
  } else if (dataLoaded) {
    TheMessageBoxScreen.RequestClose();
    choice = kChoiceBattle;
    switchDelay = kTaskForceLeaveSeconds;
    StartFade(true, kTaskForceFadeSeconds);
    dataLoaded = false;
    if (Net_Session) Net_Session->pingEnabled = true;
  } else {
    // The delay runs only when no stage is waiting. From 0.5 seconds, with frames of 0.1, it takes
    // about five calls to run out.
    switchDelay -= seconds;
    if (switchDelay <= 0.0f) LeaveNow();
  }
}

// Update calls this every frame once the delay has run out, so it must do nothing while no reason
// to leave exists. A choice already made comes before the other player's departure.
void TaskForceScreen::LeaveNow() {
  if (!TheScreenStack) return;
  if (choice == kChoiceBack) {
    TheScreenStack->PopAll();
    // Without AI_Options the game does not count as training, and Back leads to the strategic
    // screen.
    const bool training = AI_Options && AI_Options->GameKind == kTrainingGameKind;
    // The two screens have different types, so both addresses are cast to the common base for the
    // conditional expression to compile.
    TheScreenStack->Push(training ? static_cast<GameWindowClass*>(&TheBasicTrainingScreen)
                                  : static_cast<GameWindowClass*>(&TheStrategicScreen));
  } else if (choice == kChoiceBattle) {
    TheScreenStack->PopAll();
    if (Net_Session) Net_Session->RequestPhase(TQ_Net::kPhaseDeployment);
    TheScreenStack->Push(&TheInGameScreen);
  } else if (peerLeft) {
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMultiplayerScreen);
    // The screen object is global and outlives the visit. A flag left set would send the next
    // visit to the multiplayer screen as soon as its delay ran out.
    peerLeft = false;
  }
}

// ---- Drawing ----

void TaskForceScreen::DrawLists() {
  auto* font = static_cast<TQ_Util::Font2*>(listFont.Get());
  // The lists are indexed with the player shown, so nothing is drawn without a valid slot or a
  // font.
  if (!font || shownPlayer < 0 || shownPlayer >= kSlots) return;
  font->colour = kBlack;
  DrawListRows(*font, offered[shownPlayer], offeredScroll, kOfferedColumns);
  DrawListRows(*font, chosen[shownPlayer], chosenScroll, kChosenColumns);
}

void TaskForceScreen::Render() {
  GameWindowClass::Render();
  DrawLists();
  auto* font = static_cast<TQ_Util::Font2*>(pointsFont.Get());
  if (font && shownPlayer >= 0 && shownPlayer < kSlots) {
    font->colour = kBlack;
    // The text is right-aligned, so the number ends at 225 and grows to the left as it gains
    // digits.
    font->DrawText(String(points[shownPlayer]), 225, 345, kPointsScale, kPointsScale, kRightLinear);
  }
  // The fade is drawn last so that it also covers the rows and the points, which are not gadgets
  // of the base class.
  RenderFade();
}
