#pragma once
// TaskForceScreen: the task-force screen, where each side buys its groups for the battle.
#include "screens/StandInScreen.h"

class TaskForceScreen : public StandInScreen {
 public:
  TaskForceScreen();
};

extern TaskForceScreen TheTaskForceScreen;
