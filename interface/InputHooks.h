#pragma once
// What the input objects (DirectInputClass, InputControllerClass) call in the
// folders above the interface: the battle and scenario map screens, the
// options and the session, the battlefield world, the selection rectangle,
// order entry, the battle records and the HUD panel. Each need is a small
// hook set of its own with its own setter; the program (app/) fills them at
// start-up from what exists. Every member starts as a stand-in that answers
// what holds while its owner is missing (no screen, no battle, no camera,
// nothing hit), so the input objects call them without checks.
#include <cstdint>
#include <vector>

#include "platform/kit/Camera.h"
#include "platform/kit/Math.h"

class soldier;  // the battle's soldier record

// The battle screens' state.
struct BattleScreenHooks {
  // The battle screen or the scenario map screen is loaded.
  bool (*battleOrMapScreenLoaded)() = [] { return false; };
  // The chat panel is on the screen stack and its entry line is open.
  bool (*chatLineOpen)() = [] { return false; };
  // The options' OverlayMapShown.
  bool (*overlayMapShown)() = [] { return false; };
};
void SetBattleScreenHooks(const BattleScreenHooks& hooks);

// Whether the world stays under the player's hand during a pause.
struct PauseHooks {
  bool (*sessionPaused)() = [] { return false; };  // the session's paused flag
  bool (*pauseControl)() = [] { return false; };   // the options' PauseControl
};
void SetPauseHooks(const PauseHooks& hooks);

// The display brightness.
struct GammaHooks {
  // SetGamma(brightness): clamps to 0..0.999, stores DisplayGamma, applies
  // the ramp.
  void (*setGamma)(float brightness) = [](float) {};
};
void SetGammaHooks(const GammaHooks& hooks);

// One hit of a pick segment: the collideable's owning object, its type field
// (1 terrain, 8 a unit) and the point hit.
struct PickHit {
  const void* object = nullptr;
  int32_t type = 0;
  RwV3d point{0.0f, 0.0f, 0.0f};
};

// Picking in the battlefield.
struct WorldPickHooks {
  // The battle camera's kit camera; null without one.
  RwCamera* (*battleCamera)() = [] { return static_cast<RwCamera*>(nullptr); };
  // Collideable::FindAgainstLineAll(start, end, mask), then the global hit
  // list's records into `hits` (emptied first). False when nothing was hit.
  bool (*findAgainstLineAll)(const RwV3d& start, const RwV3d& end, int32_t mask, std::vector<PickHit>& hits) =
      [](const RwV3d&, const RwV3d&, int32_t, std::vector<PickHit>& hits) {
        hits.clear();
        return false;
      };
};
void SetWorldPickHooks(const WorldPickHooks& hooks);

// The selection rectangle drawn on the ground while the player drags a box.
struct SelectionRectangleHooks {
  bool (*hidden)() = [] { return true; };
  void (*setFirstCorner)(const RwV3d& corner) = [](const RwV3d&) {};
  void (*show)() = [] {};
  void (*setSecondCorner)(const RwV3d& corner) = [](const RwV3d&) {};
  void (*update)() = [] {};
  void (*hide)() = [] {};
};
void SetSelectionRectangleHooks(const SelectionRectangleHooks& hooks);

// Selecting units: order entry, the battle records and the HUD panel.
struct UnitSelectionHooks {
  bool (*orderEntryControllerExists)() = [] { return false; };
  bool (*orderModeActive)() = [] { return false; };  // its order mode is set
  // A new TQ_AI::SelectList; scenario::select_groups_in_box(the ground
  // rectangle of the two corners, the list, replace); when the list is not
  // empty it goes to the HUD panel, which makes it the selection.
  void (*selectGroupsInBox)(const RwV3d& firstCorner, const RwV3d& secondCorner) = [](const RwV3d&, const RwV3d&) {};
  // The soldier of current_scenario's soldier list whose collision body is
  // `object`; null when none is.
  soldier* (*soldierOfCollisionBody)(const void* object) = [](const void*) { return static_cast<soldier*>(nullptr); };
  // The soldier's side equals LocalPlayerSide.
  bool (*isLocalSide)(const soldier* unit) = [](const soldier*) { return false; };
  // InGamePanel::SelectSoldier(the soldier's index).
  void (*hudSelectSoldier)(const soldier* unit) = [](const soldier*) {};
};
void SetUnitSelectionHooks(const UnitSelectionHooks& hooks);

// The hook sets as the program filled them (the input objects read them).
const BattleScreenHooks& GetBattleScreenHooks();
const PauseHooks& GetPauseHooks();
const GammaHooks& GetGammaHooks();
const WorldPickHooks& GetWorldPickHooks();
const SelectionRectangleHooks& GetSelectionRectangleHooks();
const UnitSelectionHooks& GetUnitSelectionHooks();
