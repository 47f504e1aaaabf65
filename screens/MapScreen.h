#pragma once
// MapScreen: the battlefield of the selected battle seen before it is
// played. The scenario selection loads the battle's world without units and
// pushes this screen; above the bar along the bottom the world is drawn in
// 3-D and the camera moves over it as in a battle (the camera and the input
// routing treat this screen's id like the battle screen's). The bar holds
// the local side's briefing with two scroll buttons and Back, which ends the
// viewed battle and returns to the scenario selection.
#include <cstdint>

#include "core/ObjectRef.h"
#include "interface/CurrentScreenId.h"
#include "interface/GameWindowClass.h"

class MapScreen : public GameWindowClass {
 public:
  static constexpr int32_t kScreenId = kScenarioMapScreenId;
  // Controls.
  static constexpr int32_t kBackButton = 0;
  static constexpr int32_t kBriefingText = 1;
  static constexpr int32_t kScrollUp = 2;
  static constexpr int32_t kScrollDown = 3;
  static constexpr int32_t kControlCount = 4;

  MapScreen();

  // The other player left: the screen fades out and opens the multiplayer
  // screen.
  void OnOtherPlayerLeft();

  bool HandleInput(float seconds) override;
  void Render() override;
  void Update(float seconds) override;
  void Load() override;
  void Unload() override;

  float switchDelay = 1.0f;
  int32_t choice = -1;  // -1 none, 0 back to the scenario selection
  bool peerLeft = false;
  ObjectRef pausedFont;
};

extern MapScreen TheMapScreen;
