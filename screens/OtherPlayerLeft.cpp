// HandleOtherPlayerLeft: every screen of a two-player game takes itself back
// to the multiplayer set-up screen by its own route.
#include "battleui/InGameScreen.h"
#include "interface/CurrentScreenId.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"
#include "screens/DebriefingScreen.h"
#include "screens/GameScreen.h"
#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MapScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/StrategicScreen.h"
#include "screens/TaskForceScreen.h"

// The call goes to the one screen whose id is in CurrentScreenId; the other screens hear nothing
// of it. A screen that can be current in a two-player game therefore needs its own case here.
void HandleOtherPlayerLeft() {
  OutputDebugStringA("The other player has left: back to the multiplayer set-up screen.\n");
  switch (CurrentScreenId) {
    case MultiplayerScreen::kScreenId:
      TheMultiplayerScreen.OnOtherPlayerLeft();
      break;
    case MPHostScreen::kScreenId:
      TheMPHostScreen.OnOtherPlayerLeft();
      break;
    case MPJoinScreen::kScreenId:
      TheMPJoinScreen.OnOtherPlayerLeft();
      break;
    case GameScreen::kScreenId:
      TheGameScreen.OnOtherPlayerLeft();
      break;
    case MapScreen::kScreenId:
      TheMapScreen.OnOtherPlayerLeft();
      break;
    case StrategicScreen::kScreenId:
      TheStrategicScreen.OnOtherPlayerLeft();
      break;
    case TaskForceScreen::kScreenId:
      TheTaskForceScreen.OnOtherPlayerLeft();
      break;
    case kBattleScreenId:
      TheInGameScreen.OnOtherPlayerLeft();
      break;
    case DebriefingScreen::kScreenId:
      TheDebriefingScreen.OnOtherPlayerLeft();
      break;
    // An id without a case gets no screen call, yet the line after the switch still runs for it.
    default:
      break;
  }
  // This comes after the screen's own handler, so the handler runs while the player manager is
  // still set up for two players. It is skipped when there is no player manager.
  if (ThePlayerManager) ThePlayerManager->SetupVersusComputer();
}
