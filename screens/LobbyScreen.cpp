/*
 * Gives both lobbies their chat, their leave timer and the groundwork of a session started from
 * the command line. A derived screen calls LoadLobby at the end of its own Load, HandleChatKeys
 * while it takes input, and UpdatePreamble first in its Update, going no further when that returns
 * false. LeaveDelay, Choice and ReturnRequested carry a departure between the two layers: an event
 * sets them and starts the fade, the preamble counts the delay down, and the derived Update then
 * calls SwitchTo. Chat lines are read from the log twice, once for the diagnostics and once for
 * the picture, both through ChatLineText.
 */
#include "screens/LobbyScreen.h"

#include "core/DataFileChecksums.h"
#include "core/LogText.h"
#include "core/UtilityLayer.h"
#include "gamesystem/AIOptionsC.h"
#include "interface/Audio.h"
#include "interface/CurrentScreenId.h"
#include "interface/InputClass.h"
#include "interface/InterfaceControllerClass.h"
#include "interface/KeyboardState.h"
#include "net/Chat.h"
#include "net/Session.h"
#include "net/Transport.h"
#include "opponent/CPlayerManager.h"
#include "platform/win32/Debug.h"
#include "screens/MessageBoxScreen.h"
#include "screens/MultiplayerScreen.h"
#include "screens/ScreenControls.h"

namespace multiplayer {

// An open box wins: the new text is neither queued nor written to the diagnostics. A caller whose
// text must appear closes the open box first.
bool ShowText(const char* who, const String& text, int32_t boxStyle, void (*ok)(), void (*cancel)()) {
  if (MessageBoxScreen::IsOpen()) return false;
  OutputDebugStringA((std::string(who) + ": " + text.GetNarrow() + "\n").c_str());
  MessageBoxScreen::Show(text, boxStyle, ok, cancel);
  return true;
}

bool ShowText(const char* who, uint32_t textId, int32_t boxStyle, void (*ok)(), void (*cancel)()) {
  return ShowText(who, LoadResourceString(textId), boxStyle, ok, cancel);
}

bool CheckDataFiles(const char* who) {
  // Compute is tried again on a later call as long as Computed is still false.
  if (DataFileChecksums::Computed || DataFileChecksums::Compute()) return true;
  // Without this close, a "please wait" box still up would make ShowText drop the message.
  MessageBoxScreen::CloseIfOpen();
  ShowText(who, MakeMissingDataFileMessage(), MessageBoxScreen::kStyleOk, HandleOtherPlayerLeft);
  return false;
}

}  // namespace multiplayer

namespace {

constexpr float kLobbyLeaveSeconds = 0.5f;
constexpr float kLobbyFadeSeconds = 0.4f;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// The longest chat line and a player's name, with the colon between them.
constexpr size_t kLoggedChatLength = TQ_Net::kMaxChatLength + TQ_Net::kMaxPeerNameLength + 2;

int32_t LobbyLocalSlot() { return Net_Session ? Net_Session->LocalSlot() : 0; }

}  // namespace

LobbyScreen::LobbyScreen(const char* name, int32_t screenId, const char* background, uint32_t systemText)
    : GameWindowClass(false), name_(name), screenId_(screenId), background_(background), systemText_(systemText) {
  style = StyleModal | StyleShowsCursor;
}

String LobbyScreen::ChatLineText(int32_t senderSlot, const String& text, const String& systemWord) {
  // The sender comes from the peer: only the two players and the system
  // have a name to show.
  String who;
  if (senderSlot == TQ_Net::kSystemSender) {
    who = systemWord;
  } else if (senderSlot == 0 || senderSlot == 1) {
    // Without a player manager the name stays empty and the line begins with the colon.
    who = ThePlayerManager ? ThePlayerManager->NameOfPlayer(senderSlot) : String();
  } else {
    // Render gives an empty result no row, so an unknown sender leaves no gap in the chat area.
    return String();
  }
  return who + String(": ") + text;
}

// A null name or address is turned into empty text before a std::string is built from it. A
// refusal clears CommandLinePending but leaves the name and address of an earlier accepted call as
// they were.
bool LobbyScreen::TakeCommandLine(const char* name, const char* address) {
  const std::string typedAddress = address ? address : "";
  if (!IsValidIpAddress(String(typedAddress.c_str()))) {
    OutputDebugStringA((std::string(name_) + ": the command line's host address \"" + typedAddress +
                        "\" is not a dotted IPv4 address; no session is made by itself.\n")
                           .c_str());
    CommandLinePending = false;
    return false;
  }
  CommandLineName = std::string(name ? name : "").substr(0, MultiplayerScreen::kMaxNameLength);
  CommandLineAddress = typedAddress;
  CommandLinePending = true;
  return true;
}

void LobbyScreen::LoadLobby(int32_t chatIndex) {
  CurrentScreenId = screenId_;
  ChatFont.AssignPointer(front_end::DefaultFont(TQ_Util::DefaultFontLarge));
  if (auto* font = static_cast<TQ_Util::Font2*>(ChatFont.Get())) font->colour = kOpaqueBlack;
  LeaveDelay = 1.0f;
  // A choice left from an earlier visit would make the derived HandleInput ignore the player.
  Choice = -1;
  SetBitmap(0, background_, 0);
  if (TQ_Util::Bitmap* picture = GetBitmap(0)) picture->SetPositionRect(front_end::kFullScreen);
  front_end::TextFieldLook look;
  look.scale = 0.75f;
  look.maxLength = kChatMaxLength;
  TQ_UI::TextEdit* entry = front_end::MakeTextField(kChatEntry, String(), look);
  if (auto* font = static_cast<TQ_Util::Font2*>(ChatFont.Get())) entry->SetFont(font);
  SetGadget(chatIndex, entry);
  SetFocus(entry);
  ClearChatLog();
  SetChatLogLimit(kChatLogLines);
  lastLogged_.Release();
  ShowWaitMessage = true;
  StartFade(false, kLobbyFadeSeconds);
}

void LobbyScreen::Unload() {
  if (!loaded) return;
  GameWindowClass::Unload();
  ChatFont.Release();
  lastLogged_.Release();
}

// Only arms the departure. The switch comes from the derived Update once LeaveDelay has run out;
// the 0.4 second fade ends before the 0.5 second delay does.
void LobbyScreen::OnOtherPlayerLeft() {
  LeaveDelay = kLobbyLeaveSeconds;
  StartFade(true, kLobbyFadeSeconds);
  ReturnRequested = true;
}

void LobbyScreen::HandleChatKeys(int32_t chatIndex) {
  auto* entry = front_end::Control<TQ_UI::TextEdit>(*this, chatIndex);
  const KeyboardState* keyboard = TheInput ? TheInput->GetKeyboardState() : nullptr;
  if (!entry || !keyboard) return;
  const bool enter = keyboard->WasPressed(front_end::kKeyEnter) || keyboard->WasPressed(front_end::kKeyPadEnter);
  // Enter on an empty entry sends nothing. The line goes to the session's queue and is not put
  // into the chat log here; without a session it is simply discarded, and the entry is emptied
  // either way.
  if (enter && entry->GetText().GetLength() > 0) {
    if (Net_Session) {
      Net_Session->Enqueue(new TQ_Net::Chat(LobbyLocalSlot(), entry->GetText(), TQ_Net::kChatEveryone));
    }
    entry->SetText(String(), true);
  } else if (keyboard->WasPressed(front_end::kKeyEscape)) {
    entry->SetText(String(), true);
  }
}

void LobbyScreen::LogNewChatLines() {
  // Each line once, as it reaches the log (the log keeps five).
  const int32_t count = GetChatLogCount();
  int32_t first = 0;
  // Searches from the newest line back for the one logged last, by identity and not by text, so
  // the same words sent twice are logged twice. Example: E was logged last and the log now holds C
  // D E F G; E is found at 2, first becomes 3, and F and G are written. If E has dropped out,
  // first stays 0 and the whole log is written.
  for (int32_t i = count - 1; i >= 0; --i) {
    if (GetChatLogEntry(i) == lastLogged_.Get()) {
      first = i + 1;
      break;
    }
  }
  const String system = LoadResourceString(systemText_);
  for (int32_t i = first; i < count; ++i) {
    const TQ_Net::Chat* line = GetChatLogEntry(i);
    const String text = ChatLineText(line->sender_slot, line->GetText(), system);
    // The line and the name in it come from the peer: a control character
    // of theirs must not reach the log as itself.
    OutputDebugStringA((std::string(name_) + " chat: " + LogText(text, kLoggedChatLength) + "\n").c_str());
  }
  if (count > 0) lastLogged_.AssignPointer(GetChatLogEntry(count - 1));
}

// LeaveDelay falls on every update after the fade-in, even when nobody is leaving, and may be far
// below zero. Whoever starts a departure must therefore set it anew. A fade-out does not stop the
// count.
bool LobbyScreen::UpdatePreamble(float seconds) {
  const bool firstAfterPush = firstFrame != 0;
  GameWindowClass::Update(seconds);
  update_music();
  LogNewChatLines();
  if (IsFading() && !fadingOut) return false;
  if (!firstAfterPush) LeaveDelay -= seconds;
  return true;
}

bool LobbyScreen::StartCommandLineSession(bool host) {
  if (Net_Session && Net_Session->transport.isSessionActive()) {
    Net_Session->Disconnect("the command line starts a session of its own");
  }
  dp_startup();
  if (!multiplayer::CheckDataFiles(name_)) return false;
  // The name from the command line also replaces the one in the options; an empty one falls back
  // to the options' name.
  const String name =
      CommandLineName.empty() ? (AI_Options ? AI_Options->PlayerName : String()) : String(CommandLineName.c_str());
  if (AI_Options) AI_Options->PlayerName = name;
  if (ThePlayerManager) {
    ThePlayerManager->CreatePlayers();
    if (host) {
      ThePlayerManager->SetupHost();
    } else {
      ThePlayerManager->SetupClient();
    }
    ThePlayerManager->SetPlayerName(LobbyLocalSlot(), name);
  }
  // Takes the waiting box down so that the caller can show its own failure text, which ShowText
  // would otherwise drop.
  MessageBoxScreen::CloseIfOpen();
  return true;
}

// The calling lobby is itself among the screens popped, so a caller clears its flags before this
// call and does nothing after it.
void LobbyScreen::SwitchTo(GameWindowClass* next) {
  if (!TheScreenStack) return;
  TheScreenStack->PopAll();
  TheScreenStack->Push(next);
}

void LobbyScreen::Render() {
  GameWindowClass::Render();
  if (auto* font = static_cast<TQ_Util::Font2*>(ChatFont.Get())) {
    font->colour = kOpaqueBlack;
    const String system = LoadResourceString(systemText_);
    // Rows start at 250 and are 50 apart, so the fifth begins at 450 and ends at 500, inside the
    // area's bottom of 579.
    int32_t y = kChatArea.top;
    for (int32_t i = 0; i < GetChatLogCount(); ++i) {
      const TQ_Net::Chat* line = GetChatLogEntry(i);
      const String text = ChatLineText(line->sender_slot, line->GetText(), system);
      if (text.GetLength() == 0) continue;
      font->DrawWrappedText(text, kChatArea.left, y, kChatScale, kChatScale, 588, 2, 0, 0);
      y += kLinePitch;
    }
  }
  // Drawn last, so that the fade covers the chat text too.
  RenderFade();
}
