#pragma once
// MPHostScreen: the host lobby. It shows the chat between the two players
// and, once a client has joined and is ready, lets the host move both
// machines on: Next tells the client that the host has entered the
// scenario selection and opens it here. Back leaves the game (the client
// is told) for the set-up screen.
#include <cstdint>

#include "screens/LobbyScreen.h"

class MPHostScreen : public LobbyScreen {
 public:
  static constexpr int32_t kScreenId = 6;
  // Controls.
  static constexpr int32_t kNextButton = 0;
  static constexpr int32_t kBackButton = 1;
  static constexpr int32_t kChatEntryIndex = 2;
  // Choice.
  static constexpr int32_t kNext = 0;
  static constexpr int32_t kBack = 1;

  MPHostScreen();

  // Remembers the player name and address given on the command line; the
  // host lobby then creates the session by itself.
  static void SetCommandLineHost(const char* name, const char* address);

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Load() override;

  // The client is ready for a game: the host may move on again.
  void SetClientReady() { ReadyForGame = true; }
  // The session the command line asked for: the transport, the players,
  // then the blocking host.
  void CreateCommandLineSession();

  bool CreatePending = false;
  bool ReadyForGame = true;
};

extern MPHostScreen TheMPHostScreen;
