/*
 * Chooses the height the camera is measured from on one grid cell, and tells whether it is inside
 * a building there.
 */
#include "world/CameraGround.h"

namespace {

// The height above its floor up to which a building's volume reaches.
constexpr float kBuildingVolumeHeight = 10.0f;

}  // namespace

float CameraGroundHeight(float terrainHeight, const CameraGroundCell& cell) {
  if (cell.elementType == kShallowWaterElement || cell.elementType == kDeepWaterElement) {
    return cell.building != -1 ? cell.buildingFloor : cell.waterLevel;
  }
  return cell.building != -1 ? cell.buildingFloor : terrainHeight;
}

bool CameraInsideBuilding(float cameraHeight, const CameraGroundCell& cell) {
  // With a floor at 5, a height of 14.9 is inside and 15 is not.
  return cell.buildingGround && cell.building != -1 && cell.buildingFloor + kBuildingVolumeHeight > cameraHeight &&
         cell.elementType != kOpenBuildingGroundElement;
}
