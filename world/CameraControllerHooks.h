#pragma once
// What the battle camera asks of the folders above the world: the player's
// height options, the battle's terrain cell grid, and the groups and
// soldiers it follows. Each need is a hook set of its own with its own setter; the
// program fills them at start-up from what exists. Every member starts as a
// stand-in that answers what holds while its owner is missing (the default
// options, no battle grid, no battle units), so the camera calls them
// without checks.
#include <cstdint>

#include "platform/kit/Math.h"

class ClumpWrapperClass;
class soldier;  // the battle's soldier record

// The camera's height limits above the ground, whole units (the options).
struct CameraHeightHooks {
  int32_t (*minimumHeight)() = [] { return 2; };
  int32_t (*maximumHeight)() = [] { return 100; };
};
void SetCameraHeightHooks(const CameraHeightHooks& hooks);
const CameraHeightHooks& GetCameraHeightHooks();

// The battle's terrain cells under the camera.
struct CameraTerrainHooks {
  // The index of cell (column, row) in the battle's terrain cell grid: the
  // row start of the column plus the row. False while there is no grid or
  // when the cell lies outside it.
  bool (*cellIndex)(int32_t column, int32_t row, int32_t* index) = [](int32_t, int32_t, int32_t*) { return false; };
};
void SetCameraTerrainHooks(const CameraTerrainHooks& hooks);
const CameraTerrainHooks& GetCameraTerrainHooks();

// What the third-person camera reads of a group.
struct CameraGroupView {
  RwV3d centre{0.0f, 0.0f, 0.0f};      // as the group logic last set it
  bool hasAbleMember = false;          // false: the member fields below are not set
  float memberFacing = 0.0f;           // the first able member's facing, radians
  int32_t memberUnitKind = 0;          // its unit kind: 0 infantry, 1..3 a vehicle's
  int32_t orderKind = -1;              // the current order's kind; -1 none
  float orderFacingDegrees = 0.0f;     // the facing of orders of kinds 3..5
  RwV3d orderPoint{0.0f, 0.0f, 0.0f};  // where other orders send the group
};

// What the first-person camera reads of a soldier.
struct CameraSoldierView {
  RwV3d position{0.0f, 0.0f, 0.0f};
  float facing = 0.0f;  // radians
  int32_t unitKind = 0;
  int32_t crewRole = 0;  // not 0: a crewman riding in his vehicle
  int32_t team = -1;
  const ClumpWrapperClass* model = nullptr;  // the model shown; null none
};

// The battle units the camera follows, by their indices in the unit tables.
struct CameraFollowHooks {
  // The current group of the player's selection; -1 none.
  int32_t (*selectedGroup)() = [] { return -1; };
  // False when the battle has no such group.
  bool (*group)(int32_t index, CameraGroupView* view) = [](int32_t, CameraGroupView*) { return false; };
  // False when the battle has no such soldier.
  bool (*soldier)(int32_t index, CameraSoldierView* view) = [](int32_t, CameraSoldierView*) { return false; };
  // The first member of the team, walking from its first, whose unit kind is
  // 1, 2 or 3 (its vehicle's representative); -1 none.
  int32_t (*vehicleRepresentative)(int32_t team) = [](int32_t) { return -1; };
  // The soldier table's entry; null none.
  ::soldier* (*soldierRecord)(int32_t index) = [](int32_t) { return static_cast<::soldier*>(nullptr); };
};
void SetCameraFollowHooks(const CameraFollowHooks& hooks);
const CameraFollowHooks& GetCameraFollowHooks();
