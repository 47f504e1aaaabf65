// The scenario editor: its controls, input and pending choices.
#include "screens/EditorScreen.h"

#include <algorithm>

#include "battle/GroupTable.h"
#include "core/UtilityLayer.h"
#include "interface/Audio.h"
#include "interface/Button.h"
#include "interface/DirectInputClass.h"
#include "interface/Font2.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Radio.h"
#include "interface/Switch.h"
#include "interface/TextEdit.h"
#include "opponent/CMapManager.h"
#include "screens/BriefingTextScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/SavePopupScreen.h"
#include "screens/ScreenControls.h"

EditorScreen TheEditorScreen;

namespace {

constexpr const char* kScrollUp = "Gizmos\\Scroll_Arrow_Up_2.bmp";
constexpr const char* kScrollDown = "Gizmos\\Scroll_Arrow_Down_2.bmp";
constexpr const char* kSmallButton = "Gizmos\\Editor_But_1.bmp";
constexpr const char* kWideButton = "Gizmos\\Editor_Save.bmp";
// The pictures of the placement-mode switches 15-23.
constexpr const char* kModePictures[EditorScreen::kPlacementModes] = {
    "Gizmos\\VL_A1.bmp", "Gizmos\\VL_A2.bmp", "Gizmos\\VL_X1.bmp", "Gizmos\\VL_X2.bmp", "Gizmos\\VL_N1.bmp",
    "Gizmos\\VL_N2.bmp", "Gizmos\\VL_A1.bmp", "Gizmos\\VL_X1.bmp", "Gizmos\\VL_N1.bmp"};
// The gap between 729 and 837 splits the row into a group of six switches and a group of three.
constexpr int32_t kModeSwitchX[EditorScreen::kPlacementModes] = {534, 573, 612, 651, 690, 729, 837, 876, 915};
constexpr const char* kVictoryIconFiles[6] = {"Gizmos\\Allied_VL_Major.bmp",  "Gizmos\\Allied_VL_Minor.bmp",
                                              "Gizmos\\Axis_VL_Major.bmp",    "Gizmos\\Axis_VL_Minor.bmp",
                                              "Gizmos\\Neutral_VL_Major.bmp", "Gizmos\\Neutral_VL_Minor.bmp"};
// The weather radio's items from top to bottom: weather 0, 2, 3, 1, 5, 4.
constexpr int32_t kWeatherItemOrder[6] = {0, 2, 3, 1, 5, 4};
// List tops.
constexpr int32_t kAvailableTop = 99;
// These tops serve twice: BuildControls places the click areas with them, and the click handlers
// turn a mouse position into a row with them. Both must use the same value, or clicks would pick
// the wrong row.
constexpr int32_t kReserveTop = 315;
constexpr int32_t kGroupTop = 547;
constexpr int32_t kFileTop = 637;
// The string-table texts of the save checks.
constexpr uint32_t kFirstMessageText = 15;

// A plain control the screen reads clicks from.
TQ_UI::Gadget* MakeArea(const RECT& rect) {
  // The area has no picture of its own; it gives the list or the map a click sound and the click
  // flags that HandleInput reads.
  auto* area = new TQ_UI::Gadget();
  area->SetRect(rect);
  area->SetClickSound(String(front_end::kClickSound));
  return area;
}

}  // namespace

EditorScreen::EditorScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

EditorScreen::~EditorScreen() = default;

TQ_Util::Font2* EditorScreen::Font() const { return static_cast<TQ_Util::Font2*>(ListFont.Get()); }

// Builds the controls from the current state: Category, Side and battle.weather must hold their
// values before the call. The control numbers are computed from a first number plus an offset in
// several places, so their order in the class matters here and in HandleClick.
void EditorScreen::BuildControls() {
  using front_end::MakeButton;
  using front_end::MakeSwitch;
  SetGadget(kCategoryRadio, front_end::MakeRadio({{30, 22, 48, 41}, {145, 22, 163, 41}, {260, 22, 278, 41}}, {1, 3},
                                                 "Gizmos\\Editor_But_2.bmp", Category[0]));
  const int32_t listTops[3] = {kAvailableTop, kReserveTop, kGroupTop};
  const int32_t arrowTops[3] = {52, 270, 501};
  for (int32_t list = 0; list < 3; ++list) {
    // Each list owns three consecutive control numbers: up arrow, down arrow, rows. The reserve,
    // list 1, therefore starts at kAvailableUp + 3 and has its rows at kAvailableUp + 5.
    const int32_t up = kAvailableUp + 3 * list;
    const int32_t y = arrowTops[list];
    SetGadget(up, MakeButton(RECT{21, y, 42, y + 35}, {1}, kScrollUp));
    SetGadget(up + 1, MakeButton(RECT{21, y + 35, 42, y + 70}, {1}, kScrollDown));
    SetGadget(up + 2, MakeArea(RECT{55, listTops[list], 302, listTops[list] + 147}));
  }
  SetGadget(kAlliedSwitch, MakeSwitch(RECT{394, 55, 439, 79}, {1}, "Gizmos\\Allied_Select.bmp", Side == 0));
  SetGadget(kAxisSwitch, MakeSwitch(RECT{394, 101, 439, 125}, {1}, "Gizmos\\Axis_Select.bmp", Side == 1));
  std::vector<RECT> supplyItems;
  for (int32_t i = 0; i < 3; ++i) supplyItems.push_back(RECT{340, 500 + 25 * i, 384, 521 + 25 * i});
  // Starts on item 0; Load calls SyncSupplyRadio afterwards.
  SetGadget(kSupplyRadio, front_end::MakeRadio(supplyItems, {1, 3}, kSmallButton, 0));
  std::vector<RECT> weatherItems(6);
  // Rows are placed by screen position but stored under their weather number. Row 1 holds weather
  // 2, so weatherItems[2] gets y 645 to 666. The radio's item index is then the weather itself,
  // and HandleClick can store it without a conversion.
  for (int32_t row = 0; row < 6; ++row)
    weatherItems[kWeatherItemOrder[row]] = RECT{339, 623 + 22 * row, 383, 644 + 22 * row};
  SetGadget(kWeatherRadio, front_end::MakeRadio(weatherItems, {1, 3}, kSmallButton, battle.weather));

  SetGadget(kBriefingButton, MakeButton(RECT{962, 32, 1006, 53}, {1}, kSmallButton));
  // Starts disabled, as do the file list, its arrows and the save button: the page is built before
  // a battle is open.
  GetGadget(kBriefingButton)->Disable();
  for (int32_t mode = 0; mode < kPlacementModes; ++mode) {
    const int32_t x = kModeSwitchX[mode];
    SetGadget(kFirstModeSwitch + mode, MakeSwitch(RECT{x, 20, x + 33, 49}, {1}, kModePictures[mode], false));
  }
  for (int32_t k = 0; k < BK_GameSystem::kSupportKinds; ++k) {
    const int32_t y = 188 + 29 * k;
    // Two controls for each kind, plus on the even offset and minus on the odd one; HandleClick
    // decodes the same pattern.
    SetGadget(kFirstSupportButton + 2 * k, MakeButton(RECT{357, y, 374, y + 17}, {1}, "Gizmos\\Editor_Plus.bmp"));
    SetGadget(kFirstSupportButton + 2 * k + 1, MakeButton(RECT{335, y, 352, y + 17}, {1}, "Gizmos\\Editor_Minus.bmp"));
    GetGadget(kFirstSupportButton + 2 * k + 1)->Disable();
  }
  SetGadget(kFileList, MakeArea(RECT{477, kFileTop, 856, 750}));
  SetGadget(kFileUp, MakeButton(RECT{864, 626, 889, 652}, {1}, "Gizmos\\Editor_Arrow_Up.bmp"));
  SetGadget(kFileDown, MakeButton(RECT{864, 655, 889, 681}, {1}, "Gizmos\\Editor_Arrow_Down.bmp"));
  for (int32_t index :
       {static_cast<int32_t>(kFileList), static_cast<int32_t>(kFileUp), static_cast<int32_t>(kFileDown)}) {
    GetGadget(index)->Disable();
  }
  // Listed from the bottom of the page upwards. The pictures overlap a little: the second ends at
  // 701 while the first begins at 699. The separate hit bottoms cut this off (698 for the second),
  // so a click on the shared strip goes to one button.
  const int32_t wideTops[4] = {699, 676, 654, 630};
  const int32_t wideBottoms[4] = {724, 701, 679, 653};
  const int32_t hitBottoms[4] = {723, 698, 675, 653};
  for (int32_t i = 0; i < 4; ++i) {
    TQ_UI::Button* button = MakeButton(RECT{944, wideTops[i], 988, wideBottoms[i]}, {1, 2}, kWideButton);
    button->SetHitRect(RECT{944, wideTops[i], 988, hitBottoms[i]});
    SetGadget(kSaveButton + i, button);
  }
  GetGadget(kSaveButton)->Disable();
  SetGadget(kExitButton, MakeButton(RECT{944, 724, 988, 749}, {1, 2}, "Gizmos\\Editor_Exit.bmp"));
  SetGadget(kMap, MakeArea(RECT{kMapLeft, kMapTop, kMapLeft + kMapPixels - 1, kMapTop + kMapPixels - 1}));

  front_end::TextFieldLook look;
  look.scale = 0.35f;
  look.maxLength = 7;
  look.alignment = 1;
  // Digits alone and at most seven of them, so the largest entry, 9999999, fits the 32-bit number
  // that FollowState converts it to.
  look.allowed = "0123456789";
  SetGadget(kPointsField, front_end::MakeTextField(RECT{101, 728, 167, 744}, String("0"), look));
}

void EditorScreen::Load() {
  if (loaded) return;
  if (TheMapManager) TheMapManager->Init();
  GameWindowClass::Load();
  // Set early, unlike in the other screens, so the rest of the method already runs with the screen
  // marked as loaded.
  loaded = 1;
  if (!loadedOnce_) {
    // The check messages are read once.
    for (uint32_t i = 0; i < 3; ++i) MessageTexts[i] = LoadResourceString(kFirstMessageText + i);
    loadedOnce_ = true;
  }
  // The battle's supply and weather are reset before BuildControls, which gives the weather radio
  // its starting item from them, and before SyncSupplyRadio.
  battle.supplyStatus[0] = battle.supplyStatus[1] = 0;
  battle.weather = 0;
  ListFont.AssignPointer(front_end::DefaultFont(TQ_Util::DefaultFontLarge));
  LeaveDelay = 1.0f;
  PendingChoice = -1;

  SetBitmap(0, "Editor\\Editor_Screen_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(RECT{0, 0, 1024, 768});
  BuildControls();
  // Needs the controls to exist: it sets the switches to the current side and placement mode and
  // enables or disables the support buttons.
  FollowState();
  SyncSupplyRadio();
  WhiteBox.AssignPointer(new TQ_Util::Bitmap(String("Editor\\whitebox.bmp"), 0, String()));
  static_cast<TQ_Util::Bitmap*>(WhiteBox.Get())->SetAlpha(0.5f);
  for (int32_t i = 0; i < 6; ++i) {
    VictoryIcons[i].AssignPointer(new TQ_Util::Bitmap(String(kVictoryIconFiles[i]), 0, String()));
  }

  const int32_t rows = Group_data_base ? Group_data_base->count : 0;
  // Adds to AvailableTypes, which Unload empties; otherwise each visit to the editor would list
  // the types once more. The lists are counted below, after they are filled.
  for (int32_t row = 0; row < rows; ++row) AddAvailableType(row);

  AvailableFirstRow = ReserveFirstRow = GroupFirstRow = FileFirstRow = 0;
  SelectedFileRow = -1;
  battle.worldPath = String();
  MapWidth = MapHeight = 0;
  MapLoaded = false;
  FileListMode = kNoList;
  for (String& text : battle.victoryTexts) text = String();

  RecountLists();
  ClearSupportCounts();
  StartFade(false, 0.4f);
}

void EditorScreen::Unload() {
  if (!loaded) return;
  GameWindowClass::Unload();
  if (TheMapManager) TheMapManager->Shutdown();
  ListFont.Release();
  WhiteBox.Release();
  for (ObjectRef& icon : VictoryIcons) icon.Release();
  // Side, Category and PlacementMode are not assigned here or in Load; BuildControls and
  // FollowState read them back into the controls.
  for (auto& side : AvailableTypes) {
    for (std::vector<int32_t>& types : side) types.clear();
  }
  BK_GameSystem::ClearEditorGroupLists(battle);
  EditorFileNames.clear();
  AvailableFirstRow = ReserveFirstRow = GroupFirstRow = FileFirstRow = 0;
  SelectedFileRow = -1;
  battle.worldPath = String();
  MapWidth = MapHeight = 0;
  MapLoaded = false;
  AvailableCount = ReserveCount = GroupCount = 0;
  FileListMode = kNoList;
}

int32_t EditorScreen::RowAt(int32_t mouseY, int32_t top, int32_t rows, int32_t firstRow, int32_t count) {
  // The callers take a negative result as a click on no entry, and otherwise use it as an index
  // into the whole list, scrolling included.
  return front_end::ListRowAt(mouseY, top, kRowHeight, rows, firstRow, count);
}

void EditorScreen::PageUp(int32_t& firstRow, int32_t rows) { front_end::ListPageUp(firstRow, rows); }

void EditorScreen::PageDown(int32_t& firstRow, int32_t rows, int32_t count) {
  front_end::ListPageDown(firstRow, rows, count);
}

void EditorScreen::SetPointsText() {
  if (auto* field = static_cast<TQ_UI::TextEdit*>(GetGadget(kPointsField))) {
    field->SetText(String(battle.purchasePoints[Side]), true);
  }
}

// Applies one click to the editor's state. Most cases change data and leave the controls to
// FollowState, which HandleInput runs afterwards; leaving and the briefing pop-up are noted in
// PendingChoice for Update to carry out.
void EditorScreen::HandleClick(int32_t index, int32_t mouseX, int32_t mouseY) {
  const int32_t category = Category[0];
  switch (index) {
    case kCategoryRadio: {
      const int32_t item = GetGadget(kCategoryRadio)->imageIndex;
      if (item != Category[0] && item >= 0 && item < BK_GameSystem::kEditorCategories) {
        // The three lists share one category, so the entries change together. Scrolling goes back
        // to the top because the new lists can be shorter than the old first row.
        Category[0] = Category[1] = Category[2] = item;
        AvailableFirstRow = ReserveFirstRow = GroupFirstRow = 0;
        RecountLists();
      }
      return;
    }
    case kAvailableUp:
      PageUp(AvailableFirstRow, kListRows);
      return;
    case kReserveUp:
      PageUp(ReserveFirstRow, kListRows);
      return;
    case kGroupUp:
      PageUp(GroupFirstRow, kListRows);
      return;
    case kAvailableDown:
      PageDown(AvailableFirstRow, kListRows, AvailableCount);
      return;
    case kReserveDown:
      PageDown(ReserveFirstRow, kListRows, ReserveCount);
      return;
    case kGroupDown:
      PageDown(GroupFirstRow, kListRows, GroupCount);
      return;
    case kAvailableList: {
      const int32_t i = RowAt(mouseY, kAvailableTop, kListRows, AvailableFirstRow, AvailableCount);
      // The available list is not used up: clicking a type again adds it to the reserve once more.
      if (i >= 0) battle.reserveLists[Side][category].AddGroup(AvailableTypes[Side][category][static_cast<size_t>(i)]);
      RecountLists();
      return;
    }
    case kReserveList: {
      const int32_t i = RowAt(mouseY, kReserveTop, kListRows, ReserveFirstRow, ReserveCount);
      if (i >= 0) {
        BKAI::GroupList& reserve = battle.reserveLists[Side][category];
        // The type is copied before RemoveGroup, since removing the group can take the entry away.
        // A left click moves one group from the reserve to the battle's groups; a right click on
        // the group list moves it back.
        const int32_t type = reserve.GetEntry(i)->type;
        battle.groupLists[Side][category].AddGroup(type);
        reserve.RemoveGroup(type);
      }
      RecountLists();
      return;
    }
    case kAlliedSwitch:
    case kAxisSwitch: {
      // Relies on the Axis switch having the number after the Allied one, which gives side 0 or 1.
      const int32_t side = index - kAlliedSwitch;
      if (side != Side) {
        Side = side;
        AvailableFirstRow = ReserveFirstRow = GroupFirstRow = 0;
        RecountLists();
        // Must follow the change of Side. While the points field has the focus, FollowState copies
        // its text into the current side's points, so the old text would overwrite the new side's
        // number.
        SetPointsText();
        SyncSupplyRadio();
      }
      return;
    }
    case kSupplyRadio: {
      const int32_t item = GetGadget(kSupplyRadio)->imageIndex;
      if (item >= 0 && item <= 2) battle.supplyStatus[Side] = item;
      return;
    }
    case kWeatherRadio:
      battle.weather = GetGadget(kWeatherRadio)->imageIndex;
      return;
    case kBriefingButton:
      PendingChoice = kChoiceBriefing;
      // No delay and no fade, as the pop-up opens over the editor; leaving below waits 0.5
      // seconds, longer than its 0.4 second fade.
      LeaveDelay = 0.0f;
      return;
    case kFileList:
      FileListClicked(mouseY);
      return;
    case kFileUp:
      PageUp(FileFirstRow, kFileRows);
      return;
    case kFileDown:
      PageDown(FileFirstRow, kFileRows, static_cast<int32_t>(EditorFileNames.size()));
      return;
    case kSaveButton:
      Save();
      return;
    case kShippedButton:
      OpenFileList(kShippedList);
      return;
    case kSavedButton:
      OpenFileList(kSavedList);
      return;
    case kNewButton:
      OpenFileList(kWorldList);
      return;
    case kExitButton:
      PendingChoice = kChoiceLeave;
      LeaveDelay = 0.5f;
      StartFade(true, 0.4f);
      return;
    case kMap:
      if (MapLoaded) PlaceVictoryLocation(mouseX, mouseY);
      return;
    default:
      break;
  }
  if (index >= kFirstModeSwitch && index < kFirstModeSwitch + kPlacementModes) {
    PlacementMode = index - kFirstModeSwitch;
  } else if (index >= kFirstSupportButton && index < kFileList) {
    // Button 24 + 2k adds a mission of kind k, 25 + 2k takes one away.
    const int32_t k = (index - kFirstSupportButton) / 2;
    // Offset 5, for example, gives kind 2 and is odd, so that count goes down by one. The range is
    // not tested here: FollowState disables plus at 9 and minus at 0 after each handled input.
    battle.supportCounts[Side][k] += (index - kFirstSupportButton) % 2 == 0 ? 1 : -1;
  }
}

// Undoes what the left click does: from the reserve a group is dropped, from the battle's groups
// it returns to the reserve. The counts are left to HandleInput, which calls RecountLists
// afterwards.
void EditorScreen::HandleRightClick(int32_t index, int32_t mouseY) {
  const int32_t category = Category[0];
  BKAI::GroupList& reserve = battle.reserveLists[Side][category];
  BKAI::GroupList& groups = battle.groupLists[Side][category];
  if (index == kReserveList) {
    const int32_t i = RowAt(mouseY, kReserveTop, kListRows, ReserveFirstRow, ReserveCount);
    if (i >= 0) reserve.RemoveGroup(reserve.GetEntry(i)->type);
  } else if (index == kGroupList) {
    const int32_t i = RowAt(mouseY, kGroupTop, kListRows, GroupFirstRow, GroupCount);
    if (i >= 0) {
      // Copied first, because the entry may be gone after RemoveGroup.
      const int32_t type = groups.GetEntry(i)->type;
      reserve.AddGroup(type);
      groups.RemoveGroup(type);
    }
  }
}

// The switches show the side and the mode; the support buttons keep each
// count within 0-9; the points field writes the side's points.
void EditorScreen::FollowState() {
  // Makes separate switches act as one choice: the chosen one shows image 1 and is disabled, so a
  // second click cannot turn it off, and the others are enabled again.
  const auto pair = [this](int32_t index, bool on) {
    TQ_UI::Gadget* control = GetGadget(index);
    if (!control) return;
    control->imageIndex = on ? 1 : 0;
    if (on) {
      control->Disable();
    } else {
      control->Enable();
    }
    control->fixedImage = 1;
  };
  pair(kAlliedSwitch, Side == 0);
  pair(kAxisSwitch, Side == 1);
  for (int32_t mode = 0; mode < kPlacementModes; ++mode) pair(kFirstModeSwitch + mode, PlacementMode == mode);
  for (int32_t k = 0; k < BK_GameSystem::kSupportKinds; ++k) {
    const int32_t count = battle.supportCounts[Side][k];
    TQ_UI::Gadget* plus = GetGadget(kFirstSupportButton + 2 * k);
    TQ_UI::Gadget* minus = GetGadget(kFirstSupportButton + 2 * k + 1);
    if (plus) count < 9 ? plus->Enable() : plus->Disable();
    if (minus) count > 0 ? minus->Enable() : minus->Disable();
  }
  auto* field = static_cast<TQ_UI::TextEdit*>(GetGadget(kPointsField));
  // Taken over while the field has the focus, frame by frame, so no confirming key is needed.
  // Writing the number back tidies the text: 007 becomes 7.
  if (field && focus.Get() == field) {
    battle.purchasePoints[Side] = field->GetText().ToInt();
    field->SetText(String(battle.purchasePoints[Side]), false);
  }
}

bool EditorScreen::HandleInput(float seconds) {
  // Nothing is accepted during a fade or while a choice waits for Update, so a second click cannot
  // replace the first.
  if (IsFading() || PendingChoice >= 0) return false;
  // The base class goes first, because the loops below read the click flags of its controls.
  const bool result = GameWindowClass::HandleInput(seconds);
  const int32_t mouseX = TheDirectInput ? TheDirectInput->cursorX : 0;
  const int32_t mouseY = TheDirectInput ? TheDirectInput->cursorY : 0;
  for (int32_t index = 0; index < kControlCount; ++index) {
    TQ_UI::Gadget* control = GetGadget(index);
    if (control && control->clicked) HandleClick(index, mouseX, mouseY);
    // A click may have left the screen or opened the save pop-up.
    if (!loaded) return result;
  }
  bool rightClicked = false;
  for (int32_t index : {static_cast<int32_t>(kReserveList), static_cast<int32_t>(kGroupList)}) {
    TQ_UI::Gadget* control = GetGadget(index);
    if (control && control->rightClicked) {
      HandleRightClick(index, mouseY);
      rightClicked = true;
    }
  }
  if (rightClicked) RecountLists();
  TQ_UI::Gadget* map = GetGadget(kMap);
  // Painting by dragging: with a paint mode chosen, each frame with the left button held over the
  // map paints the square under the mouse. The frame of the click itself is left out, since
  // HandleClick has already passed it to PlaceVictoryLocation.
  if (map && !map->clicked && !map->rightClicked && MapLoaded && map->hover && TheDirectInput &&
      TheDirectInput->IsMouseButtonDown(0) && PlacementMode >= kPaintAllied) {
    PaintSquare(mouseX, mouseY);
  }
  // Last, so the controls show everything this frame's clicks have changed.
  FollowState();
  return result;
}

void EditorScreen::Update(float seconds) {
  // Read before the base Update, which may change firstFrame; the first frame's time does not
  // count against the delay.
  const bool first = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  if (PendingChoice < 0) return;
  if (!first) LeaveDelay -= seconds;
  if (LeaveDelay > 0.0f) return;
  const int32_t choice = PendingChoice;
  // Cleared before the stack changes: HandleInput refuses input while a choice is pending, so the
  // editor would stay blocked after the briefing pop-up closes.
  PendingChoice = -1;
  if (!TheScreenStack) return;
  if (choice == kChoiceBriefing) {
    // Pushed on top, so the editor and its battle stay beneath; leaving instead empties the stack
    // before the main menu goes on.
    TheScreenStack->Push(&TheBriefingTextScreen);
  } else if (choice == kChoiceLeave) {
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMainMenuScreen);
  }
}
