#include "screens/MultiplayerScreen.h"

MultiplayerScreen TheMultiplayerScreen;

// Stand-in until the multiplayer set-up screen is built: the screen hands over to the main menu.
MultiplayerScreen::MultiplayerScreen() : StandInScreen("multiplayer set-up screen") {}
