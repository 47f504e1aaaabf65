#pragma once
// StandInScreen: the base of the screens whose own pages come later. Such a
// screen is reached under its final name, says in the diagnostics that it
// is not there yet and hands over to the main menu on its first update, so
// the player is never stranded.
#include "interface/GameWindowClass.h"

class StandInScreen : public GameWindowClass {
 public:
  explicit StandInScreen(const char* screenName);

  void Load() override;
  void Update(float seconds) override;
  // Stand-in until the screen is built: it is never shown long enough to
  // be taken down, so the other player's departure needs nothing of it.
  void OnOtherPlayerLeft() {}

  const char* name;
};
