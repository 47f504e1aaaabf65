#pragma once
// One piece of flying debris: an animated model an explosion throws, shown
// for a little over two seconds.
#include <cstdint>

#include "platform/kit/HAnimAnimation.h"
#include "platform/kit/HAnimHierarchy.h"
#include "platform/kit/Math.h"
#include "world/ClumpWrapperClass.h"

struct DebrisPiece {
  RwV3d position{0.0f, 0.0f, 0.0f};  // where it was spawned
  float size = 0.0f;                 // the model is drawn at size / 8 of its modelled size
  float age = 0.0f;                  // seconds since the spawn
  float lifetime = 0.0f;             // seconds
  ClumpWrapperClass model;
  RpHAnimAnimation* animation = nullptr;
  RpHAnimHierarchy* hierarchy = nullptr;
  bool active = false;
};
