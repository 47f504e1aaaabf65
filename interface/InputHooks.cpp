#include "interface/InputHooks.h"

#include <utility>

#include "interface/InterfaceControllerClass.h"

namespace {
InputHooks hooks;
}  // namespace

void SetInputHooks(InputHooks newHooks) { hooks = std::move(newHooks); }

namespace input_calls {

// The screen stack: offers the frame's input to the windows from the top
// down, then clears KeyEventFlag; true when a window took it.
bool DispatchInput(float seconds) { return TheScreenStack ? TheScreenStack->DispatchInput(seconds) : false; }
int32_t CurrentScreenId() { return ::CurrentScreenId; }

// NOT YET CONNECTED: each function below is the one call site of its
// subsystem; see InputHooks.h.
bool BattleOrMapScreenLoaded() { return hooks.battleOrMapScreenLoaded ? hooks.battleOrMapScreenLoaded() : false; }
bool ChatLineOpen() { return hooks.chatLineOpen ? hooks.chatLineOpen() : false; }
bool OverlayMapShown() { return hooks.overlayMapShown ? hooks.overlayMapShown() : false; }
bool PauseControl() { return hooks.pauseControl ? hooks.pauseControl() : false; }
bool SessionPaused() { return hooks.sessionPaused ? hooks.sessionPaused() : false; }

void SetGamma(float brightness) {
  if (hooks.setGamma) hooks.setGamma(brightness);
}

RwCamera* BattleCamera() { return hooks.battleCamera ? hooks.battleCamera() : nullptr; }

bool FindAgainstLineAll(const RwV3d& start, const RwV3d& end, int32_t mask, std::vector<PickHit>& hits) {
  hits.clear();
  return hooks.findAgainstLineAll ? hooks.findAgainstLineAll(start, end, mask, hits) : false;
}

bool SelectionRectangleHidden() { return hooks.selectionRectangleHidden ? hooks.selectionRectangleHidden() : true; }

void SelectionRectangleSetFirstCorner(const RwV3d& corner) {
  if (hooks.selectionRectangleSetFirstCorner) hooks.selectionRectangleSetFirstCorner(corner);
}

void SelectionRectangleShow() {
  if (hooks.selectionRectangleShow) hooks.selectionRectangleShow();
}

void SelectionRectangleSetSecondCorner(const RwV3d& corner) {
  if (hooks.selectionRectangleSetSecondCorner) hooks.selectionRectangleSetSecondCorner(corner);
}

void SelectionRectangleUpdate() {
  if (hooks.selectionRectangleUpdate) hooks.selectionRectangleUpdate();
}

void SelectionRectangleHide() {
  if (hooks.selectionRectangleHide) hooks.selectionRectangleHide();
}

bool OrderEntryControllerExists() {
  return hooks.orderEntryControllerExists ? hooks.orderEntryControllerExists() : false;
}

bool OrderModeActive() { return hooks.orderModeActive ? hooks.orderModeActive() : false; }

void SelectGroupsInBox(const RwV3d& firstCorner, const RwV3d& secondCorner) {
  if (hooks.selectGroupsInBox) hooks.selectGroupsInBox(firstCorner, secondCorner);
}

soldier* SoldierOfCollisionBody(const void* object) {
  return hooks.soldierOfCollisionBody ? hooks.soldierOfCollisionBody(object) : nullptr;
}

bool IsLocalSide(const soldier* unit) { return hooks.isLocalSide ? hooks.isLocalSide(unit) : false; }

void HudSelectSoldier(const soldier* unit) {
  if (hooks.hudSelectSoldier) hooks.hudSelectSoldier(unit);
}

}  // namespace input_calls
