/*
 * Drives the host's side of the lobby, from an optional session made at start-up to the move into
 * the scenario selection. HandleInput only records a choice, tells the session and starts the
 * fade; Update does the actual switch when LeaveDelay has run out. Update also enables Next while
 * a client is connected and ready, and creates the command line's session in two steps.
 */
#include "screens/MPHostScreen.h"

#include "interface/InterfaceControllerClass.h"
#include "net/Session.h"
#include "net/SimpleEvents.h"
#include "screens/GameScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"

MPHostScreen TheMPHostScreen;

namespace {

constexpr const char* kName = "MPHostScreen";
constexpr uint32_t kSystemText = 45;
constexpr uint32_t kWaitText = 46;
constexpr uint32_t kFailedText = 47;
constexpr RECT kNextRect{669, 665, 751, 708};
constexpr RECT kBackRect{269, 665, 351, 708};
constexpr float kHostLeaveSeconds = 0.5f;
constexpr float kHostFadeSeconds = 0.4f;

bool TransportActive() { return Net_Session && Net_Session->transport.isSessionActive(); }

}  // namespace

MPHostScreen::MPHostScreen() : LobbyScreen(kName, kScreenId, "Multiplayer\\Multiplayer_Host_TAVO.bmp", kSystemText) {}

void MPHostScreen::SetCommandLineHost(const char* name, const char* address) {
  TheMPHostScreen.TakeCommandLine(name, address);
}

void MPHostScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  SetGadget(kNextButton,
            front_end::MakeButton(kNextRect, {1, 2}, "Gizmos\\Next_Button.bmp", 0, front_end::kHoverSound));
  SetGadget(kBackButton, front_end::MakeButton(kBackRect, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, front_end::kHoverSound));
  LoadLobby(kChatEntryIndex);
  CreatePending = false;
  ReadyForGame = true;
  loaded = 1;
}

bool MPHostScreen::HandleInput(float seconds) {
  // Once a choice is made, further clicks are ignored, so the session gets a single event for it.
  if (IsFading() || Choice >= 0) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  HandleChatKeys(kChatEntryIndex);
  TQ_Net::Session* session = Net_Session;
  if (front_end::Clicked(*this, kNextButton)) {
    Choice = kNext;
    LeaveDelay = kHostLeaveSeconds;
    StartFade(true, kHostFadeSeconds);
    if (session) {
      session->Enqueue(new TQ_Net::EventHostToScenario(session->phase, session->dueTurn, session->LocalSlot()));
    }
  } else if (front_end::Clicked(*this, kBackButton)) {
    Choice = kBack;
    LeaveDelay = kHostLeaveSeconds;
    StartFade(true, kHostFadeSeconds);
    if (session && session->connected) {
      session->Enqueue(new TQ_Net::EventPlayerQuit(0, -1, session->LocalSlot()));
    }
  }
  return result;
}

// StartCommandLineSession reports missing data files itself, so the text here is only for a Host
// call that failed. It can be shown because the waiting box was closed before.
void MPHostScreen::CreateCommandLineSession() {
  if (!StartCommandLineSession(true)) return;
  if (Net_Session && Net_Session->Host()) return;
  multiplayer::ShowText(kName, kFailedText, MessageBoxScreen::kStyleOk, HandleOtherPlayerLeft);
}

void MPHostScreen::Update(float seconds) {
  if (!UpdatePreamble(seconds)) return;
  if (!TransportActive() && CommandLinePending) {
    // The first update puts up the waiting box and sets CreatePending; the next one makes the
    // blocking call, with the box already drawn. ShowWaitMessage stays false afterwards, so a
    // failed attempt is not repeated until the lobby is loaded again.
    if (ShowWaitMessage) {
      multiplayer::ShowText(kName, kWaitText, MessageBoxScreen::kStyleNone, nullptr);
      ShowWaitMessage = false;
      CreatePending = true;
    } else if (CreatePending) {
      CreateCommandLineSession();
      CreatePending = false;
    }
  }
  if (Choice < 0 && !ReturnRequested) {
    // TransportActive comes first because it also checks Net_Session for null.
    const bool ready = TransportActive() && Net_Session->connected && ReadyForGame;
    TQ_UI::Gadget* next = GetGadget(kNextButton);
    if (next && ready && !next->enabled) {
      next->Enable();
      // The mouse may rest on it already: its hover is measured again.
      hoverRefresh = 1;
    } else if (next && !ready) {
      next->Disable();
    }
    return;
  }
  if (LeaveDelay > 0.0f) return;
  ReadyForGame = false;
  // Checked before Choice: if the other player leaves while Next is fading out, the host goes to
  // the set-up screen and not to the scenario selection.
  if (ReturnRequested) {
    ReturnRequested = false;
    SwitchTo(&TheMultiplayerScreen);
  } else {
    SwitchTo(Choice == kNext ? static_cast<GameWindowClass*>(&TheGameScreen)
                             : static_cast<GameWindowClass*>(&TheMultiplayerScreen));
  }
}
