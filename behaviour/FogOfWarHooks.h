#pragma once
// What the fog of war needs of the layers above the battle: the side the
// local player commands, the free-deployment switch of the battle screen,
// and the options' reveal setting and view distance. Only the drawing of
// soldiers reads them, never the simulation: each machine of a game draws
// its own side. The program fills this hook set at start-up; the stand-ins
// give side 0, both switches off and a view distance of 1,000 units.
#include <cstdint>

struct FogOfWarHooks {
  int32_t (*playerSide)() = [] { return 0; };
  bool (*freeDeployment)() = [] { return false; };
  bool (*revealAll)() = [] { return false; };
  float (*viewDistance)() = [] { return 1000.0f; };
};

void SetFogOfWarHooks(const FogOfWarHooks& hooks);
const FogOfWarHooks& GetFogOfWarHooks();
