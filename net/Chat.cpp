/*
 * Moves chat lines and the host's welcome through object streams and carries them out on the
 * receiving machine. Each Read first lets TextEvent take the header, text and value, then checks
 * the ranges of its own class, so a refused message is reported as a failed stream. Execute then
 * acts on the message: a chat line joins the process-wide log, and a welcome passes the host's
 * name and side to the session hooks.
 */
#include "net/Chat.h"

#include <deque>
#include <string>

#include "core/ClassRegistry.h"
#include "core/ObjectRef.h"
#include "core/ObjectStream.h"
#include "net/MessageSessionLink.h"
#include "net/NetHooks.h"
#include "net/SessionMessageHooks.h"

namespace TQ_Net {

namespace {

// The player slot this machine plays: 1 on the network client, else 0.
int32_t LocalSlot() { return GetNetPlayerHooks().isNetworkClient() ? 1 : 0; }

bool IsPlayerSlot(int32_t slot) { return slot == 0 || slot == 1; }

}  // namespace

// ---- TextEvent ----

TextEvent::TextEvent(int32_t phaseTag, int64_t turnStamp, int32_t senderSlot, const String& line, int32_t number)
    : Event(phaseTag, turnStamp, senderSlot), text(line), value(number) {}

// Pure virtual in the class, yet it needs a body because the destructors of derived classes call
// it.
TextEvent::~TextEvent() = default;

// The limit comes from the derived class: 512 characters for a chat line, 256 for a welcome. The
// members are already overwritten when a text is refused, so callers must go by the result.
bool TextEvent::Read(ObjectStream& stream) {
  Event::Read(stream);
  stream.ReadString(text);
  stream.ReadInt32(value);
  if (!stream.HasFailed() && text.GetLength() > MaxTextLength()) {
    stream.Refuse("its text of " + std::to_string(text.GetLength()) + " characters is longer than " +
                  std::to_string(MaxTextLength()));
  }
  return !stream.HasFailed();
}

// The order must match Read, as the stream form is fixed by it.
void TextEvent::Write(ObjectStream& stream) const {
  Event::Write(stream);
  stream.WriteString(text);
  stream.WriteInt32(value);
}

const ClassInfo* TextEvent::StaticClassInfo() {
  static const ClassInfo info(Event::StaticClassInfo(), "TextEvent");
  return &info;
}

// ---- Chat ----

Chat::Chat() : TextEvent(-1, -2, -3, String(), kChatEveryone) {}

Chat::Chat(int32_t senderSlot, const String& line, int32_t addressee)
    : TextEvent(kPhaseAny, -1, senderSlot, line, addressee) {}

// The receive time is not part of the stream, so it is reset here, even for a message that fails.
// The two special values are not interchangeable: -1 is valid as sender but not as addressee, and
// -2 the other way round.
bool Chat::Read(ObjectStream& stream) {
  TextEvent::Read(stream);
  receive_time = -1;
  if (stream.HasFailed()) return false;
  if (!IsPlayerSlot(sender_slot) && sender_slot != kSystemSender) {
    stream.Refuse("its sender " + std::to_string(sender_slot) + " is neither a player slot (0, 1) nor the system (-1)");
  } else if (!IsPlayerSlot(value) && value != kChatEveryone) {
    stream.Refuse("its addressee " + std::to_string(value) + " is neither a player slot (0, 1) nor everyone (-2)");
  }
  return !stream.HasFailed();
}

const ClassInfo* Chat::StaticClassInfo() {
  static const ClassInfo info(TextEvent::StaticClassInfo(), "Chat");
  return &info;
}

TQ_Util::Object* Chat::CreateFromStream(ObjectStream& stream) { return CreateAndRead<Chat>(stream); }

int32_t Chat::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

// ---- ClientWelcome ----

ClientWelcome::ClientWelcome() : TextEvent(-1, -2, -3, String("UNINITIALIZED"), -1) {}

ClientWelcome::ClientWelcome(const String& hostName, int32_t hostSide) : TextEvent(1, -1, -1, hostName, hostSide) {}

// A side of -1 is accepted here, but Execute then does nothing with it.
bool ClientWelcome::Read(ObjectStream& stream) {
  TextEvent::Read(stream);
  // -1: the host had no side yet when the client joined.
  if (!stream.HasFailed() && !IsPlayerSlot(value) && value != -1) {
    stream.Refuse("its host side " + std::to_string(value) + " is not 0, 1 or -1 (none yet)");
  }
  return !stream.HasFailed();
}

// Ignored on a machine that is not a connected client, and while the host has no side.
void ClientWelcome::Execute() {
  if (!message_session::IsConnectedClient() || !IsPlayerSlot(value)) return;
  GetSessionMessageHooks().setLocalPlayer(text, value);
}

const ClassInfo* ClientWelcome::StaticClassInfo() {
  static const ClassInfo info(TextEvent::StaticClassInfo(), "ClientWelcome");
  return &info;
}

TQ_Util::Object* ClientWelcome::CreateFromStream(ObjectStream& stream) { return CreateAndRead<ClientWelcome>(stream); }

int32_t ClientWelcome::RegisterClass() { return ClassRegistry::Register(StaticClassInfo(), &CreateFromStream); }

}  // namespace TQ_Net

// ---- The chat log ----

namespace {

// Each entry holds a counted reference to its line. The limit starts at 0, so no line stays until
// SetChatLogLimit raises it.
struct ChatLogState {
  std::deque<ObjectRef> lines;
  int32_t limit = 0;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
ChatLogState& TheChatLog() {
  static ChatLogState log;
  return log;
}

}  // namespace

// A line addressed to the other slot returns early and keeps its receive time of -1. Otherwise the
// line is added first and the log trimmed after: with limit 3 and three lines held, the fourth
// goes in and the oldest drops out.
void TQ_Net::Chat::Execute() {
  if (value != kChatEveryone && value != LocalSlot()) return;
  // With the limit at 0 the log lets go of the line at once: the line's own
  // reference keeps it alive to the end of the call.
  AddRef();
  receive_time = message_session::SessionTimeMs();
  ChatLogState& log = TheChatLog();
  log.lines.emplace_back(this);
  while (static_cast<int32_t>(log.lines.size()) > log.limit) log.lines.pop_front();
  // May destroy this object, so no member may be used after it.
  Release();
}

int32_t GetChatLogCount() { return static_cast<int32_t>(TheChatLog().lines.size()); }

// Expects 0 or more. Nothing is trimmed here: lowering the limit to 2 with five lines held leaves
// five until the next line, which makes six and drops four.
void SetChatLogLimit(int32_t n) { TheChatLog().limit = n; }

// The pointer carries no reference of its own, so a caller that keeps it past the next executed
// line or a clear must take one. The cast holds because only Chat::Execute adds lines.
TQ_Net::Chat* GetChatLogEntry(int32_t i) {
  ChatLogState& log = TheChatLog();
  if (i < 0 || i >= static_cast<int32_t>(log.lines.size())) return nullptr;
  return static_cast<TQ_Net::Chat*>(log.lines[static_cast<size_t>(i)].Get());
}

void ClearChatLog() { TheChatLog().lines.clear(); }
