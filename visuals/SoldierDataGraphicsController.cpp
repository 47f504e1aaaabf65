#include "visuals/SoldierDataGraphicsController.h"

SoldierDataGraphicsController* TheSoldierMarkers = nullptr;
