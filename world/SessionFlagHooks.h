#pragma once
// The two flags of the network session the scenery reads: while the session
// is stalled (waiting for the next frame of events) or paused, the terrain,
// the lights and the other scenery controllers do not update. The session
// lives above the world, so the program fills these in at start-up; while a
// member is empty its flag reads false (no session: nothing is held up).
#include <functional>

struct SessionFlagHooks {
  std::function<bool()> stalled;  // Net_Session's stalled flag
  std::function<bool()> paused;   // Net_Session's paused flag
};

// Connects the flags; empty members disconnect.
void SetSessionFlagHooks(SessionFlagHooks hooks);

// The session is stalled or paused.
bool SessionStalledOrPaused();
