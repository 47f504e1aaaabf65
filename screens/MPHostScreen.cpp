#include "screens/MPHostScreen.h"

// Stand-in until the lobby screens are built.
void MPHostScreen::SetCommandLineHost(const char*, const char*) {}

// Stand-in until the lobby screens are built.
void MPHostScreen::SetClientReady() {}
