#pragma once
// What the players manager asks of the game system above it: the options
// object's player name, kind of game and score weighting, and the current
// battle's group lists and purchase points. The program fills this hook set
// at start-up; the stand-ins give the options' defaults and no battle.
#include <cstdint>

#include "core/String.h"

namespace BKAI {
class GroupList;
}

struct PlayerManagerHooks {
  // AIOptionsC::PlayerName.
  String (*playerName)() = [] { return String("Player"); };
  // AIOptionsC::GameKind: 0 battle, 1 operation, 2 campaign, 3 training.
  int32_t (*gameKind)() = [] { return int32_t{0}; };
  // The score weighting of the side (0, 1 or 2; 1 leaves the score).
  int32_t (*sideScoreLevel)(int32_t side) = [](int32_t) { return int32_t{1}; };
  // The current battle's group list, reserve list and purchase points of
  // the side; false when there is no current battle.
  bool (*battleForces)(int32_t side, BKAI::GroupList* groups, BKAI::GroupList* reserve,
                       int32_t* points) = [](int32_t, BKAI::GroupList*, BKAI::GroupList*, int32_t*) { return false; };
};

void SetPlayerManagerHooks(const PlayerManagerHooks& hooks);
const PlayerManagerHooks& GetPlayerManagerHooks();
