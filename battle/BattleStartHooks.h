#pragma once
// What the battle's start, load and end ask of the layers above the battle:
// the current battle's files (the campaign), the game set-up's level, kind
// of game and saved-game file (the options), and the computer opponent's map
// manager and players manager. The program fills this hook set at start-up;
// the stand-ins know no current battle, so no battle starts without it.
#include <cstdint>

#include "core/String.h"

// The current battle of the campaign, as its loader needs it.
struct CurrentBattleFiles {
  // The world file as the battle names it, with ".wld"
  // (models\world\Villers Fossard.wld); empty for none.
  String world;
  // The battle file (game\battles\<name>.btl).
  String battle;
  // The operation has not been played before: no saved groups.
  bool operationFresh = true;
};

struct BattleStartHooks {
  // False when there is no current campaign or battle.
  bool (*currentBattle)(CurrentBattleFiles* out) = [](CurrentBattleFiles*) { return false; };
  // The game set-up's level setting (0-9, default 2).
  int32_t (*levelSetting)() = [] { return int32_t{2}; };
  // The game set-up's kind: 0 battle, 1 operation, 2 campaign, 3 training.
  int32_t (*gameKind)() = [] { return int32_t{0}; };
  // The game set-up's saved-game file.
  String (*saveFilePath)() = [] { return String(); };
  // BKAI::CMapManager: (re)initialised for a load, sized in cells, fed the
  // battle's victory points and areas, its two start steps, shut down.
  void (*initMapManager)() = [] {};
  void (*setMapSize)(int32_t width, int32_t depth) = [](int32_t, int32_t) {};
  void (*importScenarioPoints)() = [] {};
  void (*mapManagerBattleStart)() = [] {};
  void (*shutdownMapManager)() = [] {};
  // BKAI::CPlayerManager: the battle's start (InitDebugLog), its state 8
  // request of a training battle, and the clearing of its battle (Shutdown).
  void (*startPlayers)() = [] {};
  void (*idlePlayers)() = [] {};
  void (*shutdownPlayers)() = [] {};
};

void SetBattleStartHooks(const BattleStartHooks& hooks);
const BattleStartHooks& GetBattleStartHooks();
