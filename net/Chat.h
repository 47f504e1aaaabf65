#pragma once
// Chat lines and the welcome travel as events: a text and one int32 after
// the event header, in the same form. A chat line executed on a machine
// enters the chat log, the short list of lines the chat panel and the lobby
// screens draw; the welcome names the host and its side to a client that
// joined.
//
// Wire form after the event header: the text (stream string), then the
// int32 (a chat line's addressee, the welcome's host side).
#include <cstdint>

#include "core/String.h"
#include "net/Event.h"

namespace TQ_Net {

// The longest chat line and player name taken from a peer: longer text in a
// message is a fault, not a line.
inline constexpr uint32_t kMaxChatLength = 512;
inline constexpr uint32_t kMaxPeerNameLength = 256;

// The chat line's addressee for every player.
inline constexpr int32_t kChatEveryone = -2;
// The sender slot of a line the system writes ("System" in the chat panel).
inline constexpr int32_t kSystemSender = -1;

// The shared form of Chat and ClientWelcome.
class TextEvent : public Event {
 public:
  TextEvent(int32_t phaseTag, int64_t turn, int32_t senderSlot, const String& text, int32_t value);
  ~TextEvent() override = 0;

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // The header, the text and the value. A text longer than MaxTextLength
  // fails the stream.
  bool Read(ObjectStream& stream) override;
  void Write(ObjectStream& stream) const override;
  int32_t GetMemorySize() const override { return Event::GetMemorySize() + 8 + static_cast<int32_t>(text.GetLength()); }
  int32_t GetStreamSize() const override { return Event::GetStreamSize() + static_cast<int32_t>(text.GetLength()) + 8; }
  static const ClassInfo* StaticClassInfo();

  String text;
  int32_t value;

 protected:
  virtual uint32_t MaxTextLength() const = 0;
};

class Chat : public TextEvent {
 public:
  // The factory's message: default header, empty text, addressee -2.
  Chat();
  // Phase tag 0, unscheduled (turn -1); receive time -1.
  Chat(int32_t senderSlot, const String& line, int32_t addressee);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // Besides the shared form: the sender is a player slot or the system, the
  // addressee -2 or a player slot; anything else fails the stream.
  bool Read(ObjectStream& stream) override;
  // A line for every player, or for this machine's slot, enters the chat
  // log with the session time as its receive time; the log then drops its
  // oldest lines down to its limit.
  void Execute() override;

  const String& GetText() const { return text; }
  int32_t GetAddressee() const { return value; }
  // The session time when the line was executed here; -1 until then.
  int32_t GetReceiveTime() const { return receive_time; }

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

  int32_t receive_time = -1;

 protected:
  uint32_t MaxTextLength() const override { return kMaxChatLength; }
};

class ClientWelcome : public TextEvent {
 public:
  // The factory's message: default header, "UNINITIALIZED", side -1.
  ClientWelcome();
  // Phase tag 1, unscheduled, sent by the session (-1).
  ClientWelcome(const String& hostName, int32_t hostSide);

  const ClassInfo* GetClassInfo() const override { return StaticClassInfo(); }
  // Besides the shared form: the host side is 0 or 1, else the stream fails.
  bool Read(ObjectStream& stream) override;
  // On a connected client only: the host becomes player 0 with its name and
  // side, this machine takes the other side.
  void Execute() override;

  const String& GetHostName() const { return text; }
  int32_t GetHostSide() const { return value; }

  static const ClassInfo* StaticClassInfo();
  static TQ_Util::Object* CreateFromStream(ObjectStream& stream);
  static int32_t RegisterClass();

 protected:
  uint32_t MaxTextLength() const override { return kMaxPeerNameLength; }
};

}  // namespace TQ_Net

// ---- The chat log: process-wide, oldest line first ----

// The number of lines held.
int32_t GetChatLogCount();
// The most lines the log keeps from now on (0 at program start); the extra
// lines go at the next executed line.
void SetChatLogLimit(int32_t n);
// The i-th line, oldest first; null when i is not below the count.
TQ_Net::Chat* GetChatLogEntry(int32_t i);
// Releases every line and empties the log.
void ClearChatLog();
