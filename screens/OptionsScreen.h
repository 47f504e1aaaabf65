#pragma once
// OptionsScreen: the player's display, camera and sound settings. The
// screen shows working copies of the options object's settings in
// switches, choice buttons and number fields stepped by minus and plus
// buttons; the music switch acts at once. Leaving by the back button (the
// only way out) writes the copies into the options object, saves
// options.sav and returns to the main menu.
#include <cstdint>

#include "interface/GameWindowClass.h"

class OptionsScreen : public GameWindowClass {
 public:
  // Controls.
  static constexpr int32_t kViewDistanceText = 0;
  static constexpr int32_t kViewDistanceDown = 1;
  static constexpr int32_t kViewDistanceUp = 2;
  static constexpr int32_t kTextureDetail = 3;
  static constexpr int32_t kTrees = 4;
  static constexpr int32_t kUnitMarks = 5;
  static constexpr int32_t kCasualtyMarks = 6;
  static constexpr int32_t kWeather = 7;
  static constexpr int32_t kMusic = 8;
  static constexpr int32_t kEngineSounds = 9;
  static constexpr int32_t kAmbience = 10;
  static constexpr int32_t kGermanVoices = 11;
  static constexpr int32_t kFrenchVoices = 12;
  static constexpr int32_t kCameraMinText = 13;
  static constexpr int32_t kCameraMinDown = 14;
  static constexpr int32_t kCameraMinUp = 15;
  static constexpr int32_t kCameraMaxText = 16;
  static constexpr int32_t kCameraMaxDown = 17;
  static constexpr int32_t kCameraMaxUp = 18;
  static constexpr int32_t kBackButton = 19;
  static constexpr int32_t kControlCount = 20;
  // Ambience choices of the working copy.
  static constexpr int32_t kAmbienceBirds = 0;
  static constexpr int32_t kAmbienceGunfire = 1;
  static constexpr int32_t kAmbienceNone = 2;

  OptionsScreen();

  // The ambience radio's item for an ambience choice: gunfire is the first
  // item, birds the second, none the third.
  static int32_t AmbienceItem(int32_t ambienceChoice);

  bool HandleInput(float seconds) override;
  void Update(float seconds) override;
  void Render() override;
  void Load() override;
  void Unload() override;

  float LeaveDelay = 1.0f;
  int32_t PendingChoice = -1;

  // The working copies.
  int32_t viewDistance = 100;
  bool highDetailTextures = false;
  bool showTrees = true;
  bool showUnitMarks = true;
  bool showCasualtyMarks = true;
  bool showWeather = true;
  bool musicOn = true;
  bool engineSounds = true;
  int32_t ambienceChoice = kAmbienceGunfire;
  bool germanVoicesInGerman = false;
  bool frenchVoicesInFrench = true;
  bool jumpMapShown = true;
  bool ordersMenuPopUp = true;
  int32_t cameraMinHeight = 2;
  int32_t cameraMaxHeight = 100;

 private:
  void TakeCopies();
  void StoreCopies();
  // A minus (-1) or plus (+1) click on a stepped setting.
  void Step(int32_t text, int32_t down, int32_t up, int32_t& copy, const int32_t (&steps)[5], int32_t direction);
  bool* SwitchCopy(int32_t control);
};

extern OptionsScreen TheOptionsScreen;
