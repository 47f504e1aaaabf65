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
  // The game set-up's support delays in milliseconds (1,000-999,000): the
  // time the artillery, the aircraft and the ships take to arrive.
  uint32_t (*artilleryDelay)() = [] { return uint32_t{30000}; };
  uint32_t (*airDelay)() = [] { return uint32_t{30000}; };
  uint32_t (*navalDelay)() = [] { return uint32_t{30000}; };
  // The sound-effects switch: engine sounds play only while it is on.
  bool (*soundEffectsOn)() = [] { return true; };
};

void SetBattleOptionsHooks(const BattleOptionsHooks& hooks);
const BattleOptionsHooks& GetBattleOptionsHooks();
