#include "screens/MapScreen.h"

MapScreen TheMapScreen;

// Stand-in until the scenario map screen is built: the screen hands over to the main menu.
MapScreen::MapScreen() : StandInScreen("scenario map screen") {}
