#pragma once
// The two flags of the network session the scenery reads: while the session
// is stalled (waiting for the next frame of events) or paused, the terrain,
// the lights and the other scenery controllers do not update. The session
// lives above the world, so the program fills this hook set at start-up;
// the stand-ins answer false (no session: nothing is held up).
struct SessionFlagHooks {
  bool (*stalled)() = [] { return false; };  // the session's stalled flag
  bool (*paused)() = [] { return false; };   // the session's paused flag
};
void SetSessionFlagHooks(const SessionFlagHooks& hooks);

// The session is stalled or paused.
bool SessionStalledOrPaused();
