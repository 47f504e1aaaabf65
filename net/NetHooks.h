#pragma once
// What the session asks of the layers above it: the players manager (the
// computer opponent owns it), the options, and the screens (message boxes,
// the lobbies, the battle and debriefing screens). The program fills these
// hook sets at start-up; the stand-ins answer a game against the computer
// and show nothing.
#include <cstdint>

#include "core/String.h"

struct NetPlayerHooks {
  // BKAI::CPlayerManager::IsNetworkGame / IsNetworkClient.
  bool (*isNetworkGame)() = [] { return false; };
  bool (*isNetworkClient)() = [] { return false; };
  // The players manager's modes.
  void (*setupVersusComputer)() = [] {};
  void (*setupHost)() = [] {};
  void (*setupClient)() = [] {};
  // BKAI::CPlayerManager::SetRemotePlayer(name).
  void (*setRemotePlayer)(const String& name) = [](const String&) {};
  // BKAI::CPlayerManager::NameOfPlayer / SideOfPlayer(slot).
  String (*nameOfPlayer)(int32_t slot) = [](int32_t) { return String(); };
  int32_t (*sideOfPlayer)(int32_t slot) = [](int32_t slot) { return slot == 0 || slot == 1 ? slot : -1; };
  void (*startComputerPlayers)() = [] {};
  void (*clearForceLists)() = [] {};
};
void SetNetPlayerHooks(const NetPlayerHooks& hooks);
const NetPlayerHooks& GetNetPlayerHooks();

struct NetOptionsHooks {
  // AI_Options: the player's name and the ambience loop (0 birds, 1 distant
  // gunfire, other none).
  String (*playerName)() = [] { return String("Player"); };
  int32_t (*ambience)() = [] { return int32_t{0}; };
};
void SetNetOptionsHooks(const NetOptionsHooks& hooks);
const NetOptionsHooks& GetNetOptionsHooks();

// Message-box styles.
inline constexpr int32_t kBoxNoButton = 0;
inline constexpr int32_t kBoxOk = 1;
inline constexpr int32_t kBoxCancel = 2;

struct NetScreenHooks {
  // MessageBoxScreen::CloseIfOpen / Show(string-table text, style, OK, Cancel).
  void (*closeMessageBox)() = [] {};
  void (*showMessageBox)(int32_t textId, int32_t style, void (*onOk)(),
                         void (*onCancel)()) = [](int32_t, int32_t, void (*)(), void (*)()) {};
  // HandleOtherPlayerLeft: back to the multiplayer screens.
  void (*otherPlayerLeft)() = [] {};
  // InGameScreen::OnSurrender / OnBattleEndAcknowledged.
  void (*onSurrender)() = [] {};
  void (*onBattleEndAcknowledged)() = [] {};
  // MPJoinScreen::OnJoinToNextScreen; the client lobby back on top.
  void (*onJoinToNextScreen)() = [] {};
  void (*returnToClientLobby)() = [] {};
  // TaskForceScreen::OnPeerDataLoaded; DebriefingScreen::OnBothPlayersContinue;
  // MPHostScreen::SetClientReady.
  void (*onPeerDataLoaded)() = [] {};
  void (*onBothPlayersContinue)() = [] {};
  void (*setClientReady)() = [] {};
  // The campaign's scenario files and the scenario data sent again.
  void (*resendScenarioFiles)() = [] {};
  // BKAI::CMapManager::HideOwnership.
  void (*hideOwnership)() = [] {};
  // The start-of-battle fade on the battle screen and the in-battle
  // briefing, where they are on the screen stack.
  void (*startInGameFade)() = [] {};
};
void SetNetScreenHooks(const NetScreenHooks& hooks);
const NetScreenHooks& GetNetScreenHooks();
