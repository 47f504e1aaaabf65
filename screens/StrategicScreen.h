#pragma once
// StrategicScreen: the strategic map of the operation or campaign, with the battle to fight next.
#include "screens/StandInScreen.h"

class StrategicScreen : public StandInScreen {
 public:
  StrategicScreen();

  void Update(float seconds) override;
};

extern StrategicScreen TheStrategicScreen;
