#pragma once
// DemoCloseScreen: the closing logo, the last screen, shown when the player
// leaves through the main menu. It takes no input for its first 15 seconds;
// after that a mouse button or a key (Space, Escape, Enter) held down fades
// it out and ends the program.
#include <cstdint>

#include "interface/GameWindowClass.h"

class DemoCloseScreen : public GameWindowClass {
 public:
  static constexpr float kLockedSeconds = 15.0f;

  DemoCloseScreen();

  bool HandleInput(float seconds) override;
  bool HandleText(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  uint8_t closing = 0;
  float quitDelay = 0.0f;
  float shownTime = 0.0f;

 private:
  // Starts the end when the lock is over and `held`; true when it did.
  bool CloseWhen(bool held);
};

extern DemoCloseScreen TheDemoCloseScreen;
