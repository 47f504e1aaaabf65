#include "screens/TaskForceScreen.h"

TaskForceScreen TheTaskForceScreen;

// Stand-in until the task-force screen is built: the screen hands over to the main menu.
TaskForceScreen::TaskForceScreen() : StandInScreen("task-force screen") {}
