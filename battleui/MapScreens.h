#pragma once
// The jump map (the small map in the top right corner) and the overlay map
// (the large tactical map over the battlefield). Stand-ins until the maps
// are built: neither is ever shown, nothing lies on their maps.
#include <cstdint>

#include "platform/kit/Math.h"

class full_group;

class JumpMapScreen {
 public:
  static void Toggle();
  // Takes the options' map rotation.
  static void ApplyRotation();
};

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
