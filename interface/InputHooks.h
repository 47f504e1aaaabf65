#pragma once
// What the input objects (DirectInputClass, InputControllerClass) call in
// other subsystems, each through one function of namespace input_calls
// below. The screen stack's DispatchInput and CurrentScreenId are called
// directly. The rest is in subsystems that are not built yet: the battle and
// scenario map screens, the chat panel, the options, the session, the battle
// camera, collision, the selection rectangle, order entry, the battle
// container and the HUD panel.
//
// NOT YET CONNECTED. Each member of InputHooks stands for one call site,
// named beside it; the input objects reach it only through the function of
// the same name in namespace input_calls below, and nowhere else. While a
// member is empty its call does nothing and answers what holds while that
// subsystem is missing (no screen, no battle, no camera, nothing hit). When
// a subsystem arrives, whoever builds it either sets its members
// (SetInputHooks) or replaces the body of the input_calls function with the
// direct call.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/kit/Camera.h"
#include "platform/kit/Math.h"

class soldier;  // the battle's soldier record

// One hit of a pick segment: the collideable's owning object, its type field
// (1 terrain, 8 a unit) and the point hit.
struct PickHit {
  const void* object = nullptr;
  int32_t type = 0;
  RwV3d point{0.0f, 0.0f, 0.0f};
};

struct InputHooks {
  // ---- Screens ----
  // The battle screen or the scenario map screen is loaded. Empty: false.
  std::function<bool()> battleOrMapScreenLoaded;
  // The chat panel is on the screen stack and its entry line is open
  // (ChatPanel::IsTyping). Empty: false.
  std::function<bool()> chatLineOpen;

  // ---- Options (AI_Options) and session (Net_Session) ----
  std::function<bool()> overlayMapShown;  // OverlayMapShown. Empty: false.
  std::function<bool()> pauseControl;     // PauseControl. Empty: false.
  std::function<bool()> sessionPaused;    // the session's paused flag. Empty: false.

  // ---- Battlefield world ----
  // SetGamma(brightness): clamps to 0..0.999, stores DisplayGamma, applies
  // the ramp. Empty: nothing.
  std::function<void(float brightness)> setGamma;
  // TheCamera->GetRwCamera(), the battle camera's kit camera. Empty: null.
  std::function<RwCamera*()> battleCamera;
  // Collideable::FindAgainstLineAll(start, end, mask), then the global hit
  // list's records. Empty: nothing hit.
  std::function<bool(const RwV3d& start, const RwV3d& end, int32_t mask, std::vector<PickHit>& hits)>
      findAgainstLineAll;

  // ---- Selection rectangle (SelectionRectangle) ----
  std::function<bool()> selectionRectangleHidden;  // Empty: true.
  std::function<void(const RwV3d& corner)> selectionRectangleSetFirstCorner;
  std::function<void()> selectionRectangleShow;
  std::function<void(const RwV3d& corner)> selectionRectangleSetSecondCorner;
  std::function<void()> selectionRectangleUpdate;
  std::function<void()> selectionRectangleHide;

  // ---- Order entry ----
  std::function<bool()> orderEntryControllerExists;  // TheOrderEntryController. Empty: false.
  std::function<bool()> orderModeActive;             // its order mode is set. Empty: false.

  // ---- Battle container and HUD panel ----
  // A new TQ_AI::SelectList; scenario::select_groups_in_box(the ground
  // rectangle of the two corners, the list, replace); when the list is not
  // empty it goes to the HUD panel, which makes it the selection. Empty: nothing.
  std::function<void(const RwV3d& firstCorner, const RwV3d& secondCorner)> selectGroupsInBox;
  // The soldier of current_scenario's soldier list whose collision body is
  // `object`. Empty: null.
  std::function<soldier*(const void* object)> soldierOfCollisionBody;
  // The soldier's side equals LocalPlayerSide. Empty: false.
  std::function<bool(const soldier* unit)> isLocalSide;
  // InGamePanel::SelectSoldier(the soldier's index). Empty: nothing.
  std::function<void(const soldier* unit)> hudSelectSoldier;
};

// Connects the calls above; empty members disconnect.
void SetInputHooks(InputHooks hooks);

namespace input_calls {
// InterfaceControllerClass::DispatchInput on TheScreenStack (false without one).
bool DispatchInput(float seconds);
// CurrentScreenId.
int32_t CurrentScreenId();
bool BattleOrMapScreenLoaded();
bool ChatLineOpen();
bool OverlayMapShown();
bool PauseControl();
bool SessionPaused();
void SetGamma(float brightness);
RwCamera* BattleCamera();
bool FindAgainstLineAll(const RwV3d& start, const RwV3d& end, int32_t mask, std::vector<PickHit>& hits);
bool SelectionRectangleHidden();
void SelectionRectangleSetFirstCorner(const RwV3d& corner);
void SelectionRectangleShow();
void SelectionRectangleSetSecondCorner(const RwV3d& corner);
void SelectionRectangleUpdate();
void SelectionRectangleHide();
bool OrderEntryControllerExists();
bool OrderModeActive();
void SelectGroupsInBox(const RwV3d& firstCorner, const RwV3d& secondCorner);
soldier* SoldierOfCollisionBody(const void* object);
bool IsLocalSide(const soldier* unit);
void HudSelectSoldier(const soldier* unit);
}  // namespace input_calls
