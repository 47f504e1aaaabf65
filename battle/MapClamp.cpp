#include "battle/MapClamp.h"

// Built with the group order execution, once the grid frame, the terrain
// cell grid and the height field are there.
void ClampPointIntoMap(RwV3d&) {}
