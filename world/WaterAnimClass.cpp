#include "world/WaterAnimClass.h"

// Stand-in until the water is built: no model is water.
bool WaterAnimClass::AddWater(const String&, const RwV3d&, float) { return false; }

// Stand-in until the water is built: no placement ever sets it.
float WaterLevel = 0.0f;
