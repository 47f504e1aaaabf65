#pragma once
// MPJoinScreen: the client lobby. It shows the same chat as the host's and
// waits for the host to choose the game: once the host has moved on and
// its game set-up (with the battle's files) has arrived, the lobby fades
// and opens the scenario selection by itself. Back leaves for the set-up
// screen; the host learns of it from the link.
#include <cstdint>

#include "screens/LobbyScreen.h"

class MPJoinScreen : public LobbyScreen {
 public:
  static constexpr int32_t kScreenId = 7;
  // Controls.
  static constexpr int32_t kBackButton = 0;
  static constexpr int32_t kChatEntryIndex = 1;

  MPJoinScreen();

  // Remembers the player name and the host address given on the command
  // line; the client lobby then joins by itself.
  static void SetCommandLineJoin(const char* name, const char* address);

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Load() override;

  // The host has moved both players on.
  void OnJoinToNextScreen() { HostMovedOn = true; }
  // The join the command line asked for: the transport, the players, then
  // the blocking join, tried again up to 20 times.
  void JoinFromCommandLine();

  bool HostMovedOn = false;
  bool JoinPending = false;
  bool MoveOnFadeStarted = false;
};

extern MPJoinScreen TheMPJoinScreen;
