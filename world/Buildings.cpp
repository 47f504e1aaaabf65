#include "world/Buildings.h"

// Stand-in until the buildings are built: there are none.
void ClearAllBuildings() {}
// Stand-in until the buildings are built.
void UpdateBuildingCutaway() {}
