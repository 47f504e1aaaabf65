#include "world/HeightFieldClass.h"

// Stand-in until the height field is read from world files: flat ground.
float HeightFieldClass::GetHeight(float, float) { return 0.0f; }
