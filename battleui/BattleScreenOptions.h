#pragma once
// What the battle windows read of the game system above them: the player's
// options (the options object) and the current campaign's briefing. The
// program fills this hook set at start-up; the stand-ins give the options'
// defaults and no campaign.
#include <cstdint>

#include "core/String.h"

struct BattleScreenOptionHooks {
  bool (*messageWindowShown)() = [] { return true; };
  void (*setMessageWindowShown)(bool shown) = [](bool) {};
  bool (*jumpMapShown)() = [] { return true; };
  void (*setJumpMapShown)(bool shown) = [](bool) {};
  bool (*ordersMenuPopUp)() = [] { return true; };
  void (*setOrdersMenuPopUp)(bool on) = [](bool) {};
  bool (*overlayMapShown)() = [] { return false; };
  void (*setOverlayMapShown)(bool shown) = [](bool) {};
  // Orders may be given while the game is paused.
  bool (*pauseControl)() = [] { return false; };
  bool (*autoPause)() = [] { return false; };
  int32_t (*autoPauseSeconds)() = [] { return int32_t{60}; };
  // 0 birds, 1 distant gunfire, other none.
  int32_t (*ambience)() = [] { return int32_t{0}; };
  // Holding every victory location for two minutes wins.
  bool (*victoryLocationHold)() = [] { return false; };
  void (*setMapRotation)(int32_t rotation) = [](int32_t) {};
  int32_t (*mapRotation)() = [] { return int32_t{0}; };
  // The local player's side and whether every unit is shown.
  int32_t (*playerSide)() = [] { return int32_t{0}; };
  bool (*showAllUnits)() = [] { return false; };
  // The console is open.
  bool (*consoleShown)() = [] { return false; };
  // The current campaign's briefing for the side; false without a campaign.
  bool (*briefingText)(int32_t side, String* text) = [](int32_t, String*) { return false; };
};
void SetBattleScreenOptionHooks(const BattleScreenOptionHooks& hooks);
const BattleScreenOptionHooks& GetBattleScreenOptionHooks();
