#include "screens/MPJoinScreen.h"

// Stand-in until the lobby screens are built.
void MPJoinScreen::SetCommandLineJoin(const char*, const char*) {}
