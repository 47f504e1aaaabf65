#pragma once
// How the program drives the network session: made once at start-up, ticked
// once per step between the frame update and the render, deleted at shutdown.

// Creates the one session into Net_Session.
bool InitNetSystem();
// Deletes the session.
bool ShutdownNetSystem();
// The session's per-step update: transport poll, frame exchange, turn advance.
bool UpdateNetSystem();
