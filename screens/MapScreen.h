#pragma once
// MapScreen: the 3-D view of the selected battle's ground, without units.
#include "screens/StandInScreen.h"

class MapScreen : public StandInScreen {
 public:
  MapScreen();
};

extern MapScreen TheMapScreen;
