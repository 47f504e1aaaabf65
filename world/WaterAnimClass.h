#pragma once
// The water of a world: placed objects whose model is a known water model
// become animated water patches instead of placed models. The battle-world
// load creates the one instance (GameWaterAnim, world/GameWorldHandles.h)
// and the unload deletes it.
#include "core/String.h"
#include "platform/kit/Math.h"

class WaterAnimClass {
 public:
  // Takes the object as water when `name` (relative to "models\") is a
  // water model; `heading` in degrees. True when taken.
  bool AddWater(const String& name, const RwV3d& position, float heading);
};

// The height of the water's surface, given by the world's water placements;
// the camera and the order markers take it as the ground over water.
extern float WaterLevel;
