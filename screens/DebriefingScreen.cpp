#include "screens/DebriefingScreen.h"

DebriefingScreen TheDebriefingScreen;

// Stand-in until the debriefing screen is built: the screen hands over to the main menu.
DebriefingScreen::DebriefingScreen() : StandInScreen("debriefing screen") {}
