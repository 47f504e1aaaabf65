/*
 * Holds one file-local object per hook set; a setter overwrites its whole set, and the matching
 * getter returns a reference to that same object, so a later set shows through references already
 * held.
 */
#include "interface/InputHooks.h"

namespace {
BattleScreenHooks g_battleScreen;
PauseHooks g_pause;
GammaHooks g_gamma;
WorldPickHooks g_worldPick;
SelectionRectangleHooks g_selectionRectangle;
UnitSelectionHooks g_unitSelection;
}  // namespace

void SetBattleScreenHooks(const BattleScreenHooks& hooks) { g_battleScreen = hooks; }
void SetPauseHooks(const PauseHooks& hooks) { g_pause = hooks; }
void SetGammaHooks(const GammaHooks& hooks) { g_gamma = hooks; }
void SetWorldPickHooks(const WorldPickHooks& hooks) { g_worldPick = hooks; }
void SetSelectionRectangleHooks(const SelectionRectangleHooks& hooks) { g_selectionRectangle = hooks; }
void SetUnitSelectionHooks(const UnitSelectionHooks& hooks) { g_unitSelection = hooks; }

const BattleScreenHooks& GetBattleScreenHooks() { return g_battleScreen; }
const PauseHooks& GetPauseHooks() { return g_pause; }
const GammaHooks& GetGammaHooks() { return g_gamma; }
const WorldPickHooks& GetWorldPickHooks() { return g_worldPick; }
const SelectionRectangleHooks& GetSelectionRectangleHooks() { return g_selectionRectangle; }
const UnitSelectionHooks& GetUnitSelectionHooks() { return g_unitSelection; }
