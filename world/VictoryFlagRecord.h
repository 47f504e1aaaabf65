#pragma once
// One victory flag: the location it stands on, who holds it, and its
// turning, waving model.
#include <cstdint>

#include "platform/kit/HAnimAnimation.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Math.h"
#include "world/ClumpWrapperClass.h"

struct VictoryFlagRecord {
  // The location's square (x, z; y 0) until the battle start places the
  // flag: then the flag's world position, on the ground and 1 unit lower.
  RwV3d position{0.0f, 0.0f, 0.0f};
  int32_t points = -1;  // the location's worth
  // 0 or 1 the side holding it, 2 neither, -1 nothing known.
  int32_t owner = -1;
  // The owner digit of the model shown: 0, 1 or 2.
  int32_t displayedOwner = 2;
  ClumpWrapperClass model;
  float heading = 0.0f;  // radians; turns by 0.02 each step
  RpHAnimAnimation* animation = nullptr;
  RpHAnimHierarchy* hierarchy = nullptr;
  int32_t dangerCell = -1;  // -1 when the square lies outside the danger map
};
