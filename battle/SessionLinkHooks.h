#pragma once
// Whether the lock-step session has a peer linked (the network session owns
// its connected flag). The developer switches that change the simulation
// (reveal every unit, the AI switch, line-of-sight testing) are local to one
// machine: while a peer is linked the simulation leaves them out, or the two
// machines would diverge. The program fills this hook set at start-up; the
// stand-in answers no peer.
struct SessionLinkHooks {
  bool (*sessionConnected)() = [] { return false; };
};

void SetSessionLinkHooks(const SessionLinkHooks& hooks);
const SessionLinkHooks& GetSessionLinkHooks();

// Whether a developer switch may change the simulation: only while no peer
// is linked.
bool LocalSwitchesReachSimulation();
