// The battle panel as the owner of the player's selection: every click on a
// monitor, on a unit in the world or a box drawn there changes
// PlayerSelection here, and the monitors, the selector frames, the caption
// and the orders menu follow.
#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/InGamePanel.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Gadget.h"
#include "world/CameraControllerClass.h"

using unitmonitors::kGroupSlots;

namespace {

// These are DirectInput key codes; the right-hand key has the left one's code with the high bit
// set, 29 + 128 = 157.
constexpr int32_t kKeyLeftCtrl = 29;
constexpr int32_t kKeyRightCtrl = 157;
// Values that TheCamera.GetControlStateType() is compared with: 1 goes with a followed group, 2
// with a followed soldier.
constexpr int32_t kCameraThirdPerson = 1;
constexpr int32_t kCameraFirstPerson = 2;

bool CtrlDown() { return battleui::KeyDown(kKeyLeftCtrl) || battleui::KeyDown(kKeyRightCtrl); }

// The orders menu is up and the mouse is on it: the click is the menu's.
bool MenuTakesMouse() { return OrdersMenu::IsShown() && OrdersMenu::IsMouseOver(); }

// Drops an order that is being placed, so that it does not live on into the selection the click
// makes. The controller can be null, and nothing is cleared while no mode is active.
void LeaveOrderModeOnSelection() {
  if (TheOrderEntryController && TheOrderEntryController->IsModeActive()) TheOrderEntryController->ClearMode();
}

// The orders menu beside (x, y), pushed unless it is shown already.
void ShowOrdersMenuAt(int32_t x, int32_t y) {
  // A menu that is already open still moves to the new place; only the push is skipped, so the
  // stack does not get the same screen twice.
  OrdersMenu::MoveTo(x, y);
  if (!OrdersMenu::IsShown() && TheScreenStack) TheScreenStack->Push(&TheOrdersMenu);
}

}  // namespace

// Both calls work from the current group in PlayerSelection, so the selection must be changed
// before this is called.
void InGamePanel::CurrentGroupChanged() {
  UpdateGroupCaption();
  FillSoldierMonitors();
}

// Plain clicks replace the selection with the slot's group, Ctrl clicks toggle it. The group
// becomes current only if it is still selected afterwards.
void InGamePanel::ClickGroupMonitor(int32_t slot) {
  InGamePanel& panel = TheInGamePanel;
  LeaveOrderModeOnSelection();
  const int32_t group = panel.GroupOfSlot(slot);
  // Kept from before the change: the comparison further down decides whether the caption and the
  // soldier monitors have to be refilled.
  const int32_t before = PlayerSelection.GetCurrentGroupIndex();
  const bool ctrl = CtrlDown();
  // A second click on the one selected group: its orders, and the camera.
  if (PlayerSelection.GetCount() == 1 && before == group && !ctrl) {
    // The menu comes first because FollowCurrentGroup refuses while the pop-up option is on and
    // the menu is not shown.
    OpenOrdersMenuAtMouse();
    FollowCurrentGroup();
    return;
  }
  if (ctrl) {
    ToggleSlotGroup(slot);
  } else {
    PlayerSelection.Clear();
    AddSlotGroupToSelection(slot);
  }
  if (MenuTakesMouse()) return;
  // A Ctrl click may just have removed this group; it must not become the current one then.
  if (group >= 0 && PlayerSelection.Contains(group)) PlayerSelection.SetCurrentGroup(group);
  if (PlayerSelection.GetCurrentGroupIndex() != before) {
    panel.CurrentGroupChanged();
    PlaceSoldierFrame();
  }
  OpenOrdersMenuAtMouse();
}

// The first click makes the soldier current, a second one on the same soldier opens the orders and
// sends the camera. The selected groups stay as they are, so only the frame has to move.
void InGamePanel::ClickSoldierMonitor(int32_t slot) {
  const int32_t s = TheInGamePanel.SoldierOfSlot(slot);
  if (!battleui::BattleSoldier(s)) return;
  if (s == PlayerSelection.GetCurrentSoldierIndex()) {
    OpenOrdersMenuAtMouse();
    FollowCurrentSoldier();
    return;
  }
  if (MenuTakesMouse()) return;
  PlayerSelection.SetCurrentSoldier(s);
  PlaceSoldierFrame();
  OpenOrdersMenuAtMouse();
}

void InGamePanel::SelectSoldier(int32_t soldierIndex) {
  const soldier* unit = battleui::BattleSoldier(soldierIndex);
  if (!unit) return;
  // A vehicle is selected through the next soldier of its group; the last
  // one of the list has none and selects nothing.
  if (unit->is_vehicle_unit()) unit = unit->next_in_group;
  if (!unit) return;
  const int32_t s = unit->index;
  // This shortcut needs the soldier's group to be the only one selected. With several selected, a
  // click on the current soldier goes on and narrows the selection to his group.
  if (PlayerSelection.GetCount() == 1 && s == PlayerSelection.GetCurrentSoldierIndex()) {
    if (!MenuTakesMouse()) OpenOrdersMenuAtMouse();
    return;
  }
  if (MenuTakesMouse()) return;
  const int32_t group = unit->group;
  const int32_t before = PlayerSelection.GetCurrentGroupIndex();
  if (CtrlDown()) {
    ToggleGroup(group);
  } else {
    PlayerSelection.Clear();
    AddGroupToSelection(group);
  }
  // False when Ctrl has just taken the group out; its soldier must not become current then.
  if (PlayerSelection.Contains(group)) {
    PlayerSelection.SetCurrentGroup(group);
    PlayerSelection.SetCurrentSoldier(s);
  }
  // The monitors are refilled before the frame is placed, because PlaceSoldierFrame looks for the
  // soldier among the slots and would otherwise search those of the former group.
  if (PlayerSelection.GetCurrentGroupIndex() != before) TheInGamePanel.CurrentGroupChanged();
  PlaceSoldierFrame();
  OpenOrdersMenuAtMouse();
}

void InGamePanel::SelectClickedUnit(const TQ_AI::SelectList& groups) {
  if (groups.GetCount() == 0) return;
  const int32_t before = PlayerSelection.GetCurrentGroupIndex();
  if (CtrlDown()) {
    PlayerSelection.AddAll(groups);
  } else {
    PlayerSelection = groups;
  }
  if (PlayerSelection.GetCurrentGroupIndex() != before) TheInGamePanel.CurrentGroupChanged();
  // AddAll and the assignment go past AddGroupToSelection, which refreshes the selector frames
  // itself, so it is done here.
  ShowSelectors();
  PlaceSoldierFrame();
  OpenOrdersMenuAtMouse();
}

// All highlighters are hidden before the lookup, so a group without a monitor leaves none showing.
void InGamePanel::HighlightGroup(int32_t group) {
  InGamePanel& panel = TheInGamePanel;
  for (GroupSlot& slot : panel.groupSlots_) {
    if (TQ_UI::Gadget* highlighter = unitmonitors::PartOf(slot.highlighter)) highlighter->Hide();
  }
  const int32_t slot = panel.SlotOfGroup(group);
  if (slot < 0) return;
  if (TQ_UI::Gadget* highlighter = unitmonitors::PartOf(panel.groupSlots_[slot].highlighter)) highlighter->Show();
}

void InGamePanel::AddGroupToSelection(int32_t group) {
  // Only a group of the battle's table can be selected.
  if (!IsUnitIndex(group)) return;
  PlayerSelection.Add(group);
  ShowSelectors();
}

void InGamePanel::RemoveGroupFromSelection(int32_t group) {
  if (!PlayerSelection.Contains(group)) return;
  PlayerSelection.Remove(group);
  ShowSelectors();
}

// With groups 3 and 5 selected, toggling 3 leaves 5; toggling 5 after that changes nothing.
void InGamePanel::ToggleGroup(int32_t group) {
  if (!PlayerSelection.Contains(group)) {
    AddGroupToSelection(group);
  } else if (PlayerSelection.GetCount() > 1) {
    // The last selected group stays.
    RemoveGroupFromSelection(group);
  }
}

void InGamePanel::AddSlotGroupToSelection(int32_t slot) {
  const int32_t group = TheInGamePanel.GroupOfSlot(slot);
  if (group >= 0) AddGroupToSelection(group);
}

void InGamePanel::ToggleSlotGroup(int32_t slot) {
  const int32_t group = TheInGamePanel.GroupOfSlot(slot);
  if (group >= 0) ToggleGroup(group);
}

void InGamePanel::ShowSelectors() {
  InGamePanel& panel = TheInGamePanel;
  for (int32_t slot = 0; slot < kGroupSlots; ++slot) {
    TQ_UI::Gadget* selector = unitmonitors::PartOf(panel.groupSlots_[slot].selector);
    // Filled slots are expected to stand together from slot 0, so the first one without a selector
    // ends the loop.
    if (!selector) break;
    selector->Hide();
  }
  for (int32_t n = 0; n < PlayerSelection.GetCount(); ++n) {
    const int32_t slot = panel.SlotOfGroup(PlayerSelection.GetNth(n));
    // A selected group need not have a monitor; it stays selected without a frame.
    if (slot < 0) continue;
    if (TQ_UI::Gadget* selector = unitmonitors::PartOf(panel.groupSlots_[slot].selector)) selector->Show();
  }
}

void InGamePanel::UpdateGroupCaption() {
  InGamePanel& panel = TheInGamePanel;
  const full_group* group = PlayerSelection.GetCurrentGroup();
  panel.groupTypeName = group ? group->get_type_name() : String();
  panel.groupSecondName = group ? group->get_second_name() : String();
}

// When the current soldier has no slot, the frame keeps the rectangle it had.
void InGamePanel::PlaceSoldierFrame() {
  InGamePanel& panel = TheInGamePanel;
  auto* frame = static_cast<TQ_Util::Bitmap*>(panel.selectionFrame.Get());
  const int32_t slot = panel.SlotOfSoldier(PlayerSelection.GetCurrentSoldierIndex());
  if (!frame || slot < 0) return;
  const POINT origin = unitmonitors::SoldierSlotOrigin(slot);
  // The frame reaches two pixels beyond the slot's origin on the left and top: origin (300, 650)
  // gives 298, 648, 409, 697, a frame of 111 x 49.
  frame->SetPositionRect(RECT{origin.x - 2, origin.y - 2, origin.x + 109, origin.y + 47});
}

bool InGamePanel::OpenOrdersMenuAtMouse() {
  const soldier* current = PlayerSelection.GetCurrentSoldier();
  if (!current || !current->is_able() || !GetBattleScreenOptionHooks().ordersMenuPopUp()) return false;
  ShowOrdersMenuAt(battleui::MouseX(), battleui::MouseY());
  return true;
}

// Returns false without touching the camera when it already follows this group, when the group is
// not in action, or when the pop-up option is on but the menu did not open.
bool InGamePanel::FollowCurrentGroup() {
  const full_group* group = PlayerSelection.GetCurrentGroup();
  if (TheCamera.GetControlStateType() == kCameraThirdPerson &&
      TheCamera.GetFollowedGroup() == PlayerSelection.GetCurrentGroupIndex()) {
    return false;
  }
  if (!group || group->state != kGroupInAction) return false;
  if (GetBattleScreenOptionHooks().ordersMenuPopUp() && !OrdersMenu::IsShown()) return false;
  TheCamera.FollowGroup(group->own_index, false);
  return true;
}

// The same steps as FollowCurrentGroup, with the first-person state and the soldier's own ability
// in place of the group's state.
bool InGamePanel::FollowCurrentSoldier() {
  const soldier* current = PlayerSelection.GetCurrentSoldier();
  if (TheCamera.GetControlStateType() == kCameraFirstPerson &&
      TheCamera.GetFollowedSoldier() == PlayerSelection.GetCurrentSoldierIndex()) {
    return false;
  }
  if (!current || !current->is_able()) return false;
  if (GetBattleScreenOptionHooks().ordersMenuPopUp() && !OrdersMenu::IsShown()) return false;
  TheCamera.FollowSoldier(current->index, false);
  return true;
}
