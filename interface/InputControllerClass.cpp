#include "interface/InputControllerClass.h"

#include <vector>

#include "interface/Console.h"
#include "interface/DirectInputClass.h"
#include "interface/InterfaceControllerClass.h"

InputControllerClass* TheInputController = nullptr;

namespace {

// Hits farther than this are never taken.
constexpr float kFirstBestDistance = 1.0e10f;

RwV3d Difference(const RwV3d& a, const RwV3d& b) { return RwV3d{a.x - b.x, a.y - b.y, a.z - b.z}; }

// The hit nearest to `from`, or null.
const PickHit* Nearest(const std::vector<PickHit>& hits, const RwV3d& from) {
  const PickHit* best = nullptr;
  float bestDistance = kFirstBestDistance;
  for (const PickHit& hit : hits) {
    const RwV3d d = Difference(hit.point, from);
    const float distance = RwV3dLength(&d);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = &hit;
    }
  }
  return best;
}

}  // namespace

InputControllerClass::InputControllerClass(InputClass* /*input*/) : Updateable(kPriority, "InputController") {}

void InputControllerClass::Update(float seconds) {
  timeSinceUnitClick_ += seconds;
  // The console, while it has the keyboard, takes what was typed first.
  if (ConsoleHasKeyboard() && TheInput) {
    if (KeyboardState* keys = TheInput->GetKeyboardState()) {
      ConsoleTypeText(keys->GetTypedText());
      keys->ClearTypedText();
    }
  }
  // The windows see the soldier under the mouse as the last frame left it
  // (the fire line reads him while an order is placed); a frame in which
  // the battlefield does not get the mouse leaves nobody under it.
  const bool windowTookInput = TheScreenStack && TheScreenStack->DispatchInput(seconds);
  const int32_t screen = CurrentScreenId;
  if (windowTookInput || GetBattleScreenHooks().overlayMapShown() ||
      (screen != kBattleScreenId && screen != kScenarioMapScreenId) ||
      (GetPauseHooks().sessionPaused() && !GetPauseHooks().pauseControl())) {
    soldierUnderMouse_ = nullptr;
    return;
  }
  PickInWorld(seconds);
}

void InputControllerClass::PickInWorld(float seconds) {
  soldierUnderMouse_ = nullptr;
  if (!TheDirectInput) return;
  const bool leftDown = TheDirectInput->IsMouseButtonDown(0);
  const bool leftPressed = TheDirectInput->CountButtonPresses(0) > 0;

  // The pick segment: the battle camera's ray through the cursor pixel,
  // 1000 units long. Without a camera only a drag can still end.
  RwV3d start{0.0f, 0.0f, 0.0f};
  RwV3d end{0.0f, 0.0f, 0.0f};
  bool segment = false;
  if (RwCamera* camera = GetWorldPickHooks().battleCamera()) {
    RwLine ray;
    const RwV2d pixel{static_cast<RwReal>(TheDirectInput->cursorX), static_cast<RwReal>(TheDirectInput->cursorY)};
    if (RwCameraCalcPixelRay(camera, &ray, &pixel)) {
      RwV3d direction = Difference(ray.end, ray.start);
      if (RwV3dNormalize(&direction, &direction) > 0.0f) {
        start = ray.start;
        end = RwV3d{start.x + kPickLength * direction.x, start.y + kPickLength * direction.y,
                    start.z + kPickLength * direction.z};
        segment = true;
      }
    }
  }

  // Units: the hit nearest to the far end of the segment is the soldier
  // under the mouse, and the one a click picks.
  std::vector<PickHit> hits;
  PickHit unitHit;
  bool unitFound = false;
  if (segment && GetWorldPickHooks().findAgainstLineAll(start, end, kUnitMask, hits)) {
    const PickHit* unit = Nearest(hits, end);
    if (unit && unit->type == kUnitType) {
      unitHit = *unit;
      unitFound = true;
      soldierUnderMouse_ = GetUnitSelectionHooks().soldierOfCollisionBody(unit->object);
    }
  }

  if (!leftDown && !dragging_ && !leftPressed) return;

  // The ground: a press starts a drag; while dragging the box follows.
  const bool followGround = leftPressed || (dragging_ && GetUnitSelectionHooks().orderEntryControllerExists() &&
                                            !GetUnitSelectionHooks().orderModeActive());
  if (segment && followGround && GetWorldPickHooks().findAgainstLineAll(start, end, kGroundMask, hits)) {
    if (const PickHit* ground = Nearest(hits, start)) {
      const RwV3d point = ground->point;
      if (leftPressed && !dragging_) dragging_ = true;
      if (dragging_) {
        if (GetSelectionRectangleHooks().hidden()) {
          firstCorner_ = point;
          GetSelectionRectangleHooks().setFirstCorner(point);
          GetSelectionRectangleHooks().show();
        }
        secondCorner_ = point;
        GetSelectionRectangleHooks().setSecondCorner(point);
        GetSelectionRectangleHooks().update();
      }
    }
  }

  // The box ends when the button is up.
  if (dragging_ && !leftDown) {
    GetSelectionRectangleHooks().hide();
    GetUnitSelectionHooks().selectGroupsInBox(firstCorner_, secondCorner_);
    dragging_ = false;
  }

  if (unitFound) ClickUnit(unitHit.object, seconds, unitHit.point);
}

void InputControllerClass::ClickUnit(const void* object, float /*seconds*/, const RwV3d& /*point*/) {
  if (!TheDirectInput || TheDirectInput->CountButtonPresses(0) <= 0) return;
  if (CurrentScreenId != kBattleScreenId) return;
  soldier* unit = GetUnitSelectionHooks().soldierOfCollisionBody(object);
  if (unit && GetUnitSelectionHooks().isLocalSide(unit)) {
    SetPickedUnit(unit);
    GetUnitSelectionHooks().hudSelectSoldier(unit);
  }
  timeSinceUnitClick_ = 0.0f;
}

void InputControllerClass::SetPickedUnit(soldier* unit) { pickedUnit_ = unit; }

void InputControllerClass::SetSoldierUnderMouse(soldier* unit) { soldierUnderMouse_ = unit; }

void InputControllerClass::FinishBoxSelect() {
  if (!dragging_) return;
  GetSelectionRectangleHooks().hide();
  dragging_ = false;
}
