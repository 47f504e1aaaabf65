#pragma once
// A watch on the rounds the soldiers spend and the hit rolls their shots
// make, for a tool that follows a battle from outside it (the headless
// battle run tallies each side's fire with it, and the probes hold every
// man's rounds against his shots). Each round is told as the weapon gives
// it up (a grenade as it is thrown), each hit roll as it is drawn. The
// battle never reads the watch back and it draws nothing, so it is no part
// of the battle's state; unset, nothing is told.
#include <cstdint>

struct RoundWatch {
  // `rounds` rounds of ammunition type `type` left the shooter's weapon for
  // one shot (a weapon that fires several rounds a shot tells them at once).
  void (*roundsSpent)(int32_t shooter, int32_t type, int32_t rounds) = nullptr;
  // The shooter's shot was judged: its hit roll was drawn.
  void (*hitRolled)(int32_t shooter) = nullptr;
};

void SetRoundWatch(const RoundWatch& watch);
const RoundWatch& GetRoundWatch();
