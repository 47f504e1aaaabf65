#pragma once
// VictoryVideoScreen: the outcome video of the battle just fought, chosen
// by the local player's side and that side's result, played when the
// debriefing asks for it. Space, Escape, Enter or the left button skips it;
// after it the screen stays black for 4 seconds and the debriefing returns.
// Without a video the debriefing returns at once.
#include <cstdint>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/GameWindowClass.h"

class VictoryVideoScreen : public GameWindowClass {
 public:
  // The debriefing's screen id: the video plays only when pushed from there.
  static constexpr int32_t kDebriefingScreenId = 14;

  VictoryVideoScreen();

  // The video of a side (0 Allied, 1 Axis) and its battle result (0 major
  // defeat .. 4 major victory); empty for anything else.
  static String OutcomeVideoFile(int32_t side, int32_t result);

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  float returnDelay = 4.0f;
  uint8_t playing = 0;
  ObjectRef video;
};

extern VictoryVideoScreen TheVictoryVideoScreen;
