#pragma once
// MarkerFactory lives with the markers (Marker.h).
#include "visuals/Marker.h"
