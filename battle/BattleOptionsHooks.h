#pragma once
// The player's options and game set-up (AI_Options, owned by the game
// system) as the battle records read them. The program fills this hook set
// at start-up; the stand-ins give the defaults.
#include <cstdint>

struct BattleOptionsHooks {
  // The morale switch of the scenario selection: while on, group morale
  // modes do not change.
  bool (*moraleFrozen)() = [] { return false; };
  // The soldier-variation flag: new soldiers take their class values
  // without random variation.
  bool (*variationOff)() = [] { return false; };
  // The local player's side.
  int32_t (*localSide)() = [] { return 0; };
};

void SetBattleOptionsHooks(const BattleOptionsHooks& hooks);
const BattleOptionsHooks& GetBattleOptionsHooks();
