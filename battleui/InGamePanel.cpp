#include "battleui/InGamePanel.h"

#include "battle/SelectList.h"
#include "battle/UnitTables.h"
#include "battle/scenario.h"
#include "battle/soldier.h"
#include "interface/InputControllerClass.h"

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
