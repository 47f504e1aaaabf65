#pragma once
// What the map-analysis manager asks of the game system and the battle
// screen above it: the current battle's control locations and victory
// locations (the campaign), and the battle screen's free-deployment switch.
// The program fills this hook set at start-up; the stand-ins know no
// campaign and leave the switch off.
#include <cstdint>

struct MapManagerHooks {
  // The number of the current battle's control locations, side 0's first;
  // -1 when there is no current campaign.
  int32_t (*controlLocationCount)() = [] { return static_cast<int32_t>(-1); };
  // Control location i: its square, value and side. False for none.
  bool (*controlLocation)(int32_t i, int32_t* x, int32_t* z, int32_t* value,
                          int32_t* side) = [](int32_t, int32_t*, int32_t*, int32_t*, int32_t*) { return false; };
  // The number of the current battle's victory locations; -1 when there is
  // no current campaign.
  int32_t (*victoryLocationCount)() = [] { return static_cast<int32_t>(-1); };
  // Victory location i: its square, the side that may score it (0, 1, or 2
  // for either) and its points. False for none.
  bool (*victoryLocation)(int32_t i, int32_t* x, int32_t* z, int32_t* control,
                          int32_t* points) = [](int32_t, int32_t*, int32_t*, int32_t*, int32_t*) { return false; };
  // The battle screen's free-deployment switch.
  bool (*freeDeployment)() = [] { return false; };
};

void SetMapManagerHooks(const MapManagerHooks& hooks);
const MapManagerHooks& GetMapManagerHooks();
