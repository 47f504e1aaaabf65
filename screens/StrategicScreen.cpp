#include "screens/StrategicScreen.h"

#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "opponent/CPlayerManager.h"
#include "screens/TaskForceScreen.h"

StrategicScreen TheStrategicScreen;

StrategicScreen::StrategicScreen() : StandInScreen("strategic map screen") {}

// Stand-in until the strategic map screen is built: the coming battle's
// forces and purchase points go to the players and the screen hands over to
// the task-force screen; coming back from there, it hands over to the main
// menu.
void StrategicScreen::Update(float seconds) {
  if (CurrentScreenId == TaskForceScreen::kScreenId || !TheScreenStack || !onStack) {
    StandInScreen::Update(seconds);
    return;
  }
  GameWindowClass::Update(seconds);
  if (ThePlayerManager) {
    ThePlayerManager->AddOperationForces();
    ThePlayerManager->AddPurchasePoints();
  }
  TheScreenStack->PopAll();
  TheScreenStack->Push(&TheTaskForceScreen);
}
