#pragma once
// MultiplayerScreen: the multiplayer set-up screen. The player types a
// name, chooses between hosting and joining and, to join, types the host's
// dotted IPv4 address; Next starts the transport and hosts or joins the
// session (the "please wait" box is drawn one update before the blocking
// call), then the host lobby or the client lobby follows. Back leads to the
// main menu. Entering the screen always starts over: the players are made
// afresh, a running link is ended and the session returns to its set-up
// phase.
#include <cstdint>

#include "core/String.h"
#include "interface/GameWindowClass.h"

class MultiplayerScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScreenId = 5;
  // Controls.
  static constexpr int32_t kJoinSwitch = 0;
  static constexpr int32_t kNextButton = 1;
  static constexpr int32_t kBackButton = 2;
  static constexpr int32_t kNameField = 3;
  static constexpr int32_t kAddressField = 4;
  static constexpr int32_t kMaxNameLength = 10;
  static constexpr int32_t kMaxAddressLength = 16;
  // Choice.
  static constexpr int32_t kToLobby = 1;
  static constexpr int32_t kToMainMenu = 2;

  MultiplayerScreen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  // The other player left: the screen fades and starts over.
  void OnOtherPlayerLeft();

  bool HostSelected = true;
  bool ReturnRequested = false;
  String HostAddress;
  float LeaveDelay = 1.0f;
  int32_t Choice = -1;

  // Next was accepted: the waiting box goes up on the next update, and the
  // transport starts on the update after it.
  static inline bool ConnectRequested = false;
  static inline bool ConnectNow = false;

 private:
  void ToggleHostOrJoin();
  void ClickNext();
  void StoreEntries();
  void Connect();
};

extern MultiplayerScreen TheMultiplayerScreen;

// A dotted IPv4 address as the set-up screen takes it: digits and dots
// only, exactly four groups, each with at least one digit. The values and
// the number of digits do not matter.
bool IsValidIpAddress(const String& text);

// The other player has gone: the screen shown (by CurrentScreenId) takes
// itself back to the multiplayer set-up screen by its own route, and the
// players are set up for a game against the computer. The OK callback of
// every box that reports the other player's departure.
void HandleOtherPlayerLeft();
