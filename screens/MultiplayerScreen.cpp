/*
 * Lets the player set up a network game and carries out the connection. ClickNext checks the
 * entries and raises ConnectRequested; Update shows the waiting box, and one update later calls
 * Connect, which hosts or joins. The result becomes Choice, and once LeaveDelay has run out Update
 * swaps the screen stack for the lobby or the main menu. HostSelected decides throughout what the
 * address field means: this machine's address when hosting, the host's when joining.
 */
#include "screens/MultiplayerScreen.h"

#include "core/GameHeaderStatics.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/Switch.h"
#include "net/Session.h"
#include "net/Transport.h"
#include "opponent/CPlayerManager.h"
#include "screens/LobbyScreen.h"
#include "screens/MPHostScreen.h"
#include "screens/MPJoinScreen.h"
#include "screens/MainMenuScreen.h"
#include "screens/MessageBoxScreen.h"
#include "screens/ScreenControls.h"

MultiplayerScreen TheMultiplayerScreen;

namespace {

constexpr const char* kSetUpScreenName = "MultiplayerScreen";
constexpr RECT kSwitchRect{418, 360, 552, 441};
constexpr RECT kSetUpNextRect{669, 665, 751, 708};
constexpr RECT kSetUpBackRect{269, 665, 351, 708};
// The name entry holds a ten-letter name of the face's ordinary letters
// ("Commandant") whole; a wider one slides. The picture's box round it
// ends where the address entry's does.
constexpr RECT kNameRect{414, 245, 648, 270};
constexpr RECT kAddressRect{390, 513, 650, 537};
constexpr uint32_t kNoAddressText = 51;
constexpr uint32_t kNoNameText = 52;
constexpr uint32_t kSetUpWaitText = 53;
constexpr uint32_t kHostFailedText = 54;
constexpr uint32_t kSessionFullText = 55;
constexpr uint32_t kJoinFailedText = 56;
constexpr uint32_t kInvalidAddressText = 69;
constexpr float kSetUpLeaveSeconds = 0.5f;
constexpr float kSetUpFadeSeconds = 0.4f;

TQ_UI::TextEdit* Field(const MultiplayerScreen& screen, int32_t index) {
  return front_end::Control<TQ_UI::TextEdit>(screen, index);
}

String FieldText(const MultiplayerScreen& screen, int32_t index) {
  const TQ_UI::TextEdit* field = Field(screen, index);
  return field ? field->GetText() : String();
}

}  // namespace

bool IsValidIpAddress(const String& text) {
  const std::string narrow = text.GetNarrow();
  // A narrow form of a different length no longer matches what was typed character for character,
  // so such text is refused along with empty text.
  if (narrow.empty() || narrow.size() != text.GetLength()) return false;
  int32_t groups = 1;
  bool digitInGroup = false;
  for (const char c : narrow) {
    if (c == '.') {
      if (!digitInGroup) return false;
      ++groups;
      digitInGroup = false;
    } else if (c >= '0' && c <= '9') {
      digitInGroup = true;
    } else {
      return false;
    }
  }
  return digitInGroup && groups == 4;
}

MultiplayerScreen::MultiplayerScreen() : GameWindowClass(false) { style = StyleModal | StyleShowsCursor; }

void MultiplayerScreen::Load() {
  if (loaded) return;
  GameWindowClass::Load();
  CurrentScreenId = kScreenId;
  if (ThePlayerManager) ThePlayerManager->CreatePlayers();
  if (Net_Session) {
    // An old link is ended before the set-up phase is requested, so the screen does not start with
    // a session still running.
    if (Net_Session->transport.isSessionActive()) {
      Net_Session->Disconnect("the player came back to the multiplayer set-up");
    }
    Net_Session->RequestPhase(TQ_Net::kPhaseSetUp);
  }
  // These two flags are static, and a request left over from an earlier visit would start a
  // connection by itself.
  ConnectRequested = false;
  ConnectNow = false;
  // Must agree with the switch made below in its off position and with the address field, which
  // starts disabled.
  HostSelected = true;
  Choice = -1;
  LeaveDelay = 1.0f;

  SetBitmap(0, "Multiplayer\\Multiplayer_TAVO.bmp", 0);
  if (TQ_Util::Bitmap* background = GetBitmap(0)) background->SetPositionRect(front_end::kFullScreen);
  SetGadget(kJoinSwitch, front_end::MakeSwitch(kSwitchRect, {1}, "Multiplayer\\Join.bmp", false));
  SetGadget(kNextButton,
            front_end::MakeButton(kSetUpNextRect, {1, 2}, "Gizmos\\Next_Button.bmp", 0, front_end::kHoverSound));
  SetGadget(kBackButton,
            front_end::MakeButton(kSetUpBackRect, {1, 2}, "Gizmos\\Back_Arrow.bmp", 0, front_end::kHoverSound));
  front_end::TextFieldLook look;
  look.maxLength = kMaxNameLength;
  SetGadget(kNameField, front_end::MakeTextField(kNameRect, AI_Options ? AI_Options->PlayerName : String(), look));
  look.maxLength = kMaxAddressLength;
  look.enabled = false;
  SetGadget(kAddressField, front_end::MakeTextField(kAddressRect, GetLocalIpAddress(), look));

  multiplayer::CheckDataFiles(kSetUpScreenName);
  StartFade(false, kSetUpFadeSeconds);
  loaded = 1;
}

void MultiplayerScreen::Unload() {
  if (loaded) GameWindowClass::Unload();
}

// Only requests the return. Update carries it out after the delay, provided Choice is still -1.
void MultiplayerScreen::OnOtherPlayerLeft() {
  LeaveDelay = kSetUpLeaveSeconds;
  StartFade(true, kSetUpFadeSeconds);
  ReturnRequested = true;
}

// The one address field serves both roles, so each switch exchanges its text and its enabled
// state.
void MultiplayerScreen::ToggleHostOrJoin() {
  HostSelected = !HostSelected;
  TQ_UI::TextEdit* address = Field(*this, kAddressField);
  if (!address) return;
  if (!HostSelected) {
    address->SetText(AI_Options ? AI_Options->JoinAddress : String(), true);
    address->Enable();
  } else {
    // The typed address is saved before the next line overwrites the field with this machine's
    // own.
    if (AI_Options) AI_Options->JoinAddress = address->GetText();
    address->SetText(GetLocalIpAddress(), true);
    address->Disable();
  }
}

void MultiplayerScreen::StoreEntries() {
  if (!AI_Options) return;
  AI_Options->PlayerName = FieldText(*this, kNameField);
  // When hosting, the field holds the local address, and storing that would overwrite the
  // remembered host.
  if (!HostSelected) AI_Options->JoinAddress = FieldText(*this, kAddressField);
}

// Checks the address first and the name second, so one click reports at most one problem. Nothing
// is stored and no connection is requested until the entries pass.
void MultiplayerScreen::ClickNext() {
  HostAddress = FieldText(*this, kAddressField);
  // The host's field shows this machine's address, which the player cannot
  // change: only a joining player's address is checked.
  if (!HostSelected && HostAddress.GetLength() == 0) {
    multiplayer::ShowText(kSetUpScreenName, kNoAddressText, MessageBoxScreen::kStyleOk, nullptr);
  } else if (!HostSelected && !IsValidIpAddress(HostAddress)) {
    multiplayer::ShowText(kSetUpScreenName, kInvalidAddressText, MessageBoxScreen::kStyleOk, nullptr);
  } else if (FieldText(*this, kNameField).GetLength() == 0) {
    multiplayer::ShowText(kSetUpScreenName, kNoNameText, MessageBoxScreen::kStyleOk, nullptr);
  } else {
    StoreEntries();
    ConnectRequested = true;
  }
}

bool MultiplayerScreen::HandleInput(float seconds) {
  if (IsFading() || Choice >= 0) return false;
  const bool result = GameWindowClass::HandleInput(seconds);
  if (front_end::Clicked(*this, kJoinSwitch)) ToggleHostOrJoin();
  if (front_end::Clicked(*this, kNextButton)) ClickNext();
  if (front_end::Clicked(*this, kBackButton)) {
    // Back keeps the entries too, without checking them, so a half-typed address is remembered.
    StoreEntries();
    Choice = kToMainMenu;
    LeaveDelay = kSetUpLeaveSeconds;
    StartFade(true, kSetUpFadeSeconds);
  }
  return result;
}

// Runs inside Update while the waiting box is up, and blocks until hosting or joining has
// succeeded or failed. A missing session counts as a failure.
void MultiplayerScreen::Connect() {
  dp_startup();
  TQ_Net::Session* session = Net_Session;
  bool linked = false;
  if (HostSelected) {
    linked = session && session->Host();
  } else {
    linked = session && session->Join(HostAddress.GetNarrow());
  }
  // The waiting box has to go before an error is reported, since Show ignores requests while a box
  // is open.
  MessageBoxScreen::CloseIfOpen();
  ConnectNow = false;
  if (linked) {
    Choice = kToLobby;
    LeaveDelay = kSetUpLeaveSeconds;
    StartFade(true, kSetUpFadeSeconds);
    return;
  }
  // With no choice made the screen stays up and takes input again, so the player can correct the
  // entries and retry.
  Choice = -1;
  uint32_t text = kHostFailedText;
  if (!HostSelected) {
    // A full session gets its own message, and other join failures share the general one.
    text = session && session->lastTransportError == kSessionFullCode ? kSessionFullText : kJoinFailedText;
  }
  multiplayer::ShowText(kSetUpScreenName, text, MessageBoxScreen::kStyleOk, nullptr);
}

void MultiplayerScreen::Update(float seconds) {
  // Read before the base Update, so the countdown test below uses the value this frame began with.
  const bool firstAfterPush = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  // Nothing proceeds during the fade-in. A fade-out must not stop the update, because LeaveDelay
  // runs alongside it: 0.5 seconds against a fade of 0.4.
  if (IsFading() && !fadingOut) return;
  if (ConnectRequested) {
    // The box is drawn before the blocking call of the next update.
    multiplayer::ShowText(kSetUpScreenName, kSetUpWaitText, MessageBoxScreen::kStyleNone, nullptr);
    ConnectRequested = false;
    ConnectNow = true;
    return;
  }
  if (ConnectNow) {
    Connect();
    return;
  }
  // The first frame's time is left out of the countdown. LeaveDelay also runs while no choice is
  // made, which is harmless because each way out sets it anew.
  if (!firstAfterPush) LeaveDelay -= seconds;
  if (LeaveDelay > 0.0f || !TheScreenStack) return;
  if (Choice == -1 && ReturnRequested) {
    // The screen is on the stack already: it is taken down and shown afresh.
    ReturnRequested = false;
    TheScreenStack->PopAll();
    TheScreenStack->Push(this);
  } else if (Choice == kToLobby) {
    TheScreenStack->PopAll();
    // HostSelected still holds the role that Connect used, because input is refused once Choice is
    // set.
    TheScreenStack->Push(HostSelected ? static_cast<GameWindowClass*>(&TheMPHostScreen)
                                      : static_cast<GameWindowClass*>(&TheMPJoinScreen));
  } else if (Choice == kToMainMenu) {
    // Leaving for the main menu ends the session's link, whereas the way to the lobby keeps it.
    if (Net_Session) Net_Session->Disconnect("the player left for the main menu");
    TheScreenStack->PopAll();
    TheScreenStack->Push(&TheMainMenuScreen);
  }
}

void MultiplayerScreen::Render() {
  GameWindowClass::Render();
  RenderFade();
}
