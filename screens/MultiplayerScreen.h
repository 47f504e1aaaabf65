#pragma once
// MultiplayerScreen: the multiplayer set-up screen, where the player names himself and hosts or joins a game.
#include "screens/StandInScreen.h"

class MultiplayerScreen : public StandInScreen {
 public:
  MultiplayerScreen();
};

extern MultiplayerScreen TheMultiplayerScreen;
