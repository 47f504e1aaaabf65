#pragma once
// What the battle camera reads of the battle's groups and soldiers when it
// follows one: the program hands these to the camera's follow hooks
// (world/CameraControllerHooks.h). They only read the records: the camera
// runs on one machine only and must never change the lock-step battle.
#include <cstdint>

#include "world/CameraControllerHooks.h"

// The group's centre as the group logic last set it, its first able member's
// facing and unit kind, and its current order (or standing order), neither
// made nor tidied up by asking. False when the group table has no such
// group.
bool DescribeGroupForCamera(int32_t group, CameraGroupView* view);
// The soldier's position, facing, unit kind, crew role, team and shown
// model. False when the soldier table has no such soldier.
bool DescribeSoldierForCamera(int32_t soldierIndex, CameraSoldierView* view);
// The first member of the team, from its first, whose unit kind is 1, 2 or
// 3; -1 when there is none or no such team.
int32_t FindVehicleRepresentative(int32_t teamIndex);
// The soldier table's entry; null for an index outside the table.
soldier* SoldierRecord(int32_t soldierIndex);
