#include "screens/MPJoinScreen.h"

#include "interface/InterfaceControllerClass.h"
#include "net/ScenarioData.h"
#include "net/Session.h"
#include "platform/win32/Debug.h"
#include "screens/GameScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"

MPJoinScreen TheMPJoinScreen;

namespace {

constexpr const char* kJoinScreenName = "MPJoinScreen";
constexpr uint32_t kJoinSystemText = 48;
constexpr uint32_t kJoinWaitText = 49;
constexpr uint32_t kCommandLineJoinFailedText = 50;
constexpr RECT kJoinBackRect{269, 665, 351, 708};
constexpr float kJoinLeaveSeconds = 0.5f;
constexpr float kJoinFadeSeconds = 0.4f;

bool JoinTransportActive() { return Net_Session && Net_Session->transport.isSessionActive(); }

}  // namespace

MPJoinScreen::MPJoinScreen() : LobbyScreen(kJoinScreenName, kScreenId, "Multiplayer\\Multiplayer_Join_TAVO.bmp", kJoinSystemText) {}

void MPJoinScreen::SetCommandLineJoin(const char* name, const char* address) {
  TheMPJoinScreen.TakeCommandLine(name, address);
}

void MPJoinScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  SetGadget(kBackButton, front_end::MakeButton(kJoinBackRect, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, front_end::kHoverSound));
  LoadLobby(kChatEntryIndex);
  HostMovedOn = false;
  MoveOnFadeStarted = false;
  JoinPending = false;
  loaded = 1;
}

bool MPJoinScreen::HandleInput(float seconds) {
  if (IsFading() || Choice >= 0 || HostMovedOn) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  HandleChatKeys(kChatEntryIndex);
  // No word to the host: it learns of the departure from the link.
  if (front_end::Clicked(*this, kBackButton)) {
    Choice = 0;
    LeaveDelay = kJoinLeaveSeconds;
    StartFade(true, kJoinFadeSeconds);
  }
  return result;
}

void MPJoinScreen::JoinFromCommandLine() {
  if (!StartCommandLineSession(false)) return;
  for (int32_t attempt = 0; attempt < kJoinAttempts; ++attempt) {
    if (Net_Session && Net_Session->Join(CommandLineAddress.c_str())) return;
  }
  multiplayer::ShowText(kJoinScreenName, kCommandLineJoinFailedText, MessageBoxScreen::kStyleOk, HandleOtherPlayerLeft);
}

void MPJoinScreen::Update(float seconds) {
  if (!UpdatePreamble(seconds)) return;
  if (!JoinTransportActive() && CommandLinePending) {
    // The command line's join starts only on a lobby that stays: not on one
    // the player is leaving, nor under a notice that the game has ended (a
    // lobby shown again within a game would otherwise join again, for
    // seconds on end, as soon as that game's link is gone).
    const bool staying = !ReturnRequested && Choice < 0 && !MessageBoxScreen::IsOpen();
    if (ShowWaitMessage && staying) {
      multiplayer::ShowText(kJoinScreenName, kJoinWaitText, MessageBoxScreen::kStyleNone, nullptr);
      ShowWaitMessage = false;
      JoinPending = true;
    } else if (JoinPending) {
      JoinFromCommandLine();
      JoinPending = false;
    }
  }
  const bool setUpArrived = HostMovedOn && ScenarioDataArrived != 0;
  if (setUpArrived && !MoveOnFadeStarted) {
    LeaveDelay = kJoinLeaveSeconds;
    StartFade(true, kJoinFadeSeconds);
    MoveOnFadeStarted = true;
    return;
  }
  if (LeaveDelay > 0.0f) return;
  if (setUpArrived) {
    OutputDebugStringA("MPJoinScreen - the host's set-up has arrived: on to the scenario selection\n");
    MessageBoxScreen::CloseIfOpen();
    HostMovedOn = false;
    SwitchTo(&TheGameScreen);
  } else if (ReturnRequested) {
    ReturnRequested = false;
    SwitchTo(&TheMultiplayerScreen);
  } else if (Choice >= 0) {
    SwitchTo(&TheMultiplayerScreen);
  }
}
