/*
 * Keeps one current copy of each hook set; a setter replaces the whole set, so a member left at
 * its default in the argument also displaces a function installed earlier.
 */
#include "world/CameraControllerHooks.h"

namespace {

CameraHeightHooks g_heightHooks;
CameraTerrainHooks g_terrainHooks;
CameraFollowHooks g_followHooks;

}  // namespace

void SetCameraHeightHooks(const CameraHeightHooks& hooks) { g_heightHooks = hooks; }
const CameraHeightHooks& GetCameraHeightHooks() { return g_heightHooks; }
void SetCameraTerrainHooks(const CameraTerrainHooks& hooks) { g_terrainHooks = hooks; }
const CameraTerrainHooks& GetCameraTerrainHooks() { return g_terrainHooks; }
void SetCameraFollowHooks(const CameraFollowHooks& hooks) { g_followHooks = hooks; }
const CameraFollowHooks& GetCameraFollowHooks() { return g_followHooks; }
