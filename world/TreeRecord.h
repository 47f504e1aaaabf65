#pragma once
// One placed tree, bush or grass tuft: where it stands, which kind model it
// shares, and what the tree renderer works out for it each frame. All
// records form one doubly linked list, the newest at the front.
#include <cstdint>

struct LandTile;

struct TreeRecord {
  TreeRecord* previous = nullptr;
  TreeRecord* next = nullptr;
  float position[3] = {0.0f, 0.0f, 0.0f};  // x, ground height, z
  float scale = 1.0f;
  int32_t kind = 0;                            // 0-35
  float heading = 0.0f;                        // degrees
  int32_t levelOfDetail = 0;                   // 0-4, 4 the nearest
  float alpha = 1.0f;                          // the near fade
  float xSway = 0.0f, ySway = 0.0f;            // degrees
  float xSwaySpeed = 0.0f, ySwaySpeed = 0.0f;  // degrees per sway step; the sign flips at the limits
  float xMax = 0.0f, xMin = 0.0f, yMax = 0.0f, yMin = 0.0f;
  float distanceSquared = 0.0f;  // to the viewer, this frame
  bool visible = false;
  LandTile* landTile = nullptr;  // the tile the tree stands on; null off the land
};
