#include "battleui/InGamePanel.h"

#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/full_group.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "battleui/BattleScreenOptions.h"
#include "battleui/BattleUiCommon.h"
#include "battleui/OrderEntryController.h"
#include "battleui/OrdersMenu.h"
#include "interface/InputControllerClass.h"
#include "interface/InterfaceControllerClass.h"
#include "opponent/CPlayerManager.h"

namespace {
bool g_shown = true;
}

// Stand-in until the battle panel is built.
void InGamePanel::Toggle() { g_shown = !g_shown; }
bool InGamePanel::IsShown() { return g_shown; }

void InGamePanel::SelectSoldier(int32_t soldierIndex) {
  PlayerSelection.Clear();
  const scenario* battle = GetCurrentScenario();
  if (!battle || soldierIndex < 0 || soldierIndex >= battle->num_soldiers || !IsUnitIndex(soldierIndex)) return;
  soldier* chosen = soldier_table[soldierIndex];
  if (!chosen || chosen->group < 0) return;
  PlayerSelection.Add(chosen->group);
  PlayerSelection.SetCurrentSoldier(soldierIndex);
  // The chosen soldier anchors the next order.
  if (TheInputController) TheInputController->SetPickedUnit(chosen);
}

void InGamePanel::ShowDistance(float) {}
void InGamePanel::HideDistance() {}
void InGamePanel::SetInputLocked(bool) {}

// Stand-in until the battle panel is built: the slot's group becomes the
// whole selection and the orders menu opens at the mouse.
void InGamePanel::ClickGroupMonitor(int32_t slot) {
  if (TheOrderEntryController && TheOrderEntryController->IsModeActive()) TheOrderEntryController->ClearMode();
  const int32_t side = ThePlayerManager ? ThePlayerManager->LocalSide() : -1;
  int32_t n = 0;
  for (int32_t i = 0; i < kUnitTableSize && slot >= 0; ++i) {
    const full_group* group = battleui::BattleGroup(i);
    if (!group || group->side != side) continue;
    if (n++ != slot) continue;
    PlayerSelection.Clear();
    PlayerSelection.Add(i);
    PlayerSelection.SetCurrentGroup(i);
    OpenOrdersMenuAtMouse();
    return;
  }
}

bool InGamePanel::OpenOrdersMenuAtMouse() {
  const soldier* current = PlayerSelection.GetCurrentSoldier();
  if (!current || (current->condition != 1 && current->condition != 2)) return false;
  if (!GetBattleScreenOptionHooks().ordersMenuPopUp()) return false;
  OrdersMenu::MoveTo(battleui::MouseX(), battleui::MouseY());
  if (!OrdersMenu::IsShown() && TheScreenStack) TheScreenStack->Push(&TheOrdersMenu);
  return true;
}
