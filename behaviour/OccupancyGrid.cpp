#include "behaviour/OccupancyGrid.h"

OccupancyGrid* TheOccupancyGrid = nullptr;

// Stand-in until the soldier behaviour is built.
bool OccupancyGrid::Refresh() { return false; }
