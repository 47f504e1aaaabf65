#pragma once
// LobbyScreen: what the host lobby and the client lobby share. The chat of
// the two players fills the chat area (the last five lines, each wrapped to
// two lines at most), and the entry below it sends a line on Enter and is
// emptied by Escape. Started from the command line, a lobby creates or
// joins its session by itself, the "please wait" box drawn one update
// before the blocking call. When the other player leaves, the lobby fades
// and returns to the set-up screen.
//
// Also the message boxes of the multiplayer screens: each is written to
// the diagnostics as it is shown.
#include <cstdint>
#include <string>

#include "core/ObjectRef.h"
#include "core/String.h"
#include "interface/GameWindowClass.h"
#include "platform/win32/Types.h"

namespace multiplayer {

// Shows the string-table text `textId` in the message box now (false when
// a box is open) and writes it to the diagnostics after "<who>: ".
bool ShowText(const char* who, uint32_t textId, int32_t boxStyle, void (*ok)(), void (*cancel)() = nullptr);
bool ShowText(const char* who, const String& text, int32_t boxStyle, void (*ok)(), void (*cancel)() = nullptr);

// The data files' checksums, computed once: when they cannot be, the box
// naming the missing file goes up with the peer-left handler as its OK
// callback (the player returns to the set-up screen), in place of any box
// open now. False then.
bool CheckDataFiles(const char* who);

}  // namespace multiplayer

class LobbyScreen : public GameWindowClass {
 public:
  static constexpr RECT kChatArea{213, 250, 800, 579};
  static constexpr RECT kChatEntry{213, 595, 800, 614};
  static constexpr int32_t kChatLogLines = 5;
  static constexpr int32_t kChatMaxLength = 40;
  static constexpr int32_t kLinePitch = 50;
  static constexpr float kChatScale = 0.875f;
  // Join attempts of a command-line client.
  static constexpr int32_t kJoinAttempts = 20;

  // `name` names the screen in the diagnostics; `systemText` is the
  // string-table word for the system's lines.
  LobbyScreen(const char* name, int32_t screenId, const char* background, uint32_t systemText);

  void Render() override;
  void Unload() override;

  // The other player left: the lobby fades and returns to the set-up screen.
  void OnOtherPlayerLeft();

  // Takes the command line's name and address for the session the lobby
  // makes by itself. The name is cut to the set-up screen's 10 characters
  // (an empty one keeps the options' name); an address that is not a
  // dotted IPv4 address is refused, and the lobby then makes no session.
  // Whether they were taken.
  bool TakeCommandLine(const char* name, const char* address);

  // The text of a chat line in the chat area: the sender's name, or the
  // system's word for sender -1, then ": " and the text. Empty for a sender
  // that is neither a player slot nor the system.
  static String ChatLineText(int32_t senderSlot, const String& text, const String& systemWord);

  float LeaveDelay = 1.0f;
  int32_t Choice = -1;
  bool ReturnRequested = false;
  bool CommandLinePending = false;
  std::string CommandLineName;
  std::string CommandLineAddress;
  bool ShowWaitMessage = true;
  ObjectRef ChatFont;

 protected:
  // The shared part of Load: the screen id, the font, the background, the
  // chat entry at `chatIndex` (with the focus), the chat log emptied and
  // limited, the fade in. The caller adds its buttons first.
  void LoadLobby(int32_t chatIndex);
  // Enter sends the entry's line to both players, Escape empties it.
  void HandleChatKeys(int32_t chatIndex);
  // The update's preamble: base update, music, diagnostics of new chat
  // lines, the waiting box. False while the fade-in runs (nothing more to do).
  bool UpdatePreamble(float seconds);
  // The command-line session's common start: the link ended, the
  // transport started, the data files checked, the players made with the
  // command line's name. False when the data files are missing (the box
  // saying so is up).
  bool StartCommandLineSession(bool host);
  // Leaves for `next` with every screen taken down.
  static void SwitchTo(GameWindowClass* next);

  const char* name_;
  int32_t screenId_;
  const char* background_;
  uint32_t systemText_;

 private:
  void LogNewChatLines();
  ObjectRef lastLogged_;
};
