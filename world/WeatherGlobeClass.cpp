#include "world/WeatherGlobeClass.h"

bool WeatherGlobeShown = true;
