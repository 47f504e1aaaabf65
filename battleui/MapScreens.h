#pragma once
// The overlay map (the large tactical map over the battlefield). Stand-in
// until the overlay map is built: it is never shown, nothing lies on it.
// The jump map is JumpMap.h.
#include <cstdint>

#include "platform/kit/Math.h"

class full_group;

#include "battleui/JumpMap.h"

class OverlayMapScreen {
 public:
  static bool IsShown();
  static void ApplyRotation();
  // The interface point lies on the overlay's map.
  static bool IsOverMap(int32_t x, int32_t y);
  // The world point of a map point (x, 0, y).
  static RwV3d MapToWorld(const RwV3d& mapPoint);
  // A visible enemy group whose icon holds the point; null none.
  static full_group* EnemyGroupAt(int32_t x, int32_t y);
};
