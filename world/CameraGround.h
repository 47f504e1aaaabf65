#pragma once
// The ground the battle camera keeps its height above, where it stands on
// the element grid: the terrain, except on a building's cells (its floor)
// and on water cells (the water's surface, or the floor of a building
// standing in it).
#include <cstdint>

struct CameraGroundCell {
  int32_t elementType = 0;      // the element type of the cell
  bool buildingGround = false;  // the element table marks it as building ground
  int32_t building = -1;        // the building on the cell; -1 none
  float buildingFloor = 0.0f;   // that building's floor height
  float waterLevel = 0.0f;      // the height of the water's surface
};

// The element types of water cells.
inline constexpr int32_t kShallowWaterElement = 11;
inline constexpr int32_t kDeepWaterElement = 12;
// Building ground that never counts as inside a building.
inline constexpr int32_t kOpenBuildingGroundElement = 56;

// The ground height on the cell, given the terrain's height there.
float CameraGroundHeight(float terrainHeight, const CameraGroundCell& cell);
// A camera at this height is inside the building's volume (below its floor
// plus 10, on building ground that is not type 56).
bool CameraInsideBuilding(float cameraHeight, const CameraGroundCell& cell);
