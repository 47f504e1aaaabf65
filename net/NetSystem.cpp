#include "net/NetSystem.h"

// Stand-in until the session is built: Net_Session stays null.
bool InitNetSystem() { return true; }
// Stand-in until the session is built.
bool ShutdownNetSystem() { return true; }
// Stand-in until the session is built.
bool UpdateNetSystem() { return true; }
