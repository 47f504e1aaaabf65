#include "world/LandSystemClass.h"

// Stand-in until the land tiles are read from world files: no height field.
HeightFieldClass* LandSystemClass::GetHeightField() { return nullptr; }
