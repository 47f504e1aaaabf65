#pragma once
// Chat lines travel as events. Stand-in until the chat event is built: a
// line enters nothing.
#include <cstdint>

#include "core/String.h"
#include "net/Event.h"

namespace TQ_Net {

inline constexpr int32_t kChatEveryone = -2;
inline constexpr int32_t kSystemSender = -1;

class Chat : public Event {
 public:
  Chat(int32_t senderSlot, const String& line, int32_t addressee)
      : Event(0, -1, senderSlot), text(line), value(addressee) {}
  const String& GetText() const { return text; }
  int32_t GetReceiveTime() const { return receive_time; }
  String text;
  int32_t value;
  int32_t receive_time = -1;
};

}  // namespace TQ_Net

int32_t GetChatLogCount();
void SetChatLogLimit(int32_t n);
TQ_Net::Chat* GetChatLogEntry(int32_t i);
void ClearChatLog();
