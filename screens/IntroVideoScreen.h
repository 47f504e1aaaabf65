#pragma once
// IntroVideoScreen: the first screen of the program. It plays the intro
// videos and shows the splash pictures in one numbered sequence - for each
// number the video "Video<n>.avi" is tried first and the picture
// "Logos\Splash<n>.bmp" second, and the first number with neither ends it -
// each item skippable by Space, Escape, Enter or the left button, then
// hands over to the screen chosen at start-up.
#include <cstdint>

#include "core/ObjectRef.h"
#include "interface/GameWindowClass.h"

class IntroVideoScreen : public GameWindowClass {
 public:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kVideo = 0;
  static constexpr int32_t kPicture = 1;

  IntroVideoScreen();

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;
  // Starts the item of itemIndex, or ends the sequence when there is none.
  void NextItem();

  float switchDelay = 0.2f;
  uint8_t sequenceDone = 0;
  int32_t itemKind = kNone;
  int32_t itemIndex = 0;
  float pictureTime = 0.0f;
  ObjectRef video;
};

extern IntroVideoScreen TheIntroVideoScreenInstance;
