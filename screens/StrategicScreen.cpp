#include "screens/StrategicScreen.h"

StrategicScreen TheStrategicScreen;

// Stand-in until the strategic map screen is built: the screen hands over to the main menu.
StrategicScreen::StrategicScreen() : StandInScreen("strategic map screen") {}
