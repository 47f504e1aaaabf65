#pragma once
// Waypoint: one point of a path that a group hands to its teams and a team
// to its soldiers (24 bytes: the point, the stance to walk it in, two words).
#include <cstdint>

#include "platform/kit/Math.h"

inline constexpr int32_t kWaypointCapacity = 40;

struct Waypoint {
  RwV3d point{0.0f, 0.0f, 0.0f};
  int32_t stance = 1;
  int32_t words[2] = {0, 0};
};
