#pragma once
// DebriefingScreen: the debriefing after a battle: results, losses and the way on.
#include "screens/StandInScreen.h"

class DebriefingScreen : public StandInScreen {
 public:
  DebriefingScreen();
};

extern DebriefingScreen TheDebriefingScreen;
